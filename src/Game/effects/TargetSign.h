#pragma once

#include "world/core/Entity.h"

// The short ring that marks where an attack, attack-move or grenade order
// will act: it changes size, stroke and colour over "FAMDuration" ms, from
// the "FAMRadiusStart", "FAMStrokeStart" and "FAMStart" constants and colour
// to their "End" counterparts. Those looks are read once, on first use, and
// kept for the process; the duration is read for each new sign.
// Main thread.
class CTargetSign : public CEntity
{
public:
    CTargetSign(IEntityWorld* world, float x, float y);

    void Update(int dt) override;
    void Draw() override;

    int GetRemaining() const { return m_remaining; }
    // The share of the duration still to run: 1 when made, 0 at the end.
    float GetLeft() const;

private:
    int m_total;
    int m_remaining;
};
