/*
 * Places the marine squad, calls marines back and replaces lost ones, and also handles single
 * selection, floating texts and chopper strikes. The shared state is m_squadSlots: a slot outlives
 * its marine, and UpdateRespawns works on the slots whose marine is dead or gone. It gives such a
 * slot a random delay, counts it down and at zero either orders a reinforcement chopper or calls
 * RespawnAtAnchor. Slots still waiting at zero when the chopper lands are filled by
 * OnReinforcementChopperArrived. Delays and positions come from the shared random generator, so
 * the order of the draws matters to replays.
 */
#include "world/GameWorld.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "world/Commandable.h"
#include "world/Entity.h"
#include "world/EntityConstants.h"
#include "world/EffectSpawner.h"
#include "world/HumanForces.h"
#include "world/MarineUpgradeManager.h"
#include "world/PointerTypes.h"
#include "world/TeleBeacon.h"
#include "world/WorldCamera.h"
#include "world/WorldCounters.h"
#include "world/WorldHud.h"
#include "world/WorldInputHandler.h"
#include "world/WorldServices.h"
#include "world/WorldHudLink.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSquadCircleRadius = 5.0f;
constexpr float kCrateCircleRadius = 7.5f;
constexpr int kRespawnJitterMs = 5000;
// Applied after the jitter and the upgrade factor, so even a large negative jitter leaves a wait
// of one second.
constexpr int kMinRespawnDelayMs = 1000;
constexpr float kExtraMarineDelayFactor = 0.7f;
// A reinforcement chopper costs this much of the ammunition level.
constexpr float kReinforcementCost = 1.45f;
constexpr float kLandingRadius = 10.0f;
constexpr float kLandingScatter = 4.0f;
// Choppers enter from a circle this many half map sizes around the centre.
constexpr float kChopperEntryFactor = 2.5f;
constexpr float kAnchorSpawnDistance = 10.0f;
constexpr float kOpenSpotRadius = 1.0f;
constexpr float kOpenSpotSearch = 5.0f;
constexpr int kTeleportSpawnMs = 2000;
constexpr int kChopperSuperInspirationMs = 6000;
constexpr int kChopperStrikeBasePrice = 10;
constexpr float kDroppedCrateSpeed = 10.0f;
constexpr float kCrateClearance = 2.0f;

// The colour of a floating text by its kind.
const char* FloatingTextColour(int kind)
{
    switch (kind)
    {
    case 0:
        return "AmmoNotice";
    case 1:
        return "BuildPointNotice";
    case 2:
        return "WeaponNotice";
    // The repeat-filtered kinds 5 to 7 have no case of their own and end up here.
    default:
        return "InfoNotice";
    }
}

// AddFloatingText drops a text of these kinds when one of the same kind is already recorded
// nearby.
bool IsRepeatFiltered(int kind)
{
    return kind == 5 || kind == 6 || kind == 7;
}
} // namespace

// --- the squad ------------------------------------------------------------------------

CEntity* CGameWorld::GetSquadMarine(const SquadSlot& slot) const
{
    // Null stands for a key that is not found, a dead entity and one that is no marine. Callers
    // read it as an empty slot, so a marine counts as lost as soon as it is dead, even while the
    // handle table still finds it.
    CEntity* entity = m_handleTable.Find(slot.marineKey);
    return entity && !entity->GetIsDead() && AsMarine(entity) ? entity : nullptr;
}

void CGameWorld::AddMarineToSquad(CEntity* marine)
{
    // AsMarine gives null for a null pointer too, so the message below has to cope with one.
    if (!AsMarine(marine))
    {
        CLog::GetInstance().Printf("AddMarineToSquad: %s is not a marine",
                                   marine ? marine->GetId().c_str() : "nil");
        return;
    }
    m_squadSlots.push_back(SquadSlot(marine));
}

