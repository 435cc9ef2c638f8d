/*
 * Places rectangles on square pages in shelves, rows as high as their tallest item. Pack sorts the
 * items, then for each page doubles the side until all the rest fit or the largest side is
 * reached, and carries what is left to the next page. Each trial runs through FillKeepingBundles,
 * which repeats Fill without the bundles it would split. Results go into the items' page, x and y,
 * where page -1 means not placed.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <numeric>
#include <set>

// One pass over order, without going back to earlier shelves. On a side of 256, two 104 x 54 items
// share a shelf; a third would reach 312, so it starts the next one at x 0, y 54. Returns the
// indexes that found no place.
std::vector<int> CAtlasPacker::Fill(std::vector<Item>& items, const std::vector<int>& order, int side,
                                    int page)
{
    std::vector<int> left;
    int x = 0, y = 0, shelf = 0;
    for (int index : order)
    {
        Item& item = items[size_t(index)];
        if (x + item.width > side)
        {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (item.width > side || y + item.height > side)
        {
            left.push_back(index);
            continue;
        }
        item.page = page;
        item.x = x;
        item.y = y;
        x += item.width;
        shelf = std::max(shelf, item.height);
    }
    return left;
}

std::vector<int> CAtlasPacker::FillKeepingBundles(std::vector<Item>& items, const std::vector<int>& order,
                                                  int side, int page)
{
    std::vector<int> trying = order;
    std::vector<int> deferred;
    for (;;)
    {
        for (int index : order)
        {
            items[size_t(index)].page = -1;
        }
        std::vector<int> left = Fill(items, trying, side, page);
        std::set<int> split;
        for (int index : left)
        {
            if (items[size_t(index)].bundle > 0)
            {
                split.insert(items[size_t(index)].bundle);
            }
        }
        std::vector<int> kept;
        bool anyPlaced = false;
        for (int index : trying)
        {
            const Item& item = items[size_t(index)];
            // The whole bundle waits for the next page, so that what stays
            // cannot split it again.
            if (split.count(item.bundle) != 0)
            {
                deferred.push_back(index);
                continue;
            }
            kept.push_back(index);
            anyPlaced = anyPlaced || item.page == page;
        }
        // No bundle was split in this pass, so it stands. Any other pass shortens trying or gives
        // up below, so the loop ends.
        if (kept.size() == trying.size())
        {
            left.insert(left.end(), deferred.begin(), deferred.end());
            return left;
        }
        // Nothing outside the split bundles found a place, so holding them back would leave the
        // page empty.
        if (!anyPlaced)
        {
            // A bundle larger than a page: it is split after all.
            for (int index : order)
            {
                items[size_t(index)].page = -1;
            }
            return Fill(items, order, side, page);
        }
        trying = kept;
    }
}

bool CAtlasPacker::Pack(std::vector<Item>& items, std::vector<int>& pageSides) const
{
    pageSides.clear();
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    for (const Item& item : items)
    {
        // Without this check an item too large for the largest page could stay in order for ever.
        if (item.width > m_maxSide || item.height > m_maxSide)
        {
            return false;
        }
    }
    // Tallest first, then widest; the index keeps equal items in input order.
    std::stable_sort(order.begin(), order.end(),
                     [&items](int a, int b)
                     {
                         const Item& ia = items[size_t(a)];
                         const Item& ib = items[size_t(b)];
                         return ia.height != ib.height ? ia.height > ib.height : ia.width > ib.width;
                     });

    while (!order.empty())
    {
        const int page = int(pageSides.size());
        int side = m_minSide;
        std::vector<int> left;
        for (;;)
        {
            for (int index : order)
            {
                items[size_t(index)].page = -1;
            }
            left = FillKeepingBundles(items, order, side, page);
            if (left.empty() || side >= m_maxSide)
            {
                break;
            }
            side *= 2;
        }
        pageSides.push_back(side);
        order = left;
    }
    return true;
}
