/*
 * Checks how rectangles are laid out in free space with a gap kept between them. A packer is
 * handed pointers to the rectangles and a free area, and Pack writes the position and the placed
 * flag back into the caller's own objects, so these must stay where they are until the results are
 * read. Two tests call the underlying steps directly: working out the square a rectangle needs,
 * and splitting what is left of a free area. The positions expected elsewhere follow from that
 * split, where a remainder starts one gap beyond the used rectangle.
 */
#include "render/RectPacker.h"

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <random>
#include <vector>

namespace
{
// True when the two come closer than the gap on both axes at once. The comparisons are strict, so
// a distance of exactly the gap passes: with a gap of 1, a rectangle at x 1 that is 30 wide and
// another at x 32 do not overlap, as 32 < 1 + 30 + 1 is false.
bool Overlap(const PackRect& a, const PackRect& b, int gap)
{
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}
} // namespace

TEST(RectPacker, FitSizeIsTheSmallestPowerOfTwoSquareFromTheOrigin)
{
    // The fit counts from the origin, not from the corner of the space: 30 wide at x 1 ends at 31
    // and needs 32, 31 wide ends at 32 and still fits 32, and 32 wide ends at 33 and needs 64. A
    // result of 0 means too large for the space, as with 511 in 510, but it is also the answer for
    // an empty rectangle at the origin.
    const struct
    {
        PackRect space;
        int width, height;
        int fit;
    } cases[] = {
        {{1, 1, 510, 510}, 30, 20, 32}, {{1, 1, 510, 510}, 31, 20, 32}, {{1, 1, 510, 510}, 32, 20, 64},
        {{32, 1, 479, 20}, 10, 10, 64}, {{1, 1, 510, 510}, 511, 1, 0},  {{1, 1, 510, 510}, 0, 0, 1},
        {{0, 0, 510, 510}, 0, 0, 0},    {{0, 0, 4, 4}, 4, 4, 4},        {{0, 0, 4, 4}, 3, 1, 4},
    };
    for (const auto& c : cases)
    {
        PackRect r(0, 0, c.width, c.height);
        EXPECT_EQ(c.space.GetFitSize(r), c.fit) << c.width << "x" << c.height << " at " << c.space.x;
    }
}

TEST(RectPacker, PlacesLargestFirstAndPrefersNoGrowth)
{
    // Areas are 600, 100 and 600. With c at (1, 1), the strip to its right is 20 high, too low for
    // a, which goes above at y 1 + 20 + 1 = 22 and ends at 52, so the square becomes 64. Then b
    // fits at x 1 + 30 + 1 = 32 and ends at 42, which needs no larger square.
    PackRect a(0, 0, 20, 30), b(0, 0, 10, 10), c(0, 0, 30, 20);
    CRectPacker packer;
    packer.AddRect(&a);
    packer.AddRect(&b);
    packer.AddRect(&c);
    packer.AddFreeRect(PackRect(1, 1, 510, 510));
    ASSERT_TRUE(packer.Pack(1, CRectPacker::SORT_BY_AREA));
    // Equal areas: the later one (c) goes first and takes the corner.
    EXPECT_EQ(c.x, 1);
    EXPECT_EQ(c.y, 1);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 22);
    EXPECT_EQ(b.x, 32);
    EXPECT_EQ(b.y, 1);
    EXPECT_TRUE(a.placed && b.placed && c.placed);
    EXPECT_EQ(packer.GetSize(), 64);
}

TEST(RectPacker, SortModeDecidesTheOrder)
{
    for (int mode : {CRectPacker::SORT_BY_LONGEST_SIDE, CRectPacker::SORT_BY_AREA})
    {
        // The two orders disagree on this pair: by longest side 100 beats 50, by area 2500 beats
        // 200. Whichever goes first gets the corner at the origin.
        PackRect wide(0, 0, 100, 2), square(0, 0, 50, 50);
        CRectPacker packer;
        packer.AddRect(&wide);
        packer.AddRect(&square);
        packer.AddFreeRect(PackRect(0, 0, 1000, 1000));
        ASSERT_TRUE(packer.Pack(0, mode));
        const PackRect& first = mode == CRectPacker::SORT_BY_LONGEST_SIDE ? wide : square;
        EXPECT_EQ(first.x, 0) << mode;
        EXPECT_EQ(first.y, 0) << mode;
    }
}

TEST(RectPacker, EmptyInputs)
{
    CRectPacker nothingToPlace;
    nothingToPlace.AddFreeRect(PackRect(1, 1, 62, 62));
    EXPECT_TRUE(nothingToPlace.Pack(1, 0));
    EXPECT_EQ(nothingToPlace.GetSize(), 0);

    PackRect r(7, 9, 4, 4);
    // Set beforehand so that a Pack that cleared the flag before noticing it has no space would be
    // caught.
    r.placed = true;
    CRectPacker noSpace;
    noSpace.AddRect(&r);
    EXPECT_FALSE(noSpace.Pack(1, 0));
    EXPECT_TRUE(r.placed); // untouched
    EXPECT_EQ(r.x, 7);
}

