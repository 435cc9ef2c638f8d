/*
 * Runs the human squad as a list of slots that outlast their marines, and the chopper strikes the
 * player buys. RefreshSquadSlots copies position and weapon from each marine into his slot, and
 * these copies steer respawns, crates and refunds once he is gone. UpdateRespawns arms a countdown
 * for each empty slot, then fills it at an anchor or sends one reinforcement chopper, which
 * finishes the job through OnReinforcementChopperArrived. Marines and weapons are refunded in
 * build points, while choppers are paid from the ammunition resources. Hooks and services may be
 * absent, and the code then does without them.
 */
#include "world/squad/WorldSquad.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/PointerTypes.h"
#include "world/contracts/TeleBeacon.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHud.h"
#include "world/hud/WorldHudLink.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace
{
constexpr float kSquadCircleRadius = 5.0f;
// Larger than the squad circle, so start crates lie in a ring outside the marines.
constexpr float kCrateCircleRadius = 7.5f;
constexpr int kRespawnJitterMs = 5000;
// The jitter can outweigh a short arrival delay and make the sum negative; this is the floor that
// catches it.
constexpr int kMinRespawnDelayMs = 1000;
constexpr float kExtraMarineDelayFactor = 0.7f;
// A reinforcement chopper costs this much of the ammunition level.
constexpr float kReinforcementCost = 1.45f;
constexpr float kLandingRadius = 10.0f;
constexpr float kLandingScatter = 4.0f;
// Choppers enter from a circle this many half map sizes around the centre.
constexpr float kChopperEntryFactor = 2.5f;
// How far from the anchor a respawned marine is sent; he appears only one unit away from it.
constexpr float kAnchorSpawnDistance = 10.0f;
constexpr float kOpenSpotRadius = 1.0f;
constexpr float kOpenSpotSearch = 5.0f;
constexpr int kTeleportSpawnMs = 2000;
constexpr int kChopperSuperInspirationMs = 6000;
constexpr int kChopperStrikeBasePrice = 10;
constexpr float kDroppedCrateSpeed = 10.0f;
constexpr float kCrateClearance = 2.0f;
// The first marine bought costs this many BP unless the constants say otherwise.
constexpr int kStartingMarinePrice = 4;
constexpr int kPanelSlideMs = 300;
constexpr int kPanelEasing = 2;

// Calling an empty std::function throws, so a hook that was not set counts as one that found
// nothing.
CEntity* Ask(const std::function<CEntity*(const vect2f&)>& query, const vect2f& position)
{
    return query ? query(position) : nullptr;
}
} // namespace

// The starting price is read from the constants once, here; from then on m_marinePrice holds the
// running price.
CWorldSquad::CWorldSquad(IEntityWorld& world, CWorldCounters& counters, CWorldHudLink& hudLink,
                         const CWorldCamera& camera, Hooks hooks)
    : m_world(world), m_counters(counters), m_hudLink(hudLink), m_camera(camera), m_hooks(std::move(hooks)),
      m_marinePrice(CConstantManager::GetInstance().GetInt("StartingMarineCostBP", kStartingMarinePrice))
{
}

// Without an upgrade manager every upgrade counts as inactive.
bool CWorldSquad::GetIsUpgradeActive(int upgrade) const
{
    const IMarineUpgradeManager* upgrades = m_world.GetServices().Find<IMarineUpgradeManager>();
    return upgrades && upgrades->GetIsUpgradeActive(upgrade);
}

vect2f CWorldSquad::GetMapSize() const
{
    const CVectorMap& map = m_world.GetVectorMap();
    return vect2f(map.GetWidth(), map.GetHeight());
}

// --- the squad ------------------------------------------------------------------------

CEntity* CWorldSquad::GetSquadMarine(const SquadSlot& slot) const
{
    CEntity* marine = slot.GetMarine(m_world);
    return marine && !marine->GetIsDead() ? marine : nullptr;
}