void CGameWorld::AddMarines(const vect2f& centre, int count)
{
    // A zero count would divide by zero in the step below.
    if (count <= 0)
    {
        CLog::GetInstance().Printf("AddMarines: a squad of %d marines places nothing", count);
        return;
    }
    IHumanForces* forces = m_services->Find<IHumanForces>();
    if (!forces)
    {
        CLog::GetInstance().Printf("AddMarines: the level has no human forces to make marines with");
        return;
    }
    // Spreads the marines evenly over the circle: four of them get a step of a quarter turn and
    // the angles 0, 90, 180 and 270 degrees. One that cannot be made leaves its place empty.
    const float step = TWO_PI / static_cast<float>(count);
    for (int i = 0; i < count; ++i)
    {
        const float a = static_cast<float>(i) * step;
        const vect2f pos = centre + vect2f(std::cos(a), std::sin(a)) * kSquadCircleRadius;
        CEntity* marine = forces->CreateMarine(pos, WT_AUTORIFLE, false);
        if (!marine)
            continue;
        marine->SetAngle(a * 180.0f / PI);
        AddEntity(marine, true);
        AddMarineToSquad(marine);
    }

    // Start buffs go to riflemen from the back of the list, the rest into crates.
    static const std::pair<const char*, int> kWeaponBuffs[] = {
        {"CampaignBuff:BUFF_START_FUSIONRIFLE", WT_FUSIONRIFLE},
        {"CampaignBuff:BUFF_START_SNIPER", WT_SNIPERRIFLE},
        {"CampaignBuff:BUFF_START_FLAMETHROWER", WT_FLAMETHROWER},
        {"CampaignBuff:BUFF_START_SABOTEUR", WT_SABOTEUR},
        {"CampaignBuff:BUFF_START_OFFICER", WT_OFFICER},
        {"CampaignBuff:BUFF_START_MINIGUN", WT_MINIGUN},
    };
    std::vector<int> weapons;
    for (const auto& buff : kWeaponBuffs)
        if (IsBuffOn(buff.first))
            weapons.push_back(buff.second);
    for (const SquadSlot& slot : m_squadSlots)
    {
        if (weapons.empty())
            break;
        IMarine* marine = AsMarine(GetSquadMarine(slot));
        // Only autorifle carriers are rearmed, so a marine with a special weapon keeps it.
        if (!marine || marine->GetWeaponType() != WT_AUTORIFLE)
            continue;
        // Weapons leave from the back of the list while slots are walked from the front. With two
        // riflemen and the fusion rifle, sniper and minigun buffs on, the first gets the minigun,
        // the second the sniper rifle, and the fusion rifle goes into a crate.
        marine->SetWeaponType(weapons.back());
        marine->SetIsCrateWeapon(true);
        weapons.pop_back();
    }
    for (size_t i = 0; i < weapons.size(); ++i)
    {
        // Crate i lies on the same bearing as the marine placed at i, 2.5 units further out.
        const float a = static_cast<float>(i) * step;
        const vect2f pos = centre + vect2f(std::cos(a), std::sin(a)) * kCrateCircleRadius;
        if (CEntity* crate = forces->CreateWeaponCrate(pos, weapons[i], vect2f()))
            AddEntity(crate, true);
    }
    if (IsBuffOn("CampaignBuff:BUFF_START_MEDIPOD"))
    {
        CEntity* tower = m_squadSlots.empty() ? nullptr : GetSquadMarine(m_squadSlots.front());
        if (CEntity* pod = forces->CreateStartMediPod(centre, tower))
            AddEntity(pod, true);
    }
    RefreshSquadSlots();
}

