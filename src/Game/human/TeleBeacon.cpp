/*
 * Sends a marine to a free spot near a target, then makes the beacon wait before the next send.
 * GetIsReady is the question to ask first; TeleportMarine takes the payment, restarts the cooldown
 * and leaves the move to Teleport, which searches for the spot and requests the effects at both
 * ends. The cooldown links these steps: Update runs it down once the building is complete, and
 * GetIsReady wants it at zero.
 */
#include "human/TeleBeacon.h"

#include "audio/AudioEngine.h"
#include "effects/CaptureWave.h"
#include "engine/Colour.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "render/LightMap.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RoleIndex.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <string>

namespace
{
constexpr float kRadius = 2.5f;
constexpr float kOuterRadius = 2.0f;
constexpr float kThreatCooling = 180.0f;
constexpr float kThreatReady = 165.0f;
constexpr float kJitter = 0.1f;
// The spiral turns a sixth of a circle per spot and widens by a twelfth of
// the entity's radius.
constexpr int kSpiralSpokes = 6;
constexpr float kSpiralWidening = 0.5f / kSpiralSpokes;
constexpr int kAfterImageMs = 1000;
// The after-image glows, fades fast, then lingers faintly.
constexpr float kAfterImageFade = 2.0f;
constexpr float kLightSize = 15.0f;
constexpr int kLightMs = 1000;
constexpr int kGlowExtraMs = 1000;
// The rings of a send: an inner one, then a wider, slower one.
constexpr int kInnerWaveMs = 500;
constexpr float kInnerWaveRadius = 20.0f;
constexpr int kOuterWaveMs = 700;
constexpr float kOuterWaveRadius = 30.0f;

const BuildingKind kKind = {"TeleBeacon", "CTeleBeacon", "TeleBeaconBPCost",          kRadius,
                            MU_TELEPORT,  "TeleBeacon",  CTeleBeacon::kTeleportRange, 0.0f};
} // namespace

// The price constant's name is taken from kKind, so the placement's figures and the building
// itself read the same constant.
CTeleBeacon::CTeleBeacon(IEntityWorld* world, const vect2f& position)
    : CHumanBuilding(world, CConstantManager::GetInstance().GetInt(kKind.priceConstant, 0), kBuildMs)
{
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetCullRadius(kOuterRadius);
    SetMaxHitPoints(kHitPoints);
    SetNoteName("TeleBeacon");
    SetBuildingKey("TeleBeacon");
    GetLook().SetSpriteName("TeleBeacon");
    GetLook().SetRange(kTeleportRange);
}

CTeleBeacon::~CTeleBeacon() = default;

const BuildingKind& CTeleBeacon::GetKind()
{
    return kKind;
}

// The weapon type is ignored, yet both the readiness test and the payment come through here, so a
// price per weapon would have to be added only in this place.
int CTeleBeacon::GetTeleportCost(int)
{
    return 1;
}

void CTeleBeacon::OnAddedToWorld(IEntityWorld* world)
{
    CHumanBuilding::OnAddedToWorld(world);
    // The beacon is listed from the moment it enters the world, even unfinished, so whoever finds
    // it by this role still has to ask GetIsReady.
    world->GetRoles().Register(ER_TELE_BEACON, this);
}

void CTeleBeacon::Update(int dt)
{
    CHumanBuilding::Update(dt);
    if (!GetIsComplete())
        return;
    // The counter starts full and stands still during construction, so the first send also waits
    // 2000 ms after completion. With a dt of 50 that is 40 updates.
    m_cooldown.Add(-dt);
    // The threat is higher while the beacon recharges (180) than when it could send (165).
    SetBaseThreat(m_cooldown.GetValue() > 0 ? kThreatCooling : kThreatReady);
}

bool CTeleBeacon::GetIsReady(int kind) const
{
    // Busy while the cooldown of its last teleport runs.
    return GetIsComplete() && m_cooldown.IsZero() && GetResources() >= GetTeleportCost(kind);
}

// Readiness is not tested here, so the caller must have asked GetIsReady. Payment and cooldown
// come before the move and are not undone when Teleport finds no spot; its result is not used. A
// null marine skips only the move.
void CTeleBeacon::TeleportMarine(CEntity* marine, const vect2f& position)
{
    const IMarine* asMarine = AsMarine(marine);
    const int cost = GetTeleportCost(asMarine ? asMarine->GetWeaponType() : WT_AUTORIFLE);
    ChangeResources(-cost);
    m_world->AddFloatingText(m_pos, "-" + std::to_string(cost) + " AMMO", 0);
    m_cooldown.SetValue(m_cooldown.GetMaximum());
    if (marine)
        Teleport(marine, position);
    // Two rings spread from the beacon as it sends.
    m_world->AddEntity(new CCaptureWave(m_world, m_pos, kInnerWaveMs, kInnerWaveRadius, "TeleportWave"),
                       false);
    m_world->AddEntity(new CCaptureWave(m_world, m_pos, kOuterWaveMs, kOuterWaveRadius, "TeleportWave"),
                       false);
    if (IEffectSpawner* effects = Effects())
    {
        // The glow outlasts the cooldown by a second: 2000 + 1000 = 3000 ms.
        AddToWorld(effects->Make(
            LastingRequest::Silhouette(this, m_cooldown.GetMaximum() + kGlowExtraMs, "SniperAfterimage")));
    }
}

// The entity must not be null, as its radius is read at once.
bool CTeleBeacon::Teleport(CEntity* entity, const vect2f& target)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float jx = random.GetRange(-kJitter, kJitter);
    const float jy = random.GetRange(-kJitter, kJitter);
    // The jitter is drawn once and shifts the whole spiral, so the spots keep their spacing.
    const vect2f centre = target + vect2f(jx, jy);
    const CVectorMap& map = m_world->GetVectorMap();
    const float radius = entity->GetRadius();
    // A zero radius would never widen the spiral: step by a sliver at least.
    const float widening = std::max(radius, 0.01f) * kSpiralWidening;
    float angle = 0.0f;
    // The first spot is the centre itself. For a radius of 0.5 each step widens the spiral by
    // about 0.042, or 0.25 per full turn, so roughly 120 spots are tried before the reach of 5 is
    // used up. A larger entity takes wider steps and tries fewer.
    for (float distance = 0.0f; distance < kSearchReach;
         distance += widening, angle += TWO_PI / kSpiralSpokes)
    {
        const vect2f spot = centre + MakePolar(distance, angle);
        // Both tests are needed to refuse a spot inside a wall where the circle itself reports no
        // hit. Only walls count; other entities on the spot are not looked at.
        if (map.CircleHitsWall(spot, radius) || map.IsInsideWall(spot))
            continue;
        IEffectSpawner* effects = Effects();
        if (effects)
            AddToWorld(effects->Make(
                LastingRequest::Silhouette(entity, kAfterImageMs, "TeleportAfterimage", kAfterImageFade)));
        // The after-image is requested before this line, while the entity still stands at its old
        // place. The light below goes to the new spot, but the sound plays at the beacon.
        entity->SetPos(spot);
        entity->OnTeleported();
        SetArmed(false);
        m_world->GetLightMap().AddLight(spot, kLightSize, 0, kLightMs, CColour(0.3f, 0.3f, 0.3f, 1.0f));
        CAudioEngine::GetInstance().PlaySoundEventAt("Teleport", m_pos);
        if (effects)
            AddToWorld(effects->Make(LastingRequest::TeleWeakness(entity)));
        return true;
    }
    return false;
}
