#pragma once

#include <cmath>
#include <cstddef>

// The most cells one grid over the map may have: a level of the largest size
// would otherwise need hundreds of millions of fine cells. A grid whose cells
// would be more gets wider cells instead (CellSizeWithin).
constexpr size_t kMaxUniformGridCells = size_t(1) << 22;

// Sizing and cell indexing shared by the map's uniform grids, so that every
// grid over the same map agrees on which cell a point falls in.
struct UniformGridSize
{
    int columns = 0;
    int rows = 0;

    // Enough cells to cover (0, 0) .. (width, height); none when any size is
    // not positive, or when a side would need more cells than an int counts
    // (written so that NaN and infinity give none as well).
    static UniformGridSize Cover(float cellSize, float width, float height)
    {
        UniformGridSize size;
        if (!(cellSize > 0.0f) || !(width > 0.0f) || !(height > 0.0f) || !(width / cellSize < 1e9f) ||
            !(height / cellSize < 1e9f))
            return size;
        size.columns = static_cast<int>(std::ceil(width / cellSize));
        size.rows = static_cast<int>(std::ceil(height / cellSize));
        return size;
    }

    // `cellSize`, doubled as often as needed for a grid over width by height
    // to have at most kMaxUniformGridCells cells.
    static float CellSizeWithin(float cellSize, float width, float height)
    {
        while (Cover(cellSize, width, height).CellCount() > kMaxUniformGridCells)
            cellSize *= 2.0f;
        return cellSize;
    }

    size_t CellCount() const { return static_cast<size_t>(columns) * static_cast<size_t>(rows); }
    // Row-major; no bounds check.
    int Index(int column, int row) const { return column + row * columns; }
};
