/*
 * Sorts triangles into uniform grid cells by bounding box, so that a point lookup tests just the
 * triangles listed in one cell. Init must come first: it sets the cell size and makes the cells.
 * Before that, or after Clear, AddTriangle does nothing and FindTriangle returns null. The cells
 * hold plain pointers, so the triangles must outlive their stay in the grid.
 */
#include "map/TriangleGrid.h"

#include <algorithm>
#include <cmath>

void CTriangleGrid::Init(float cellSize, float width, float height)
{
    Clear();
    m_cellSize = cellSize;
    m_size = UniformGridSize::Cover(cellSize, width, height);
    m_cells.resize(m_size.CellCount());
}

void CTriangleGrid::AddToCell(int column, int row, MapTriangle* triangle)
{
    m_cells[m_size.Index(column, row)].AddUnique(triangle);
}

void CTriangleGrid::AddTriangle(MapTriangle* triangle)
{
    if (m_cells.empty())
        return;
    float minX = triangle->corners[0].x, maxX = minX;
    float minY = triangle->corners[0].y, maxY = minY;
    for (const vect2f& c : triangle->corners)
    {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // With cells of 2, a triangle spanning x from 1 to 5 goes into columns 0 to 2. The box
    // decides, so a cell can list a triangle that misses it.
    const int c0 = static_cast<int>(minX / m_cellSize);
    const int c1 = static_cast<int>(maxX / m_cellSize);
    const int r0 = static_cast<int>(minY / m_cellSize);
    const int r1 = static_cast<int>(maxY / m_cellSize);
    for (int column = c0; column <= c1; ++column)
    {
        for (int row = r0; row <= r1; ++row)
        {
            if (column >= 0 && column < m_size.columns && row >= 0 && row < m_size.rows)
                AddToCell(column, row, triangle);
        }
    }
}

MapTriangle* CTriangleGrid::FindTriangle(const vect2f& p) const
{
    // Written so that NaN fails every test.
    if (!(p.x >= 0.0f && p.x < m_size.columns * m_cellSize && p.y >= 0.0f && p.y < m_size.rows * m_cellSize))
        return nullptr;
    const int column = static_cast<int>(p.x / m_cellSize);
    const int row = static_cast<int>(p.y / m_cellSize);
    // The division can round a point just inside the far edge up to the column or row count, which
    // would index past the cells.
    if (column >= m_size.columns || row >= m_size.rows)
        return nullptr;
    for (MapTriangle* triangle : GetCell(column, row).GetTriangles())
    {
        if (triangle->Contains(p))
            return triangle;
    }
    return nullptr;
}

void CTriangleGrid::Clear()
{
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_cellSize = 0.0f;
    m_size = UniformGridSize();
}