void CGameWorld::DespawnMarine()
{
    const int dec = CConstantManager::GetInstance().GetInt("IncrementMarineCostBP", 1);
    // Keeps the price above zero and at least one slot in the squad.
    if (m_marinePrice <= dec || m_squadSlots.size() < 2)
    {
        AddNotice("Cannot call back any more soldiers.", true);
        RefreshMarineSpawnPanel();
        return;
    }
    // The price steps down before the refund, so the lowered price is paid back: with a step of 1
    // and a price of 5, the player gets 4.
    m_marinePrice -= dec;
    m_counters->RefundBuildPoints(m_marinePrice);

    IHumanForces* forces = m_services->Find<IHumanForces>();
    SquadSlot& slot = m_squadSlots.back();
    if (CEntity* marine = GetSquadMarine(slot))
    {
        // The after-image and the weapon are dealt with while the marine is still alive, so Kill
        // comes last.
        if (IEffectSpawner* effects = m_services->Find<IEffectSpawner>())
            if (CEntity* afterImage = effects->CreateAfterImage(marine))
                AddEntity(afterImage, true);
        AsMarine(marine)->RecycleWeapon();
        marine->Kill();
    }
    else
    {
        // An empty slot passes on the wait it had left, so removing it does not wipe out that
        // time. UpdateRespawns counts the cooldown down to zero.
        m_reinforcementCooldown = slot.respawnCountdown;
        // A crate weapon goes back into the world as a crate; any other is refunded in build
        // points.
        if (slot.crateWeapon && forces)
        {
            vect2f anchor = slot.lastPos;
            if (CEntity* bunker = FindNearestBunker(anchor))
                anchor = bunker->GetPos();
            else if (CEntity* point = GetMarinePointByProgress(anchor))
                anchor = point->GetPos();
            const float degrees = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
            const vect2f d = MakePolar(1.0f, degrees * PI / 180.0f);
            vect2f spot = anchor;
            // Walks outwards from the anchor in steps of 0.5, at most 4.5 units, and keeps the
            // last point clear of walls. If the point at 1.5 hits a wall, the crate starts at 1.0;
            // if the anchor itself does, it starts there anyway.
            for (int i = 0; i < 10; ++i)
            {
                const vect2f p = anchor + d * (0.5f * static_cast<float>(i));
                if (m_vectorMap->CircleHitsWall(p, kCrateClearance))
                    break;
                spot = p;
            }
            if (CEntity* crate = forces->CreateWeaponCrate(spot, slot.weaponType, d * kDroppedCrateSpeed))
            {
                AddEntity(crate, true);
                m_hudLink->AddPointerNotice(crate, PNT_ATTENTION_TEMP);
            }
        }
        else if (forces)
            m_counters->RefundBuildPoints(forces->GetWeaponBPCost(slot.weaponType));
    }

    // Must run before the pop: the size is then the number of the slot being removed, counted from
    // 1.
    if (m_hud)
        m_hud->RemoveMarineTab(static_cast<int>(m_squadSlots.size()));
    m_squadSlots.pop_back();
    const vect2f origin;
    PostNotification(NT_MARINE_DESPAWNED, "", &origin, "");
    RefreshMarineSpawnPanel();
}

// Finds the centre of the largest cluster of living marines, or the fallback when none is alive.
// Each marine joins the first group whose running centre is within the radius, so the result
// depends on slot order. With radius 10 and marines at x = 0, 8 and 13, the centre moves from 0 to
// 4, and 13 still joins because it is 9 away; the centre ends at 7.
vect2f CGameWorld::FindLandingSpot(float radius, const vect2f& fallback) const
{
    struct Group
    {
        vect2f sum;
        vect2f centre;
        int count = 0;
    };
    std::vector<Group> groups;
    for (const SquadSlot& slot : m_squadSlots)
    {
        const CEntity* marine = GetSquadMarine(slot);
        if (!marine)
            continue;
        const vect2f pos = marine->GetPos();
        auto joined = std::find_if(groups.begin(), groups.end(),
                                   [&](const Group& group) { return IsDistLess(group.centre, pos, radius); });
        if (joined == groups.end())
        {
            groups.push_back({pos, pos, 1});
            continue;
        }
        joined->sum += pos;
        ++joined->count;
        joined->centre = joined->sum / static_cast<float>(joined->count);
    }
    const Group* best = nullptr;
    for (const Group& group : groups)
    {
        // Groups of equal size are decided by the shorter distance to the fallback.
        if (!best || group.count > best->count ||
            (group.count == best->count &&
             (group.centre - fallback).LengthSq() < (best->centre - fallback).LengthSq()))
            best = &group;
    }
    return best ? best->centre : fallback;
}

