#include "human/HumanBuilding.h"

#include "audio/AudioEngine.h"
#include "engine/ColourManager.h"
#include "engine/CheckedNumber.h"
#include "engine/RandomGenerator.h"
#include "human/AmmoPool.h"
#include "human/BuildFunds.h"
#include "render/AnimationPlayer.h"
#include "render/LightMap.h"
#include "render/ShaderProgram.h"
#include "world/CapturePoint.h"
#include "world/CommandType.h"
#include "world/BlastRequest.h"
#include "world/FlashRequest.h"
#include "world/LastingRequest.h"
#include "world/SpillRequest.h"
#include "world/EntityConstants.h"
#include "world/EntityWorld.h"
#include "world/MarineUpgradeId.h"
#include "world/MarineUpgradeManager.h"
#include "world/MutationManager.h"
#include "world/PointerTypes.h"
#include "world/RoleIndex.h"
#include "world/StatManager.h"
#include "world/WorldServices.h"

#include "render/GL.h"
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int kMinBuildTimeMs = 100;
constexpr int kIdleBuildingPeriodMs = 120000;
constexpr int kNoIdleNotice = 0;
constexpr int kDamageNoticeCooldownMs = 100;
constexpr int kDebrisDamage = 15000;
// Types 8 and 16 (poison and its ticks) only hurt buildings under rust.
constexpr int kRustTypes[] = {DT_POISON, DT_POISON_TICK};
// Whatever hits a complete building with this bit is shrugged off.
constexpr int kCompleteImmunity = 128;
constexpr int kCompleteFlags = EF_SHOOTABLE | EF_PUSH_SAME_TEAM | EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT;
constexpr float kPlayerLimiterRate = 40000.0f;
constexpr float kInfestedLimiterRate = 20000.0f;
constexpr float kShadowAlpha = 0.4f;
constexpr float kLightRadiusPerUnit = 8.0f;
// Engineering charges this much of an AP for each percent a site raises itself.
constexpr float kEngineeringCostPerPercent = 0.02f;
constexpr int kRecycleAfterImageMs = 1000;
constexpr float kPi = 3.14159265f;

// Floating-text kinds.
constexpr int kAmmoText = 0;
constexpr int kNeedAmmoText = 7;

// Death of a complete building.
constexpr float kDeathDebrisSize = 5.0f;
constexpr float kDeathBlastRadius = 7.0f;
constexpr int kDeathBlastDamage = 10000;
constexpr float kDeathBlastImpulse = 60.0f;
const char* const kAbandonedNotice = "Construction Abandoned";
constexpr float kDeathShake = 1.5f;
constexpr int kDeathShakeSteps = 30;

bool IsTrueText(const char* text)
{
    return text && std::string(text) == "true";
}
} // namespace

CHumanBuilding::CHumanBuilding(IEntityWorld* world, int bpCost, int buildTimeMs)
    : CEntity(world), m_bpCost(bpCost), m_buildTime(std::max(kMinBuildTimeMs, buildTimeMs)),
      m_construction(m_buildTime, m_buildTime), m_proximityNotifier(this), m_rings(this), m_range(this),
      m_idleNotice(this, kIdleBuildingPeriodMs, kNoIdleNotice)
{
    SetTeam(TEAM_BLUE);
    SetDeathNoticeKind(DNK_OTHER);
    m_building = true;
    SetNotable(false);
    SetDefaultImmunities();
    SetBurnDuration(0.1f);
    SetShadow(0.9f, m_shadowAlpha);
    SetPoisonPeriod(10000);
    SetDrawLayer(12);
    m_statusRings = &m_rings;
    m_rangeRing = &m_range;
    SetCommandable(this);
    SetActivatable(this);
    m_rings.SetHealthRingEnabled(true);
    UpdateStatusColour();
    SetDamageLimiterRate(kPlayerLimiterRate);
}

CHumanBuilding::~CHumanBuilding() = default;

// --- what the buildings reach of their level -----------------------------------------------

