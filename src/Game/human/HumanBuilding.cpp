/*
 * Runs a structure through its life as a small state machine: blueprint, construction, complete,
 * ruin, and back to a blueprint. Update drives it each step and hands unfinished buildings to
 * UpdateConstruction, while Activate, Damage and Die bring in the marines' work and enemy hits.
 * The transition methods set status, flags, notability and look together, so a status must not be
 * changed without them. Infestation is read from the team, not from the status, which is why code
 * that changes the team does so before calling anything that asks GetIsInfested.
 */
#include "human/HumanBuilding.h"

#include "audio/AudioEngine.h"
#include "engine/Log.h"
#include "human/AmmoPool.h"
#include "human/BuildFunds.h"
#include "human/BuildingServices.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/SpillRequest.h"
#include "world/contracts/StatManager.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/PointerTypes.h"

#include <tinyxml.h>

#include <cstdio>

namespace
{
// Types 8 and 16 (poison and its ticks) only hurt buildings under rust.
constexpr int kRustTypes[] = {DT_POISON, DT_POISON_TICK};
// Whatever hits a complete building with this bit is shrugged off.
constexpr int kCompleteImmunity = 128;
// CompleteBuilding raises these flags together and StartConstruction clears them. Ruin and
// ResetToBlueprint clear them through their wider mask.
constexpr int kCompleteFlags = EF_SHOOTABLE | EF_PUSH_SAME_TEAM | EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT;
constexpr float kPlayerLimiterRate = 40000.0f;
constexpr float kInfestedLimiterRate = 20000.0f;
// Engineering charges this much of an AP for each percent a site raises itself.
constexpr float kEngineeringCostPerPercent = 0.02f;

// Floating-text kinds.
constexpr int kAmmoText = 0;
constexpr int kNeedAmmoText = 7;

// Death of a complete building.
constexpr float kDeathDebrisSize = 5.0f;
constexpr float kDeathBlastRadius = 7.0f;
constexpr int kDeathBlastDamage = 10000;
constexpr float kDeathBlastImpulse = 60.0f;
constexpr float kDeathShake = 1.5f;
constexpr int kDeathShakeSteps = 30;

// Only the exact lower-case word counts: "True", "1", an empty text and null all read as false.
bool IsTrueText(const char* text)
{
    return text && std::string(text) == "true";
}
} // namespace

CHumanBuilding::CHumanBuilding(IEntityWorld* world, int bpCost, int buildTimeMs)
    : CEntity(world), m_price(bpCost), m_construction(buildTimeMs), m_proximityNotifier(this)
{
    // The team comes first because GetIsInfested is nothing but a test for TEAM_RED.
    SetTeam(TEAM_BLUE);
    SetDeathNoticeKind(DNK_OTHER);
    m_building = true;
    SetNotable(false);
    SetDefaultImmunities();
    SetBurnDuration(0.1f);
    SetShadow(0.9f, m_shadowAlpha);
    SetPoisonPeriod(10000);
    SetDrawLayer(12);
    // These two point into m_look, a member of this same object, so they stay valid as long as the
    // building does.
    m_statusRings = &m_look.GetRings();
    m_rangeRing = &m_look.GetRangeRing();
    // Infest sets this pair to null so that neither the player nor a marine can use the building;
    // Disinfest puts both back.
    SetCommandable(&m_orders);
    SetActivatable(this);
    // Only the tint: the sprite comes with the name each class gives.
    m_look.UpdateStatusColour();
    SetDamageLimiterRate(kPlayerLimiterRate);
}

CHumanBuilding::~CHumanBuilding() = default;

// --- what the buildings reach of their level -----------------------------------------------

bool CHumanBuilding::IsUpgradeActive(int upgrade) const
{
    return BuildingServices::IsUpgradeActive(m_world, upgrade);
}

bool CHumanBuilding::IsMutationActive(int mutation) const
{
    return BuildingServices::IsMutationActive(m_world, mutation);
}

IEffectSpawner* CHumanBuilding::Effects() const
{
    return BuildingServices::Effects(m_world);
}

CBuildFunds* CHumanBuilding::Funds() const
{
    return FindBuildFunds(m_world);
}

void CHumanBuilding::AddToWorld(CEntity* entity)
{
    BuildingServices::AddToWorld(m_world, entity);
}

