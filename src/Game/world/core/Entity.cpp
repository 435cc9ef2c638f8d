#include "world/core/Entity.h"

#include "engine/CheckedNumber.h"
#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/XmlValue.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "engine/SameBits.h"
#include "render/Animation.h"
#include "render/ShaderProgram.h"
#include "render/TextureManager.h"
#include "world/contracts/EffectSpawner.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/StatManager.h"
#include "world/core/WorldServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace
{
// One program-wide running number: ids never repeat within a run.
std::atomic<int> s_nextIdNumber{0};
std::atomic<bool> s_useEntityShaders{true};
std::atomic<bool> s_drawShadows{true};

// A hit's impulse may never leave the entity faster than this (squared), so a
// tiny push still gives a visible nudge.
constexpr float kMinKnockBackCapSq = 22.0f;

// The most hit points, either way, that a share of the maximum gives.
constexpr int kHitPointsLimit = 1 << 30;
} // namespace

CEntity::CEntity(IEntityWorld* world)
    : m_world(world), m_burn(1000, 0), m_heat(1000, 0), m_sinceDamage(1000, 1000),
      m_invulnerability(20000, 0), m_program(CShaderProgram::GetEmpty()), m_hitPoints(1, 1)
{
    m_id = "#" + std::to_string(s_nextIdNumber++);
    // Last, so that the table never hands out a half-built entity.
    if (m_world)
        m_handleKey = m_world->GetEntityHandleTable().Register(this);
}

CEntity::~CEntity()
{
    // One deleted by its maker rather than by the world (refused after it
    // was built, or held by a test) leaves no key behind: the lights and
    // handles that follow it must find nothing rather than freed memory.
    if (m_world && m_handleKey != 0)
        m_world->GetEntityHandleTable().Remove(m_handleKey, this);
}

// --- virtual slots -------------------------------------------------------------

void CEntity::Die(int)
{
    Kill();
}

void CEntity::ThreadedUpdate(int, int) {}
void CEntity::OnWallCollision() {}
void CEntity::PostLoad(float) {}
void CEntity::OnAreaDamaged() {}
void CEntity::OnTeleported() {}
void CEntity::OnAddedToWorld(IEntityWorld*) {}
void CEntity::OnThreatNearby(CEntity*) {}
void CEntity::OnMutationActivated(int) {}
void CEntity::OnMutationDeactivated(int) {}

void CEntity::SetArmed(bool armed)
{
    m_armed = armed;
}

void CEntity::Kill()
{
    m_dead = true;
    if (m_world && (m_deathNoticeKind == DNK_OTHER || m_deathNoticeKind == DNK_HIVE))
        m_world->PostNotification(NT_ENTITY_DESTROYED, m_id, &m_pos,
                                  m_deathNoticeKind == DNK_HIVE ? "DNT_HIVE" : "DNT_OTHER");
}

void CEntity::Update(int dt)
{
    // Most of a crowd burns, poisons, heals and shields nothing and was not
    // hit lately: then the update is the animation's alone, and sparing the
    // rest (two divisions among it) was a third of an alien's serial update.
    if (dt >= 0 && GetCountdownsAreIdle())
    {
        if (m_animation.HasFrames())
            m_animation.Update(dt);
        return;
    }
    UpdateBurning(dt);
    UpdatePoison(dt);
    ApplyPendingHPChange();
    m_invulnerability.Add(-dt);
    m_sinceDamage.Add(dt);
    // A hit may raise the level to 1, but once a step has passed it never
    // stands above 0.2. A rate that is not positive decays at once.
    const float limiterLevel = m_damageLimiterRate > 0.0f
                                   ? Clamp(m_damageLimiterLevel - dt / m_damageLimiterRate, 0.0f, 0.2f)
                                   : 0.0f;
    // Most of a crowd rests at 0 here and in the counters above and below:
    // what is unchanged stays unwritten, so the cache lines that the worker
    // threads read (flags, team, hit points) stay shared between the cores.
    StoreIfChanged(m_damageLimiterLevel, limiterLevel);
    if (m_animation.HasFrames())
        m_animation.Update(dt);
}

