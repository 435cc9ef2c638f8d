#pragma once

#include "engine/Segment.h"
#include "engine/Vect2f.h"
#include "map/InsertionOrderSet.h"
#include "map/UniformGrid.h"

#include <cstdint>
#include <memory>
#include <vector>

// The wall segments listed in one grid cell, in the order they were first
// added, each at most once. The segments belong to the vector map.
class SegmentList
{
public:
    // False when the segment was already listed.
    bool AddUnique(const Segment* segment) { return m_segments.Add(segment); }
    bool Empty() const { return m_segments.Items().empty(); }
    const std::vector<const Segment*>& GetSegments() const { return m_segments.Items(); }

    // Nearest crossing with from->to (parameter >= 0); on equal parameters the
    // later entry wins. Null and parameter -1 when nothing is crossed.
    const Segment* Raycast(const vect2f& from, const vect2f& to, float& param, vect2f& hit) const;
    // Smallest distance and its point; on equal distances the earlier entry wins.
    float GetNearestPoint(const vect2f& p, vect2f& nearest) const;
    float GetMinDistance(const vect2f& p, float cap) const;
    const Segment* FindCircleContact(const vect2f& centre, float radius, vect2f& normal) const;
    const Segment* FindByStart(const vect2f& p) const;
    const Segment* FindByEnd(const vect2f& p) const;
    void CollectSpanningY(float y, std::vector<const Segment*>& out) const;

private:
    CInsertionOrderSet<const Segment> m_segments;
};

// A uniform grid over the map whose cells list the wall segments within half a
// cell of them, so that point and circle queries read one cell and raycasts
// the cells along their line. The vector map keeps one grid per power-of-two
// cell size and picks the one just wider than the query's circle.
// The grid never owns segments; it must be cleared or rebuilt before the
// segments it lists are freed.
class CSegmentGrid
{
public:
    CSegmentGrid() = default;
    ~CSegmentGrid() { Clear(); }
    CSegmentGrid(const CSegmentGrid&) = delete;
    CSegmentGrid& operator=(const CSegmentGrid&) = delete;

    // Covers (0, 0) .. (columns * cellSize, rows * cellSize) with empty cells.
    void Init(float cellSize, float width, float height);
    void Clear();

    float GetCellSize() const { return m_cellSize; }
    int GetColumns() const { return m_size.columns; }
    int GetRows() const { return m_size.rows; }

    // No bounds check: the caller keeps 0 <= column < columns, 0 <= row < rows.
    const SegmentList* GetCell(int column, int row) const
    {
        return IsListed(column, row) ? m_cells[m_size.Index(column, row)].get() : nullptr;
    }
    void SetCell(int column, int row, std::unique_ptr<SegmentList> list);
    void AddToCell(int column, int row, const Segment* segment);

    // Lists the segment in every in-grid cell the line from -> to passes.
    void InsertAlongLine(const vect2f& from, const vect2f& to, const Segment* segment);
    // The segment's half-cell band on both sides plus the three cells around
    // the cell corner nearest its start.
    void InsertSegment(const Segment* segment);

    // Nearest wall crossed by from -> to (ends included), with its hit point;
    // null when none.
    const Segment* Raycast(const vect2f& from, const vect2f& to, vect2f& hit) const;
    // Nearest point on the walls of p's cell; (+inf, +inf) when that cell is off
    // the grid or empty.
    vect2f GetNearestPoint(const vect2f& p) const;
    // Distance to the nearest wall of p's cell, at most cap; cap for an empty
    // cell, 0 for a cell off the grid.
    float GetDistance(const vect2f& p, float cap) const;
    // First wall of the centre's cell the circle touches, with its push-out normal.
    const Segment* FindCircleContact(const vect2f& centre, float radius, vect2f& normal) const;
    const Segment* FindSegmentStartingAt(const vect2f& p) const;
    const Segment* FindSegmentEndingAt(const vect2f& p) const;
    // Even-odd count of wall edges to the right of p: true in solid wall or
    // off the map (above, below or right of the grid).
    bool IsInside(const vect2f& p) const;