int CHumanBuilding::GetResources() const
{
    const CAmmoPool* pool = FindAmmoPool(m_world);
    return pool ? pool->GetResources() : 0;
}

void CHumanBuilding::ChangeResources(int delta)
{
    if (CAmmoPool* pool = FindAmmoPool(m_world))
        pool->Change(delta);
}

// --- status ----------------------------------------------------------------------------------

bool CHumanBuilding::GetIsAutoBuild() const
{
    // The engineering upgrade is ignored for infested buildings; those raise themselves only
    // through m_autoBuild, which Infest sets when it grows a tentacle.
    return m_autoBuild || (!GetIsInfested() && IsUpgradeActive(MU_ENGINEERING));
}

bool CHumanBuilding::GetIsRustActive() const
{
    return IsMutationActive(ZU_RUST);
}

void CHumanBuilding::SetDefaultImmunities()
{
    // Without the rust mutation the building is immune to both types. Update repeats this every
    // step, so a change of the mutation takes effect on buildings that already stand.
    const bool rust = GetIsRustActive();
    for (int type : kRustTypes)
        SetImmunity(type, !rust);
}

// --- entity slots --------------------------------------------------------------------------------

void CHumanBuilding::SetArmed(bool armed)
{
    // Only clearing the flag refills the delay. Update calls SetArmed(true) on every step after
    // the delay has run out, and that must not start it again.
    CEntity::SetArmed(armed);
    if (!armed)
        m_regenDelay.SetValue(m_regenDelay.GetMaximum());
}

void CHumanBuilding::OnAddedToWorld(IEntityWorld* world)
{
    // If the build points fall short now, Update makes the same attempt on each later step.
    if (GetIsPlanned() && GetIsAutoBuild() && m_price.GetIsAffordable(Funds()))
        Activate();
    CEntity::OnAddedToWorld(world);
}

void CHumanBuilding::Update(int dt)
{
    CEntity::Update(dt);
    m_proximityNotifier.Update(dt);
    m_damageFeedback.Update(dt);
    m_construction.Update(dt);
    SetDefaultImmunities();
    SetSecondaryHPThreshold(-1.0f);
    m_look.Update();

    // A complete building leaves through the return at the end of this block; everything after it
    // concerns blueprints, sites and ruins.
    if (GetIsComplete())
    {
        // Damage sets the delay to its maximum of 10000 ms through SetArmed(false), and it runs
        // down here. With 5000 maximum hit points and a 20 ms step, the regrowth below adds 5000 *
        // 20 / 1000 / 10 = 10 points.
        m_regenDelay.Add(-dt);
        if (m_regenDelay.IsZero())
        {
            SetArmed(true);
            // Ten seconds unharmed, an infested building regrows a tenth of
            // its hit points each second.
            if (GetIsInfested())
                m_hitPoints.Add(GetMaxHitPoints() * dt / 1000 / 10);
        }
        // The amount is negative, so Damage shows no hit for it; a 20 ms step passes -200.
        if (!GetIsInfested() && IsUpgradeActive(MU_REGENERATION))
            Damage(-10 * dt, DT_HEAL, 0, vect2f());
        if (m_recycling.GetIsRecyclable())
            m_orders.UpdateIdleNotice(dt);
        return;
    }

    m_orders.ResetIdleNotice();
    // Affordability is tested before the call because Activate answers a shortage with a sound and
    // a HUD message, which would otherwise repeat on every step.
    if (GetIsPlanned() && GetIsAutoBuild() && m_price.GetIsAffordable(Funds()))
        Activate();
    // Ruin turns a reclaimable infested building into a blueprint at once, so an infested ruin
    // found here is one the aliens keep, and it grows back.
    if (GetIsRuined() && GetIsInfested())
        StartConstruction();
    if (!GetIsInfested() && (GetIsPlanned() || GetIsRuined()))
    {
        // The countdown can remove the building, hence the check for death before construction
        // goes on.
        m_recycling.CountDownAbandoned(dt);
        if (GetIsDead())
            return;
    }
    UpdateConstruction(dt);
}