bool CEntity::GetUpdateIsIdle() const
{
    return GetCountdownsAreIdle() && !m_animation.HasFrames();
}

bool CEntity::GetCountdownsAreIdle() const
{
    // The burn source is cleared once the burn ends; a negative maximum of
    // hit points would make the poison step negative and refill the pool.
    return m_burn.IsZero() && m_burnSourceKey == 0 && m_heat.IsZero() && m_poisonPool == 0 &&
           m_poisonDealt == 0 && m_pendingHPChange == 0 && m_hitPoints.GetMaximum() >= 0 &&
           m_invulnerability.IsZero() && m_sinceDamage.GetValue() == m_sinceDamage.GetMaximum() &&
           SameBits(m_damageLimiterLevel, 0.0f);
}

void CEntity::UpdateBurning(int dt)
{
    if (GetIsBurning())
    {
        const float angle = CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI);
        // A full burn costs the whole maximum; a burn of no duration has no
        // length to spread over and deals nothing.
        const int duration = m_burn.GetMaximum();
        const int amount =
            duration > 0 ? static_cast<int>(static_cast<float>(m_hitPoints.GetMaximum()) / duration * dt) : 0;
        Damage(amount, DT_BURN, m_burnSourceKey, MakePolar(1.0f, angle));
        m_heat.Add(dt);
    }
    else
    {
        m_heat.Add(-(dt / 2));
    }
    m_burn.Add(-dt);
    if (m_burn.GetValue() == 0 && m_burnSourceKey != 0)
        m_burnSourceKey = 0;
}

void CEntity::UpdatePoison(int dt)
{
    // A period that is not positive releases the whole pool at once.
    const int step =
        m_poisonPeriod > 0
            ? static_cast<int>(static_cast<float>(m_hitPoints.GetMaximum()) / m_poisonPeriod * dt)
            : m_poisonPool;
    const int taken = std::min(m_poisonPool, step);
    if (taken != 0)
        m_poisonPool -= taken;
    if (m_poisonDealt != taken)
        m_poisonDealt = taken;
    if (taken > 0)
        Damage(taken, DT_POISON_TICK, 0, vect2f());
}

void CEntity::ApplyPendingHPChange()
{
    // The heal factor is always finite and scales nothing to nothing: most
    // entities of a crowd have nothing pending, and spare its divisions.
    const int change = m_pendingHPChange != 0 ? static_cast<int>(m_pendingHPChange * GetHealFactor()) : 0;
    const int pool = std::max(0, m_poisonPool - change);
    if (pool != m_poisonPool)
        m_poisonPool = pool;
    m_hitPoints.Add(change);
    if (m_pendingHPChange != 0)
        m_pendingHPChange = 0;
}

// --- identity and flags ------------------------------------------------------------

CEntity* CEntity::GetEntityByHandleKey(int key) const
{
    return m_world ? m_world->GetEntityHandleTable().Find(key) : nullptr;
}

void CEntity::SetFlag(bool on, int bits)
{
    if (on)
        m_flags |= m_neverShootable ? bits & ~EF_SHOOTABLE : bits;
    else
        m_flags &= ~bits;
}

void CEntity::MakeNeverShootable()
{
    m_neverShootable = true;
    m_flags &= ~EF_SHOOTABLE;
}

bool CEntity::GetCollidesWith(const CEntity* other) const
{
    return other->HasFlag(m_team == other->m_team ? EF_PUSH_SAME_TEAM : EF_PUSH_OTHER_TEAM);
}

// --- damage model ---------------------------------------------------------------------

bool IsUnresistableDamage(int type)
{
    return type == DT_BURN || type == DT_GRENADE || type == DT_POISON_TICK || type == DT_SNIPER ||
           type == DT_STASIS;
}

bool CEntity::GetIsImmuneTo(int type) const
{
    if (type == DT_EXPLOSIVE)
        return GetHPFraction() < m_explosiveThreshold || (m_immunityMask & type) != 0;
    if (type == DT_SNIPER && GetIsInvulnerable())
        return false;
    return (m_immunityMask & type) != 0;
}