// Each call adds a slot without looking for the marine in the list, so a caller must add each
// marine once.
void CWorldSquad::AddMarineToSquad(CEntity* marine)
{
    if (!AsMarine(marine))
    {
        CLog::GetInstance().Printf("AddMarineToSquad: %s is not a marine",
                                   marine ? marine->GetId().c_str() : "nil");
        return;
    }
    m_slots.push_back(SquadSlot(marine));
}

// Places the marines first, so that the start weapons can go to them; weapons left over become
// crates, and the medical pod comes last because it needs a squad member to tow it.
void CWorldSquad::AddMarines(const vect2f& centre, int count)
{
    IHumanForces* forces = m_world.GetServices().Find<IHumanForces>();
    if (!forces)
    {
        CLog::GetInstance().Printf("AddMarines: the level has no human forces to make marines with");
        return;
    }
    // No marines still hands the start buffs out: to the squad already
    // standing, into crates and the pod.
    if (count <= 0)
        CLog::GetInstance().Printf("AddMarines: a squad of %d marines places no marine", count);
    // The zero test avoids a division by zero. Four marines give a quarter turn each: offsets (5,
    // 0), (0, 5), (-5, 0) and (0, -5) from the centre.
    const float step = count != 0 ? TWO_PI / static_cast<float>(count) : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float a = static_cast<float>(i) * step;
        const vect2f pos = centre + vect2f(std::cos(a), std::sin(a)) * kSquadCircleRadius;
        CEntity* marine = forces->CreateMarine(pos, WT_AUTORIFLE, false);
        // A marine that could not be made leaves his place on the circle empty; the others do not
        // close up.
        if (!marine)
            continue;
        // The circle is worked out in radians, but the entity takes its angle in degrees.
        marine->SetAngle(a * 180.0f / PI);
        m_world.AddEntity(marine, true);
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
    // Goes over the whole squad, including marines who were in it before this call. With the
    // sniper and minigun buffs on, the first rifleman gets the minigun and the second the sniper
    // rifle.
    for (const SquadSlot& slot : m_slots)
    {
        if (weapons.empty())
            break;
        IMarine* marine = AsMarine(GetSquadMarine(slot));
        // Only a living marine with the plain rifle is rearmed, so nobody loses a special weapon
        // to a buff.
        if (!marine || marine->GetWeaponType() != WT_AUTORIFLE)
            continue;
        marine->SetWeaponType(weapons.back());
        marine->SetIsCrateWeapon(true);
        weapons.pop_back();
    }
    // Without marines the crates share the circle among themselves.
    const float crateStep =
        count != 0 ? step : TWO_PI / static_cast<float>(std::max<size_t>(weapons.size(), 1));
    // Only weapons that found no rifleman are still in the list here.
    for (size_t i = 0; i < weapons.size(); ++i)
    {
        const float a = static_cast<float>(i) * crateStep;
        const vect2f pos = centre + vect2f(std::cos(a), std::sin(a)) * kCrateCircleRadius;
        if (CEntity* crate = forces->CreateWeaponCrate(pos, weapons[i], vect2f()))
            m_world.AddEntity(crate, true);
    }
    if (IsBuffOn("CampaignBuff:BUFF_START_MEDIPOD"))
    {
        if (CEntity* pod = forces->CreateStartMediPod(centre))
        {
            m_world.AddEntity(pod, true);
            // The first marine of the squad starts out towing it, as if he
            // had hitched it himself.
            CEntity* tower = m_slots.empty() ? nullptr : GetSquadMarine(m_slots.front());
            // CanActivate is called for its effect, the hitching; its answer is not used.
            if (tower && pod->GetActivatable())
                pod->GetActivatable()->CanActivate(tower);
        }
    }
    // Weapons were changed above, so the slots are read again; otherwise a marine lost before the
    // next refresh would leave an outdated weapon in his slot.
    RefreshSquadSlots();
}

