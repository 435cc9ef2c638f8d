#pragma once

#include "engine/Vect2f.h"

#include <vector>

class CSprite;

// One circle of a placement pass, the future decal.
struct DecalNode
{
    vect2f centre;
    float radius = 0.0f;
    int stamp = 0;      // the grid's last query that tested this node
    int generation = 0; // 0 for seeds, the parent's + 1 for grown nodes
    const CSprite* sprite = nullptr;
    // Seeds on an outline: the outline's normal; grown wall nodes: the vector
    // to the nearest wall point.
    vect2f wallVector;
    float wallDistance = 0.0f;
};

// Tells whether a circle overlaps a placed node, looking only at the cells
// the circle's square covers. The grid starts at (0, 0); anything below or
// beyond it falls into the border cells. Stamps keep a node that spans several
// cells from being tested twice in one query. Holds pointers it does not own.
class CDecalPlacementGrid
{
public:
    void Reset(float width, float height, float cell);
    void Insert(DecalNode* node);
    // Circles that merely touch do not overlap.
    bool Overlaps(const vect2f& centre, float radius);

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }

private:
    // Column or row of a coordinate, clamped to the grid.
    int CellIndex(float coordinate, int count) const;

    int m_columns = 0;
    int m_rows = 0;
    float m_cell = 1.0f;
    std::vector<std::vector<DecalNode*>> m_cells;
    int m_stamp = 0;
};