void CEntity::SetImmunity(int type, bool on)
{
    if (on)
        m_immunityMask |= type;
    else if (GetIsImmuneTo(type))
        m_immunityMask ^= type;
}

void CEntity::ApplyInvulnerability(int ms)
{
    // An entity carrying static sparks refuses invulnerability.
    const IEffectSpawner* effects = m_world ? m_world->GetServices().Find<IEffectSpawner>() : nullptr;
    if (effects && effects->HasStaticSparks(this))
        return;
    // A negative time counts as invulnerable until the next update, which
    // brings the timer to 0.
    m_invulnerability.Reset(ms);
}

void CEntity::RemoveInvulnerability()
{
    m_invulnerability.SetValue(0);
}

float CEntity::GetInvulnerabilityFadeFactor() const
{
    if (!GetIsInvulnerable())
        return 1.0f;
    return std::pow(1.0f - m_damageLimiterLevel, 42.0f);
}

void CEntity::SetBurnDuration(float seconds)
{
    m_burn.SetMaximum(static_cast<int>(seconds * 1000.0f));
}

void CEntity::Ignite(float factor, int sourceKey)
{
    m_burn.SetValue(static_cast<int>(m_burn.GetMaximum() * factor));
    m_burnSourceKey = sourceKey;
}

void CEntity::Extinguish()
{
    m_burn.SetValue(0);
}

float CEntity::GetDamageTallyFraction() const
{
    const int hp = m_hitPoints.GetValue();
    if (hp == 0)
        return 1.0f;
    return Clamp(static_cast<float>(m_poisonPool) / hp, 0.0f, 1.0f);
}

int CEntity::GetDamageTallyCapped() const
{
    return std::min(m_hitPoints.GetValue(), m_poisonPool);
}

void CEntity::ReduceDamageTally(int amount)
{
    m_poisonPool = std::max(0, m_poisonPool - amount);
}

float CEntity::GetDamageRecoveryFraction() const
{
    const int maximum = m_sinceDamage.GetMaximum();
    return maximum > 0 ? static_cast<float>(m_sinceDamage.GetValue()) / maximum : 1.0f;
}

float CEntity::GetHealFactor() const
{
    const float fade = GetInvulnerabilityFadeFactor();
    float factor = GetDamageRecoveryFraction() * fade * fade;
    if (GetIsPoisoned())
        factor *= 0.25f;
    if (GetHPFraction() < 0.05f)
        factor *= 0.1f;
    return factor;
}

float CEntity::GetHPFraction() const
{
    const int maximum = m_hitPoints.GetMaximum();
    return maximum != 0 ? static_cast<float>(m_hitPoints.GetValue()) / maximum : 0.0f;
}

void CEntity::SetHPFraction(float fraction)
{
    // Not held to [0, 1]: 1.5 gives half as much again as the maximum. The
    // product stays in float, as hit points were always reckoned. A script
    // may ask for any share, so the result saturates at kHitPointsLimit,
    // within which every sum the damage model takes of hit points fits an int.
    const int hitPoints = CheckedTruncToInt(m_hitPoints.GetMaximum() * fraction);
    m_hitPoints.SetValue(ClampInt(hitPoints, -kHitPointsLimit, kHitPointsLimit));
}

void CEntity::DamageKill()
{
    Damage(m_hitPoints.GetValue(), DT_STASIS, 0, vect2f());
}