// Gives up the last slot of the squad, whether its marine lives or is waiting to respawn, and pays
// back build points for it.
void CWorldSquad::DespawnMarine()
{
    const int dec = CConstantManager::GetInstance().GetInt("IncrementMarineCostBP", 1);
    // The price must stay above zero and one slot must remain. With a step of 1 and a price of 4,
    // calls refund 3, 2 and 1 points; at price 1 the next call is refused.
    if (m_marinePrice <= dec || m_slots.size() < 2)
    {
        m_world.AddNotice("Cannot call back any more soldiers.", true);
        RefreshMarineSpawnPanel();
        return;
    }
    // Lowered before the refund, so the player gets back the new price, not the old one.
    m_marinePrice -= dec;
    m_counters.RefundBuildPoints(m_marinePrice);

    IHumanForces* forces = m_world.GetServices().Find<IHumanForces>();
    SquadSlot& slot = m_slots.back();
    if (CEntity* marine = GetSquadMarine(slot))
    {
        // The after-image is made from the marine while he still stands, so this comes before
        // Kill.
        if (IEffectSpawner* effects = m_world.GetServices().Find<IEffectSpawner>())
            if (CEntity* afterImage = effects->Make(LastingRequest::AfterImage(marine)))
                m_world.AddEntity(afterImage, false); // effects stay out of area queries
        AsMarine(marine)->RecycleWeapon();
        marine->Kill();
    }
    else
    {
        // The slot is about to go, so the rest of its waiting time is kept as the squad's
        // cooldown, which UpdateRespawns runs down to zero.
        m_reinforcementCooldown = slot.respawnCountdown;
        // A weapon that came from a crate goes back to the map as a crate; another weapon is
        // refunded in build points instead.
        if (slot.crateWeapon && forces)
        {
            // The crate appears at the nearest bunker, failing that at a marine point, and failing
            // both where the marine was last seen.
            vect2f anchor = slot.lastPos;
            if (CEntity* bunker = Ask(m_hooks.nearestBunker, anchor))
                anchor = bunker->GetPos();
            else if (CEntity* point = Ask(m_hooks.marinePointByProgress, anchor))
                anchor = point->GetPos();
            const float degrees = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
            const vect2f d = MakePolar(1.0f, degrees * PI / 180.0f);
            vect2f spot = anchor;
            // Steps outwards from the anchor in half units, up to 4.5, and keeps the last point
            // clear of walls. If the point at 2.0 is blocked, the crate starts at 1.5; if the
            // anchor itself is, it starts there all the same.
            for (int i = 0; i < 10; ++i)
            {
                const vect2f p = anchor + d * (0.5f * static_cast<float>(i));
                if (m_world.GetVectorMap().CircleHitsWall(p, kCrateClearance))
                    break;
                spot = p;
            }
            if (CEntity* crate = forces->CreateWeaponCrate(spot, slot.weaponType, d * kDroppedCrateSpeed))
            {
                m_world.AddEntity(crate, true);
                m_hudLink.AddPointerNotice(crate, PNT_ATTENTION_TEMP);
            }
        }
        else if (forces)
            m_counters.RefundBuildPoints(forces->GetWeaponBPCost(slot.weaponType));
    }

    // Must run before pop_back, as the tab number is the old squad size: with four slots the hud
    // is told 4.
    if (IWorldHud* hud = GetHud())
        hud->RemoveMarineTab(static_cast<int>(m_slots.size()));
    m_slots.pop_back();
    const vect2f origin;
    m_world.PostNotification(NT_MARINE_DESPAWNED, "", &origin, "");
    RefreshMarineSpawnPanel();
}

// Sorts the living marines into groups and returns the centre of the largest, or the fallback when
// nobody lives. The result depends on slot order, because a marine joins the first group in reach,
// not the nearest.
vect2f CWorldSquad::FindLandingSpot(float radius, const vect2f& fallback) const
{
    struct Group
    {
        vect2f sum;
        vect2f centre;
        int count = 0;
    };
    std::vector<Group> groups;
    for (const SquadSlot& slot : m_slots)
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
        // The centre moves with every member. With radius 10 and marines at x = 0, 8 and 16, the
        // second joins and moves the centre to 4; the third is then 12 away and starts his own
        // group.
        joined->centre = joined->sum / static_cast<float>(joined->count);
    }
    const Group* best = nullptr;
    for (const Group& group : groups)
    {
        // More marines win; between equal groups, the one closer to the fallback does.
        if (!best || group.count > best->count ||
            (group.count == best->count &&
             (group.centre - fallback).LengthSq() < (best->centre - fallback).LengthSq()))
            best = &group;
    }
    return best ? best->centre : fallback;
}

