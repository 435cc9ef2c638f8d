#pragma once

#include "engine/Vect2f.h"
#include "world/core/WorkerPool.h"

#include <atomic>
#include <cstddef>
#include <vector>

class CEntity;
class CSpatialGrid;
class CVectorMap;
class IPositionTrace;

// The step's move pass: every living entity of the world's main list moves
// by its velocity plus its push, clamped to the map when it lives in the
// grid, and against the walls when it collides with them. A move into a wall
// bounces the velocity off it, tells the entity once (OnWallCollision) and
// tries once more; a move longer than the entity is wide is traced instead
// and halves the velocity. Then the entity goes back into the spatial grid,
// into the desync trace when one is recorded, and its push fades.
//
// The wall tests are the pass's cost and read nothing but the entity and the
// map, so the attempts are worked out for all entities on the worker threads
// first. An entity that hits no wall has nothing more to it: its move is
// made there and then. The main thread then goes down the list in order,
// notes the moved in the grid and moves the rest, taking each entity's
// worked-out attempt only while the entity still has the position,
// velocity, radius and flags it was worked out from; a wall collision's
// handler that changed any of them gets a fresh attempt.
//
// A handler that keeps to its own entity (GetKeepsWallCollisionToItself)
// cannot tell whether the others moved before it or after, but one that
// reaches others could. So from the first entity whose handler reaches
// others (or from the start while the desync trace records), the early
// moves are taken back and made in the list's order. Either way the outcome
// is the list-order move, bit for bit, on any thread count.
//
// Owned by the world; reads its main list, which must outlive it.
class CEntityMover
{
public:
    CEntityMover(const std::vector<CEntity*>& entities, CWorkerPool& workers);

    // Moves, refills the grid (emptied first, filled on the workers at the
    // end) and traces. Main thread.
    void MoveAll(int dt, const CVectorMap& map, CSpatialGrid& grid, IPositionTrace& trace);

private:
    // One entity's attempts, worked out from its state at planning time.
    struct Plan
    {
        bool valid = false;
        // Its first attempt hit a wall and its handler reaches others.
        bool reachesOthers = false;
        vect2f pushBefore;
        vect2f start;
        vect2f velocity;
        float radius = 0.0f;
        int flags = 0;
        bool blocked[2] = {false, false};
        vect2f next[2];
        vect2f velocityAfter[2];
    };
    // The map and step the attempts of one pass are worked out on.
    struct Frame
    {
        const CVectorMap* map;
        vect2f mapSize;
        float dt; // the step in milliseconds
    };

    void PlanAll(const Frame& frame);
    // The entity's move when its plan hits no wall, made on any thread: a
    // new position and a faded push, nothing else.
    static void MoveFreely(CEntity& entity, Plan& plan, const Frame& frame);
    // What became of an entity's plan on the worker threads.
    enum EarlyMove : unsigned char
    {
        kNotMoved = 0,
        // Moved there: no wall in the way.
        kMoved = 1,
        // Moved, and to be entered in the grid.
        kMovedInGrid = 3,
    };
    // Takes back the moves made early from the first entity on whose moves
    // must keep the list's order: after it, an entity moved early is one
    // the main thread only enters in the grid.
    void KeepOrderFrom(bool tracing);
    static void FadePush(CEntity& entity, const Frame& frame);
    // trace is null when no desync trace ran at the start of the pass.
    void Move(CEntity* entity, const Plan* plan, const Frame& frame, CSpatialGrid& grid,
              IPositionTrace* trace);
    // One attempt from pos with velocity v (bounced or halved when blocked);
    // true when a wall blocks it.
    static bool Attempt(const Frame& frame, const CEntity& entity, const vect2f& pos, vect2f& v,
                        vect2f& next);
    // The plan still describes the entity standing at pos.
    static bool Holds(const Plan& plan, const CEntity& entity, const vect2f& pos);

    const std::vector<CEntity*>& m_entities;
    CWorkerPool& m_workers;
    std::vector<Plan> m_plans;
    // One EarlyMove an entity, apart from the plans: the main thread's walk
    // down the list reads nothing else of an entity moved early, and whole
    // plans, written on the workers, took it a line each.
    std::vector<unsigned char> m_early;
    // The entities the main thread moves itself, in order.
    CFetchAlong m_lateFetch;
    // The first entity whose plan hits a wall with a handler that reaches
    // others (the list's length for none), found while planning.
    std::atomic<size_t> m_firstReaching{0};
};
