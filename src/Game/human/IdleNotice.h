#pragma once

#include "world/core/PointerHandle.h"

class CEntity;

// Reminds the player of a unit left without orders: when the period runs out
// without a Reset, an edge arrow of the notice kind points at the owner, and
// each further period keeps that same arrow up rather than adding another.
// A new order (Reset) takes the arrow away and starts the full period again.
//
// A value member of the marine and of the human buildings, stepped by the
// owner's update; not an entity. Kind 0 counts but never shows anything
// (buildings that should not nag). Main thread.
class CIdleNotice
{
public:
    // The owner's world shows the arrows; periodMs counts from now.
    CIdleNotice(CEntity* owner, int periodMs, int kind);

    // The unit is busy again: the arrow fades out and the period restarts.
    void Reset();
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    // Shows the arrow now, or restarts the display time of the one shown
    // (nothing for kind 0): marines arriving by respawn are pointed out at once.
    void Post();
    // Counts the idle time down; at 0 (or back up to the period, for a
    // negative dt) it posts and starts the period again.
    void Update(int dt);

    int GetTimeLeft() const { return m_left; }
    const PointerHandle& GetPointer() const { return m_pointer; }

private:
    CEntity* m_owner;
    PointerHandle m_pointer;
    int m_period;
    int m_left;
    int m_kind;
};