// --- respawns ------------------------------------------------------------------------

void CWorldSquad::UpdateRespawns(int dt)
{
    m_reinforcementCooldown = std::max(0, m_reinforcementCooldown - dt);
    // Done before the passes, so that a marine who has just died but still exists leaves his final
    // position and weapon in the slot.
    RefreshSquadSlots();
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    IHumanForces* forces = m_world.GetServices().Find<IHumanForces>();

    int missing = 0;
    for (SquadSlot& slot : m_slots)
    {
        if (GetSquadMarine(slot))
            continue;
        ++missing;
        // The delay is drawn once per loss. Without this test the countdown would start afresh on
        // every update and never run out.
        if (slot.respawnPending)
            continue;
        // With an arrival delay of 8000 and a jitter of -3000 the wait is 5000 ms, or 3500 with
        // the extra marine upgrade. An arrival delay of 2000 and a jitter of -4000 give -2000,
        // which is raised to 1000.
        int delay = random.GetRangeInt(-kRespawnJitterMs, kRespawnJitterMs) +
                    (forces ? forces->GetArrivalDelay(slot.weaponType) : 0);
        if (GetIsUpgradeActive(MU_EXTRAMARINE))
            delay = static_cast<int>(static_cast<float>(delay) * kExtraMarineDelayFactor);
        delay = std::max(delay, kMinRespawnDelayMs);
        // respawnDelay keeps the full time, from which the countdown is reset when the marine
        // returns.
        slot.respawnDelay = slot.respawnCountdown = delay;
        slot.respawnPending = 1;

        // A paid teleport beacon nearby sends a stand-in at once; the slot
        // still waits for its own marine.
        if (!forces)
            continue;
        CEntity* beacon =
            m_hooks.nearestTeleBeacon ? m_hooks.nearestTeleBeacon(slot.lastPos, slot.weaponType) : nullptr;
        ITeleBeacon* teleporter = dynamic_cast<ITeleBeacon*>(beacon);
        // The cast of a null beacon is null too, so this also covers finding none. The range is
        // measured from where the marine was lost.
        if (!teleporter || !IsDistLess(beacon->GetPos(), slot.lastPos, teleporter->GetTeleportRange()))
            continue;
        CEntity* standIn = forces->CreateMarine(beacon->GetPos(), slot.weaponType, false);
        if (!standIn)
            continue;
        IMarine* marine = AsMarine(standIn);
        marine->MakeAutoMarine();
        marine->SetSpawnState(true, kTeleportSpawnMs);
        marine->CommandAssaultTo(slot.lastPos);
        // Entities join the grid with the step's movement, like any other.
        m_world.AddEntity(standIn, false);
        teleporter->TeleportMarine(standIn,
                                   beacon->GetPos() + MakePolar(1.0f, random.GetRange(0.0f, TWO_PI)));
    }
    if (missing == 0)
        return;

    for (SquadSlot& slot : m_slots)
    {
        if (GetSquadMarine(slot))
            continue;
        slot.respawnCountdown -= dt;
        if (slot.respawnCountdown >= 1)
            continue;
        // Set to exactly zero because OnReinforcementChopperArrived picks the slots to fill by
        // that value.
        slot.respawnCountdown = 0;

        if (GetIsUpgradeActive(MU_EXTRAMARINE) && m_counters.GetResourcesWithCharge() >= kReinforcementCost)
        {
            // One reinforcement chopper flies at a time. Other slots that are due stay at zero,
            // and its arrival serves them too.
            const CEntity* flying = m_reinforcementChopper.GetPtr();
            if (flying && !flying->GetIsDead())
                continue;
            const float a = random.GetRange(0.0f, TWO_PI);
            random.GetRange(0.0f, 10.0f); // drawn and not used: the draw order is part of the replay
            const vect2f destination =
                FindLandingSpot(kLandingRadius, slot.lastPos) + MakePolar(kLandingScatter, a);
            const vect2f size = GetMapSize();
            // On a map of 100 by 60 the chopper starts 2.5 x 100 / 2 = 125 units from the centre
            // (50, 30), well outside the map.
            const vect2f start =
                size / 2.0f + MakePolar(kChopperEntryFactor * std::max(size.x, size.y) / 2.0f,
                                        random.GetRange(0.0f, TWO_PI));
            CEntity* chopper = forces ? forces->CreateChopper(start, CO_REINFORCE, destination, "") : nullptr;
            if (!chopper)
                continue;
            m_world.AddEntity(chopper, true);
            m_reinforcementChopper.Set(chopper);
            // Charged only once the chopper exists. The amount taken is remembered for the text
            // shown on landing.
            m_lastReinforcementCost = m_counters.ChangeResourcesFraction(-kReinforcementCost);
            continue;
        }
        // The result can be ignored: after a failure the countdown is still at zero, so the next
        // update tries again.
        RespawnAtAnchor(slot);
    }
}

