#pragma once

#include "engine/Colour.h"

class CEntity;

// The segmented rings round an entity: the health ring just outside its
// selection circle and, inside it, the build ring (construction) or else the
// activation ring (capture, activation). Owned by the entity, which feeds the
// values; drawn by the world's passes with the world transform current.
// Main thread only.
class CEntityRings
{
public:
    explicit CEntityRings(CEntity* entity) : m_entity(entity) {}

    void SetHealthRingEnabled(bool enabled) { m_healthRingEnabled = enabled; }
    // 0 .. 1.
    void SetActivationProgress(float progress) { m_activationProgress = progress; }
    void SetBuildProgress(float progress) { m_buildProgress = progress; }
    float GetActivationProgress() const { return m_activationProgress; }
    float GetBuildProgress() const { return m_buildProgress; }

    // Enabled, and the entity has lost (or gained) hit points.
    bool IsHealthRingShown() const;
    bool IsActivationRingShown() const { return m_activationProgress > 0.0f; }
    bool IsBuildRingShown() const { return m_buildProgress > 0.0f && m_buildProgress < 1.0f; }

    // The health ring when shown, then the build ring when shown, otherwise the
    // activation ring when shown; never both inner rings.
    void Draw();
    // For selected and notable entities: their health shows even at full
    // health or when the ring is off, and never twice.
    void DrawHealthRingIfHidden();
    void DrawHealthRing();
    void DrawBuildRing();
    void DrawActivationRing();

    // The rings' constants and colours are read on a kind's first draw and
    // kept; this makes the next draw read them again (a reload, or a test).
    static void ForgetCachedLook();

private:
    enum RingKind
    {
        RK_HEALTH,
        RK_BUILD,
        RK_ACTIVATION,
        RK_COUNT
    };
    void DrawRing(RingKind kind, float fillFraction);

    CEntity* m_entity;
    bool m_healthRingEnabled = false;
    float m_activationProgress = 0.0f;
    float m_buildProgress = 0.0f;
};
