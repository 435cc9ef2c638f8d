/*
 * Packs rectangles greedily while keeping the enclosing power-of-two square small. Pack sorts the
 * caller's records, then gives each one the free space that makes the square grow least, as
 * measured by GetFitSize. Split writes the position into the record and puts up to three leftovers
 * back on the free list for the smaller rectangles that follow.
 */
#include "render/RectPacker.h"

#include <algorithm>

namespace
{
// The smallest power of two above n: every bit below the highest one set, plus
// one. Unsigned so that -1 wraps to 0, which reads as "no fit".
int NextPowerAbove(int n)
{
    // The highest set bit is smeared downwards: 5 (binary 101) becomes 7, and adding one gives 8.
    unsigned int v = static_cast<unsigned int>(n);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}
} // namespace

int PackRect::GetFitSize(const PackRect& rect) const
{
    if (rect.width > width || rect.height > height)
        return 0;
    // One is taken off each far edge so that an exact power stays as it is: an edge at 64 gives
    // 64, one at 65 gives 128.
    return std::max(NextPowerAbove(x + rect.width - 1), NextPowerAbove(y + rect.height - 1));
}

bool CRectPacker::Pack(int gap, int sortMode)
{
    int limit = 0;
    for (const PackRect& space : m_free)
        limit = std::max(limit, space.GetFitSize(space));
    if (m_free.empty() || limit == 0)
        return false;

    m_size = 0;
    auto key = [sortMode](const PackRect* r) -> unsigned int
    {
        if (sortMode == SORT_BY_LONGEST_SIDE)
            return static_cast<unsigned int>(std::max(r->width, r->height));
        return static_cast<unsigned int>(r->width) * static_cast<unsigned int>(r->height);
    };
    std::stable_sort(m_rects.begin(), m_rects.end(),
                     [&key](const PackRect* a, const PackRect* b) { return key(a) < key(b); });

    bool all = true;
    // Back to front: largest first, and among equals the one added last.
    for (auto it = m_rects.rbegin(); it != m_rects.rend(); ++it)
    {
        PackRect& rect = **it;
        // One above the largest cost a fit can have, so the first space that fits is taken as a
        // candidate.
        int best = limit + 1;
        auto candidate = m_free.end();
        for (auto space = m_free.begin(); space != m_free.end(); ++space)
        {
            const int cost = space->GetFitSize(rect);
            if (cost == 0 || cost >= best)
                continue;
            best = cost;
            candidate = space;
            // No growth needed: the first such space wins.
            if (cost <= m_size)
                break;
        }
        if (candidate == m_free.end())
        {
            rect.placed = false;
            all = false;
            continue;
        }
        m_size = std::max(m_size, best);
        // Copied because erase destroys the list node, while Split still reads the space and
        // appends to the same list.
        const PackRect space = *candidate;
        m_free.erase(candidate);
        space.Split(rect, gap, m_free);
        rect.placed = true;
    }
    return all;
}

void PackRect::Split(PackRect& rect, int gap, std::list<PackRect>& freeList) const
{
    rect.x = x;
    rect.y = y;
    // Strict comparisons keep empty leftovers off the list. A 30 x 20 rect with gap 2 in a 100 x
    // 50 space at (0, 0) leaves 68 x 20 at (32, 0), 30 x 28 at (0, 22) and 68 x 28 at (32, 22).
    const bool roomRight = rect.width + gap < width;
    const bool roomAbove = rect.height + gap < height;
    if (roomRight)
        freeList.emplace_back(x + rect.width + gap, y, width - rect.width - gap, rect.height);
    if (roomAbove)
        freeList.emplace_back(x, y + rect.height + gap, rect.width, height - rect.height - gap);
    if (roomRight && roomAbove)
        freeList.emplace_back(x + rect.width + gap, y + rect.height + gap, width - rect.width - gap,
                              height - rect.height - gap);
}
