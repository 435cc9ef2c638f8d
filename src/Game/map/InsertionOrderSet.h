#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

// Pointers in the order they were first added, each at most once. Whether an
// item is already listed is a scan while the list is short and a hash look-up
// once it is long, so that adding to a wide grid cell of a large level, which
// lists tens of thousands, costs no more than adding to one that lists three.
// The items are not owned.
template <typename T> class CInsertionOrderSet
{
public:
    CInsertionOrderSet() = default;
    CInsertionOrderSet(const CInsertionOrderSet& other) : m_items(other.m_items) { BuildIndex(); }
    CInsertionOrderSet& operator=(const CInsertionOrderSet& other)
    {
        if (this != &other)
        {
            m_items = other.m_items;
            m_index.reset();
            BuildIndex();
        }
        return *this;
    }
    CInsertionOrderSet(CInsertionOrderSet&&) noexcept = default;
    CInsertionOrderSet& operator=(CInsertionOrderSet&&) noexcept = default;

    // False when the item was already listed.
    bool Add(T* item)
    {
        if (m_index)
        {
            if (!m_index->insert(item).second)
                return false;
        }
        else if (std::find(m_items.begin(), m_items.end(), item) != m_items.end())
            return false;
        m_items.push_back(item);
        BuildIndex();
        return true;
    }
    const std::vector<T*>& Items() const { return m_items; }

private:
    // Past this many items a scan costs more than a look-up.
    static constexpr size_t kScanLimit = 32;

    void BuildIndex()
    {
        if (!m_index && m_items.size() > kScanLimit)
            m_index = std::make_unique<std::unordered_set<T*>>(m_items.begin(), m_items.end());
    }

    std::vector<T*> m_items;
    std::unique_ptr<std::unordered_set<T*>> m_index;
};
