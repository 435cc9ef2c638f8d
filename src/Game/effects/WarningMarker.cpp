#include "effects/WarningMarker.h"

#include "world/core/EntityWorld.h"

namespace
{
constexpr float kRingRadius = 1.0f;
} // namespace

CWarningMarker::CWarningMarker(IEntityWorld* world, float x, float y, int kind) : CEntity(world)
{
    m_pos = vect2f(x, y);
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    m_ringRadius = kRingRadius;
    if (m_world)
        m_pointer = m_world->AddPointerNotice(this, kind);
}

void CWarningMarker::Update(int)
{
    // Without a pointer (no HUD pane, or the notice went) nothing is left to
    // stand for. A stand has nothing of its own to count down or animate.
    if (!m_pointer.IsValid())
        Kill();
}
