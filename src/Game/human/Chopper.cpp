/*
 * Flies a helicopter through its mission and fires its strikes. Each Update chooses thrust,
 * straight along the heading for CO_RETURN and through Steer for other orders, then adds jitter
 * and changes the velocity; the world does the moving. A strike is handled by UpdateStrike and
 * FireStrikeShot, another order by Arrive once the point is near. A missile strike turns into a
 * cannon run through SetMission, and missions other than a hover end by setting m_order to
 * CO_RETURN. The random draws share one generator, so adding, dropping or reordering one changes
 * the results of those after it.
 */
#include "human/Chopper.h"

#include "audio/AudioEngine.h"
#include "engine/CheckedNumber.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/Bullet.h"
#include "human/Grenade.h"
#include "map/VectorMap.h"
#include "render/GL.h"
#include "render/LightMap.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/contracts/LaunchRequest.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/core/SpatialGrid.h"
#include "world/contracts/StatManager.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kRadius = 1.0f;
constexpr int kDrawLayer = 26;
// The shadow falls far below: the chopper flies high.
constexpr float kShadowOffset = 30.0f;
constexpr float kShadowAlpha = 0.2f;
constexpr int kRotorFadeMs = 500;
constexpr int kStrikePauseMs = 1000;
constexpr int kMissileIntervalMs = 250;
constexpr int kCannonIntervalMs = 20;
constexpr float kDefaultStrikeRadius = 10.0f;

// The flight model.
constexpr float kMaxTurnDemand = 260.0f; // degrees per second
// The response times say how fast a gap closes: a 20 ms step takes a tenth of the gap in turn
// rate, 0.02 / 0.2.
constexpr float kTurnResponse = 0.2f;    // seconds
constexpr float kTurnCollapsePower = 30.0f;
constexpr float kCruiseSpeed = 150.0f;
constexpr float kThrustResponse = 0.05f; // seconds
constexpr float kMinThrust = -60.0f;
constexpr float kMaxThrust = 300.0f;
constexpr float kThrustJitter = 10.0f;
constexpr float kDrag = 0.98f;
constexpr float kMaxSideDrift = 20.0f;
constexpr float kApproachShare = 0.7f;
constexpr float kStrikeApproach = 60.0f;
constexpr float kReturnSpeed = 600.0f;
// Beyond this many half map sizes from the centre the chopper is gone.
constexpr float kExitFactor = 2.5f;

// The missiles' fuse waits until they are clear of the chopper.
constexpr float kMissileProximityDelay = 40.0f;
// Neither the missiles nor the cannon's bullets stop at walls.
constexpr int kWallBits = EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT;

constexpr float kGunSpeedMin = 60.0f;
constexpr float kGunSpeedMax = 100.0f;
constexpr float kGunKnockback = 7.0f;
constexpr float kGunAimSpread = 0.017f; // about a degree either way
constexpr float kGunStartSpread = 0.05f;
constexpr float kGunPierceLoss = 0.8f;
constexpr float kGunBulletScale = 3.0f;
constexpr float kGunBulletRadius = 0.5f;
constexpr int kGunBulletLayer = 24;
constexpr float kGunSecondaryShare = 0.08f;
constexpr int kGunBlastDamage = 10;
constexpr float kGunBlastRadius = 2.0f;
constexpr float kGunTargetScatter = 1.5f;
constexpr float kGunTargetScatterMax = 8.0f;
constexpr float kGunLightRadius = 8.0f;
constexpr int kGunLightMs = 100;

struct Approach
{
    float distance; // A: inside it the chopper has arrived
    float braking;  // b: 1 brakes to a stop at the point, 0 keeps full speed
};

bool IsStrike(int order)
{
    return order == CO_AIRSTRIKE_MISSILE || order == CO_AIRSTRIKE_CANNON;
}

// Strikes use the default. CO_RETURN does not get here, as Update handles it before asking.
Approach ApproachOf(int order)
{
    switch (order)
    {
    case CO_FLYBY:
        return {20.0f, 0.0f};
    case CO_DELIVERY:
    case CO_HOVER:
        return {7.0f, 1.0f};
    case CO_REINFORCE:
        return {10.0f, 0.5f};
    default:
        return {kStrikeApproach, 1.0f};
    }
}

