/*
 * Chooses an entity's target among the other teams, or checks one already given. Both
 * FindBestTarget overloads run the same search, FindBest, and differ only in the reach type they
 * pass in. The search takes candidates from the spatial grid, drops those ruled out by team, reach
 * or state, ranks the rest by threat and then by nearness, and lets the caller's filter refuse a
 * would-be leader. GetIsValidTarget makes similar tests on a single candidate without ranking it.
 */
#include "world/core/Entity.h"
#include "world/core/EntityFilter.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <limits>
#include <vector>

namespace
{
// Within this squared distance a "prefer close" search weighs the full threat.
constexpr float kCloseRangeSq = 64.0f;

// The plain form: the circle of range around the searcher, grown by the
// candidate's radius.
struct PlainReach
{
    float range;
    bool InReach(const CEntity& self, const CEntity& candidate, float distanceSq) const
    {
        (void)self;
        const float reach = range + candidate.GetRadius();
        return distanceSq <= reach * reach;
    }
};

// The facing form: the full range straight ahead, shrinking to 1 straight
// behind, plus both radii.
struct FacingReach
{
    float range;
    vect2f facing;
    bool InReach(const CEntity& self, const CEntity& candidate, float distanceSq) const
    {
        vect2f n = candidate.GetPos() - self.GetPos();
        n.Normalize();
        // With a facing of unit length, u runs from 2 straight ahead through 1 sideways to 0
        // straight behind.
        const float u = 1.0f + n.Dot(facing);
        // For a range of 100 the part before the radii comes to 99 ahead, 50 sideways and 1
        // behind.
        const float reach = 0.5f * (u * range + 2.0f * (1.0f - u)) + candidate.GetRadius() + self.GetRadius();
        return distanceSq <= reach * reach;
    }
};

template <class Reach>
CEntity* FindBest(CEntity& self, float range, IEntityFilter& filter, bool skipNearlyImmune, bool preferClose,
                  const Reach& reach)
{
    IEntityWorld* world = self.GetWorld();
    if (!world)
        return nullptr;
    std::vector<CEntity*> candidates;
    // The grid only narrows the field; the reach test below decides.
    world->GetSpatialGrid().QueryCircle(self.GetPos(), range, candidates);
    CEntity* best = nullptr;
    float bestScore = 0.0f;
    float bestDistanceSq = std::numeric_limits<float>::infinity();
    for (CEntity* candidate : candidates)
    {
        if (candidate == &self || candidate->GetTeam() == self.GetTeam())
            continue;
        const float distanceSq = self.DistanceSqTo(candidate->GetPos());
        if (!reach.InReach(self, *candidate, distanceSq) || !candidate->GetNotable() ||
            candidate->GetIsInvisible() || candidate->GetIsDead())
            continue;
        float score = 0.0f;
        // A nearly immune candidate is not dropped but keeps score 0, so it can still win when
        // nothing better is accepted. For the others, preferClose passes 1 to GetThreat under 8
        // units (squared distance below 64) and 0 from there on.
        if (!(skipNearlyImmune && candidate->GetInvulnerabilityFadeFactor() < 0.5f))
            score = candidate->GetThreat(preferClose && distanceSq < kCloseRangeSq ? 1.0f : 0.0f);
        // Equal scores go to the nearer candidate, and a full tie keeps the one found first. The
        // filter is asked only about candidates that would take the lead, so it must not count on
        // seeing them all; a refusal leaves the previous best standing.
        const bool better = !best || score > bestScore || (score == bestScore && distanceSq < bestDistanceSq);
        // The filter weighs the full threat, whatever the search ranks by.
        if (better && filter.Accept(candidate, distanceSq, candidate->GetThreat(1.0f)))
        {
            best = candidate;
            bestScore = score;
            bestDistanceSq = distanceSq;
        }
    }
    return best;
}
} // namespace

// Uses the plain circular reach even for a target found with a facing, and ignores near immunity.
// A null candidate is simply not valid.
bool CEntity::GetIsValidTarget(CEntity* candidate, float range, IEntityFilter& filter,
                               bool allowInvisible) const
{
    if (!candidate || candidate == this || candidate->GetTeam() == m_team)
        return false;
    const float distanceSq = DistanceSqTo(candidate->GetPos());
    const float reach = candidate->GetRadius() + range;
    if (distanceSq > reach * reach || !candidate->GetNotable() ||
        (candidate->GetIsInvisible() && !allowInvisible) || candidate->GetIsDead())
        return false;
    // The filter gets a fixed 1 here, where the search passes the candidate's full threat.
    return filter.Accept(candidate, distanceSq, 1.0f);
}

CEntity* CEntity::FindBestTarget(float range, IEntityFilter& filter, bool skipNearlyImmune, bool preferClose)
{
    return FindBest(*this, range, filter, skipNearlyImmune, preferClose, PlainReach{range});
}

// Facing decides only who is in reach; it has no part in the ranking.
CEntity* CEntity::FindBestTarget(float range, IEntityFilter& filter, bool skipNearlyImmune, bool preferClose,
                                 const vect2f& facing)
{
    return FindBest(*this, range, filter, skipNearlyImmune, preferClose, FacingReach{range, facing});
}
