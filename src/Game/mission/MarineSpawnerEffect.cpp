/*
 * Runs the clone strike on top of the base spawner's timing. Between strikes Update refreshes the
 * roster of weapon types every kRosterMs, weighing the current squad against the stored one.
 * SpawnAttacker then builds the clones in a ring around the source point, arms them from the
 * roster, sends each along its own path and empties the roster, so that collecting starts afresh
 * for the next strike.
 */
#include "mission/MarineSpawnerEffect.h"

#include "audio/AudioEngine.h"
#include "effects/PathLights.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/Human.h"
#include "map/Path.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/MutationManager.h"
#include "world/core/PointerTypes.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"

namespace
{
// The share of draws that let a dearer squad replace a full roster.
constexpr float kRosterSwapChance = 0.8f;
} // namespace

CMarineSpawnerEffect::CMarineSpawnerEffect(IEntityWorld* world) : CBaseSpawnerEffect(world)
{
    SetTimer(kPeriodMs, kWarningMs);
}

CMarineSpawnerEffect::~CMarineSpawnerEffect() = default;

int CMarineSpawnerEffect::GetMutationType() const
{
    return ZU_CLONES;
}

void CMarineSpawnerEffect::Update(int dt)
{
    CBaseSpawnerEffect::Update(dt);
    // The base update can end the effect, and a dead one keeps no roster.
    if (GetIsDead())
        return;
    // The roster stands still while an announced strike is on its way, so
    // the clones carry what the player was warned of.
    m_rosterTimer.Add(-dt);
    // While CanSpawn() holds, the timer simply rests at zero, so the overdue refresh comes on the
    // first update after that.
    if (m_rosterTimer.IsZero() && !CanSpawn())
    {
        RefreshRoster();
        m_rosterTimer.SetValue(m_rosterTimer.GetMaximum());
    }
}

int CMarineSpawnerEffect::RosterValue(const std::vector<int>& roster) const
{
    // Without the forces service every roster is worth 0, and as RefreshRoster asks for strictly
    // more, a full roster then stays.
    const IHumanForces* forces = m_world->GetServices().Find<IHumanForces>();
    int value = 0;
    if (forces)
        for (int weapon : roster)
            value += forces->GetWeaponBPCost(weapon);
    return value;
}

void CMarineSpawnerEffect::RefreshRoster()
{
    std::vector<int> candidate;
    if (const IHumanForces* forces = m_world->GetServices().Find<IHumanForces>())
        forces->CollectSquadWeaponTypes(candidate);
    // Thins a large squad at random to kClones entries: seven weapons take two draws, over indexes
    // 0 to 6 and then 0 to 5. The last entry fills the gap, so the order of the list is not kept.
    while (static_cast<int>(candidate.size()) > kClones)
    {
        if (!m_dropRandom)
            m_dropRandom = std::make_unique<CRandomGenerator>();
        const int index = m_dropRandom->GetRangeInt(0, static_cast<int>(candidate.size()) - 1);
        candidate[index] = candidate.back();
        candidate.pop_back();
    }
    // A short roster is replaced without comparing values, even by a shorter candidate: three
    // stored weapons give way to two.
    if (static_cast<int>(m_roster.size()) < kClones)
    {
        m_roster = candidate;
        return;
    }
    // The value test comes first, so the shared generator is drawn from only when the candidate is
    // worth more.
    if (RosterValue(candidate) > RosterValue(m_roster) &&
        CRandomGenerator::GetInstance().GetBool(kRosterSwapChance))
        m_roster = candidate;
}

CEntity* CMarineSpawnerEffect::SpawnAttacker(CEntity* sourcePoint, CEntity* target, const CPath* path,
                                             CPathLights* lights)
{
    if (!sourcePoint)
        return nullptr;
    const vect2f origin = sourcePoint->GetPos();
    IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>();
    CEntity* marker =
        effects ? effects->Make(LastingRequest::GroupWarningMarker(origin, PNT_ALIEN_DANGER)) : nullptr;

    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // One random turn for the whole ring, then even steps of 72 degrees: a base of 10 degrees puts
    // the clones at 10, 82, 154, 226 and 298.
    const float base = random.GetRange(0.0f, TWO_PI);
    const float step = TWO_PI / static_cast<float>(kClones);
    CEntity* last = nullptr;
    for (int i = 0; i < kClones; ++i)
    {
        const vect2f offset = MakePolar(sourcePoint->GetRadius(), static_cast<float>(i) * step + base);
        auto* clone = new CHuman(m_world, origin + offset);
        clone->Infest();
        // Each follows its own copy of the way, ending at its own spot around
        // the target, so the squad fans out as it arrives.
        CPath own = path ? *path : CPath();
        // The front point is where the path ends. It gets the offset the clone started with, so
        // the ring around the source is repeated around the target.
        if (!own.IsEmpty() && target)
            own.m_points.front() = target->GetPos() + offset;
        clone->AssaultAlongPath(own);
        // A clone beyond the roster's end, or one whose entry is WT_SABOTEUR, keeps the weapon it
        // was constructed with.
        if (i < static_cast<int>(m_roster.size()) && m_roster[i] != WT_SABOTEUR)
            clone->SetWeaponType(m_roster[i]);
        if (lights)
            lights->AddHolder(clone);
        m_world->AddEntity(clone, true);
        if (marker && effects)
            effects->Update(EffectUpdate::AddGroupMember(marker, clone));
        last = clone;
    }
    // The marker joins the world after the loop has added every clone to its group.
    if (marker)
        m_world->AddEntity(marker, false);
    // Emptied so that the next refresh takes the squad as it is then, without having to beat this
    // strike's value.
    m_roster.clear();
    CAudioEngine::GetInstance().PlaySoundEventAt("CloneStrikeSpawned", origin);
    return last;
}