bool CEntity::Damage(int amount, int type, int attackerKey, const vect2f&)
{
    if (type == DT_EXPLOSIVE)
    {
        if (GetIsImmuneTo(DT_EXPLOSIVE))
        {
            amount = 1;
        }
        else
        {
            const int excess =
                static_cast<int>(m_hitPoints.GetValue() - m_explosiveThreshold * GetMaxHitPoints());
            if (excess > 0)
                amount = std::min(amount, excess + 1000);
        }
    }
    else
    {
        if (GetIsImmuneTo(type))
            return false;
        if (type == DT_POISON && GetIsImmuneTo(DT_POISON_TICK))
            return false;
        if (type == DT_SNIPER && GetIsInvulnerable())
            amount = 0;
    }

    if (m_world)
        m_world->BroadcastDamage(this, amount, type, attackerKey);

    if (type == DT_HEAL)
    {
        // Heals of one step do not add up: the largest wins.
        m_pendingHPChange = std::max(m_pendingHPChange, -amount);
        return true;
    }

    if (GetIsInvulnerable() && !IsUnresistableDamage(type))
        amount = static_cast<int>(amount * GetInvulnerabilityFadeFactor());

    if (type == DT_SQUAD_SHARE)
        type = DT_POISON;
    if (type != DT_STASIS && type != DT_POISON_TICK)
    {
        m_sinceDamage.SetValue(0);
        if (GetMaxHitPoints() > 0)
            m_damageLimiterLevel =
                Clamp(m_damageLimiterLevel + static_cast<float>(amount) / GetMaxHitPoints(), 0.0f, 1.0f);
    }

    const bool covered = m_poisonPool >= m_hitPoints.GetValue();
    if (type == DT_POISON)
    {
        if (!covered)
            m_poisonPool += amount;
        else
            m_poisonPool = std::max(m_poisonPool, m_hitPoints.GetValue() + amount);
        return true;
    }

    if (covered)
        m_poisonPool = std::max(0, m_poisonPool - amount);
    if (m_hitPoints.GetValue() == 0)
        return true;
    const int before = m_hitPoints.GetValue();
    const bool emptied = m_hitPoints.Add(-amount) && amount > 0;
    if (emptied && !m_dead)
    {
        m_damageLimiterLevel = 0.0f;
        m_poisonPool = 0;
        Die(amount - before);
        CEntity* attacker = GetEntityByHandleKey(attackerKey);
        if (attacker && attacker->GetTeam() != m_team)
            RecordKillStat(attacker);
        if (GetIsBurning())
        {
            CEntity* burnSource = GetEntityByHandleKey(m_burnSourceKey);
            if (burnSource && burnSource != attacker)
                RecordKillStat(burnSource);
        }
    }
    return true;
}

void CEntity::RecordKillStat(const CEntity* killer)
{
    struct KillStat
    {
        int victim;
        int killer;
        int statistic;
    };
    static const KillStat kKillStats[] = {
        {KC_BULWARK, KC_FLAMER, ST_KILLS_FLAMER_BULWARKS},
        {KC_CLONE, KC_FLAMER, ST_KILLS_FLAMER_CLONES},
        {KC_TOWER, KC_FLAMER, ST_KILLS_FLAMER_TOWERS},
        {KC_CLONE, KC_SNIPER, ST_KILLS_SNIPER_CLONES},
        {KC_TOWER, KC_SNIPER, ST_KILLS_SNIPER_TOWERS},
        {KC_GUARDIAN, KC_SNIPER, ST_KILLS_SNIPER_GUARDIANS},
        {KC_MOBILE, KC_MINIGUN, ST_KILLS_MINIGUN_MOBILES},
        {KC_HIVE, KC_FUSION, ST_KILLS_FUSION_HIVES},
    };
    if (!m_world || !killer)
        return;
    for (const KillStat& entry : kKillStats)
    {
        if (entry.victim == m_killCategory && entry.killer == killer->m_killCategory)
        {
            m_world->ChangeStat(entry.statistic, 1.0f);
            return;
        }
    }
}

// --- motion ------------------------------------------------------------------------------

void CEntity::ApplyImpulse(const vect2f& impulse)
{
    if (m_mass == 0.0f)
        return;
    m_knockBack = (m_knockBack + impulse / m_mass) / 2.0f;
    const float capSq = std::max(impulse.LengthSq(), kMinKnockBackCapSq);
    const float lengthSq = m_knockBack.LengthSq();
    if (lengthSq > capSq)
        m_knockBack *= std::sqrt(capSq / lengthSq);
}

