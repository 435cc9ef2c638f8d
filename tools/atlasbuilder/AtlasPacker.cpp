#include "AtlasPacker.h"

#include <algorithm>
#include <numeric>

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

bool CAtlasPacker::Pack(std::vector<Item>& items, std::vector<int>& pageSides) const
{
    pageSides.clear();
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    for (const Item& item : items)
    {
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
            left = Fill(items, order, side, page);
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