// atan2 in degrees, with 360 added when y is 0 or below, as every facing
// of the game is measured.
float HeadingDegrees(const vect2f& d)
{
    // Results run from just above 0 up to 540: (0, -1) gives 270, (1, 0) gives 360 and (-1, 0)
    // gives 540. Differences between headings must therefore be wrapped, as Steer does.
    float degrees = std::atan2(d.y, d.x) * RAD2DEG;
    if (d.y <= 0.0f)
        degrees += 360.0f;
    return degrees;
}

} // namespace

Chopper::Chopper(IEntityWorld* world, const vect2f& position) : CEntity(world)
{
    CircleProxy::SetRadius(kRadius);
    SetTeam(TEAM_BLUE);
    m_pos = position;
    m_vel = vect2f();
    // The velocity is zero here, which gives 360: the chopper starts out facing along positive x.
    m_angle = HeadingDegrees(m_vel);
    SetDrawLayer(kDrawLayer);
    SetShadow(kShadowOffset, kShadowAlpha);
    // Nothing hits it and it may leave the map: the world keeps only
    // entities with this bit inside the map rectangle.
    SetFlag(false, EF_IN_GRID);
    SetAnimationByName("ChopperBody", true);
    m_rotorSound = CAudioEngine::GetInstance().PlaySoundEventAt("ChoppperRotor", position);
    const float scale = world ? world->GetBaseSpriteScale() : 1.0f;
    const CConstantManager& constants = CConstantManager::GetInstance();
    // Kept unrotated; FireStrikeShot turns a copy by the current facing.
    m_firePoints[0] = constants.GetVect2f("ChopperFirePoint1", vect2f()) * scale;
    m_firePoints[1] = constants.GetVect2f("ChopperFirePoint2", vect2f()) * scale;
}

Chopper::~Chopper()
{
    // A detached handle (the voice went to another sound) does nothing here.
    if (m_rotorSound)
        m_rotorSound->Stop();
    m_rotorSound.reset();
}

void Chopper::SetMission(int order, const vect2f& point, const std::string& text)
{
    // The check relies on the missile strike being the first enumerator and the return the last. A
    // rejected order still stores its point and text.
    if (order < CO_AIRSTRIKE_MISSILE || order > CO_RETURN)
    {
        CLog::GetInstance().Printf("Chopper %s: unknown order %d, it returns", GetId().c_str(), order);
        order = CO_RETURN;
    }
    m_order = order;
    m_targetPoint = point;
    m_deliveryText = text;
    // Starts full and is counted down in UpdateStrike once no shots are left.
    m_strikeDelay = CClampedCounter(kStrikePauseMs, kStrikePauseMs);
    if (order == CO_AIRSTRIKE_MISSILE)
    {
        // A factor of 1.5 gives 30 missiles; 0.04 gives 0.8, cut to 0, and the strike goes
        // straight to its pause. The shot timer starts at 0, so the first missile leaves as soon
        // as the chopper is in the ring.
        const int shots = CheckedTruncToInt(m_ammoK * static_cast<float>(kMissilesPerAmmoK));
        m_shotsLeft = CClampedCounter(shots, shots);
        m_shotTimer = CClampedCounter(kMissileIntervalMs, 0);
    }
    else if (order == CO_AIRSTRIKE_CANNON)
    {
        const int shots = CheckedTruncToInt(m_ammoK * static_cast<float>(kCannonShotsPerAmmoK));
        m_shotsLeft = CClampedCounter(shots, shots);
        m_shotTimer = CClampedCounter(kCannonIntervalMs, 0);
    }
}

