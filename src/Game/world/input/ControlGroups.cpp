/*
 * Slots and handles share two templates, one that rewrites a group's whole range and one that
 * appends it to the caller's vector. Assigning an empty list without merge therefore empties the
 * group.
 */
#include "world/input/ControlGroups.h"

#include <algorithm>

namespace
{
template <typename T> void Assign(std::multimap<int, T>& groups, int group, std::vector<T> values, bool merge)
{
    const auto range = groups.equal_range(group);
    if (merge)
        for (auto it = range.first; it != range.second; ++it)
            values.push_back(it->second);
    // Erasing waits until a merge has copied the old entries, since it invalidates the range's
    // iterators.
    groups.erase(range.first, range.second);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    // Equal keys keep insertion order, so the sorted order survives storage.
    for (const T& value : values)
        groups.emplace(group, value);
}

template <typename T> void Get(const std::multimap<int, T>& groups, int group, std::vector<T>& out)
{
    const auto range = groups.equal_range(group);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
}
} // namespace

void CControlGroups::AssignSlots(int group, std::vector<int> slots, bool merge)
{
    Assign(m_slots, group, std::move(slots), merge);
}

void CControlGroups::AssignHandles(int group, std::vector<EHandle<>> handles, bool merge)
{
    Assign(m_handles, group, std::move(handles), merge);
}

void CControlGroups::GetHandles(int group, std::vector<EHandle<>>& out) const
{
    Get(m_handles, group, out);
}

void CControlGroups::GetSlots(int group, std::vector<int>& out) const
{
    Get(m_slots, group, out);
}

void CControlGroups::AssignDefaultGroups(int slotCount)
{
    for (int i = 0; i <= slotCount; ++i)
    {
        // With slotCount 2, groups 1, 2 and 3 get slots 0, 1 and 2, while group 0 grows to {0, 1,
        // 2}.
        AssignSlots(i + 1, {i}, false);
        AssignSlots(0, {i}, true);
    }
}

void CControlGroups::Clear()
{
    m_handles.clear();
    m_slots.clear();
}
