#include "map/SegmentGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kFloatEpsilon = 1.1920929e-7f;

bool IsFinite(const vect2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Clips the parameter range [t0, t1] of p + d * t to lo <= coordinate <= hi on
// one axis; false when nothing is left.
bool ClipAxis(double p, double d, double lo, double hi, double& t0, double& t1)
{
    if (d == 0.0)
        return p >= lo && p <= hi;
    double a = (lo - p) / d;
    double b = (hi - p) / d;
    if (a > b)
        std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}
} // namespace

// --- SegmentList -------------------------------------------------------------

const Segment* SegmentList::Raycast(const vect2f& from, const vect2f& to, float& param, vect2f& hit) const
{
    const Segment* best = nullptr;
    param = -1.0f;
    for (const Segment* segment : m_segments.Items())
    {
        vect2f point;
        const float t = segment->IntersectParam(from, to, point);
        if (t < 0.0f)
            continue;
        if (!best || t <= param)
        {
            best = segment;
            param = t;
            hit = point;
        }
    }
    return best;
}

float SegmentList::GetNearestPoint(const vect2f& p, vect2f& nearest) const
{
    float best = std::numeric_limits<float>::infinity();
    for (const Segment* segment : m_segments.Items())
    {
        vect2f point;
        const float d = segment->ClosestPoint(p, point);
        if (d < best)
        {
            best = d;
            nearest = point;
        }
    }
    return best;
}

float SegmentList::GetMinDistance(const vect2f& p, float cap) const
{
    float best = cap;
    for (const Segment* segment : m_segments.Items())
        best = std::min(best, segment->DistanceToPoint(p));
    return best;
}

const Segment* SegmentList::FindCircleContact(const vect2f& centre, float radius, vect2f& normal) const
{
    for (const Segment* segment : m_segments.Items())
    {
        if (segment->CollideCircleNormal(centre, radius, normal))
            return segment;
    }
    return nullptr;
}

const Segment* SegmentList::FindByStart(const vect2f& p) const
{
    for (const Segment* segment : m_segments.Items())
    {
        if (segment->GetStart() == p)
            return segment;
    }
    return nullptr;
}

const Segment* SegmentList::FindByEnd(const vect2f& p) const
{
    for (const Segment* segment : m_segments.Items())
    {
        if (segment->GetEnd() == p)
            return segment;
    }
    return nullptr;
}

void SegmentList::CollectSpanningY(float y, std::vector<const Segment*>& out) const
{
    for (const Segment* segment : m_segments.Items())
    {
        if (segment->SpansY(y))
            out.push_back(segment);
    }
}

// --- CSegmentGrid ------------------------------------------------------------

void CSegmentGrid::Init(float cellSize, float width, float height)
{
    Clear();
    m_cellSize = cellSize;
    m_size = UniformGridSize::Cover(cellSize, width, height);
    m_cells.resize(m_size.CellCount());
    constexpr int tileCells = 1 << kTileShift;
    m_tileColumns = (m_size.columns + tileCells - 1) / tileCells;
    const int tileRows = (m_size.rows + tileCells - 1) / tileCells;
    m_listedTiles.assign(static_cast<size_t>(m_tileColumns) * static_cast<size_t>(tileRows), 0u);
    m_blockColumns = (m_size.columns + kBlockCells - 1) / kBlockCells;
    m_blockRows = (m_size.rows + kBlockCells - 1) / kBlockCells;
    const size_t blocks = static_cast<size_t>(m_blockColumns) * static_cast<size_t>(m_blockRows);
    m_openBlocks.assign(blocks, static_cast<unsigned char>(kOpenBlocksCap));
}

void CSegmentGrid::Clear()
{
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_listedTiles.clear();
    m_listedTiles.shrink_to_fit();
    m_tileColumns = 0;
    m_cellSize = 0.0f;
    m_size = UniformGridSize();
    m_openBlocks.clear();
    m_openBlocks.shrink_to_fit();
    m_blockColumns = 0;
    m_blockRows = 0;
}