void Chopper::Update(int dt)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    if (m_rotorSound)
    {
        m_rotorSound->SetPosition(m_pos);
        m_rotorSound->SetGainFactor(CSoundHandle::GF_CAMERA_FRAME,
                                    CAudioEngine::GetInstance().GetCameraFrameGain(m_pos));
    }

    // One to three degrees per millisecond, so a 20 ms step turns the blades by 20 to 60 degrees.
    m_rotorAngle -= random.GetRange(1.0f, 3.0f) * static_cast<float>(dt);
    while (m_rotorAngle < -360.0f)
        m_rotorAngle += 360.0f;

    const vect2f heading = MakePolar(1.0f, m_angle * DEG2RAD);
    // The heading turned by 90 degrees: (1, 0) gives (0, 1).
    const vect2f side(-heading.y, heading.x);
    float forward = 0.0f;
    float sideways = 0.0f;

    if (m_order == CO_RETURN)
    {
        // Full thrust of 300 holds until the speed passes 300, then fades towards 600. Steer is
        // not called on the way out, so the last turn rate stays in force.
        forward = Clamp(kReturnSpeed - m_vel.Length(), kMinThrust, kMaxThrust);
        const CVectorMap& map = m_world->GetVectorMap();
        const vect2f centre(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f);
        const float exit = GetExitDistance();
        // Gone from sight; the step still flies out, so its draws of the
        // jitter below come in every step alike.
        if ((m_pos - centre).LengthSq() > exit * exit)
            Kill();
    }
    else
    {
        const Approach approach = ApproachOf(m_order);
        Steer(dt, approach.distance, approach.braking, forward, sideways);
        const float distance = (m_targetPoint - m_pos).Length();
        // A strike is updated at any distance because its shot timer also runs outside the ring.
        if (IsStrike(m_order))
            UpdateStrike(dt, distance);
        else if (distance < approach.distance)
            Arrive();
    }

    const float seconds = static_cast<float>(dt) / 1000.0f;
    // The heading above was taken before this turn, so the thrust of this step still follows the
    // old facing.
    m_angle += m_turnRate * seconds;
    forward += kThrustJitter * random.GetRange(-1.0f, 1.0f);
    sideways += kThrustJitter * random.GetRange(-1.0f, 1.0f);
    m_vel += heading * (forward * seconds);
    m_vel += side * (sideways * seconds);
    // Applied once per step whatever dt is, so the speed reached depends on the step length.
    m_vel *= kDrag;
}

void Chopper::Steer(int dt, float approach, float braking, float& forward, float& side)
{
    const vect2f d = m_targetPoint - m_pos;
    const float distance = d.Length();
    // Right over the point there is no direction to fly: no thrust.
    const vect2f u = distance > 0.0f ? d * (1.0f / distance) : vect2f();

    // The turn demand collapses inside the approach distance, so the chopper
    // stops turning once it is close.
    const float k = std::min(1.0f, std::pow(distance / approach, kTurnCollapsePower));
    // Positive when the nose is past the bearing of the point, hence the negative turn below.
    // m_angle is not wrapped itself, so the difference has to be.
    const float diff = WrapDegrees(m_angle - HeadingDegrees(d));
    // Outside the approach distance k is 1: 90 degrees off asks for 180 per second, and 130 or
    // more meets the cap. At nine tenths of that distance k is 0.9 to the 30th power, about 0.04,
    // and the same error asks for under 8.
    const float demand = std::min(kMaxTurnDemand, 2.0f * k * std::fabs(diff));
    const float turn = diff >= 0.0f ? -demand : demand;
    // The rate trails the demand: from 0 towards 180, a 20 ms step adds 18. The random part adds
    // at most dt / 1000.
    m_turnRate +=
        static_cast<float>(dt) *
        ((turn - m_turnRate) / kTurnResponse + CRandomGenerator::GetInstance().GetRange(-1.0f, 1.0f)) /
        1000.0f;

    const vect2f heading = MakePolar(1.0f, m_angle * DEG2RAD);
    // 1 when facing the point, 0 when side on. It scales both thrusts, and facing away makes it
    // negative, which turns a wish to speed up into reverse thrust of at most 60.
    const float along = heading.Dot(u);
    // Both speeds are measured against the line to the point, not against the nose.
    const float forwardSpeed = m_vel.Dot(u);
    const float sideSpeed = u.x * m_vel.y - u.y * m_vel.x;
    const float margin =
        IsStrike(m_order) ? distance - kStrikeApproach : std::max(0.0f, distance - kApproachShare * approach);
    // At 50 from the point a delivery wants 50 - 4.9 = 45.1, a reinforcement half of 43 plus half
    // of 150, 96.5, and a fly-by the full 150. The lower limit of 1 keeps a braking chopper
    // creeping on, also where a strike's margin is negative.
    const float wanted = braking * Clamp(margin, 1.0f, kCruiseSpeed) + (1.0f - braking) * kCruiseSpeed;
    // Sideways speed up to this limit is tolerated and just the excess is braked. The limit
    // shrinks with the distance: 20 from afar, 5 at a distance of 5.
    const float drift = Clamp(distance, 0.0f, kMaxSideDrift);
    // Dividing by 0.05 multiplies the gap by 20, so when facing the point a lack of 15 in speed
    // already gives the full 300.
    forward = Clamp(along * (wanted - forwardSpeed) / kThrustResponse, kMinThrust, kMaxThrust);
    side = Clamp(along * (Clamp(sideSpeed, -drift, drift) - sideSpeed) / kThrustResponse, kMinThrust,
                 kMaxThrust);
}