bool CHumanBuilding::IsUpgradeActive(int upgrade) const
{
    const IMarineUpgradeManager* upgrades =
        m_world ? m_world->GetServices().Find<IMarineUpgradeManager>() : nullptr;
    return upgrades && upgrades->GetIsUpgradeActive(upgrade);
}

bool CHumanBuilding::IsMutationActive(int mutation) const
{
    const IMutationManager* mutations = m_world ? m_world->GetServices().Find<IMutationManager>() : nullptr;
    return mutations && mutations->IsMutationActive(mutation);
}

IEffectSpawner* CHumanBuilding::Effects() const
{
    return m_world ? m_world->GetServices().Find<IEffectSpawner>() : nullptr;
}

CBuildFunds* CHumanBuilding::Funds() const
{
    return FindBuildFunds(m_world);
}

void CHumanBuilding::AddToWorld(CEntity* entity)
{
    if (entity && m_world)
        m_world->AddEntity(entity, false);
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

CEntity* CHumanBuilding::AddRecycleAfterImage()
{
    IEffectSpawner* effects = Effects();
    CEntity* image =
        effects ? effects->Make(LastingRequest::Silhouette(this, kRecycleAfterImageMs, "TeleportAfterimage"))
                : nullptr;
    AddToWorld(image);
    return image;
}

void CHumanBuilding::DrawHead(const CAnimationPlayer& head, float angle, bool withShadow) const
{
    if (!head.HasFrames())
        return;
    const float scale = m_world ? m_world->GetBaseSpriteScale() : 1.0f;
    CShaderProgram::UseNone();
    if (withShadow && GetDrawShadows() && m_shadowOffset > 0.0f && m_shadowAlpha > 0.0f)
    {
        // Twice the body's own shadow offset: the head stands higher.
        const float k = 2.0f / std::sqrt(2.0f) * m_shadowOffset;
        glPushMatrix();
        glTranslatef(m_pos.x + k, m_pos.y - k, 0.0f);
        glRotatef(angle, 0.0f, 0.0f, 1.0f);
        glColor4f(0.0f, 0.0f, 0.0f, m_shadowAlpha);
        head.DrawScaled(scale);
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    m_colour.ApplyGL();
    head.DrawScaled(scale);
    glPopMatrix();
}

// --- status ----------------------------------------------------------------------------------

bool CHumanBuilding::GetIsAutoBuild() const
{
    return m_autoBuild || (!GetIsInfested() && IsUpgradeActive(MU_ENGINEERING));
}

bool CHumanBuilding::GetIsRecyclable() const
{
    return m_allowRecycle && !GetIsInfested() && m_bpCost > 0;
}

bool CHumanBuilding::GetIsRustActive() const
{
    return IsMutationActive(ZU_RUST);
}

void CHumanBuilding::SetDefaultImmunities()
{
    const bool rust = GetIsRustActive();
    for (int type : kRustTypes)
        SetImmunity(type, !rust);
}

void CHumanBuilding::SetSpriteName(const std::string& name)
{
    m_spriteName = name;
    UpdateStatusSprite();
}

void CHumanBuilding::EnableIdleNotice()
{
    m_idleNotice.SetKind(PNT_IDLE_BUILDING);
}

// --- entity slots --------------------------------------------------------------------------------

void CHumanBuilding::SetArmed(bool armed)
{
    CEntity::SetArmed(armed);
    if (!armed)
        m_regenDelay.SetValue(m_regenDelay.GetMaximum());
}

void CHumanBuilding::OnAddedToWorld(IEntityWorld* world)
{
    CBuildFunds* funds = Funds();
    if (GetIsPlanned() && GetIsAutoBuild() && funds && funds->GetBuildPoints() >= m_bpCost)
        Activate();
    CEntity::OnAddedToWorld(world);
}

void CHumanBuilding::Update(int dt)
{
    CEntity::Update(dt);
    m_shadowAlpha = GetNotable() ? kShadowAlpha : 0.0f;
    m_proximityNotifier.Update(dt);
    m_damageNoticeCooldown.Add(-dt);
    m_workCounter.Add(-dt);
    SetDefaultImmunities();
    SetSecondaryHPThreshold(-1.0f);
    const int total = m_construction.GetMaximum();
    m_rings.SetBuildProgress(total > 0 ? 1.0f - static_cast<float>(m_construction.GetValue()) / total : 1.0f);

    if (GetIsComplete())
    {
        m_regenDelay.Add(-dt);
        if (m_regenDelay.IsZero())
        {
            SetArmed(true);
            // Ten seconds unharmed, an infested building regrows a tenth of
            // its hit points each second.
            if (GetIsInfested())
                m_hitPoints.Add(GetMaxHitPoints() * dt / 1000 / 10);
        }
        if (!GetIsInfested() && IsUpgradeActive(MU_REGENERATION))
            Damage(-10 * dt, DT_HEAL, 0, vect2f());
        if (GetIsRecyclable())
            m_idleNotice.Update(dt);
        return;
    }

    ResetIdleNotice();
    CBuildFunds* funds = Funds();
    if (GetIsPlanned() && GetIsAutoBuild() && funds && funds->GetBuildPoints() >= m_bpCost)
        Activate();
    if (GetIsRuined() && GetIsInfested())
        StartConstruction();
    if (!GetIsInfested() && (GetIsPlanned() || GetIsRuined()))
    {
        if (m_abandonTimer.Add(-dt) || m_abandonTimer.IsZero())
            Recycle();
        if (GetIsDead())
            return;
    }
    UpdateConstruction(dt);
}

void CHumanBuilding::UpdateConstruction(int dt)
{
    const int step = CheckedTruncToInt(m_constructionMultiplier * static_cast<float>(-dt));
    if (GetIsAutoBuild())
        m_workCounter.SetValue(m_workCounter.GetMaximum());
    const bool wasConstructing = GetIsConstructing();
    const int total = m_construction.GetMaximum();
    const int elapsedBefore = total - m_construction.GetValue();
    if (wasConstructing && !m_workCounter.IsZero())
    {
        if (m_construction.Add(step))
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
    if (wasConstructing && !GetIsInfested() && IsUpgradeActive(MU_ENGINEERING) && !m_autoBuild)
        ChargeEngineering(elapsedBefore, total - m_construction.GetValue());
}

void CHumanBuilding::ChargeEngineering(int before, int after)
{
    const int percent = static_cast<int>(m_construction.GetMaximum() / 100.0);
    if (percent <= 0 || after / percent == before / percent)
        return;
    CBuildFunds* funds = Funds();
    if (!funds)
        return;
    if (funds->GetResourceLevel() >= kEngineeringCostPerPercent)
    {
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
        m_construction.Add(percent);
        m_world->AddFloatingText(m_pos, "NEED AMMO", kNeedAmmoText);
    }
}

void CHumanBuilding::LoadFromXML(const TiXmlElement* element)
{
    if (element)
    {
        auto text = [element](const char* name) -> const char*
        {
            const TiXmlElement* child = element->FirstChildElement(name);
            if (!child)
                return nullptr;
            const char* value = child->GetText();
            return value ? value : "";
        };
        if (const char* infestable = text("infestable"))
            m_infestable = IsTrueText(infestable);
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
            m_allowRecycle = IsTrueText(allow);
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
    if (type == DT_GRENADE)
        amount *= 16;
    else if (type == DT_BURN)
        amount = static_cast<int>(amount * 0.1f);
    if (!CEntity::Damage(amount, type, attackerKey, direction))
        return false;
    SetArmed(false);
    if (amount > 0)
        ShowDamageFeedback(amount, type, direction);
    return true;
}

void CHumanBuilding::ShowDamageFeedback(int amount, int type, const vect2f& direction)
{
    if (m_damageNoticeCooldown.IsZero())
    {
        m_damageNoticeCooldown.SetValue(kDamageNoticeCooldownMs);
        if (!GetIsInfested() && !m_ruinNotice.IsValid() && type != DT_STASIS)
        {
            if (m_damageNotice.IsValid())
                m_damageNotice.Refresh();
            else
                m_damageNotice = m_world->AddPointerNotice(this, PNT_DAMAGED_BUILDING);
        }
        ResetIdleNotice();
    }

    if (m_debrisDamage.Add(amount) && !GetIsDead())
    {
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        vect2f offset = direction;
        const float length = offset.Length();
        offset = length > 0.0f ? offset / length : vect2f();
        offset = offset * (m_radius * random.GetRange(0.7f, 1.0f));
        const float turn = random.GetRange(-1.0f, 1.0f) * kPi / 4.0f;
        offset = vect2f(offset.x * std::cos(turn) - offset.y * std::sin(turn),
                        offset.x * std::sin(turn) + offset.y * std::cos(turn));
        m_debrisDamage.SetValue(0);
        if (IEffectSpawner* effects = Effects())
        {
            effects->Spill(SpillRequest::Debris("StructDebris", m_pos + offset, 1.0f, GetIsBurning()));
            AnimationEffectLook puff;
            puff.position = m_pos + offset;
            puff.angle = random.GetRange(0.0f, 360.0f);
            puff.animation = "BWPuff";
            puff.colour = type == DT_BURN ? "FlamePuff" : "DustPuff";
            effects->Flash(FlashRequest::Animation(puff));
        }
    }

    if (type == DT_POISON_TICK)
        CAudioEngine::GetInstance().PlaySoundEventAt("BuildingDamageDrain", m_pos);
    else if (type != DT_STASIS && type != DT_SQUAD_SHARE)
        CAudioEngine::GetInstance().PlaySoundEventAt("BuildingDamageDirect", m_pos);
}

void CHumanBuilding::Die(int)
{
    if (m_world)
        m_world->GetLightMap().RemoveLightsOf(GetHandleKey());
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
    if (m_ruinable)
        Ruin();
    else
        Kill();
}

// --- transitions ---------------------------------------------------------------------------------

void CHumanBuilding::CompleteBuilding()
{
    if (m_invisibleWhenComplete)
        SetIsInvisible(true);
    SetNotable(true);
    SetFlag(true, kCompleteFlags);
    m_status = BS_COMPLETE;
    m_construction.SetValue(0);
    m_hitPoints.SetValue(GetMaxHitPoints());
    SetImmunity(kCompleteImmunity, true);
    SetExecuteThreshold(0.5f);
    OnCompleted();
    UpdateStatusColour();
    UpdateStatusSprite();
    if (GetIsInfested())
        AddInfestDecal();
}

void CHumanBuilding::OnCompleted()
{
    if (GetIsInfested() || m_unlit || !m_world)
        return;
    m_world->GetLightMap().AddLight(m_pos, kLightRadiusPerUnit * m_radius, GetHandleKey(), 0,
                                    CColour(0.5f, 0.5f, 0.8f, 1.0f));
}

void CHumanBuilding::StartConstruction()
{
    SetNotable(false);
    SetFlag(false, kCompleteFlags);
    SetArmed(true);
    const int time = GetIsInfested() ? kInfestedRebuildMs : m_buildTime;
    m_construction = CClampedCounter(time, time);
    m_status = BS_CONSTRUCTING;
    m_ruinNotice.Release();
    ResetIdleNotice();
    UpdateStatusColour();
    UpdateStatusSprite();
}

void CHumanBuilding::ResetToBlueprint()
{
    SetNotable(false);
    SetIsInvisible(false);
    m_flags &= EF_IN_GRID;
    SetArmed(true);
    m_status = BS_PLANNED;
    m_construction = CClampedCounter(m_buildTime, m_buildTime);
    UpdateStatusColour();
    UpdateStatusSprite();
}

void CHumanBuilding::Ruin()
{
    const bool wasComplete = GetIsComplete();
    m_abandonTimer.SetValue(m_abandonTimer.GetMaximum());
    m_hitPoints.SetValue(GetMaxHitPoints());
    m_rings.SetActivationProgress(0.0f);

    m_status = BS_RUINED;
    SetIsInvisible(false);
    m_flags &= EF_IN_GRID;
    SetNotable(false);
    SetArmed(true);
    RemoveInvulnerability();
    m_poisonPool = 0;
    Extinguish();
    RemoveInfestDecal();

    // The price comes back once per payment, whatever becomes of the ruin.
    if (!m_refunded && !GetIsInfested())
    {
        if (CBuildFunds* funds = Funds())
            funds->Refund(m_bpCost);
        m_refunded = true;
    }

    if (wasComplete && !GetIsInfested() && IsMutationActive(ZU_INFESTATION))
    {
        if (m_infestable)
            Infest(false);
        else
            ResetToBlueprint();
    }
    else if (GetIsInfested() && m_reclaimable)
    {
        Disinfest();
    }
    else if (!GetIsInfested())
    {
        ResetToBlueprint();
    }

    if (!GetIsInfested())
    {
        m_ruinNotice = m_world->AddPointerNotice(this, PNT_DEAD_BUILDING);
        m_damageNotice.Release();
    }
    ResetIdleNotice();
    UpdateStatusColour();
    UpdateStatusSprite();
}

void CHumanBuilding::Infest(bool withTentacle)
{
    if (GetIsInfested() || !m_infestable)
        return;
    SetTeam(TEAM_RED);
    m_range.SetAltFlag(true);
    m_range.UseAltColours();
    CompleteBuilding();
    SetCommandable(nullptr);
    SetActivatable(nullptr);
    if (withTentacle && m_world)
    {
        CEntity* point = m_world->GetRoles().FindNearest(ER_CAPTURE_POINT, m_pos,
                                                         [](CEntity* entity)
                                                         {
                                                             const auto* capture =
                                                                 dynamic_cast<ICapturePoint*>(entity);
                                                             return capture && !capture->IsLocked();
                                                         });
        IEffectSpawner* effects = Effects();
        if (point && effects)
            AddToWorld(effects->Make(LastingRequest::FeedingTentacle(point, this)));
    }
    if (withTentacle)
        m_autoBuild = true;
    if (m_world)
        m_world->GetLightMap().RemoveLightsOf(GetHandleKey());
    AddInfestDecal();
    m_reclaimable = !withTentacle;
    SetDamageLimiterRate(kInfestedLimiterRate);
    ResetIdleNotice();
    UpdateStatusColour();
    UpdateStatusSprite();
}

void CHumanBuilding::Disinfest()
{
    if (!GetIsInfested() || !m_reclaimable)
        return;
    SetTeam(TEAM_BLUE);
    m_range.SetAltFlag(false);
    m_range.UseDefaultColours();
    SetDamageLimiterRate(kPlayerLimiterRate);
    SetCommandable(this);
    SetActivatable(this);
    m_reclaimable = false;
    RemoveInfestDecal();
    ResetToBlueprint();
}

void CHumanBuilding::Recycle()
{
    if (GetIsDead() || !GetIsRecyclable() || !IsUpgradeActive(MU_RECYCLE))
        return;
    if (GetIsStarted() && !m_refunded)
    {
        if (CBuildFunds* funds = Funds())
            funds->Refund(m_bpCost);
        m_refunded = true;
    }
    m_world->PostNotification(NT_ENTITY_RECYCLED, m_id, &m_pos, m_noteName);
    Kill();
    CAudioEngine::GetInstance().PlaySoundEventAt("RecycleBuilding", m_pos);
    if (GetIsComplete())
        AddRecycleAfterImage();
}

// --- look ------------------------------------------------------------------------------------------

void CHumanBuilding::UpdateStatusColour()
{
    // Looked up on each change of status, which is rare: the colour tables
    // may be loaded again between levels.
    const char* name = "BuildingPlanned";
    switch (m_status)
    {
    case BS_COMPLETE:
        name = GetIsInfested() ? "BuildingInfested" : "BuildingComplete";
        break;
    case BS_RUINED:
        name = "BuildingRuined";
        break;
    case BS_PLANNED:
        name = "BuildingPlanned";
        break;
    case BS_CONSTRUCTING:
        name = GetIsInfested() ? "BuildingConstructingInfested" : "BuildingConstructing";
        break;
    }
    SetColour(CColourManager::GetInstance().GetColour(name));
}

void CHumanBuilding::UpdateStatusSprite()
{
    switch (m_status)
    {
    case BS_PLANNED:
    case BS_CONSTRUCTING:
        SetSpriteState("Blueprint");
        break;
    case BS_RUINED:
        SetSpriteState("Ruined");
        break;
    case BS_COMPLETE:
        SetSpriteState(GetIsInfested() ? "Infested" : "Complete");
        break;
    }
}

void CHumanBuilding::SetSpriteState(const std::string& state)
{
    if (m_spriteName.empty())
        return;
    // The ring follows the new sprite's size, unless that sprite has none.
    const float previous = m_ringRadius;
    m_ringRadius = -1.0f;
    SetAnimationByName(m_spriteName + state, true);
    if (m_ringRadius <= 0.0f)
        m_ringRadius = previous;
}

void CHumanBuilding::AddInfestDecal()
{
    if (m_infestDecal.GetIsValid())
        return;
    IEffectSpawner* effects = Effects();
    CEntity* decal =
        effects ? effects->Make(LastingRequest::GroundDecal("DynamicInfestDecal", this, false, false))
                : nullptr;
    AddToWorld(decal);
    m_infestDecal.Set(decal);
}

void CHumanBuilding::RemoveInfestDecal()
{
    CEntity* decal = m_infestDecal.GetPtr();
    if (decal)
        if (IEffectSpawner* effects = Effects())
            effects->Update(EffectUpdate::FadeOutDecal(decal));
    m_infestDecal.Clear();
}

// --- ICommandable ----------------------------------------------------------------------------------

void CHumanBuilding::GetCommandTypes(std::set<int>& types) const
{
    if (GetIsRecyclable() && IsUpgradeActive(MU_RECYCLE))
        types.insert(CT_RECYCLE);
    if (GetTakesAttackOrders())
        types.insert(CT_ATTACK);
}

void CHumanBuilding::IssueCommand(int type, const vect2f&, const std::vector<EHandle<>>& targets, bool)
{
    if (type == CT_RECYCLE)
        Recycle();
    else if (type == CT_ATTACK && GetTakesAttackOrders() && !targets.empty())
        OnAttackOrder(targets.front());
}

void CHumanBuilding::OnSelected()
{
    m_idleNotice.Reset();
    CAudioEngine::GetInstance().PlaySoundEventAt("BuildingSelected", m_pos);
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
    if (!GetIsPlanned())
        return false;
    CBuildFunds* funds = Funds();
    if (funds && funds->GetBuildPoints() >= m_bpCost)
    {
        StartConstruction();
        funds->Spend(m_bpCost);
        m_refunded = false;
        m_world->PostNotification(NT_ENTITY_BUILD_STARTED, m_id, &m_pos, m_noteName);
        return true;
    }
    if (funds)
        funds->ShowShortage(true, m_bpCost);
    CAudioEngine::GetInstance().PlaySoundEvent("BuildDenied");
    return false;
}

bool CHumanBuilding::CanActivate(CEntity* activator)
{
    if (!activator || !activator->GetIsFriendlyWith(this))
        return false;
    m_workCounter.SetValue(m_workCounter.GetMaximum());
    return !GetIsComplete() && !GetIsAutoBuild();
}

void CHumanBuilding::OnActivatorGone()
{
    if (GetIsComplete() || GetIsAutoBuild())
        return;
    if (GetIsStarted() && !m_refunded)
    {
        if (CBuildFunds* funds = Funds())
            funds->Refund(m_bpCost);
        m_refunded = true;
    }
    // The site goes with its builder (another order, or his death): the
    // player is told, or a placed building seems to vanish by itself.
    if (!GetIsDead() && !GetIsInfested() && m_world)
        m_world->AddNotice(kAbandonedNotice, false);
    Kill();
}