void CSegmentGrid::MarkBlock(int column, int row)
{
    const int blockColumn = column / kBlockCells;
    const int blockRow = row / kBlockCells;
    // Marked already: the open floor around it ended here before.
    if (m_openBlocks[static_cast<size_t>(blockColumn) + static_cast<size_t>(blockRow) * m_blockColumns] == 0)
        return;
    // The open floor from every block below and left of it ends here now.
    const int reach = kOpenBlocksCap - 1;
    for (int r = std::max(blockRow - reach, 0); r <= blockRow; ++r)
        for (int c = std::max(blockColumn - reach, 0); c <= blockColumn; ++c)
        {
            const int away = std::max(blockColumn - c, blockRow - r);
            unsigned char& open =
                m_openBlocks[static_cast<size_t>(c) + static_cast<size_t>(r) * m_blockColumns];
            open = std::min(open, static_cast<unsigned char>(away));
        }
}

void CSegmentGrid::SetCell(int column, int row, std::unique_ptr<SegmentList> list)
{
    // A block stays marked when its lists go: the mark only ever lets a ray
    // walk where it could have skipped.
    if (list)
        MarkBlock(column, row);
    SetListed(column, row, list != nullptr);
    m_cells[m_size.Index(column, row)] = std::move(list);
}

void CSegmentGrid::SetListed(int column, int row, bool listed)
{
    uint64_t& tile = m_listedTiles[TileIndex(column >> kTileShift, row >> kTileShift)];
    const uint64_t bit = uint64_t{1} << TileBit(column, row);
    tile = listed ? tile | bit : tile & ~bit;
}

void CSegmentGrid::AddToCell(int column, int row, const Segment* segment)
{
    std::unique_ptr<SegmentList>& cell = m_cells[m_size.Index(column, row)];
    if (!cell)
    {
        cell = std::make_unique<SegmentList>();
        MarkBlock(column, row);
        SetListed(column, row, true);
    }
    cell->AddUnique(segment);
}

bool CSegmentGrid::WalksOnlyEmptyCells(const vect2f& from, const vect2f& to) const
{
    // Rays this long or longer walk as usual: over many cells the walk's
    // running sums could stray further than the spare cell.
    constexpr float kShortRayCells = 16.0f;
    if (m_cells.empty())
        return false;
    const float s = m_cellSize;
    // Only rays within a cell of the grid are judged here, from the very
    // cell coordinates the walk starts with. The bounds fail NaN and
    // infinite ends too, which the walk never starts on.
    const float maxX = m_size.columns * s + s;
    const float maxY = m_size.rows * s + s;
    const auto onGrid = [&](const vect2f& p) { return p.x >= -s && p.y >= -s && p.x <= maxX && p.y <= maxY; };
    if (!onGrid(from) || !onGrid(to))
        return false;
    const vect2f u0 = from / s;
    const vect2f u1 = to / s;
    if (!(std::fabs(u1.x - u0.x) < kShortRayCells && std::fabs(u1.y - u0.y) < kShortRayCells))
        return false;
    // The walk starts in the truncated cell and ends near the floored one.
    // On the grid plus a cell every coordinate lies well inside an int, so
    // the casts truncate exactly and the floor is one below where they differ.
    const auto floorOf = [](float u)
    {
        const int t = static_cast<int>(u);
        return static_cast<float>(t) > u ? t - 1 : t;
    };
    const int startColumn = static_cast<int>(u0.x);
    const int startRow = static_cast<int>(u0.y);
    const int endColumn = floorOf(u1.x);
    const int endRow = floorOf(u1.y);
    const int firstColumn = std::max(std::min(startColumn, endColumn) - 1, 0);
    const int lastColumn = std::min(std::max(startColumn, endColumn) + 1, m_size.columns - 1);
    const int firstRow = std::max(std::min(startRow, endRow) - 1, 0);
    const int lastRow = std::min(std::max(startRow, endRow) + 1, m_size.rows - 1);
    // No cell of the ray's on the grid: the walk visits none.
    if (firstColumn > lastColumn || firstRow > lastRow)
        return true;
    // Every block of the ray's lies in the square of its span from its lowest
    // corner: open floor all round answers from one byte.
    const int firstBlockColumn = firstColumn / kBlockCells;
    const int firstBlockRow = firstRow / kBlockCells;
    const int span = std::max(lastColumn / kBlockCells - firstBlockColumn, lastRow / kBlockCells - firstBlockRow);
    if (m_openBlocks[static_cast<size_t>(firstBlockColumn) +
                     static_cast<size_t>(firstBlockRow) * static_cast<size_t>(m_blockColumns)] > span)
        return true;
    // Near walls, the cells' own bits: a tile at a time, the ray's columns
    // and rows of it masked.
    constexpr int tileMask = (1 << kTileShift) - 1;
    for (int tileRow = firstRow >> kTileShift; tileRow <= lastRow >> kTileShift; ++tileRow)
    {
        const int rowFrom = std::max(firstRow, tileRow << kTileShift) & tileMask;
        const int rowTo = std::min(lastRow, (tileRow << kTileShift) | tileMask) & tileMask;
        // Byte k of a tile holds its row k.
        const uint64_t rows = (~uint64_t{0} >> (8 * (7 - (rowTo - rowFrom)))) << (8 * rowFrom);
        for (int tileColumn = firstColumn >> kTileShift; tileColumn <= lastColumn >> kTileShift; ++tileColumn)
        {
            const int columnFrom = std::max(firstColumn, tileColumn << kTileShift) & tileMask;
            const int columnTo = std::min(lastColumn, (tileColumn << kTileShift) | tileMask) & tileMask;
            const uint64_t columns = ((uint64_t{2} << columnTo) - (uint64_t{1} << columnFrom)) * 0x0101010101010101u;
            if (m_listedTiles[TileIndex(tileColumn, tileRow)] & columns & rows)
                return false;
        }
    }
    return true;
}

