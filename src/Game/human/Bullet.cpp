#include "human/Bullet.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "engine/SameBits.h"
#include "engine/Segment.h"
#include "human/HumanClasses.h"
#include "human/StickyBomb.h"
#include "render/GL.h"
#include "render/LightMap.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorkerPool.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr float kOuterRadiusPerScale = 1.7f;
constexpr float kCollisionRadiusPerScale = 0.05f;
constexpr int kDrawLayer = 9;
// How far past a target a bullet flies on (or explodes) after a hit.
constexpr float kFlyOnDistance = 3.0f;
constexpr int kStickyFuseMs = 3000;
constexpr int kFloatingTextKind = 5;
constexpr float kLightRadius = 2.0f;
// The "Bullet" sprite in world units per pixel, and where it sits along the
// heading (pixels): its head at the bullet, the tracer behind.
constexpr float kSpriteScale = 0.017f;
constexpr float kTrailOffset = -40.0f;
} // namespace

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A spare bullet's memory stays out of bounds until it is handed out again,
// so the address sanitizer still catches a bullet used after its delete.
#define SPARE_BULLET_PUT(block) ASAN_POISON_MEMORY_REGION((block), sizeof(CBullet))
#define SPARE_BULLET_TAKE(block) ASAN_UNPOISON_MEMORY_REGION((block), sizeof(CBullet))
#else
#define SPARE_BULLET_PUT(block) ((void)(block))
#define SPARE_BULLET_TAKE(block) ((void)(block))
#endif

namespace
{
// The spare bullet memory of one thread. Gone with the thread; a bullet
// deleted later on it (a static world's, at exit) goes back to the heap.
struct SpareBullets
{
    std::vector<void*> blocks;
    SpareBullets() { blocks.reserve(CBullet::kSpareBullets); }
    ~SpareBullets();
};
thread_local bool t_spareBulletsGone = false;
thread_local SpareBullets t_spareBullets;

SpareBullets::~SpareBullets()
{
    for (void* block : blocks)
    {
        SPARE_BULLET_TAKE(block);
        ::operator delete(block);
    }
    blocks.clear();
    t_spareBulletsGone = true;
}
} // namespace

void* CBullet::operator new(size_t bytes)
{
    if (bytes == sizeof(CBullet) && !t_spareBulletsGone && !t_spareBullets.blocks.empty())
    {
        void* block = t_spareBullets.blocks.back();
        t_spareBullets.blocks.pop_back();
        SPARE_BULLET_TAKE(block);
        return block;
    }
    return ::operator new(bytes);
}

void CBullet::operator delete(void* memory, size_t bytes)
{
    if (!memory)
        return;
    if (bytes == sizeof(CBullet) && !t_spareBulletsGone && t_spareBullets.blocks.size() < kSpareBullets)
    {
        SPARE_BULLET_PUT(memory);
        t_spareBullets.blocks.push_back(memory);
        return;
    }
    ::operator delete(memory);
}

CBullet::CBullet(IEntityWorld* world, int shooterKey, TeamId team, const vect2f& start, const vect2f& target,
                 float speed, float range, float knockback, int damage)
    : CBullet(world)
{
    BulletLaunch launch;
    launch.shooterKey = shooterKey;
    launch.team = team;
    launch.start = start;
    launch.target = target;
    launch.speed = speed;
    launch.range = range;
    launch.knockback = knockback;
    launch.damage = damage;
    Launch(launch);
}