    // The non-empty cells the line from -> to passes, in the order met; a
    // segment listed in several of them comes once per cell. The path search
    // reads them for the wall corners near a leg, where seeing one twice
    // costs less than weeding out repeats.
    void CollectCellsAlongLine(const vect2f& from, const vect2f& to,
                               std::vector<const SegmentList*>& out) const;

    // Shades the occupied cells (GL, main thread).
    void DebugDraw() const;

private:
    // Cell of a point for lookups; false when it lies off the grid.
    bool CellOf(const vect2f& p, int& column, int& row) const;
    const SegmentList* CellAt(const vect2f& p) const;

    // Visits the cells of the line in order; visit(column, row) is called for
    // in-grid cells only and returns the parameter past which the walk may stop.
    template <typename Visit>
    void WalkLine(const vect2f& from, const vect2f& to, float limit, Visit visit) const;
    // The walk's running sums step by 1 / n per cell, n being the line's
    // length in cells along an axis, and each step rounds. Over a line on the
    // grid that rounding stays small; a line reaching far off it adds up
    // whole cells of it: past 2^12 cells it can come to half a cell, a line
    // of 100,000 cells ends about a hundred cells off, one of 3,000,000 stops
    // 80,000 cells short of a grid it crosses, and from 2^25 cells the sums
    // stop moving and the walk would never end. So a line reaching more than
    // a cell off the grid walks as given only while it spans at most this
    // many cells along each axis and both ends lie within this many cells of
    // the grid (which also keeps the cell numbers in the int range); a longer
    // one is cut to the grid plus one cell first.
    static constexpr float kMaxWalkCells = 4096.0f;
    bool IsWalkable(const vect2f& from, const vect2f& to) const;

    // Cells per side of a block. A block is marked once any of its cells is
    // given a list, so a short ray over open floor is answered from a few
    // bytes instead of walking cells spread over megabytes.
    static constexpr int kBlockCells = 4;
    // Each block notes how far the open floor reaches from it towards higher
    // columns and rows: the square of that many blocks per side with this
    // block at its lowest corner holds no marked block. So most short rays
    // are judged from the one block at the lowest corner of theirs. Counted
    // up to kOpenBlocksCap; 0 is the mark itself.
    static constexpr int kOpenBlocksCap = 8;
    void MarkBlock(int column, int row);
    // True when the walk of from -> to could meet no listed cell: a short ray
    // on the grid whose cells, one cell of rounding to spare on every side,
    // lie in open floor by the blocks' count or have no bit set.
    bool WalksOnlyEmptyCells(const vect2f& from, const vect2f& to) const;

    // Whether a cell has a list, one bit a cell in tiles of 8 x 8 cells: the
    // finest grid of a large map holds megabytes of list pointers, nearly
    // all null, and a moving entity's trace would wait on a cache miss for
    // each cell it crosses. These bits answer the empty cells from a few
    // words, which a short trace finds in one or two tiles.
    static constexpr int kTileShift = 3;
    bool IsListed(int column, int row) const
    {
        return (m_listedTiles[TileIndex(column >> kTileShift, row >> kTileShift)] >> TileBit(column, row)) & 1u;
    }
    size_t TileIndex(int tileColumn, int tileRow) const
    {
        return static_cast<size_t>(tileColumn) + static_cast<size_t>(tileRow) * static_cast<size_t>(m_tileColumns);
    }
    static int TileBit(int column, int row)
    {
        constexpr int mask = (1 << kTileShift) - 1;
        return (column & mask) | ((row & mask) << kTileShift);
    }
    void SetListed(int column, int row, bool listed);

    float m_cellSize = 0.0f;
    std::vector<std::unique_ptr<SegmentList>> m_cells;
    std::vector<uint64_t> m_listedTiles;
    int m_tileColumns = 0;
    UniformGridSize m_size;
    std::vector<unsigned char> m_openBlocks;
    int m_blockColumns = 0;
    int m_blockRows = 0;
};