void CHumanBuilding::UpdateConstruction(int dt)
{
    // Stands in for the marine, whose CanActivate calls keep an ordinary site going.
    if (GetIsAutoBuild())
        m_construction.KeepWorking();
    // Both values are taken before Advance, since CompleteBuilding changes the status and the
    // charge needs to know where the step began.
    const bool wasConstructing = GetIsConstructing();
    const int elapsedBefore = m_construction.GetElapsed();
    if (wasConstructing)
    {
        if (m_construction.Advance(dt))
        {
            CompleteBuilding();
            if (!GetIsInfested())
            {
                m_world->PostNotification(NT_ENTITY_BUILD_FINISHED, m_id, &m_pos, m_noteName);
                m_world->AddPointerNotice(this, PNT_COMPLETED_BUILDING);
                CAudioEngine::GetInstance().PlaySoundEventAt("CompletedBuilding", m_pos);
            }
        }
    }
    // Tests the status from before the step, so the step that finishes the building is charged
    // like the others. Buildings with their own m_autoBuild flag raise themselves for nothing.
    if (wasConstructing && !GetIsInfested() && IsUpgradeActive(MU_ENGINEERING) && !m_autoBuild)
        ChargeEngineering(elapsedBefore);
}

void CHumanBuilding::ChargeEngineering(int elapsedBefore)
{
    // Charges by percent entered, not by time, so the cost does not depend on the step length: 100
    // percents at 0.02 come to 2 AP for a whole building.
    if (!m_construction.GetEnteredNewPercent(elapsedBefore))
        return;
    CBuildFunds* funds = Funds();
    if (!funds)
        return;
    // When the meter cannot cover a percent, only a site still under construction loses it; a
    // building completed in this step stays complete.
    if (funds->GetResourceLevel() >= kEngineeringCostPerPercent)
    {
        // The result is a whole number and the text appears only when it is not zero. The format
        // prints the sign, so -1 reads "-1 AMMO".
        const int spent = funds->ChangeResourceLevel(-kEngineeringCostPerPercent);
        if (spent != 0)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%+d AMMO", spent);
            m_world->AddFloatingText(m_pos, text, kAmmoText);
        }
    }
    else if (GetIsConstructing())
    {
        // Out of ammunition the percent is taken back: the site waits.
        m_construction.TakeBackPercent();
        m_world->AddFloatingText(m_pos, "NEED AMMO", kNeedAmmoText);
    }
}

void CHumanBuilding::LoadFromXML(const TiXmlElement* element)
{
    if (element)
    {
        // Returns null for a missing child, which leaves the setting as it was, and an empty
        // string for a child without text, which reads as false.
        auto text = [element](const char* name) -> const char*
        {
            const TiXmlElement* child = element->FirstChildElement(name);
            if (!child)
                return nullptr;
            const char* value = child->GetText();
            return value ? value : "";
        };
        if (const char* infestable = text("infestable"))
            m_infestation.SetInfestable(IsTrueText(infestable));
        // Has to follow "infestable", because Infest refuses a building that is not infestable. A
        // player's building with "ruined" passes through Ruin and ends as a blueprint with the
        // ruin notice.
        if (const char* status = text("status"))
        {
            const std::string word = status;
            if (word == "complete")
                CompleteBuilding();
            else if (word == "ruined")
                Ruin();
            else if (word == "infested")
                Infest(true);
        }
        if (const char* allow = text("allowRecycle"))
            m_recycling.SetAllowed(IsTrueText(allow));
        if (const char* ruinable = text("ruinable"))
            m_ruinable = IsTrueText(ruinable);
    }
    CEntity::LoadFromXML(element);
}

bool CHumanBuilding::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    // Blueprints, sites and ruins cannot be destroyed.
    if (!GetNotable())
        return false;
    // Scaling comes before the base call, so the base works on the adjusted amount. The burn
    // result is cut to a whole number: 25 becomes 2, and 9 becomes 0.
    if (type == DT_GRENADE)
        amount *= 16;
    else if (type == DT_BURN)
        amount = static_cast<int>(amount * 0.1f);
    if (!CEntity::Damage(amount, type, attackerKey, direction))
        return false;
    SetArmed(false);
    if (amount > 0)
        m_damageFeedback.Show(amount, type, direction);
    return true;
}

void CHumanBuilding::GetCommandTypes(std::set<ICommandable::ECommandType>& types) const
{
    if (m_recycling.GetIsAvailable())
        types.insert(ICommandable::CT_RECYCLE);
}

