#pragma once

#include <list>
#include <vector>

// A rectangle to place, or a piece of free space. Positions and sizes are whole
// pixels; a size of 0 is allowed.
struct PackRect
{
    bool placed = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    PackRect() = default;
    PackRect(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}

    // The side of the smallest power-of-two square anchored at (0, 0) that holds
    // rect when it is put at this free rectangle's corner; 0 when it does not fit.
    int GetFitSize(const PackRect& rect) const;
    // Puts rect at this free rectangle's corner and appends to freeList, in
    // this order, the remainders that have room: right of rect (as high as
    // it), above it (as wide as it) and the diagonal rest, each gap pixels
    // away from rect.
    void Split(PackRect& rect, int gap, std::list<PackRect>& freeList) const;
};

// Places rectangles (the glyph bitmaps of one font) into free space without
// overlap, largest first, splitting each used free rectangle guillotine-fashion,
// and reports the power-of-two square that holds them all. Single-threaded; lives
// for one font load.
class CRectPacker
{
public:
    static constexpr int SORT_BY_LONGEST_SIDE = 1;
    static constexpr int SORT_BY_AREA = 0;

    // The record is the caller's and must outlive Pack, which writes placed, x, y.
    void AddRect(PackRect* rect) { m_rects.push_back(rect); }
    // The first free rectangle sets the usable area; nothing lands outside the free ones.
    void AddFreeRect(const PackRect& rect) { m_free.push_back(rect); }

    // Places every rectangle it can, leaving gap pixels between neighbours. True
    // when all were placed; the ones that fit nowhere are marked not placed.
    bool Pack(int gap, int sortMode);
    // The power of two reached by the last Pack (0 before).
    int GetSize() const { return m_size; }

private:
    std::vector<PackRect*> m_rects;
    // A list so that the walk can drop the chosen free rectangle in place.
    std::list<PackRect> m_free;
    int m_size = 0;
};
