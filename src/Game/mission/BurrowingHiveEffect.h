#pragma once

#include "engine/ClampedCounter.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/NotificationSubscriber.h"

// The countdown to an underground hive attack, made by the mutation manager
// when the takeover mutation comes into force. In the last kWarningMs it
// warns the player, picks where the hive will surface (the world's site
// search) and shakes the ground with tremors that come faster and close in
// on the spot; at zero, when the spot is open floor, a whole alien capture
// point with a grown hive bursts out of it, and either way the countdown
// starts over. While the last
// such point stands no new one comes. Captures by the marines and the
// aliens' berserk signal bring a distant attack close; the lockdown holds
// it back. Invisible; at the map's origin. Main thread.
class CBurrowingHiveEffect : public CEntity, public CNotificationSubscriber
{
public:
    explicit CBurrowingHiveEffect(IEntityWorld* world);
    ~CBurrowingHiveEffect() override;

    void Update(int dt) override;
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override;

    // --- for tests -----------------------------------------------------------------------------
    const CClampedCounter& GetCountdown() const { return m_countdown; }
    const CClampedCounter& GetTremorTimer() const { return m_tremorTimer; }
    bool GetIsWarned() const { return m_warned; }
    const vect2f& GetSpawnPos() const { return m_spawnPos; }
    CEntity* GetLastPoint() const { return m_lastPoint.GetPtr(); }

    static constexpr int kPeriodMs = 192000;
    static constexpr int kWarningMs = 30000;
    // Where a capture, the berserk signal or the lockdown put a later attack.
    static constexpr int kCutMs = 35000;
    // The countdown never falls below this while the last point stands.
    static constexpr int kHoldMs = 80000;
    // How far from the spot the first tremors fall; it shrinks to 0.
    static constexpr float kTremorSpread = 150.0f;
    static constexpr int kFastestTremorMs = 200;
    static constexpr float kSiteClearance = 3.0f;

private:
    void Warn();
    void Surface();
    void Tremor();
    // The spot takes a hive: open floor with room around it. Asked only as
    // the countdown reaches zero.
    bool IsOpenSite(const vect2f& spot) const;

    CClampedCounter m_countdown{kPeriodMs, kWarningMs};
    CClampedCounter m_tremorTimer{0, 0};
    bool m_warned = false;
    vect2f m_spawnPos;
    EHandle<> m_lastPoint;
};
