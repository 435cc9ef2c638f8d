// The random queue fill of CMutationManager: what a level that sets
// "Randomize" gets instead of a listed queue.

#include "mission/MutationManager.h"
#include "mission/MutationRequirement.h"

#include "engine/RandomGenerator.h"
#include "mission/MutationTable.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
using Statuses = MutationStatuses;

struct Candidate
{
    int mutation;
    float weight;
};

// Every weight is the same today, so each candidate is equally likely; the
// weights stay so that a level could one day favour some.
constexpr float kCandidateWeight = 1.0f;
// No level has this many capture points; a larger "CapturesPerMutation"
// (a typo, or a script's huge number) would only fill memory with empty
// entries nobody reaches.
constexpr int kMaxCapturesPerMutation = 1000;

// A pick rules out the rest of its group and its exclusion list, among the
// mutations still available in the working copy.
void ExcludeRivals(int pick, Statuses& statuses)
{
    const MutationInfo& info = GetMutationInfo(pick);
    if (info.m_group >= 0)
        for (int other = 0; other < kMutationCount; ++other)
            if (statuses[other] == MS_INACTIVE && GetMutationInfo(other).m_group == info.m_group)
                statuses[other] = MS_EXCLUDED;
    for (int excluded : info.m_exclusions)
        if (excluded >= 0 && excluded < kMutationCount && statuses[excluded] == MS_INACTIVE)
            statuses[excluded] = MS_EXCLUDED;
}
} // namespace

void CMutationManager::RandomizeQueue()
{
    Statuses statuses = m_status;
    statuses[ZU_NONE] = MS_DISABLED;
    int queued = static_cast<int>(
        std::count_if(m_queue.begin(), m_queue.end(), [](int mutation) { return mutation != ZU_NONE; }));

    const int spacing = std::min(m_capturesPerMutation, kMaxCapturesPerMutation);
    std::vector<Candidate> candidates;
    while (queued < m_maxMutations)
    {
        candidates.clear();
        for (int mutation = ZU_NONE + 1; mutation < kMutationCount; ++mutation)
        {
            const MutationInfo& info = GetMutationInfo(mutation);
            if (statuses[mutation] == MS_INACTIVE && HasMutationRequirement(info, statuses) && info.m_tier <= queued)
                candidates.push_back({mutation, kCandidateWeight});
        }
        // Highest weight first; equal weights keep index order, so a seed
        // always gives the same queue.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
        if (candidates.empty())
            break;

        float total = 0.0f;
        for (const Candidate& candidate : candidates)
            total += candidate.weight;
        float r = CRandomGenerator::GetInstance().GetRange(0.0f, total);
        int pick = ZU_NONE;
        for (const Candidate& candidate : candidates)
        {
            r -= candidate.weight;
            if (r <= 0.0f)
            {
                pick = candidate.mutation;
                break;
            }
        }

        m_queue.push_back(pick);
        if (pick != ZU_NONE)
        {
            statuses[pick] = MS_ACTIVE;
            ExcludeRivals(pick, statuses);
        }
        for (int gap = 1; gap < spacing; ++gap)
            m_queue.push_back(ZU_NONE);
        ++queued;
    }
}