void Chopper::Arrive()
{
    switch (m_order)
    {
    case CO_FLYBY:
    case CO_DELIVERY:
        ReportArrival();
        m_order = CO_RETURN;
        break;
    case CO_REINFORCE:
        // Runs before the order changes, so a mission set on this chopper from inside the drop
        // would be replaced by the return.
        if (m_reinforcementDrop)
            m_reinforcementDrop(m_targetPoint);
        ReportArrival();
        m_order = CO_RETURN;
        break;
    default: // a hover waits for its next mission
        break;
    }
}

void Chopper::ReportArrival()
{
    if (!m_deliveryText.empty())
        m_world->PostNotification(NT_CHOPPER_DELIVERY, GetId(), &m_targetPoint, m_deliveryText);
    CAudioEngine::GetInstance().PlaySoundEventAt("ChopperDrop", m_pos);
}

void Chopper::UpdateStrike(int dt, float distance)
{
    if (distance <= kStrikeRing)
    {
        // At most one shot per step, however long dt is. With 20 ms steps the 250 ms interval
        // becomes 13 steps, 260 ms.
        if (m_shotTimer.GetValue() == 0 && m_shotsLeft.GetValue() > 0)
            FireStrikeShot();
        // The order of the tests matters: the pause must not run while shots are left. It also
        // stands still outside the ring.
        if (m_shotsLeft.GetValue() == 0 && m_strikeDelay.Add(-dt))
        {
            if (m_order == CO_AIRSTRIKE_MISSILE)
            {
                // Refills the shots for the cannon and restarts the pause. The text is passed on,
                // so the arrival is reported once, after the cannon run.
                SetMission(CO_AIRSTRIKE_CANNON, m_targetPoint, m_deliveryText);
            }
            else
            {
                ReportArrival();
                m_order = CO_RETURN;
            }
        }
    }
    m_shotTimer.Add(-dt);
}

void Chopper::FireStrikeShot()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Read every shot: the HUD's target ring reads the same constant.
    const float radius =
        CConstantManager::GetInstance().GetFloat("ChopperStrikeRadius", kDefaultStrikeRadius);
    // The count drops by one per shot, so the two fire points take turns.
    const bool even = m_shotsLeft.GetValue() % 2 == 0;
    vect2f firePoint = m_firePoints[even ? 0 : 1];
    firePoint.Rotate(m_angle * DEG2RAD);
    const vect2f start = m_pos + firePoint;
    // Each fire point's shots fall on its own half of the disc.
    const float reach = std::sqrt(random.GetRange(0.0f, radius * radius));
    // The root in the reach spreads shots evenly over the area; a plain draw would crowd them at
    // the centre. The angle spans 90 degrees to both sides of straight left or right: facing 0,
    // even shots fall between -180 and 0.
    const float scatterAngle =
        (m_angle + (even ? -90.0f : 90.0f)) * DEG2RAD + 0.5f * random.GetRange(-PI, PI);
    const vect2f offset = MakePolar(reach, scatterAngle);

    if (m_order == CO_AIRSTRIKE_MISSILE)
    {
        IEffectSpawner* effects = EffectsOf(m_world);
        // A launch that gives null still uses up a shot and restarts the timer below.
        CEntity* missile =
            effects ? effects->Launch(LaunchRequest::SapGrenade(m_targetPoint + offset, start, this))
                    : nullptr;
        CAudioEngine::GetInstance().PlaySoundEventAt("ChopperMissileLaunch", m_pos);
        if (missile)
        {
            if (auto* grenade = dynamic_cast<CGrenade*>(missile))
                grenade->SetProximityDelay(kMissileProximityDelay);
            missile->SetFlag(false, kWallBits);
        }
    }
    else
    {
        vect2f aim = m_targetPoint + offset;
        if (const CEntity* target = PickStrikeTarget(m_targetPoint, radius, firePoint))
        {
            const float r = target->GetRadius();
            // The scatter reaches one and a half times the target's radius, so shots can miss it:
            // radius 4 gives up to 6, while radius 6 would give 9 and is held at 8.
            const float spread =
                std::min(kGunTargetScatter * std::sqrt(random.GetRange(0.0f, r * r)), kGunTargetScatterMax);
            aim = target->GetPos() + MakePolar(spread, scatterAngle);
        }
        GunShot(start, aim);
    }
    m_shotTimer.SetValue(m_shotTimer.GetMaximum());
    m_shotsLeft.Add(-1);
}