template <typename Visit>
void CSegmentGrid::WalkLine(const vect2f& from, const vect2f& to, float limit, Visit visit) const
{
    if (m_cells.empty() || !IsFinite(from) || !IsFinite(to))
        return;

    // A line the walk can follow goes cell by cell from its own two ends,
    // off the grid as well; only one it cannot follow is cut to the grid
    // plus one cell first (see kMaxWalkCells).
    const float s = m_cellSize;
    float t0 = 0.0f;
    float t1 = 1.0f;
    vect2f a = from;
    vect2f b = to;
    if (!IsWalkable(from, to))
    {
        // Measured from the end nearer the grid, in doubles: measured from
        // an end a billion cells away, a float parameter could not tell the
        // grid's two sides apart.
        const auto reach = [](const vect2f& p) { return std::max(std::fabs(p.x), std::fabs(p.y)); };
        const bool fromTo = reach(to) < reach(from);
        const vect2f& p = fromTo ? to : from;
        const vect2f& q = fromTo ? from : to;
        const double dx = static_cast<double>(q.x) - p.x;
        const double dy = static_cast<double>(q.y) - p.y;
        double s0 = 0.0;
        double s1 = 1.0;
        if (!ClipAxis(p.x, dx, -s, m_size.columns * static_cast<double>(s) + s, s0, s1) ||
            !ClipAxis(p.y, dy, -s, m_size.rows * static_cast<double>(s) + s, s0, s1))
            return;
        const vect2f c0(static_cast<float>(p.x + dx * s0), static_cast<float>(p.y + dy * s0));
        const vect2f c1(static_cast<float>(p.x + dx * s1), static_cast<float>(p.y + dy * s1));
        a = fromTo ? c1 : c0;
        b = fromTo ? c0 : c1;
        t0 = static_cast<float>(fromTo ? 1.0 - s1 : s0);
        t1 = static_cast<float>(fromTo ? 1.0 - s0 : s1);
    }

    const vect2f u0 = a / s;
    const vect2f u1 = b / s;
    const vect2f du = u1 - u0;
    int column = static_cast<int>(u0.x);
    int row = static_cast<int>(u0.y);
    const int stepX = u1.x > u0.x ? 1 : -1;
    const int stepY = u1.y > u0.y ? 1 : -1;
    float deltaX = stepX / du.x;
    float nextX = (column + (stepX + 1) / 2 - u0.x) / du.x;
    float deltaY = stepY / du.y;
    float nextY = (row + (stepY + 1) / 2 - u0.y) / du.y;
    if (std::fabs(du.x) < kFloatEpsilon)
    {
        nextX = 1.0f;
        deltaX = 0.0f;
    }
    if (std::fabs(du.y) < kFloatEpsilon)
    {
        nextY = 1.0f;
        deltaY = 0.0f;
    }

    // One step per column and row the line crosses; the bound only guards
    // against rounding.
    const double crossings = std::fabs(static_cast<double>(du.x)) + std::fabs(static_cast<double>(du.y));
    const int maxSteps = static_cast<int>(std::min(2.0 * crossings + 8.0, 2147483647.0));
    for (int steps = 0; steps < maxSteps; ++steps)
    {
        if (column >= 0 && column < m_size.columns && row >= 0 && row < m_size.rows)
            limit = visit(column, row);
        float w;
        if (nextX < nextY)
        {
            column += stepX;
            w = nextX;
            nextX += deltaX;
        }
        else
        {
            row += stepY;
            w = nextY;
            nextY += deltaY;
        }
        // Until a raycast hits, the limit is the end itself; past a hit the
        // cut line's parameter is read back on the whole line.
        if (!(w < 1.0f) || (limit < 1.0f && !(t0 + w * (t1 - t0) < limit)))
            break;
    }
}

