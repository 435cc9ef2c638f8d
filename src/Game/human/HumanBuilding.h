#pragma once

#include "effects/ProximityNotifier.h"
#include "engine/ClampedCounter.h"
#include "human/BuildingConstruction.h"
#include "human/BuildingDamageFeedback.h"
#include "human/BuildingInfestation.h"
#include "human/BuildingPrice.h"
#include "human/IdleNotice.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/Commandable.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/EntityRings.h"
#include "world/core/PointerHandle.h"
#include "world/core/RangeRing.h"

#include <string>

class CBuildFunds;
class IEffectSpawner;

// The base of every structure of the player's side. It owns a building's
// whole life: a blueprint that costs nothing yet; a paid construction that
// advances while a marine works on it (or by itself with engineering); the
// finished building; its destruction, which refunds the price once and
// leaves a blueprint to rebuild; recycling for build points; and infestation,
// in which the aliens take it over (an infested building is TEAM_RED: that is
// not a status of its own). It also owns the look of each state and the
// building's reactions to damage. The work left on a site
// (CBuildingConstruction), the price and its refund (CBuildingPrice), what a
// hit shows and plays (CBuildingDamageFeedback) and what infestation leaves
// on it (CBuildingInfestation) are parts it owns.
//
// Subclasses add their behaviour in Update, Draw, OnCompleted and the other
// slots and call the base. Each concrete class also offers the placement
// its static figures: GetBPCost, GetRadius, GetRange, GetName (the sprite
// base) and GetRequiredUpgrade.
//
// Marines build it through the IActivatable side; the player recycles it
// through the ICommandable side; the world's orders, HUD and arranger reach
// it through IHumanBuilding. Main thread.
class CHumanBuilding : public CEntity, public ICommandable, public IActivatable, public IHumanBuilding
{
public:
    enum BuildingStatus
    {
        BS_PLANNED = 0,
        BS_CONSTRUCTING = 1,
        BS_COMPLETE = 2,
        BS_RUINED = 3,
    };

    static constexpr float kActivationRange = 6.0f;
    // How long an infested ruin takes to grow back.
    static constexpr int kInfestedRebuildMs = 50000;

    // bpCost: the price a marine's Activate pays; buildTimeMs (at least 100):
    // the construction time at multiplier 1.
    CHumanBuilding(IEntityWorld* world, int bpCost, int buildTimeMs);
    ~CHumanBuilding() override;

    // --- entity slots ----------------------------------------------------------------------
    void Die(int overkill) override;
    void Update(int dt) override;
    // "infestable", "status", "allowRecycle" and "ruinable", then the entity's own.
    void LoadFromXML(const TiXmlElement* element) override;
    // Clearing the armed flag restarts the regeneration delay.
    void SetArmed(bool armed) override;
    // Only a complete building takes damage; fire does a tenth, grenades 16 times.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    // An auto-built blueprint the build points cover starts at once.
    void OnAddedToWorld(IEntityWorld* world) override;

    // --- the building's own slots ------------------------------------------------------------
    // Once, from CompleteBuilding: the building's light.
    virtual void OnCompleted();
    // Hands the building to the aliens (only an infestable one), complete.
    void Infest(bool withTentacle) override;
    // A reclaimable infested building returns to the player as a blueprint.
    virtual void Disinfest();
    // Removed for its build points, when recycling is allowed and researched.
    void Recycle() override;

    // --- status ----------------------------------------------------------------------------------
    BuildingStatus GetStatus() const { return m_status; }
    bool GetIsPlanned() const { return m_status == BS_PLANNED; }
    bool GetIsConstructing() const override { return m_status == BS_CONSTRUCTING; }
    bool GetIsComplete() const override { return m_status == BS_COMPLETE; }
    bool GetIsRuined() const { return m_status == BS_RUINED; }
    bool GetIsStarted() const { return m_status != BS_PLANNED; }
    bool GetIsInfested() const override { return GetTeam() == TEAM_RED; }
    bool GetIsOperational() const override { return GetIsComplete() && !GetIsDead(); }
    // Its own flag, or engineering researched for a player's building.
    bool GetIsAutoBuild() const;
    // Allowed, the player's and not free.
    bool GetIsRecyclable() const;
    bool GetIsRuinable() const { return m_ruinable; }
    bool GetIsInfestable() const { return m_infestation.GetIsInfestable(); }
    bool GetIsReclaimable() const { return m_infestation.GetIsReclaimable(); }
    bool GetIsRustActive() const;
    int GetBPCost() const override { return m_price.GetBuildPoints(); }
    std::string GetNoteName() const override { return m_noteName; }
    std::string GetBuildingKey() const override { return m_buildingKey; }
    const std::string& GetSpriteName() const { return m_spriteName; }
    const CBuildingConstruction& GetConstruction() const { return m_construction; }
    const CBuildingPrice& GetPrice() const { return m_price; }
    // A subclass that takes its hits its own way shows them through it.
    CBuildingDamageFeedback& GetDamageFeedback() { return m_damageFeedback; }
    const CBuildingDamageFeedback& GetDamageFeedback() const { return m_damageFeedback; }
    const CBuildingInfestation& GetInfestation() const { return m_infestation; }
    const CClampedCounter& GetAbandonTimer() const { return m_abandonTimer; }
    const CClampedCounter& GetRegenDelay() const { return m_regenDelay; }
    const CIdleNotice& GetIdleNotice() const { return m_idleNotice; }
    const PointerHandle& GetRuinNotice() const { return m_ruinNotice; }

