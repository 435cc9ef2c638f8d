#pragma once

#include "map/InsertionOrderSet.h"
#include "map/MapTriangle.h"
#include "map/UniformGrid.h"

#include <vector>

// The triangles whose bounding boxes touch one cell, each once, in the order
// they were added.
class TriangleList
{
public:
    bool AddUnique(MapTriangle* triangle) { return m_triangles.Add(triangle); }
    const std::vector<MapTriangle*>& GetTriangles() const { return m_triangles.Items(); }

private:
    CInsertionOrderSet<MapTriangle> m_triangles;
};

// Finds the navigation triangle under a point with one cell lookup and a
// short list walk. The triangles belong to the map.
class CTriangleGrid
{
public:
    void Init(float cellSize, float width, float height);
    void AddTriangle(MapTriangle* triangle);
    // First triangle of the point's cell that contains it; null off the grid
    // or where no floor triangle is (inside a wall block, outside the floor).
    MapTriangle* FindTriangle(const vect2f& p) const;
    void Clear();

    float GetCellSize() const { return m_cellSize; }
    int GetColumns() const { return m_size.columns; }
    int GetRows() const { return m_size.rows; }
    // No bounds check: the caller keeps the cell on the grid.
    const TriangleList& GetCell(int column, int row) const { return m_cells[m_size.Index(column, row)]; }
    void SetCell(int column, int row, const TriangleList& list) { m_cells[m_size.Index(column, row)] = list; }
    void AddToCell(int column, int row, MapTriangle* triangle);

private:
    float m_cellSize = 0.0f;
    std::vector<TriangleList> m_cells;
    UniformGridSize m_size;
};