vect2f PredictInterceptPoint(const vect2f& shooter, float speed, const vect2f& targetPos,
                             const vect2f& targetVel)
{
    if (!(speed > 0.0f) || std::isinf(speed))
        return targetPos;
    vect2f aim = targetPos;
    for (int i = 0; i < 5; ++i)
        aim = targetPos + targetVel * ((aim - shooter).Length() / speed);
    return aim;
}

// --- level properties -------------------------------------------------------------------

void CEntity::LoadFromXML(const TiXmlElement* element)
{
    if (!element)
        return;
    auto text = [element](const char* name) -> const char*
    {
        const TiXmlElement* child = element->FirstChildElement(name);
        if (!child)
            return nullptr;
        const char* value = child->GetText();
        return value ? value : "";
    };
    // Numbers are read as atof and atoi read them: the leading number, 0 for
    // text without one. Only a value beyond every number (an infinity or a
    // NaN, which atof also reads) is skipped, and said so: an entity there
    // would stand at no place on the map. So is a position that lacks a
    // coordinate, which has no text to read at all.
    auto skip = [this](const char* property, const char* value)
    {
        CLog::GetInstance().Printf("Entity %s: the property %s \"%s\" is not a finite number; skipped",
                                   m_id.c_str(), property, value);
    };
    if (const char* angle = text("angle"))
    {
        const float value = TextToFloat(angle, 0.0f);
        if (std::isfinite(value))
            m_angle = value;
        else
            skip("angle", angle);
    }
    if (const TiXmlElement* position = element->FirstChildElement("position"))
    {
        const char* x = position->Attribute("x");
        const char* y = position->Attribute("y");
        const float px = TextToFloat(x, 0.0f);
        const float py = TextToFloat(y, 0.0f);
        if (!x || !y)
            skip("position", "without x and y");
        else if (std::isfinite(px) && std::isfinite(py))
            m_pos.Set(px, py);
        else
            skip("position", std::isfinite(px) ? y : x);
    }
    if (const char* team = text("team"))
        m_team = static_cast<TeamId>(TextToInt(team, 0));
    if (const char* id = text("id"))
        m_id = id;
    if (const char* invisible = text("invisible"))
        m_invisible = std::string(invisible) == "true";
}

// --- animation and view ------------------------------------------------------------------

void CEntity::SetAnimation(CAnimation* animation, bool restart)
{
    if (!animation || !animation->HasFrames())
        return;
    if (!restart && m_animation.GetAnimation() == animation && !m_animation.IsFinished())
        return;
    m_animation.SetAnimation(animation);
    static const float padding = CConstantManager::GetInstance().GetFloat("RingRadiusPadding", 1.0f);
    const float scale = m_world ? m_world->GetBaseSpriteScale() : 1.0f;
    if (m_ringRadius <= 0.0f)
        m_ringRadius = padding * scale * animation->GetRadius();
    m_cullRadius = std::max(m_cullRadius, m_ringRadius + 2.0f) + 0.5f;
}

void CEntity::SetAnimationByName(const std::string& name, bool restart)
{
    SetAnimation(CTextureManager::GetInstance().GetAnimation(name), restart);
}

bool CEntity::IsInView(const rectf& view) const
{
    if (m_cullRadius <= 0.0f)
        return true;
    const float nx = Clamp(m_pos.x, view.minX, view.maxX);
    const float ny = Clamp(m_pos.y, view.minY, view.maxY);
    const float dx = m_pos.x - nx;
    const float dy = m_pos.y - ny;
    return dx * dx + dy * dy <= m_cullRadius * m_cullRadius;
}

// --- program-wide switches ------------------------------------------------------------------

void CEntity::SetColourByName(const std::string& name)
{
    m_colour = CColourManager::GetInstance().GetColour(name);
}

void CEntity::SetUseEntityShaders(bool on)
{
    s_useEntityShaders = on;
}
bool CEntity::GetUseEntityShaders()
{
    return s_useEntityShaders;
}
void CEntity::SetDrawShadows(bool on)
{
    s_drawShadows = on;
}
bool CEntity::GetDrawShadows()
{
    return s_drawShadows;
}
int CEntity::GetNextIdNumber()
{
    return s_nextIdNumber;
}
