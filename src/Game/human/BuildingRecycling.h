#pragma once

#include "engine/ClampedCounter.h"

class CAnimationPlayer;
class CBuildingPrice;
class CHumanBuilding;

// How a building leaves for its build points, owned by the building
// (CHumanBuilding::GetRecycling): whether it may be recycled at all (the
// level may forbid it; an infested or free building never is), the minute
// after which a blueprint or ruin nobody builds recycles itself, and the
// leaving: the price back once, the notification, the sound and, for a
// finished building, an after-image. Nothing is recycled before recycling is
// researched. Main thread.
class CBuildingRecycling
{
public:
    static constexpr int kAbandonMs = 60000;

    // The price is the owner's part beside this one.
    CBuildingRecycling(CHumanBuilding* owner, CBuildingPrice& price) : m_owner(owner), m_price(price) {}
    CBuildingRecycling(const CBuildingRecycling&) = delete;
    CBuildingRecycling& operator=(const CBuildingRecycling&) = delete;

    // Allowed, the player's and not free.
    bool GetIsRecyclable() const;
    // Recyclable, and recycling researched: the command menu offers it.
    bool GetIsAvailable() const;
    void SetAllowed(bool on) { m_allowed = on; }

    // Removes a living building for its build points, when available.
    void Recycle();
    // A step of a blueprint or ruin of the player's that nobody builds: once
    // the minute has run out, the owner recycles itself (its Recycle slot)
    // each step, which does nothing until recycling is available.
    void CountDownAbandoned(int dt);
    // A fresh ruin waits the whole minute again.
    void RestartAbandonTimer() { m_abandonTimer.SetValue(m_abandonTimer.GetMaximum()); }
    const CClampedCounter& GetAbandonTimer() const { return m_abandonTimer; }
    // Beside a recycled building's own after-image, one of a part it draws
    // apart (a gun's head) at the frame the part shows, turned to the angle.
    void AddPartAfterImage(const CAnimationPlayer& part, float angle) const;

private:
    void AddAfterImage() const;

    CHumanBuilding* m_owner; // owns this part
    CBuildingPrice& m_price;
    bool m_allowed = true;
    CClampedCounter m_abandonTimer{kAbandonMs, kAbandonMs};
};
