#pragma once

#include <vector>

// Shelf packing of sprite images into square power-of-two pages: images are
// placed tallest first along rows; a page grows from the smallest size that
// could hold everything up to the largest allowed, and what still does not fit
// opens the next page. Deterministic for the same input.
class CAtlasPacker
{
public:
    struct Item
    {
        int width = 0;  // including padding
        int height = 0; // including padding
        // Items of one bundle above 0 share a page: a decal group's members
        // are drawn from one texture.
        int bundle = 0;
        int page = -1;  // out
        int x = 0;      // out
        int y = 0;      // out
    };

    CAtlasPacker(int minSide, int maxSide) : m_minSide(minSide), m_maxSide(maxSide) {}

    // Places every item; false when one is larger than the largest page.
    // pageSides receives each page's side.
    bool Pack(std::vector<Item>& items, std::vector<int>& pageSides) const;

private:
    // Places as many of the given items (in order) as fit on one page of the side.
    static std::vector<int> Fill(std::vector<Item>& items, const std::vector<int>& order, int side, int page);
    // Fill, leaving off the page every bundle that would be split across it
    // and the next (unless the page would hold nothing then).
    static std::vector<int> FillKeepingBundles(std::vector<Item>& items, const std::vector<int>& order,
                                               int side, int page);

    int m_minSide;
    int m_maxSide;
};