TEST(RectPacker, ExactWidthLeavesNoRightOrDiagonalRemainder)
{
    // 9 wide in 10 with a gap of 1: nothing to the right, so the second one must
    // go above the first.
    PackRect first(0, 0, 9, 5), second(0, 0, 9, 4);
    CRectPacker packer;
    packer.AddRect(&first);
    packer.AddRect(&second);
    packer.AddFreeRect(PackRect(0, 0, 10, 20));
    ASSERT_TRUE(packer.Pack(1, 0));
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(second.x, 0);
    // The first one's height of 5 plus the gap of 1.
    EXPECT_EQ(second.y, 6);
}

// The used free rectangle leaves up to three remainders, right, above and
// diagonal, each only when there is room beyond the gap (strictly).
TEST(RectPacker, SplitLeavesTheRemaindersThatHaveRoom)
{
    struct Remainder
    {
        int x, y, width, height;
    };
    // Remainders are listed in the order Split appends them: right, above, diagonal. For 3 x 4 in
    // the 10 x 10 space at (10, 20), the right one starts at x 10 + 3 + 1 = 14 and is 10 - 3 - 1 =
    // 6 wide but only as high as the rectangle, and the one above is only as wide as the
    // rectangle.
    const struct
    {
        PackRect rect;
        std::vector<Remainder> remainders;
    } cases[] = {
        {PackRect(0, 0, 3, 4), {{14, 20, 6, 4}, {10, 25, 3, 5}, {14, 25, 6, 5}}},
        // Exactly as wide as the free rectangle less the gap: nothing to the
        // right, so no diagonal rest either.
        {PackRect(0, 0, 9, 4), {{10, 25, 9, 5}}},
        {PackRect(0, 0, 3, 9), {{14, 20, 6, 9}}},
        {PackRect(0, 0, 10, 10), {}},
        // A rectangle of no size leaves remainders of no height or width.
        {PackRect(0, 0, 0, 0), {{11, 20, 9, 0}, {10, 21, 0, 9}, {11, 21, 9, 9}}},
    };
    const PackRect space(10, 20, 10, 10);
    for (const auto& c : cases)
    {
        PackRect rect = c.rect;
        // An unrelated entry already in the list: Split must append behind it, so the checks start
        // at the second element.
        std::list<PackRect> freeList{PackRect(100, 100, 1, 1)};
        space.Split(rect, 1, freeList);
        EXPECT_EQ(rect.x, 10);
        EXPECT_EQ(rect.y, 20);
        ASSERT_EQ(freeList.size(), c.remainders.size() + 1) << c.rect.width << " x " << c.rect.height;
        auto free = std::next(freeList.begin());
        for (const Remainder& r : c.remainders)
        {
            EXPECT_EQ(free->x, r.x);
            EXPECT_EQ(free->y, r.y);
            EXPECT_EQ(free->width, r.width);
            EXPECT_EQ(free->height, r.height);
            ++free;
        }
    }
}

TEST(RectPacker, WhatDoesNotFitIsMarkedAndTheRestIsPlaced)
{
    // At 100 wide, tooBig cannot go into the 62 x 62 space. Its odd starting position shows that
    // Pack leaves the coordinates of a rejected rectangle alone, and its failure must not stop the
    // others from being placed.
    PackRect big(0, 0, 40, 40), small(0, 0, 8, 8), tooBig(3, 4, 100, 10);
    CRectPacker packer;
    packer.AddRect(&big);
    packer.AddRect(&tooBig);
    packer.AddRect(&small);
    packer.AddFreeRect(PackRect(1, 1, 62, 62));
    EXPECT_FALSE(packer.Pack(1, 0));
    EXPECT_FALSE(tooBig.placed);
    EXPECT_EQ(tooBig.x, 3);
    EXPECT_EQ(tooBig.y, 4);
    EXPECT_TRUE(big.placed);
    EXPECT_TRUE(small.placed);
    EXPECT_FALSE(Overlap(big, small, 1));
}

TEST(RectPacker, ManyRectanglesNeverOverlapAndStayInside)
{
    // The fixed seed makes a failure repeatable, though the standard library's distribution may
    // give other sizes on another platform. Sides may be 0, so empty rectangles are covered too.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> side(0, 24);
    // Sized once up front: the packer holds pointers to the elements, which growing the vector
    // would invalidate.
    std::vector<PackRect> rects(400);
    CRectPacker packer;
    for (PackRect& r : rects)
    {
        r.width = side(rng);
        r.height = side(rng);
        packer.AddRect(&r);
    }
    const int limit = 1024;
    // Leaves a border of one unit on each side of the 1024 square. Even 400 rectangles of 24 x 24,
    // each with its gap, take 250000 of the 1044484 units, so there is ample room.
    packer.AddFreeRect(PackRect(1, 1, limit - 2, limit - 2));
    ASSERT_TRUE(packer.Pack(1, 0));
    const int size = packer.GetSize();
    EXPECT_LE(size, limit);
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const PackRect& r = rects[i];
        ASSERT_TRUE(r.placed);
        EXPECT_GE(r.x, 1);
        EXPECT_GE(r.y, 1);
        EXPECT_LE(r.x + r.width, size);
        EXPECT_LE(r.y + r.height, size);
        for (size_t j = i + 1; j < rects.size(); ++j)
        {
            // An empty rectangle covers nothing, yet Overlap would still report one lying inside
            // another's gap, so such pairs are left out.
            if (r.width && r.height && rects[j].width && rects[j].height)
            {
                ASSERT_FALSE(Overlap(r, rects[j], 1)) << i << " and " << j;
            }
        }
    }
}