CBullet::CBullet(IEntityWorld* world)
    : CEntity(world), m_speed(0.0f), m_range(0.0f), m_rangeLimit(0.0f), m_shooterKey(0), m_knockback(0.0f),
      m_damage(0)
{
    SetScale(1.0f);
    SetDrawLayer(kDrawLayer);
    SetFlag(true, EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    // Nothing shoots bullets down: a bullet's sweep then passes the other
    // bullets in its cells over without reading them, which in a hail of
    // fire is most of what the cells hold. TryHit skips any entity without
    // EF_SHOOTABLE, so leaving them out changes no hit.
    MakeNeverShootable();
}

void CBullet::Launch(const BulletLaunch& launch)
{
    m_shooterKey = launch.shooterKey;
    SetTeam(launch.team);
    m_speed = launch.speed;
    m_range = launch.range;
    m_rangeLimit = launch.range;
    m_knockback = launch.knockback;
    m_damage = launch.damage;
    m_travelled = 0.0f;
    m_pos = launch.start;
    m_lastPos = launch.start;
    m_nextPos = launch.start;
    vect2f direction = launch.target - launch.start;
    // Fired at its own muzzle it has nowhere to go: it fades at once rather
    // than hang there for ever, never travelling towards its range.
    const bool nowhere = !(direction.LengthSq() > 0.0f);
    m_vel = nowhere ? vect2f() : direction.Normalize() * launch.speed;
    m_fading = nowhere;
    m_fadeLeft = m_fadePeriod;
    if (m_world)
    {
        // A faint glow that flies with the bullet and goes with it.
        CLightMap& lights = m_world->GetLightMap();
        // Only a relaunch has a glow to take back: keys are never handed out
        // twice, and the search runs through every light of the level.
        if (m_glowing)
            lights.RemoveLightsOf(GetHandleKey());
        m_glowing = true;
        lights.AddLight(launch.start, kLightRadius, GetHandleKey(), 0, CColour(0.1f, 0.1f, 0.1f, 1.0f));
    }
}

void CBullet::Draw()
{
    const CSprite* sprite = CTextureManager::GetInstance().GetSprite("Bullet");
    if (!sprite)
        return;
    // Turned to its heading; the tracer trails behind the bullet's point.
    float heading = std::atan2(m_vel.y, m_vel.x);
    if (m_vel.y <= 0.0f)
        heading += TWO_PI;
    GetColour().ApplyGL();
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glRotatef(heading * RAD2DEG, 0.0f, 0.0f, 1.0f);
    const float scale = m_scale * kSpriteScale;
    glScalef(scale, scale, 1.0f);
    sprite->DrawAt(kTrailOffset, 0.0f);
    glPopMatrix();
}

CBullet::~CBullet() = default;

CBullet* CBullet::SetScale(float scale)
{
    SetCullRadius(kOuterRadiusPerScale * scale);
    CircleProxy::SetRadius(kCollisionRadiusPerScale * scale);
    m_scale = scale;
    return this;
}

CBullet* CBullet::SetRadius(float radius)
{
    CircleProxy::SetRadius(radius);
    return this;
}

CBullet* CBullet::SetDamageType(int type)
{
    m_damageType = type;
    return this;
}

CBullet* CBullet::SetSecondaryDamage(int type, float fraction)
{
    m_secondaryDamageType = type;
    m_secondaryFraction = fraction;
    return this;
}

CBullet* CBullet::SetPierceLoss(float loss)
{
    m_pierceLoss = loss;
    return this;
}

CBullet* CBullet::SetArmingDistance(float distance)
{
    m_armingDistance = distance;
    return this;
}

CBullet* CBullet::SetKnockback(float knockback)
{
    m_knockback = knockback;
    return this;
}

CBullet* CBullet::SetExplosion(int types, int damage, float radius, float impulse, bool onEveryHit)
{
    m_explosionDamageType = types;
    m_explosionDamage = damage;
    m_explosionRadius = radius;
    m_explosionImpulse = impulse;
    m_explodeOnEveryHit = onEveryHit;
    return this;
}

CBullet* CBullet::SetSticky(bool sticky)
{
    m_sticky = sticky;
    return this;
}

CBullet* CBullet::SetMaterialImpacts(bool on)
{
    m_materialImpacts = on;
    return this;
}

CBullet* CBullet::SetImpactEffect(const std::string& sound)
{
    m_impactSound = sound;
    return this;
}

CBullet* CBullet::SetExplosionSound(const std::string& sound)
{
    m_explosionSound = sound;
    return this;
}

void CBullet::Explode()
{
    if (IEffectSpawner* effects = EffectsOf(m_world))
        effects->Blast(BlastRequest::Explosion(m_shooterKey, GetTeam(), m_pos, m_explosionRadius,
                                               m_explosionDamage, m_explosionImpulse, m_explosionDamageType));
    if (!m_explosionSound.empty())
        CAudioEngine::GetInstance().PlaySoundEventAt(m_explosionSound, m_pos);
    Kill();
}

void CBullet::OnWallCollision()
{
    if (GetIsExplosive() && !m_fading)
        Explode();
    else
        Kill();
}

bool CBullet::GetKeepsWallCollisionToItself() const
{
    return (!GetIsExplosive() || m_fading) && m_deathNoticeKind == DNK_NONE;
}

void CBullet::Update(int dt)
{
    if (m_ahead.made)
        TakeBackUpdateAhead();
    CEntity::Update(dt);
    if (m_fading)
    {
        m_fadeLeft = std::max(0, m_fadeLeft - dt);
        if (m_fadeLeft == 0)
            Kill();
        const float f = static_cast<float>(m_fadeLeft) / static_cast<float>(m_fadePeriod);
        SetColour(CColour(f, f, f, f));
        return;
    }

    m_nextPos = NextPos(dt);
    if (m_armingDistance <= m_travelled)
    {
        const bool sweep = Sweeps(dt);
        const SweepQuery& q = m_query;
        // Bit for bit: candidates are reused only for exactly the path they came from.
        const bool holds = q.ready && q.sweep == sweep &&
                           q.gridVersion == m_world->GetSpatialGrid().GetVersion() &&
                           SameBits(q.pos, m_pos) && SameBits(q.last, m_lastPos) &&
                           SameBits(q.next, m_nextPos) && SameBits(q.radius, m_radius);
        if (!holds)
            QueryCandidates(m_nextPos, sweep, 0);
        m_query.ready = false;
        // The lists stay the bullet's own through the scan: a hit never runs
        // this bullet's update again.
        Scan(m_touching, true);
        // A bullet that moves more than its diameter in a step could skip
        // over a thin target between two circle tests: sweep its path too.
        // Only death ends the step's hits: a bullet its circle turned back,
        // or one past its range that a target refused, still sweeps.
        if (!GetIsDead() && sweep)
        {
            // The path is swept after the circle's hits: a kill there may
            // have left something new in the grid (a brood, remains) that
            // the bullet flies on into.
            CSpatialGrid& grid = m_world->GetSpatialGrid();
            if (m_query.gridVersion != grid.GetVersion())
            {
                m_swept.clear();
                grid.QueryShootableSegment(m_lastPos, m_nextPos, m_swept, 0);
            }
            Scan(m_swept, false);
        }
        if (GetIsDead())
            return;
    }

    m_travelled += (m_pos - m_lastPos).Length();
    m_lastPos = m_pos;
    if (m_travelled > m_rangeLimit)
    {
        // Reaching the range fades; only a limit a hit set short of it explodes.
        if (m_travelled < m_range && GetIsExplosive())
            Explode();
        else
            m_fading = true;
    }
}

vect2f CBullet::NextPos(int dt) const
{
    return m_pos + m_vel * (static_cast<float>(dt) / 1000.0f);
}

bool CBullet::Sweeps(int dt) const
{
    const float stepLength = m_speed * static_cast<float>(dt) / 1000.0f;
    return 2.0f * m_radius < stepLength;
}

void CBullet::QueryCandidates(const vect2f& next, bool sweep, int slot)
{
    CSpatialGrid& grid = m_world->GetSpatialGrid();
    m_query.ready = true;
    m_query.sweep = sweep;
    m_query.gridVersion = grid.GetVersion();
    m_query.pos = m_pos;
    m_query.last = m_lastPos;
    m_query.next = next;
    m_query.radius = m_radius;
    m_touching.clear();
    m_swept.clear();
    if (sweep)
        grid.QueryShootableCircleAndSegment(m_pos, m_radius, m_lastPos, next, m_touching, m_swept, slot);
    else
        grid.QueryShootableCircle(m_pos, m_radius, m_touching);
}

void CBullet::ThreadedUpdate(int dt, int workerIndex)
{
    // An update made ahead last step stood: it is simply the bullet's state now.
    m_ahead.made = false;
    m_query.ready = false;
    if (m_fading || !m_world)
        return;
    if (m_armingDistance <= m_travelled)
        QueryCandidates(NextPos(dt), Sweeps(dt), workerIndex);
    if (UpdateAhead(dt))
        CWorkerPool::NoteUpdatedAhead();
}

bool CBullet::UpdateAhead(int dt)
{
    // Only the plain flight of Update, bit for bit: no hit to try (the
    // sweep's lists are those Update takes while the grid stays as it is),
    // no end of flight, and a base update with nothing to run down.
    if (dt <= 0 || GetIsDead() || !GetUpdateIsIdle())
        return false;
    const bool armed = m_armingDistance <= m_travelled;
    if (armed && (!m_query.ready || !m_touching.empty() || !m_swept.empty()))
        return false;
    const float travelled = m_travelled + (m_pos - m_lastPos).Length();
    if (travelled > m_rangeLimit)
        return false;
    m_ahead.made = true;
    m_ahead.travelled = m_travelled;
    m_ahead.last = m_lastPos;
    m_ahead.next = m_nextPos;
    m_nextPos = NextPos(dt);
    m_travelled = travelled;
    m_lastPos = m_pos;
    return true;
}

void CBullet::TakeBackUpdateAhead()
{
    m_travelled = m_ahead.travelled;
    m_lastPos = m_ahead.last;
    m_nextPos = m_ahead.next;
    m_ahead.made = false;
}

void CBullet::Scan(const std::vector<CEntity*>& candidates, bool checkContact)
{
    for (CEntity* candidate : candidates)
    {
        if (candidate == this)
            continue;
        if (checkContact)
        {
            const float reach = m_radius + candidate->GetRadius();
            if ((candidate->GetPos() - m_pos).LengthSq() > reach * reach)
                continue;
        }
        if (!TryHit(candidate))
            return;
    }
}

bool CBullet::TryHit(CEntity* entity)
{
    if (GetIsFriendlyWith(entity) || !entity->HasFlag(EF_SHOOTABLE) || entity->GetIsDead() ||
        entity->GetIsImmuneTo(m_damageType))
        return true;
    const Segment path(m_lastPos, m_nextPos);
    if (path.CollideCircleSimple(entity->GetPos(), entity->GetRadius() + m_radius))
        return Hit(entity);
    return true;
}

bool CBullet::Hit(CEntity* entity)
{
    const int hitPointsBefore = entity->GetHitPoints();
    const int tallyBefore = entity->GetDamageTallyCapped();

    // In the extension a previous hit granted, it no longer strikes targets.
    if (m_travelled > m_range && entity->GetIsTargetable())
        return false;

    if (!entity->GetIsInvulnerable())
    {
        const float f = m_travelled / m_range;
        float strength = (1.0f - f) * m_knockback + f * m_knockback / 2.0f;
        if (!(strength > 0.0f))
            strength = 0.0f;
        vect2f push = m_vel;
        entity->ApplyImpulse(push.Normalize() * strength);
    }

    const float reflectChance = entity->GetSecondaryHPThreshold();
    const bool hard = entity->GetIsInvulnerable() || reflectChance >= 0.0f;
    const vect2f direction = m_pos - entity->GetPos();
    const int mainDamage = static_cast<int>((1.0f - m_secondaryFraction) * static_cast<float>(m_damage));
    if (entity->Damage(mainDamage, m_damageType, m_shooterKey, direction))
    {
        if (m_secondaryDamageType != 0)
            entity->Damage(static_cast<int>(static_cast<float>(m_damage) * m_secondaryFraction),
                           m_secondaryDamageType, m_shooterKey, direction);

        if (hard && !entity->GetIsDead())
        {
            CRandomGenerator& random = CRandomGenerator::GetInstance();
            const bool shielded = entity->GetIsInvulnerable();
            const float angle = static_cast<float>(random.GetRangeInt(0, 360));
            if (IEffectSpawner* effects = EffectsOf(m_world))
                if (CEntity* ricochet = effects->Flash(
                        FlashRequest::Ricochet(m_pos, angle, shielded ? "RicochetShield" : "RicochetNormal")))
                    m_world->AddEntity(ricochet, false);
            CAudioEngine::GetInstance().PlaySoundEventAt(shielded ? "ImpactShield" : "ImpactHardened", m_pos);

            if (reflectChance > 0.0f && random.GetBool(reflectChance))
            {
                SetTeam(entity->GetTeam());
                m_travelled = 0.0f;
                const float turn = random.GetRangeBell(3, -PI / 40.0f, PI / 40.0f);
                m_vel = (-m_vel).Rotate(turn);
                m_knockback = 0.0f;
                m_shooterKey = entity->GetHandleKey();
                if (GetTeam() != GetPlayerTeam())
                    m_world->AddFloatingText(m_pos, "REFLECT", kFloatingTextKind);
                return false;
            }
            if (shielded && random.GetBool((1.0f - entity->GetInvulnerabilityFadeFactor()) * 0.5f))
            {
                if (GetTeam() == GetPlayerTeam())
                    m_world->AddFloatingText(m_pos, "SHIELDED", kFloatingTextKind);
                Kill();
                return false;
            }
        }

        // A bullet goes on only through a target it killed, paying for the
        // hit points that target had.
        const bool killed =
            entity->GetHitPoints() == 0 || (m_damageType == DT_POISON && entity->GetIsDamageTallyAtLeastHP());
        if (killed)
            m_damage = static_cast<int>(
                static_cast<float>(m_damage) -
                static_cast<float>(hitPointsBefore + (entity->GetDamageTallyCapped() - tallyBefore)) *
                    m_pierceLoss);
        else
            m_damage = 0;

        const float flyOn = GetIsExplosive() ? m_explosionRadius : kFlyOnDistance;
        if (!(GetIsExplosive() && m_rangeLimit > m_range))
        {
            if (m_explodeOnEveryHit)
                m_rangeLimit = m_travelled + flyOn;
            else
                m_rangeLimit = std::max(m_rangeLimit, m_travelled + flyOn);
        }

        if (!m_impactSound.empty())
        {
            std::string sound = m_impactSound;
            if (m_materialImpacts)
            {
                if (!entity->GetBuilding())
                    sound += "Flesh";
                else if (dynamic_cast<IHumanBuilding*>(entity))
                    sound += "Building";
                else
                    sound += "SoftBuilding";
            }
            CAudioEngine::GetInstance().PlaySoundEventAt(sound, m_pos);
        }

        if (m_damage <= 0 && m_sticky && !entity->GetIsDead() && !CStickyBomb::GetIsAttached(entity))
        {
            CStickyBomb* bomb = new CStickyBomb(m_world, entity, this);
            bomb->SetFuse(kStickyFuseMs);
            m_world->AddEntity(bomb, false);
        }
    }

    if (m_damage > 0 && !entity->GetIsImmuneTo(m_damageType) && m_travelled <= 2.0f * m_range)
        return true;
    if (GetIsExplosive() && (!hard || m_explodeOnEveryHit))
        Explode();
    else
        Kill();
    return false;
}

void RegisterBulletClass(CEntityFactory& factory)
{
    factory.Register("CBullet",
                     [](const EntitySpawn& spawn) -> CEntity* { return new CBullet(spawn.world); });
}