// Brings the slot's marine back beside the nearest bunker, respawn source or teleport beacon and
// sends him a short way out. Returns false, with nothing added to the world, when a step fails.
bool CWorldSquad::RespawnAtAnchor(SquadSlot& slot)
{
    IHumanForces* forces = m_world.GetServices().Find<IHumanForces>();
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
        if (!best || distanceSq < bestDistanceSq)
        {
            best = candidate;
            bestDistanceSq = distanceSq;
        }
    };
    consider(Ask(m_hooks.nearestBunker, from));
    consider(Ask(m_hooks.nearestRespawnSource, from));
    consider(m_hooks.nearestTeleBeacon ? m_hooks.nearestTeleBeacon(from, 0) : nullptr);
    // A marine point is only the last resort: it is not weighed by distance against the other
    // three, however near it is.
    if (!best)
        best = Ask(m_hooks.marinePointByProgress, from);
    if (!best)
        return false;

    const vect2f anchor = best->GetPos();
    const float a = CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI);
    vect2f spot;
    // The destination is settled before the marine is made, so a crowded anchor does not leave a
    // marine with nowhere to go.
    if (!m_world.GetVectorMap().FindOpenSpotNear(anchor + MakePolar(kAnchorSpawnDistance, a), kOpenSpotRadius,
                                                 kOpenSpotSearch, spot))
        return false;
    // Uses the same angle as the search above, so he appears on the side of the anchor he will
    // walk towards.
    CEntity* marine = slot.RespawnMarine(anchor + MakePolar(1.0f, a), m_world);
    if (!marine)
        return false;
    m_world.AddEntity(marine, false);
    AsMarine(marine)->CommandAssaultTo(spot);
    CAudioEngine::GetInstance().PlaySoundEventAt("MarineRespawn", marine->GetPos());
    slot.respawnCountdown = slot.respawnDelay;
    AsMarine(marine)->PostIdleNotice();
    const vect2f pos = marine->GetPos();
    m_world.PostNotification(NT_MARINE_RESPAWNED, marine->GetId(), &pos, "");
    return true;
}

// Fills every slot that is due, not just the one the chopper was sent for.
void CWorldSquad::OnReinforcementChopperArrived(const vect2f& pos)
{
    // Clearing the handle lets UpdateRespawns send another chopper.
    m_reinforcementChopper = EHandle<>();
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (SquadSlot& slot : m_slots)
    {
        // Slots still counting down are passed over and wait for their own time.
        if (GetSquadMarine(slot) || slot.respawnCountdown != 0)
            continue;
        const float a = random.GetRange(0.0f, TWO_PI);
        const float distance = random.GetRange(2.0f, 5.0f);
        vect2f spot;
        // A slot without an open spot keeps its zero countdown, so the next update takes it up
        // again.
        if (!m_world.GetVectorMap().FindOpenSpotNear(pos + MakePolar(distance, a), kOpenSpotRadius,
                                                     kOpenSpotSearch, spot))
            continue;
        CEntity* marine = slot.RespawnMarine(spot, m_world);
        if (!marine)
            continue;
        m_world.AddEntity(marine, false);
        AsMarine(marine)->AddInspiration(kChopperSuperInspirationMs);
        // Without this the slot's next loss would not draw a new delay.
        slot.respawnPending = 0;
        CAudioEngine::GetInstance().PlaySoundEventAt("MarineRespawn", marine->GetPos());
        slot.respawnCountdown = slot.respawnDelay;
        const vect2f at = marine->GetPos();
        m_world.PostNotification(NT_MARINE_RESPAWNED, marine->GetId(), &at, "");
    }
    m_world.AddFloatingText(pos, std::to_string(m_lastReinforcementCost) + " AMMO", 0);
}