void CHumanBuilding::IssueCommand(ICommandable::ECommandType type, const vect2f&,
                                  const std::vector<EHandle<>>&, bool)
{
    if (type == ICommandable::CT_RECYCLE)
        Recycle();
}

void CHumanBuilding::Die(int)
{
    // Effects, sound and the loss count all come before Ruin, which can change both the status and
    // the team they depend on.
    m_look.Unlight();
    if (!GetIsDead() && !GetIsRuined() && GetIsComplete())
    {
        if (IEffectSpawner* effects = Effects())
        {
            effects->Spill(SpillRequest::Debris("StructDebris", m_pos, kDeathDebrisSize, true));
            effects->Blast(BlastRequest::Explosion(GetHandleKey(), GetTeam(), m_pos, kDeathBlastRadius,
                                                   kDeathBlastDamage, kDeathBlastImpulse, DT_NORMAL));
        }
        m_world->ShakeCamera(kDeathShake, kDeathShakeSteps, m_pos);
    }
    CAudioEngine::GetInstance().PlaySoundEventAt("BuildingDeath", m_pos);
    if (!GetIsInfested())
        m_world->ChangeStat(ST_LOST_STRCTS, 1.0f);
    // A building that is not ruinable is removed here without passing through Ruin, and so without
    // its refund.
    if (m_ruinable)
        Ruin();
    else
        Kill();
}

// --- transitions ---------------------------------------------------------------------------------

void CHumanBuilding::CompleteBuilding()
{
    // Ruin and ResetToBlueprint make the building visible again.
    if (m_invisibleWhenComplete)
        SetIsInvisible(true);
    // Damage refuses whatever is not notable, so this is what opens the building to hits.
    SetNotable(true);
    SetFlag(true, kCompleteFlags);
    m_status = BS_COMPLETE;
    m_construction.Finish();
    m_hitPoints.SetValue(GetMaxHitPoints());
    SetImmunity(kCompleteImmunity, true);
    SetExecuteThreshold(0.5f);
    // Called once status and hit points are set, so an override sees a finished building.
    OnCompleted();
    m_look.ShowStatus();
    // Ruin takes the decal away, so an infested building that has grown back needs it again.
    if (GetIsInfested())
        m_infestation.AddInfestDecal();
}

void CHumanBuilding::OnCompleted()
{
    if (!GetIsInfested())
        m_look.Light();
}

void CHumanBuilding::StartConstruction()
{
    SetNotable(false);
    SetFlag(false, kCompleteFlags);
    SetArmed(true);
    // Infested buildings take the fixed 50000 ms whatever their own build time is.
    m_construction.Restart(GetIsInfested() ? kInfestedRebuildMs : m_construction.GetBuildTime());
    m_status = BS_CONSTRUCTING;
    m_ruinNotice.Release();
    m_orders.ResetIdleNotice();
    m_look.ShowStatus();
}

void CHumanBuilding::ResetToBlueprint()
{
    SetNotable(false);
    SetIsInvisible(false);
    // Keeps EF_IN_GRID and drops every other flag, so a flag the blueprint needs must be set after
    // this line.
    m_flags &= EF_IN_GRID;
    SetArmed(true);
    m_status = BS_PLANNED;
    m_construction.Restart();
    m_look.ShowStatus();
}

void CHumanBuilding::Ruin()
{
    // Read before the status is overwritten: only a building that was complete can be taken over
    // by the infestation below.
    const bool wasComplete = GetIsComplete();
    m_recycling.RestartAbandonTimer();
    m_hitPoints.SetValue(GetMaxHitPoints());
    m_look.SetActivationProgress(0.0f);

    m_status = BS_RUINED;
    SetIsInvisible(false);
    m_flags &= EF_IN_GRID;
    SetNotable(false);
    SetArmed(true);
    RemoveInvulnerability();
    m_poisonPool = 0;
    Extinguish();
    m_infestation.RemoveInfestDecal();

    // The price comes back once per payment, whatever becomes of the ruin.
    if (!GetIsInfested())
        m_price.RefundOnce(m_world);

    // Three ways on: a takeover by the aliens, a return to the player, or a plain blueprint. An
    // infested building that is not reclaimable matches none and stays BS_RUINED until Update
    // regrows it.
    if (wasComplete && !GetIsInfested() && IsMutationActive(ZU_INFESTATION))
    {
        if (m_infestation.GetIsInfestable())
            Infest(false);
        else
            ResetToBlueprint();
    }
    else if (GetIsInfested() && m_infestation.GetIsReclaimable())
    {
        Disinfest();
    }
    else if (!GetIsInfested())
    {
        ResetToBlueprint();
    }

    // Asked afresh because the branches above may have changed the team: a building just taken
    // over gets no notice, one just reclaimed does.
    if (!GetIsInfested())
    {
        m_ruinNotice = m_world->AddPointerNotice(this, PNT_DEAD_BUILDING);
        m_damageFeedback.ReleaseNotice();
    }
    m_orders.ResetIdleNotice();
    m_look.ShowStatus();
}