bool CSegmentGrid::IsWalkable(const vect2f& from, const vect2f& to) const
{
    const vect2f u0 = from / m_cellSize;
    const vect2f u1 = to / m_cellSize;
    const auto within = [&](const vect2f& u, float margin)
    {
        return u.x >= -margin && u.y >= -margin && u.x <= m_size.columns + margin && u.y <= m_size.rows + margin;
    };
    if (within(u0, 1.0f) && within(u1, 1.0f))
        return true;
    return within(u0, kMaxWalkCells) && within(u1, kMaxWalkCells) && std::fabs(u1.x - u0.x) <= kMaxWalkCells &&
           std::fabs(u1.y - u0.y) <= kMaxWalkCells;
}

void CSegmentGrid::InsertAlongLine(const vect2f& from, const vect2f& to, const Segment* segment)
{
    WalkLine(from, to, 1.0f,
             [&](int column, int row)
             {
                 AddToCell(column, row, segment);
                 return 1.0f;
             });
}

void CSegmentGrid::InsertSegment(const Segment* segment)
{
    if (m_cells.empty())
        return;
    const float h = m_cellSize * 0.5f;
    const vect2f start = segment->GetStart();
    const vect2f end = segment->GetEnd();
    const vect2f offset = segment->GetNormal() * h;
    InsertAlongLine(start, end, segment);
    InsertAlongLine(start + offset, end + offset, segment);
    InsertAlongLine(start - offset, end - offset, segment);

    const int dx = std::fmod(start.x, m_cellSize) > h ? 1 : -1;
    const int dy = std::fmod(start.y, m_cellSize) > h ? 1 : -1;
    const int c = static_cast<int>(std::floor(start.x / m_cellSize));
    const int r = static_cast<int>(std::floor(start.y / m_cellSize));
    const int corners[3][2] = {{c + dx, r + dy}, {c, r + dy}, {c + dx, r}};
    for (const auto& cell : corners)
    {
        if (cell[0] >= 0 && cell[0] < m_size.columns && cell[1] >= 0 && cell[1] < m_size.rows)
            AddToCell(cell[0], cell[1], segment);
    }
}

