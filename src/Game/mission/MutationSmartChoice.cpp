// The smart mutation choice of CMutationManager: the model of the player's
// play, the weighted draw it drives, and the sampling that keeps the
// model's statistics current.

#include "mission/MutationManager.h"
#include "mission/MutationRequirement.h"

#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/Log.h"
#include "engine/RandomGenerator.h"
#include "mission/MutationTable.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/contracts/HumanBuilding.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/StatManager.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"
#include "world/level/MissionHost.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Each sample moves a statistic this far towards the present value: an
// average over roughly the last 107 samples, half a minute of play.
constexpr float kAIBlend = 0.0093335f;
// The grenade statistic only decays between throws (the grenades raise it).
constexpr double kGrenadeRetention = 0.9962566499598324;
// A squad of this many marines is the baseline the squad-size statistic is
// measured from.
constexpr int kBaseSquadSize = 5;

const int kSampledUpgrades[] = {MU_MINI_GRENADES, MU_DEATHAMMO,    MU_ENGINEERING, MU_DISPERSAL,
                                MU_EXTRAMARINE,   MU_REGENERATION, MU_CHOPPER};

struct WeaponStat
{
    int weaponType;
    int statistic;
};
const WeaponStat kWeaponStats[] = {
    {WT_FUSIONRIFLE, ST_MU_FUSIONRIFLES},
    {WT_SNIPERRIFLE, ST_MU_SNIPER},
    {WT_FLAMETHROWER, ST_MU_FLAMETHROWER},
    {WT_SABOTEUR, ST_MU_SABOTEUR},
    {WT_MEDIC, ST_MU_MEDIC},
    {WT_MINIGUN, ST_MU_MINIGUN},
    {WT_OFFICER, ST_MU_OFFICER},
};

struct BuildingStat
{
    const char* className;
    int statistic;
};
const BuildingStat kBuildingStats[] = {
    {"CTurret", ST_MU_TURRET},         {"CTeleBeacon", ST_MU_TELEPORT}, {"CMineField", ST_MU_MINES},
    {"CMediCenter", ST_MU_MEDICENTER}, {"CSiegeGun", ST_MU_SIEGEGUN},   {"CMortar", ST_MU_MORTAR},
    {"CRobotPod", ST_MU_ROBOTPOD},
};

// The class a complete building was built as, through its placement key
// ("Turret" is a CTurret); null for a key the placements do not know.
const char* BuildingClassOf(const IHumanBuilding& building)
{
    const BuildingKind* kind = FindBuildingKind(building.GetBuildingKey());
    return kind ? kind->className : nullptr;
}

using Statuses = MutationStatuses;

} // namespace

bool CMutationManager::LoadMutationAI(const std::string& file)
{
    m_ai = CMutationAITable();
    const FileHashChecker::FileRecord* record = FileHashChecker::GetInstance().OpenFile(file);
    if (!record || !record->data)
    {
        CLog::GetInstance().Printf("Mutations: cannot read \"%s\", the smart choice picks nothing",
                                   file.c_str());
        return false;
    }
    return m_ai.Parse(std::string(record->data.get(), static_cast<size_t>(record->length)));
}

std::vector<std::pair<int, float>> CMutationManager::GetMutationScores() const
{
    const std::vector<float> scores =
        m_ai.Score([this](int statistic) { return Entities().GetStat(statistic); },
                   [this](int mutation) { return IsMutationActive(mutation); });
    std::vector<std::pair<int, float>> scored;
    for (int mutation = 0; mutation < static_cast<int>(scores.size()); ++mutation)
        scored.emplace_back(mutation, scores[mutation]);
    std::stable_sort(scored.begin(), scored.end(),
                     [](const std::pair<int, float>& a, const std::pair<int, float>& b)
                     { return a.second > b.second; });
    return scored;
}