void CHumanBuilding::Infest(bool withTentacle)
{
    if (GetIsInfested() || !m_infestation.GetIsInfestable())
        return;
    // Must precede CompleteBuilding, which would otherwise light the building as the player's own
    // and leave out the decal.
    SetTeam(TEAM_RED);
    m_look.ShowInfestedRange(true);
    CompleteBuilding();
    SetCommandable(nullptr);
    SetActivatable(nullptr);
    if (withTentacle)
    {
        m_infestation.GrowFeedingTentacle();
        m_autoBuild = true;
    }
    m_look.Unlight();
    m_infestation.AddInfestDecal();
    // Decides what its next destruction does: without a tentacle it returns to the player, with
    // one it remains infested and regrows.
    m_infestation.SetReclaimable(!withTentacle);
    SetDamageLimiterRate(kInfestedLimiterRate);
    m_orders.ResetIdleNotice();
    m_look.ShowStatus();
}

void CHumanBuilding::Disinfest()
{
    if (!GetIsInfested() || !m_infestation.GetIsReclaimable())
        return;
    SetTeam(TEAM_BLUE);
    m_look.ShowInfestedRange(false);
    SetDamageLimiterRate(kPlayerLimiterRate);
    SetCommandable(&m_orders);
    SetActivatable(this);
    m_infestation.SetReclaimable(false);
    m_infestation.RemoveInfestDecal();
    // Nothing is refunded on this path, and the blueprint must be paid for through Activate again.
    ResetToBlueprint();
}

void CHumanBuilding::Recycle()
{
    m_recycling.Recycle();
}

// --- IActivatable ------------------------------------------------------------------------------------

bool CHumanBuilding::GetIsActivationAvailable(CEntity*) const
{
    return GetIsPlanned() && !GetIsInfested();
}

std::string CHumanBuilding::GetActivationText(const std::string& prefix) const
{
    return GetIsActivationAvailable(nullptr) ? prefix + "Build" : std::string();
}

bool CHumanBuilding::Activate()
{
    // Fails silently here, while a shortage further down gives feedback.
    if (!GetIsPlanned())
        return false;
    CBuildFunds* funds = Funds();
    if (m_price.GetIsAffordable(funds))
    {
        StartConstruction();
        m_price.Pay(*funds);
        m_world->PostNotification(NT_ENTITY_BUILD_STARTED, m_id, &m_pos, m_noteName);
        return true;
    }
    if (funds)
        funds->ShowShortage(true, m_price.GetBuildPoints());
    CAudioEngine::GetInstance().PlaySoundEvent("BuildDenied");
    return false;
}

bool CHumanBuilding::CanActivate(CEntity* activator)
{
    if (!activator || !activator->GetIsFriendlyWith(this))
        return false;
    // Asking is itself the work: each call keeps the site going, so this is no plain query despite
    // its return value. An auto-built site answers false, as it needs nobody to stay.
    m_construction.KeepWorking();
    return !GetIsComplete() && !GetIsAutoBuild();
}

void CHumanBuilding::OnActivatorGone()
{
    if (GetIsComplete() || GetIsAutoBuild())
        return;
    // Activate is what pays, so an unstarted blueprint has nothing to give back.
    if (GetIsStarted())
        m_price.RefundOnce(m_world);
    // The site goes with its builder (another order, or his death).
    if (!GetIsDead())
        CLog::GetInstance().Printf("%s abandoned under construction", GetNoteName().c_str());
    Kill();
}
