#pragma once

#include <functional>

class CEntity;

// Hands visit each enemy the effect's circle touches now, in the grid's
// order: entities of the grid other than the effect, not on its side, that
// can be shot (flag 1), alive when their turn comes and within the sum of
// the radii. visit returns false to stop. Main thread (the grid's slot 0).
void VisitTouchedEnemies(CEntity& effect, const std::function<bool(CEntity&)>& visit);
