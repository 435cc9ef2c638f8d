#pragma once

#include "effects/ProximityNotifier.h"
#include "engine/ClampedCounter.h"
#include "human/BuildingConstruction.h"
#include "human/BuildingDamageFeedback.h"
#include "human/BuildingInfestation.h"
#include "human/BuildingLook.h"
#include "human/BuildingOrders.h"
#include "human/BuildingPrice.h"
#include "human/BuildingRecycling.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/PointerHandle.h"

#include <set>
#include <string>
#include <vector>

class CBuildFunds;
class IEffectSpawner;

// The base of every structure of the player's side. It owns a building's
// whole life: a blueprint that costs nothing yet; a paid construction that
// advances while a marine works on it (or by itself with engineering); the
// finished building; its destruction, which refunds the price once and
// leaves a blueprint to rebuild; recycling for build points; and infestation,
// in which the aliens take it over (an infested building is TEAM_RED: that is
// not a status of its own). It also owns the building's reactions to
// damage. The work left on a site (CBuildingConstruction), the price and its
// refund (CBuildingPrice), what a hit shows and plays
// (CBuildingDamageFeedback), what infestation leaves on it
// (CBuildingInfestation), how each state looks (CBuildingLook), the player's
// orders to it with its idle reminder (CBuildingOrders, the entity's command
// interface) and its recycling (CBuildingRecycling) are parts it owns;
// subclasses and callers reach a part directly.
//
// Subclasses add their behaviour in Update, Draw, OnCompleted and the other
// slots and call the base. Each concrete class also offers the placement
// its static figures: GetBPCost, GetRadius, GetRange, GetName (the sprite
// base) and GetRequiredUpgrade.
//
// Marines build it through the IActivatable side; the player orders it
// through its CBuildingOrders part; the world's orders, HUD and arranger
// reach it through IHumanBuilding. Main thread.
class CHumanBuilding : public CEntity, public IActivatable, public IHumanBuilding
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
    // Removed for its build points, when recycling is allowed and researched
    // (CBuildingRecycling::Recycle); a gun adds its head's after-image.
    void Recycle() override;

    // --- status ----------------------------------------------------------------------------------
    BuildingStatus GetStatus() const { return m_status; }
    bool GetIsPlanned() const { return m_status == BS_PLANNED; }
    bool GetIsConstructing() const override { return m_status == BS_CONSTRUCTING; }
    bool GetIsComplete() const override { return m_status == BS_COMPLETE; }
    bool GetIsRuined() const { return m_status == BS_RUINED; }
    bool GetIsStarted() const { return m_status != BS_PLANNED; }
    bool GetIsInfested() const override { return GetTeam() == TEAM_RED; }
    bool GetIsOperational() const override { return !GetIsRuined() && GetIsComplete() && !GetIsDead(); }
    // Its own flag, or engineering researched for a player's building.
    bool GetIsAutoBuild() const;
    bool GetIsRuinable() const { return m_ruinable; }
    bool GetIsInfestable() const { return m_infestation.GetIsInfestable(); }
    bool GetIsReclaimable() const { return m_infestation.GetIsReclaimable(); }
    bool GetIsRustActive() const;
    int GetBPCost() const override { return m_price.GetBuildPoints(); }
    std::string GetNoteName() const override { return m_noteName; }
    std::string GetBuildingKey() const override { return m_buildingKey; }
    const CBuildingConstruction& GetConstruction() const { return m_construction; }
    const CBuildingPrice& GetPrice() const { return m_price; }
    // A subclass that takes its hits its own way shows them through it.
    CBuildingDamageFeedback& GetDamageFeedback() { return m_damageFeedback; }
    const CBuildingDamageFeedback& GetDamageFeedback() const { return m_damageFeedback; }
    const CBuildingInfestation& GetInfestation() const { return m_infestation; }
    // Subclasses set their sprite, range circles and rings through it.
    CBuildingLook& GetLook() { return m_look; }
    const CBuildingLook& GetLook() const { return m_look; }
    // Subclasses that work for the player keep its idle reminder quiet.
    CBuildingOrders& GetOrders() { return m_orders; }
    const CBuildingOrders& GetOrders() const { return m_orders; }
    const CBuildingRecycling& GetRecycling() const { return m_recycling; }
    const CClampedCounter& GetRegenDelay() const { return m_regenDelay; }
    const PointerHandle& GetRuinNotice() const { return m_ruinNotice; }

    // --- settings (subclasses, the level, scripts) ------------------------------------------------
    void SetAutoBuild(bool on) { m_autoBuild = on; }
    void SetInfestable(bool on) { m_infestation.SetInfestable(on); }
    void SetRuinable(bool on) { m_ruinable = on; }
    void SetAllowRecycle(bool on) { m_recycling.SetAllowed(on); }
    void SetVisibleWhenComplete(bool visible) { m_invisibleWhenComplete = !visible; }
    void SetNoteName(const std::string& name) { m_noteName = name; }
    // The placement key it is counted under ("Turret", "Mines" ...).
    void SetBuildingKey(const std::string& key) { m_buildingKey = key; }
    // Construction speed: 0 freezes it, 2 halves the time.
    void SetConstructionMultiplier(float multiplier) { m_construction.SetMultiplier(multiplier); }

    // --- transitions ----------------------------------------------------------------------------------
    void StartConstruction();
    void CompleteBuilding() override;
    void ResetToBlueprint();
    void Ruin();

    // --- the player's orders (CBuildingOrders, the command interface, asks these) -----------------------
    // CT_RECYCLE while recycling is available; a gun building adds CT_ATTACK.
    virtual void GetCommandTypes(std::set<ICommandable::ECommandType>& types) const;
    // CT_RECYCLE recycles; every other order is ignored here (a gun building
    // takes CT_ATTACK itself).
    virtual void IssueCommand(ICommandable::ECommandType type, const vect2f& position,
                              const std::vector<EHandle<>>& targets, bool queue);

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

private:
    // The look sets the entity's own look fields (ring radius, shadow).
    friend class CBuildingLook;

    void UpdateConstruction(int dt);
    // Engineering charges the ammunition meter for each percent a site enters.
    void ChargeEngineering(int elapsedBefore);
    void SetDefaultImmunities();

    CBuildingPrice m_price;
    CBuildingConstruction m_construction;
    bool m_ruinable = true;
    bool m_invisibleWhenComplete = false;
    bool m_autoBuild = false;
    BuildingStatus m_status = BS_PLANNED;
    CBuildingInfestation m_infestation{this};
    std::string m_noteName;
    std::string m_buildingKey;
    CClampedCounter m_regenDelay{10000, 0};
    CProximityNotifier m_proximityNotifier;
    CBuildingLook m_look{this};
    PointerHandle m_ruinNotice;
    CBuildingDamageFeedback m_damageFeedback{this};
    CBuildingOrders m_orders{this};
    CBuildingRecycling m_recycling{this, m_price};
};