// --- squad slots ---------------------------------------------------------------------------------

void CWorldSquad::RefreshSquadSlots()
{
    // Reads dead marines too while their entities exist. For a marine who is gone, the slot keeps
    // its last values, which respawns and refunds rely on.
    for (SquadSlot& slot : m_slots)
    {
        CEntity* marine = slot.GetMarine(m_world);
        if (!marine)
            continue;
        slot.lastPos = marine->GetPos();
        slot.weaponType = AsMarine(marine)->GetWeaponType();
        slot.crateWeapon = AsMarine(marine)->GetHasCrateWeapon();
    }
}

// Counts empty slots with their remembered weapon, and appends without clearing the list.
void CWorldSquad::CollectSquadWeaponTypes(std::vector<int>& weaponTypes) const
{
    for (const SquadSlot& slot : m_slots)
        weaponTypes.push_back(slot.weaponType);
}

// Takes the weapon from the marines and from the slots' records, so a marine awaiting respawn does
// not return with it. The refund follows the record and is the difference to a rifle: a weapon at
// 7 points against a rifle at 2 gives back 5.
void CWorldSquad::RevokeWeaponType(int weaponType)
{
    for (SquadSlot& slot : m_slots)
    {
        if (IMarine* marine = AsMarine(slot.GetMarine(m_world)))
            if (marine->GetWeaponType() == weaponType)
                marine->SetWeaponType(WT_AUTORIFLE);
        if (slot.weaponType != weaponType)
            continue;
        slot.weaponType = WT_AUTORIFLE;
        // A crate weapon is refunded too: the player loses a weapon they had.
        if (const IHumanForces* forces = m_world.GetServices().Find<IHumanForces>())
            m_counters.RefundBuildPoints(forces->GetWeaponBPCost(weaponType) -
                                         forces->GetWeaponBPCost(WT_AUTORIFLE));
    }
    RefreshSquadSlots();
}

// The marines are collected first because the share depends on how many there are.
void CWorldSquad::DamageSquadEvenly(int amount)
{
    std::vector<CEntity*> marines;
    for (const SquadSlot& slot : m_slots)
        if (CEntity* marine = slot.GetMarine(m_world))
            marines.push_back(marine);
    if (marines.empty())
        return;
    // Integer division drops the remainder: 10 damage among 3 marines is 3 each, and 2 among 3 is
    // none.
    const int share = amount / static_cast<int>(marines.size());
    for (CEntity* marine : marines)
        marine->Damage(share, DT_SQUAD_SHARE, 0, vect2f());
}

void CWorldSquad::RefillAmmoInRadius(const vect2f& centre, float radius)
{
    for (const SquadSlot& slot : m_slots)
    {
        CEntity* marine = slot.GetMarine(m_world);
        if (!marine || !(marine->DistanceSqTo(centre) < radius * radius))
            continue;
        // A wall between the centre and the marine blocks the refill. The ray is cast only for
        // marines already known to be in range.
        if (m_world.GetVectorMap().RaycastNoHitPoint(centre, marine->GetPos()))
            continue;
        AsMarine(marine)->AddAmmoFraction();
    }
}

// --- the marine spawn panel ------------------------------------------------------------------------

