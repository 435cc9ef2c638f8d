#pragma once

#include "engine/Vect2f.h"
#include "world/arranger/ArrangerTypes.h"

#include <vector>

// The spatial index of the arranger's candidate locations: square cells, each
// listing the locations whose bounding square touches it. It never owns them.
// A query stamps what it visits, so a location in several cells is handled
// once per query.
class LocationGrid
{
public:
    // columns = ceil(width / cellSize), rows = ceil(height / cellSize); a huge
    // map gets wider cells rather than an index too large to hold (what a
    // query finds does not depend on the cell size).
    void Init(float width, float height, float cellSize);
    void Insert(ArrangerLocation* location);
    // Empties the cells (they stay) and starts the stamps over.
    void Clear();
    // Some location's circle overlaps the circle (strictly).
    bool AnyOverlap(const vect2f& centre, float radius);
    // Blocks every location whose centre lies strictly inside the circle.
    void MarkBlocked(const vect2f& centre, float radius);
    // Hands each location in the cells of the square centre +- radius to the
    // visitor once; stops when the visitor returns false.
    template <class Visitor> void VisitWithin(const vect2f& centre, float radius, Visitor&& visitor)
    {
        int c0, c1, r0, r1;
        if (!CellRange(centre, radius, c0, c1, r0, r1))
            return;
        const int stamp = m_stampCounter++;
        for (int c = c0; c <= c1; ++c)
        {
            for (int r = r0; r <= r1; ++r)
            {
                for (ArrangerLocation* location : m_cells[c + r * m_columns])
                {
                    if (location->stamp >= stamp)
                        continue;
                    location->stamp = stamp;
                    if (!visitor(*location))
                        return;
                }
            }
        }
    }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    float GetCellSize() const { return m_cellSize; }

private:
    // False when the grid has no cells.
    bool CellRange(const vect2f& centre, float radius, int& c0, int& c1, int& r0, int& r1) const;
    int ClampColumn(float x) const;
    int ClampRow(float y) const;

    int m_columns = 0;
    int m_rows = 0;
    float m_cellSize = 4.0f;
    int m_stampCounter = 1;
    std::vector<std::vector<ArrangerLocation*>> m_cells;
};