ICommandable* CGameWorld::SelectEntity(CEntity* entity)
{
    // Null and entities that take no commands leave here, before the old selection is cleared.
    ICommandable* commandable = dynamic_cast<ICommandable*>(entity);
    if (!commandable)
        return nullptr;
    m_selection.clear();
    m_selection.push_back(EHandle<>(entity));
    const vect2f pos = entity->GetPos();
    // Sent after m_selection has changed, so subscribers and OnSelected already find the new
    // selection.
    PostNotification(NT_ENTITY_SELECTION, entity->GetId(), &pos, "");
    commandable->OnSelected();
    if (m_inputHandler)
        m_inputHandler->RefreshCommandMenu();
    return commandable;
}

// --- respawns ------------------------------------------------------------------------

void CGameWorld::UpdateRespawns(int dt)
{
    m_reinforcementCooldown = std::max(0, m_reinforcementCooldown - dt);
    RefreshSquadSlots();
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    IHumanForces* forces = m_services->Find<IHumanForces>();

    int missing = 0;
    for (SquadSlot& slot : m_squadSlots)
    {
        if (GetSquadMarine(slot))
            continue;
        ++missing;
        // The delay is rolled once per loss; while the flag is set, later steps only count it
        // down.
        if (slot.respawnPending)
            continue;
        // With an arrival delay of 8000 and a jitter of -2000 the wait is 6000 ms, or 4200 with
        // the upgrade. An arrival delay of 3000 and a jitter of -4000 would go negative and is
        // raised to 1000.
        int delay = random.GetRangeInt(-kRespawnJitterMs, kRespawnJitterMs) +
                    (forces ? forces->GetArrivalDelay(slot.weaponType) : 0);
        if (GetIsUpgradeActive(MU_EXTRAMARINE))
            delay = static_cast<int>(static_cast<float>(delay) * kExtraMarineDelayFactor);
        delay = std::max(delay, kMinRespawnDelayMs);
        slot.respawnDelay = slot.respawnCountdown = delay;
        slot.respawnPending = 1;

        // A paid teleport beacon nearby sends a stand-in at once; the slot
        // still waits for its own marine.
        if (!forces)
            continue;
        CEntity* beacon = FindNearestTeleBeacon(slot.lastPos, true);
        // The cast turns a missing beacon into null, so the test below also guards the beacon's
        // own pointer.
        ITeleBeacon* teleporter = dynamic_cast<ITeleBeacon*>(beacon);
        if (!teleporter || !IsDistLess(beacon->GetPos(), slot.lastPos, teleporter->GetTeleportRange()))
            continue;
        CEntity* standIn = forces->CreateMarine(beacon->GetPos(), slot.weaponType, false);
        if (!standIn)
            continue;
        IMarine* marine = AsMarine(standIn);
        marine->MakeAutoMarine();
        marine->SetSpawnState(true, kTeleportSpawnMs);
        marine->CommandAssaultTo(slot.lastPos);
        AddEntity(standIn, true);
        teleporter->TeleportMarine(standIn,
                                   beacon->GetPos() + MakePolar(1.0f, random.GetRange(0.0f, TWO_PI)));
    }
    if (missing == 0)
        return;

    // Runs in the same step as the pass above, so a delay rolled there loses dt at once.
    for (SquadSlot& slot : m_squadSlots)
    {
        if (GetSquadMarine(slot))
            continue;
        slot.respawnCountdown -= dt;
        if (slot.respawnCountdown >= 1)
            continue;
        // Held at exactly zero, not below: OnReinforcementChopperArrived fills only slots whose
        // countdown equals zero.
        slot.respawnCountdown = 0;

        if (GetIsUpgradeActive(MU_EXTRAMARINE) && m_counters->GetResourcesWithCharge() >= kReinforcementCost)
        {
            // No second chopper is ordered while one is alive. If it is shot down, a slot at zero
            // can order and pay for another.
            const CEntity* flying = m_reinforcementChopper.GetPtr();
            if (flying && !flying->GetIsDead())
                continue;
            const float a = random.GetRange(0.0f, TWO_PI);
            random.GetRange(0.0f, 10.0f); // drawn and not used: the draw order is part of the replay
            const vect2f destination =
                FindLandingSpot(kLandingRadius, slot.lastPos) + MakePolar(kLandingScatter, a);
            // Half the longer map side times 2.5: on a 200 by 100 map the chopper starts 250 units
            // from the centre at (100, 50), well outside the map.
            const vect2f size = GetMapSize();
            const vect2f start =
                size / 2.0f + MakePolar(kChopperEntryFactor * std::max(size.x, size.y) / 2.0f,
                                        random.GetRange(0.0f, TWO_PI));
            CEntity* chopper =
                forces ? forces->CreateChopper(start, CO_REINFORCEMENT, destination, "") : nullptr;
            // The slot stays at zero without a chopper, so the next step tries again, and nothing
            // has been paid yet.
            if (!chopper)
                continue;
            AddEntity(chopper, true);
            m_reinforcementChopper.Set(chopper);
            // Kept until the landing, where the floating text shows it.
            m_lastReinforcementCost = m_counters->ChangeResourcesFraction(-kReinforcementCost);
            continue;
        }
        RespawnAtAnchor(slot);
    }
}