int CMutationManager::PickSmartMutation()
{
    // What is in force rules out its group and its exclusions.
    Statuses statuses = m_status;
    for (int mutation = 0; mutation < kMutationCount; ++mutation)
    {
        if (statuses[mutation] != MS_ACTIVE)
            continue;
        const MutationInfo& info = GetMutationInfo(mutation);
        if (info.m_group >= 0)
            for (int other = 0; other < kMutationCount; ++other)
                if (statuses[other] == MS_INACTIVE && GetMutationInfo(other).m_group == info.m_group)
                    statuses[other] = MS_EXCLUDED;
        for (int excluded : info.m_exclusions)
            if (excluded >= 0 && excluded < kMutationCount && statuses[excluded] == MS_INACTIVE)
                statuses[excluded] = MS_EXCLUDED;
    }

    // Squared scores: a mutation that fits the player's play twice as well
    // comes four times as often.
    std::vector<std::pair<int, float>> candidates;
    for (const auto& entry : GetMutationScores())
        if (statuses[entry.first] == MS_INACTIVE && entry.second >= 0.0f &&
            HasMutationRequirement(GetMutationInfo(entry.first), statuses))
            candidates.emplace_back(entry.first, entry.second * entry.second);
    if (candidates.empty())
        return ZU_NONE;

    float total = 0.0f;
    for (const auto& candidate : candidates)
        total += candidate.second;
    float r = CRandomGenerator::GetInstance().GetRange(0.0f, total);
    int pick = candidates.back().first;
    for (const auto& candidate : candidates)
    {
        r -= candidate.second;
        if (r <= 0.0f)
        {
            pick = candidate.first;
            break;
        }
    }
    return pick;
}

void CMutationManager::UpdateAIStats(int dt)
{
    if (!Entities().GetLevelRules().GetBool("SmartMutations", false))
        return;
    m_aiSampleTimer -= dt;
    if (m_aiSampleTimer > 0 || dt <= 0)
        return;
    SampleAIStats();
    m_aiSampleTimer = m_aiSampleInterval;
}

void CMutationManager::SampleAIStats()
{
    const auto blend = [this](int statistic, float value)
    { m_world.SetStat(statistic, Entities().GetStat(statistic) * (1.0f - kAIBlend) + value * kAIBlend); };

    const IMarineUpgradeManager* upgrades = Entities().GetServices().Find<IMarineUpgradeManager>();
    for (int upgrade : kSampledUpgrades)
        blend(ST_MU_MINI_GRENADES + upgrade, upgrades && upgrades->GetIsUpgradeActive(upgrade) ? 1.0f : 0.0f);

    // One walk over the entities for the marines and the buildings alike.
    int squad = 0;
    int byWeapon[WT_OFFICER + 1] = {};
    int byBuilding[sizeof(kBuildingStats) / sizeof(kBuildingStats[0])] = {};
    for (CEntity* entity : m_world.GetEntities())
    {
        if (const IMarine* marine = AsMarine(entity))
        {
            if (!marine->GetIsPlayerControlled())
                continue;
            ++squad;
            const int weapon = marine->GetWeaponType();
            if (weapon >= 0 && weapon <= WT_OFFICER)
                ++byWeapon[weapon];
            continue;
        }
        const auto* building = dynamic_cast<const IHumanBuilding*>(entity);
        if (!building || !building->GetIsComplete() || building->GetIsInfested())
            continue;
        const char* className = BuildingClassOf(*building);
        if (!className)
            continue;
        for (size_t kind = 0; kind < sizeof(kBuildingStats) / sizeof(kBuildingStats[0]); ++kind)
            if (std::strcmp(className, kBuildingStats[kind].className) == 0)
                ++byBuilding[kind];
    }

    for (const WeaponStat& weapon : kWeaponStats)
        blend(weapon.statistic, static_cast<float>(byWeapon[weapon.weaponType]));
    blend(ST_MU_SQUAD_SIZE, static_cast<float>(squad - kBaseSquadSize));
    for (size_t kind = 0; kind < sizeof(kBuildingStats) / sizeof(kBuildingStats[0]); ++kind)
        blend(kBuildingStats[kind].statistic, static_cast<float>(byBuilding[kind]));

    const float grenadeFade = static_cast<float>(1.0 - kGrenadeRetention);
    m_world.SetStat(ST_MU_GRENADES, Entities().GetStat(ST_MU_GRENADES) * (1.0f - grenadeFade));
}