CEntity* Chopper::PickStrikeTarget(const vect2f& centre, float radius, const vect2f& direction)
{
    std::vector<CEntity*> around;
    m_world->GetSpatialGrid().QueryCircle(centre, radius, around);
    std::vector<CEntity*> all;
    std::vector<CEntity*> preferred;
    for (CEntity* entity : around)
    {
        if (entity == this || entity->GetIsFriendlyWith(this) || !entity->GetNotable() ||
            entity->GetIsInvisible() || entity->GetIsDead() || !entity->HasFlag(EF_SHOOTABLE))
            continue;
        // Counts an entity's own radius, so one whose edge reaches into the circle qualifies.
        if (!IsDistLess(entity->GetPos(), centre, radius + entity->GetRadius()))
            continue;
        all.push_back(entity);
        // The caller passes the turned fire point, so each gun favours enemies on its own side of
        // the centre.
        if ((entity->GetPos() - centre).Dot(direction) > 0.0f)
            preferred.push_back(entity);
    }
    const std::vector<CEntity*>& pool = preferred.empty() ? all : preferred;
    // Returns before the draw, so an empty pool takes nothing from the generator.
    if (pool.empty())
        return nullptr;
    const int last = static_cast<int>(pool.size()) - 1;
    return pool[CRandomGenerator::GetInstance().GetRangeInt(0, last)];
}

void Chopper::GunShot(const vect2f& start, const vect2f& aim)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const vect2f d = aim - m_pos;
    vect2f across(d.y, -d.x);
    // across still has the length of d here, which makes the spread an angle: aiming 60 away
    // shifts the aim by up to 1.02 either way.
    const vect2f spreadAim = aim + across * (kGunAimSpread * random.GetRange(-1.0f, 1.0f));
    const float startShift = kGunStartSpread * random.GetRange(-1.0f, 1.0f);
    vect2f spreadStart = start;
    // An aim exactly at the chopper's position leaves no direction to normalize, so the start then
    // stays unshifted.
    if (across.LengthSq() > 0.0f)
        spreadStart += across.Normalize() * startShift;

    auto* bullet =
        new CBullet(m_world, GetHandleKey(), GetTeam(), spreadStart, spreadAim,
                    random.GetRange(kGunSpeedMin, kGunSpeedMax), kGunRange, kGunKnockback, kGunDamage);
    bullet->SetPierceLoss(kGunPierceLoss)
        ->SetScale(kGunBulletScale)
        ->SetSecondaryDamage(DT_GRENADE, kGunSecondaryShare)
        ->SetImpactEffect("BulletImpact")
        ->SetMaterialImpacts(true)
        ->SetRadius(kGunBulletRadius);
    bullet->SetFlag(false, kWallBits);
    bullet->SetDrawLayer(kGunBulletLayer);
    // Nothing near the chopper is hit: the shot is meant for the ground below.
    bullet->SetArmingDistance(kGunArmingDistance);
    bullet->SetExplosion(DT_NORMAL, kGunBlastDamage, kGunBlastRadius, 0.0f, false);
    m_world->AddEntity(bullet, false);

    CAudioEngine::GetInstance().PlaySoundEventAt("ChopperGunShot", m_pos);
    m_world->GetLightMap().AddLight(spreadStart, kGunLightRadius, 0, kGunLightMs,
                                    CColour(0.3f, 0.3f, 0.3f, 1.0f));
    m_world->ChangeStat(ST_BULLETS_FIRED, 1.0f);
}

void Chopper::Draw()
{
    CEntity::Draw();
    // Looked up at the first draw and kept for later ones.
    if (!m_bladesSprite)
        m_bladesSprite = CTextureManager::GetInstance().GetSprite("ChopperBlades");
    // The blades turn about the chopper's centre independently of the body and are drawn after it,
    // so they lie on top. The matrix must be restored for whatever is drawn next.
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glRotatef(m_rotorAngle, 0.0f, 0.0f, 1.0f);
    GetColour().ApplyGL();
    m_bladesSprite->DrawScaled(m_world ? m_world->GetBaseSpriteScale() : 1.0f);
    glPopMatrix();
}

void Chopper::Kill()
{
    // Started before the base call; the destructor stops the sound outright, whatever is left of
    // the fade.
    if (m_rotorSound)
        m_rotorSound->FadeOut(kRotorFadeMs);
    CEntity::Kill();
}

float Chopper::GetExitDistance() const
{
    const CVectorMap& map = m_world->GetVectorMap();
    // Half the longer side times 2.5: a map of 100 by 60 gives 125, measured from the centre.
    return kExitFactor * std::max(map.GetWidth(), map.GetHeight()) / 2.0f;
}