void CWorldSquad::RefreshMarineSpawnPanel()
{
    // The squad can change while no hud is loaded; there is nothing to update then.
    if (!m_hudLink.GetRoot())
        return;
    CUIGroup* panel = m_hudLink.GetRoot()->GetChild("MarineSpawnGroup")->ToCUIGroup();
    if (!panel)
        return;
    const int increment = CConstantManager::GetInstance().GetInt("IncrementMarineCostBP", 1);
    // Selected buttons show as not available.
    if (CUIInplaceButton* spawn = panel->GetChild("MarineSpawnButton")->ToCUIInplaceButton())
        spawn->SetSelected(m_counters.GetBuildPoints() < m_marinePrice);
    // The same condition under which DespawnMarine refuses, so the two must be changed together.
    if (CUIInplaceButton* despawn = panel->GetChild("MarineDespawnButton")->ToCUIInplaceButton())
        despawn->SetSelected(m_marinePrice <= increment || m_slots.size() <= 1);
    if (CUITextRect* cost = panel->GetChild("SpawnCost")->ToCUITextRect())
        cost->SetText(std::to_string(m_marinePrice));

    // The panel makes room while the marine tabs reach over its left edge.
    std::string place = "normal";
    // With the panel's left edge at 200 and the tabs' right edge at 240 they overlap, and the
    // panel takes its shifted place.
    if (CUIGroup* tabs = m_hudLink.GetRoot()->GetChild("MarineTabGroup")->ToCUIGroup())
        if (panel->GetBounds().minX < tabs->GetBounds().maxX)
            place = "shifted";
    panel->TransitionTo(place, kPanelSlideMs, kPanelEasing, 0, false);
    if (CUIGroup* tips = m_hudLink.GetRoot()->GetChild("topTipGroup")->ToCUIGroup())
        tips->TransitionTo(place, 0, kPanelEasing, 0, false);
}

// --- chopper strikes ---------------------------------------------------------------------------

void CWorldSquad::ChopperStrike(const vect2f& target)
{
    if (!GetIsUpgradeActive(MU_CHOPPER))
        return;
    if (m_counters.GetResources() < m_chopperCost)
    {
        m_world.AddFloatingText(m_camera.GetMouseWorldPos(), "LOW AMMO", 0);
        if (IWorldHud* hud = GetHud())
            hud->ShowAmmunitionGain(true);
        m_world.AddNotice("Insufficient Ammo Points", true);
        return;
    }
    const vect2f half = GetMapSize() / 2.0f;
    const float a = CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI);
    const vect2f entry = half + MakePolar(kChopperEntryFactor * std::max(half.x, half.y), a);
    IHumanForces* forces = m_world.GetServices().Find<IHumanForces>();
    CEntity* chopper = forces ? forces->CreateChopper(entry, CO_AIRSTRIKE_MISSILE, target, "") : nullptr;
    // Returning here leaves resources, price and countdown untouched, so a failed order costs
    // nothing.
    if (!chopper)
    {
        CLog::GetInstance().Printf("ChopperStrike: no chopper could be made");
        return;
    }
    m_world.AddEntity(chopper, true);
    const int price = m_chopperCost;
    m_counters.ChangeResources(-price);
    m_world.AddFloatingText(m_camera.GetMouseWorldPos(), "-" + std::to_string(price) + " AMMO", 0);
    m_chopperCountdown = kChopperCostPeriodMs;
    // Each strike puts the price back to its base of 10 and starts a whole period before the first
    // reduction.
    m_chopperCost = kChopperStrikeBasePrice;
    m_world.PostNotification(NT_CHOPPER_STRIKE_ORDER, chopper->GetId(), &target, "");
}

// Lowers the strike price by one point per period while the upgrade is active: three periods after
// a strike it is 7, after ten it is 0 and stays there.
void CWorldSquad::UpdateChopperPrice(int dt)
{
    if (!GetIsUpgradeActive(MU_CHOPPER))
        return;
    m_chopperCountdown -= dt;
    // One call takes off one point at most, and time beyond the end of the period is not carried
    // over.
    if (m_chopperCountdown < 1)
    {
        m_chopperCost = std::max(0, m_chopperCost - 1);
        m_chopperCountdown = kChopperCostPeriodMs;
    }
}