const Segment* CSegmentGrid::Raycast(const vect2f& from, const vect2f& to, vect2f& hit) const
{
    if (WalksOnlyEmptyCells(from, to))
        return nullptr;
    const Segment* result = nullptr;
    float best = 1.0f;
    WalkLine(from, to, 1.0f,
             [&](int column, int row)
             {
                 const SegmentList* list = GetCell(column, row);
                 if (list)
                 {
                     float param;
                     vect2f point;
                     const Segment* segment = list->Raycast(from, to, param, point);
                     if (segment && param <= best)
                     {
                         result = segment;
                         best = param;
                         hit = point;
                     }
                 }
                 return best;
             });
    return result;
}

void CSegmentGrid::CollectCellsAlongLine(const vect2f& from, const vect2f& to,
                                         std::vector<const SegmentList*>& out) const
{
    WalkLine(from, to, 1.0f,
             [&](int column, int row)
             {
                 const SegmentList* list = GetCell(column, row);
                 if (list && !list->Empty())
                     out.push_back(list);
                 return 1.0f;
             });
}

bool CSegmentGrid::CellOf(const vect2f& p, int& column, int& row) const
{
    if (m_cells.empty())
        return false;
    const float cx = std::floor(p.x / m_cellSize);
    const float cy = std::floor(p.y / m_cellSize);
    // Compared as floats first: NaN and far-off points never reach the int cast.
    if (!(cx >= 0.0f && cx < m_size.columns && cy >= 0.0f && cy < m_size.rows))
        return false;
    column = static_cast<int>(cx);
    row = static_cast<int>(cy);
    return true;
}

const SegmentList* CSegmentGrid::CellAt(const vect2f& p) const
{
    int column, row;
    if (!CellOf(p, column, row))
        return nullptr;
    return GetCell(column, row);
}

vect2f CSegmentGrid::GetNearestPoint(const vect2f& p) const
{
    vect2f nearest = MakeInfinite();
    const SegmentList* list = CellAt(p);
    if (list)
        list->GetNearestPoint(p, nearest);
    return nearest;
}

float CSegmentGrid::GetDistance(const vect2f& p, float cap) const
{
    int column, row;
    if (!CellOf(p, column, row))
        return 0.0f;
    const SegmentList* list = GetCell(column, row);
    return list ? list->GetMinDistance(p, cap) : cap;
}

const Segment* CSegmentGrid::FindCircleContact(const vect2f& centre, float radius, vect2f& normal) const
{
    const SegmentList* list = CellAt(centre);
    return list ? list->FindCircleContact(centre, radius, normal) : nullptr;
}

const Segment* CSegmentGrid::FindSegmentStartingAt(const vect2f& p) const
{
    const SegmentList* list = CellAt(p);
    return list ? list->FindByStart(p) : nullptr;
}

const Segment* CSegmentGrid::FindSegmentEndingAt(const vect2f& p) const
{
    const SegmentList* list = CellAt(p);
    return list ? list->FindByEnd(p) : nullptr;
}

bool CSegmentGrid::IsInside(const vect2f& p) const
{
    if (m_cells.empty())
        return true;
    const float rowF = std::floor(p.y / m_cellSize);
    if (!(rowF >= 0.0f && rowF < m_size.rows))
        return true;
    const int row = static_cast<int>(rowF);
    const float columnF = std::floor(p.x / m_cellSize);
    if (!(columnF < m_size.columns))
        return true;
    const int startColumn = columnF < 0.0f ? 0 : static_cast<int>(columnF);

    // A wall listed in several cells of the row must count once.
    std::vector<const Segment*> spanning;
    for (int column = startColumn; column < m_size.columns; ++column)
    {
        if (const SegmentList* list = GetCell(column, row))
            list->CollectSpanningY(p.y, spanning);
    }
    std::sort(spanning.begin(), spanning.end());
    spanning.erase(std::unique(spanning.begin(), spanning.end()), spanning.end());

    int crossings = 0;
    for (const Segment* segment : spanning)
    {
        if (segment->PointAtY(p.y).x > p.x)
            ++crossings;
    }
    return crossings % 2 == 0;
}
