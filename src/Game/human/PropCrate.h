#pragma once

#include "engine/ClampedCounter.h"
#include "human/TowTrail.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/Towable.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"

#include <string>

// A towable prop that the level script switches and steers: it follows what
// it is attached to 3 units behind, at any distance, and pays nothing out.
// A fresh one cannot be activated until the script allows it
// (SetActivation); the script may attach it to any entity (AttachTo). With
// activation off, a crate whose attached entity has vanished breaks apart
// 600 ms later unless the script lets it go first. Main thread.
class CPropCrate : public CEntity, public IActivatable, public ITowable
{
public:
    static constexpr float kActivationRange = 4.55f;
    static constexpr float kTowGap = 3.0f;
    static constexpr float kMaxSpeed = 30.0f;
    static constexpr int kDragRampMs = 2000;
    static constexpr int kBreakMs = 600;

    CPropCrate(IEntityWorld* world, const vect2f& position);
    ~CPropCrate() override;

    void Update(int dt) override;
    void OnAddedToWorld(IEntityWorld* world) override;

    // --- what the level script calls -----------------------------------------------------------
    // The largest slow a towing marine gets (0 unless set).
    void SetCrateDrag(float drag) { m_drag = drag; }
    float GetCrateDrag() const { return m_drag; }
    // Marines may activate it (hitch and unhitch) while on.
    void SetActivation(bool on);
    // Attached to the entity, which lets go of anything else it tows; no
    // notice. Nothing when it is attached to that entity already; null
    // detaches the crate.
    void AttachTo(CEntity* entity);
    void DetachActivator() { m_tow.Clear(); }
    CEntity* GetAttachedActivator() const { return m_tow.GetPtr(); }

    // --- IActivatable --------------------------------------------------------------------------
    bool CanActivate(CEntity* activator) override;
    bool GetIsActivationAvailable(CEntity* /*candidate*/) const override { return true; }
    float GetActivationRange() const override { return kActivationRange; }
    std::string GetActivationText(const std::string& prefix) const override;

    // --- ITowable ------------------------------------------------------------------------------
    CEntity* GetTower() const override { return GetAttachedActivator(); }
    void Detach() override { DetachActivator(); }

    const CTowTrail& GetTrail() const { return m_trail; }

private:
    // Debris, a blast that pushes and hurts, a shaken camera; then gone.
    void Break();

    EHandle<> m_tow;
    CTowTrail m_trail;
    CClampedCounter m_dragRamp{kDragRampMs, kDragRampMs};
    CClampedCounter m_breakTimer{kBreakMs, kBreakMs};
    float m_drag = 0.0f;
};