// Brings the slot's marine back at the nearest anchor and sends it out to an open spot.
// UpdateRespawns ignores the result: on failure the countdown stays at zero, and the next step
// tries again with a new angle.
bool CGameWorld::RespawnAtAnchor(SquadSlot& slot)
{
    IHumanForces* forces = m_services->Find<IHumanForces>();
    if (!forces)
        return false;
    const vect2f from = slot.lastPos;
    CEntity* best = nullptr;
    float bestDistanceSq = 0.0f;
    auto consider = [&](CEntity* candidate)
    {
        if (!candidate)
            return;
        const float distanceSq = candidate->DistanceSqTo(from);
        // The strict comparison lets the earlier candidate win a tie: bunker, then respawn source,
        // then beacon.
        if (!best || distanceSq < bestDistanceSq)
        {
            best = candidate;
            bestDistanceSq = distanceSq;
        }
    };
    consider(FindNearestBunker(from));
    consider(GetNearestRespawnSource(from));
    consider(FindNearestTeleBeacon(from, false));
    // The marine point is only a fallback; it never competes by distance with the three above.
    if (!best)
        best = GetMarinePointByProgress(from);
    if (!best)
        return false;

    const vect2f anchor = best->GetPos();
    const float a = CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI);
    vect2f spot;
    // Looked for before the marine is made, so a blocked surrounding leaves no marine without a
    // goal.
    if (!m_vectorMap->FindOpenSpotNear(anchor + MakePolar(kAnchorSpawnDistance, a), kOpenSpotRadius,
                                       kOpenSpotSearch, spot))
        return false;
    // The marine appears 1 unit from the anchor and walks on along the same bearing, towards the
    // spot searched for 10 units out.
    CEntity* marine = slot.RespawnMarine(anchor + MakePolar(1.0f, a), *this);
    if (!marine)
        return false;
    AddEntity(marine, true);
    AsMarine(marine)->CommandAssaultTo(spot);
    CAudioEngine::GetInstance().PlaySoundEventAt("MarineRespawn", marine->GetPos());
    // Moves the countdown off zero, so the slot no longer looks ready to a landing chopper.
    slot.respawnCountdown = slot.respawnDelay;
    AsMarine(marine)->RestartIdleNotice();
    const vect2f pos = marine->GetPos();
    PostNotification(NT_MARINE_RESPAWNED, marine->GetId(), &pos, "");
    return true;
}