    // --- settings (subclasses, the level, scripts) ------------------------------------------------
    void SetAutoBuild(bool on) { m_autoBuild = on; }
    void SetInfestable(bool on) { m_infestation.SetInfestable(on); }
    void SetRuinable(bool on) { m_ruinable = on; }
    void SetAllowRecycle(bool on) { m_allowRecycle = on; }
    void SetVisibleWhenComplete(bool visible) { m_invisibleWhenComplete = !visible; }
    void SetUnlit(bool on) { m_unlit = on; }
    void SetNoteName(const std::string& name) { m_noteName = name; }
    // The placement key it is counted under ("Turret", "Mines" ...).
    void SetBuildingKey(const std::string& key) { m_buildingKey = key; }
    // Also shows the sprite of the present status.
    void SetSpriteName(const std::string& name);
    void SetRange(float radius) { m_range.SetPrimaryRadius(radius); }
    void SetSecondaryRange(float radius) { m_range.SetSecondaryRadius(radius); }
    void SetActivationProgress(float progress) { m_rings.SetActivationProgress(progress); }
    // The idle reminder shows the idle-building arrow from now on.
    void EnableIdleNotice();
    // Construction speed: 0 freezes it, 2 halves the time.
    void SetConstructionMultiplier(float multiplier) { m_construction.SetMultiplier(multiplier); }

    // --- transitions ----------------------------------------------------------------------------------
    void StartConstruction();
    void CompleteBuilding() override;
    void ResetToBlueprint();
    void Ruin();

    // --- look ---------------------------------------------------------------------------------------------
    void UpdateStatusColour();
    void UpdateStatusSprite();
    void SetSpriteState(const std::string& state);
    void ResetIdleNotice() { m_idleNotice.Reset(); }

    // --- ICommandable -------------------------------------------------------------------------------------
    // CT_RECYCLE while recyclable and researched; CT_ATTACK for a gun that
    // takes attack orders.
    void GetCommandTypes(std::set<int>& types) const override;
    void IssueCommand(int type, const vect2f& position, const std::vector<EHandle<>>& targets,
                      bool queue) override;
    void OnSelected() override;

    // --- IActivatable: building by a marine ---------------------------------------------------------------
    // Each step of work keeps construction going; true while there is work.
    bool CanActivate(CEntity* activator) override;
    // A blueprint of the player's.
    bool GetIsActivationAvailable(CEntity* candidate) const override;
    float GetActivationRange() const override { return kActivationRange; }
    std::string GetActivationText(const std::string& prefix) const override;
    // Pays the price and starts construction; false (with the shortage
    // feedback) when the build points do not cover it.
    bool Activate() override;
    // An abandoned site that does not raise itself disappears, its price back.
    void OnActivatorGone() override;

protected:
    // A gun building takes the player's attack order: it offers CT_ATTACK
    // and is handed the order's first target (an order without one does
    // nothing).
    virtual bool GetTakesAttackOrders() const { return false; }
    virtual void OnAttackOrder(const EHandle<>& target) { (void)target; }
    // What the buildings reach of their level; each may be missing (null, false).
    bool IsUpgradeActive(int upgrade) const;
    bool IsMutationActive(int mutation) const;
    IEffectSpawner* Effects() const;
    CBuildFunds* Funds() const;
    // Adds a new entity a spawner made to the world; nothing for null.
    void AddToWorld(CEntity* entity);
    // The resource counter (whole AP) the marines share; 0 without one.
    int GetResources() const;
    void ChangeResources(int delta);
    // An after-image of the building fading over a second, as a recycled
    // building leaves; the spawner's new entity (in the world) or null.
    CEntity* AddRecycleAfterImage();
    // The head of a gun building, drawn turned by angle (degrees) at the
    // position; with shadow, its shadow first at twice the body's offset.
    void DrawHead(const CAnimationPlayer& head, float angle, bool withShadow) const;

private:
    void UpdateConstruction(int dt);
    // Engineering charges the ammunition meter for each percent a site enters.
    void ChargeEngineering(int elapsedBefore);
    void SetDefaultImmunities();

    CBuildingPrice m_price;
    CBuildingConstruction m_construction;
    bool m_ruinable = true;
    bool m_invisibleWhenComplete = false;
    bool m_autoBuild = false;
    bool m_allowRecycle = true;
    bool m_unlit = false;
    BuildingStatus m_status = BS_PLANNED;
    CBuildingInfestation m_infestation{this};
    std::string m_spriteName;
    std::string m_noteName;
    std::string m_buildingKey;
    CClampedCounter m_regenDelay{10000, 0};
    CClampedCounter m_abandonTimer{60000, 60000};
    CProximityNotifier m_proximityNotifier;
    CEntityRings m_rings;
    CRangeRing m_range;
    PointerHandle m_ruinNotice;
    CBuildingDamageFeedback m_damageFeedback{this};
    CIdleNotice m_idleNotice;
};