void CGameWorld::OnReinforcementChopperArrived(const vect2f& pos)
{
    // Released first, so that a later step can order the next chopper.
    m_reinforcementChopper = EHandle<>();
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (SquadSlot& slot : m_squadSlots)
    {
        // Takes every slot that is empty and has waited out its delay, not just the one that
        // ordered the chopper. The others keep counting.
        if (GetSquadMarine(slot) || slot.respawnCountdown != 0)
            continue;
        const float a = random.GetRange(0.0f, TWO_PI);
        const float distance = random.GetRange(2.0f, 5.0f);
        vect2f spot;
        // A slot without an open spot stays at zero and is handled by the next UpdateRespawns.
        if (!m_vectorMap->FindOpenSpotNear(pos + MakePolar(distance, a), kOpenSpotRadius, kOpenSpotSearch,
                                           spot))
            continue;
        CEntity* marine = slot.RespawnMarine(spot, *this);
        if (!marine)
            continue;
        AddEntity(marine, true);
        AsMarine(marine)->AddSuperInspiration(kChopperSuperInspirationMs);
        // Lets UpdateRespawns roll a new delay when this marine is lost.
        slot.respawnPending = 0;
        CAudioEngine::GetInstance().PlaySoundEventAt("MarineRespawn", marine->GetPos());
        slot.respawnCountdown = slot.respawnDelay;
        const vect2f at = marine->GetPos();
        PostNotification(NT_MARINE_RESPAWNED, marine->GetId(), &at, "");
    }
    AddFloatingText(pos, std::to_string(m_lastReinforcementCost) + " AMMO", 0);
}

// --- floating texts and chopper strikes ---------------------------------------------------------

void CGameWorld::AddFloatingText(const vect2f& pos, const std::string& text, int kind)
{
    if (IsRepeatFiltered(kind))
    {
        // The distance is measured with the radius of the recorded text, and only against texts of
        // the same kind.
        for (const FloatingTextRepeat& repeat : m_floatingTextRepeats)
            if (repeat.kind == kind && IsDistLess(repeat.pos, pos, repeat.radius))
                return;
        FloatingTextRepeat repeat;
        repeat.kind = kind;
        repeat.pos = pos;
        // Recorded before the HUD is looked at, so the list grows the same way with or without
        // one.
        m_floatingTextRepeats.push_back(repeat);
    }
    if (m_hud)
        m_hud->ShowFloatingText(pos, text, FloatingTextColour(kind));
}

void CGameWorld::ChopperStrike(const vect2f& target)
{
    if (!GetIsUpgradeActive(MU_CHOPPER))
        return;
    // A strike that cannot be paid for only gives feedback; price and countdown stay as they are.
    if (m_counters->GetResources() < m_chopperCost)
    {
        AddFloatingText(m_camera->GetMouseWorldPos(), "LOW AMMO", 0);
        if (m_hud)
            m_hud->ShowAmmunitionGain(true);
        AddNotice("Insufficient Ammo Points", true);
        return;
    }
    const vect2f half = GetMapSize() / 2.0f;
    const float a = CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI);
    // half is already half the map, so this gives the same entry circle as in UpdateRespawns
    // without another division.
    const vect2f entry = half + MakePolar(kChopperEntryFactor * std::max(half.x, half.y), a);
    IHumanForces* forces = m_services->Find<IHumanForces>();
    CEntity* chopper = forces ? forces->CreateChopper(entry, CO_AIRSTRIKE_MISSILE, target, "") : nullptr;
    if (!chopper)
    {
        CLog::GetInstance().Printf("ChopperStrike: no chopper could be made");
        return;
    }
    // Payment starts only here, once the chopper exists, so a failed creation costs nothing.
    AddEntity(chopper, true);
    const int price = m_chopperCost;
    m_counters->ChangeResources(-price);
    AddFloatingText(m_camera->GetMouseWorldPos(), "-" + std::to_string(price) + " AMMO", 0);
    m_chopperCountdown = kChopperCostPeriodMs;
    // Reset after the charge, so this strike pays the old price and the next one starts from the
    // base price.
    m_chopperCost = kChopperStrikeBasePrice;
    PostNotification(NT_CHOPPER_STRIKE_ORDER, chopper->GetId(), &target, "");
}
