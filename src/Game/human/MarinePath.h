#pragma once

#include "engine/ClampedCounter.h"
#include "engine/Vect2f.h"

#include <vector>

class CHuman;
class CPath;

// The way a marine walks, owned by the marine (CHuman::GetPath): the path
// the vector map planned (goal first, start last), the waypoint it heads for,
// and how it gets along without sticking: shortcuts past waypoints in plain
// sight, a fresh plan when a second of walking got it nowhere, a way around
// whatever stands in its way, and the push that parts marines standing on
// each other.
//
// Main thread, except FindPushApart, which the owner's ThreadedUpdate calls
// on a worker and which writes only this part's push and blocker.
class CMarinePath
{
public:
    // What a step along the path asks of the marine.
    enum Step
    {
        STEP_STOPPED, // not walking a path
        STEP_WALK,    // walk in the given direction
        STEP_HOLD,    // nothing this step (a waypoint passed, or a fresh plan)
        STEP_ARRIVED, // the last waypoint is reached: stand still
    };

    explicit CMarinePath(CHuman* owner) : m_owner(owner) {}
    CMarinePath(const CMarinePath&) = delete;
    CMarinePath& operator=(const CMarinePath&) = delete;

    // Stands at the point with nowhere to go (where the marine is placed).
    void StandAt(const vect2f& point)
    {
        m_destination = point;
        m_waypoint = point;
    }
    // Asks the vector map for a way there wide enough for a marine.
    void Plan(const vect2f& point);
    void Set(const CPath& path);
    // Drops the path: the marine stands where it is.
    void Clear();
    // One step along the path; with STEP_WALK, walk is the way to the
    // waypoint.
    Step Advance(int dt, vect2f& walk);
    // Turns the direction aside around a blocker close ahead, on one side
    // kept until the blocker is forgotten. False when the blocker stands on
    // the goal of the last leg: the marine has come as close as it gets and
    // the path ends here.
    bool SteerAroundBlocker(vect2f& direction);
    // The blocker is forgotten once its memory runs out.
    void CountDownBlocker(int dt);

    // On a worker: the push apart from what overlaps the marine, and what
    // stands in the way of it.
    void FindPushApart(int workerIndex);
    const vect2f& GetSeparation() const { return m_separation; }

    bool GetIsMoving() const { return m_moving; }
    bool GetIsEmpty() const { return m_path.empty(); }
    // The path's goal; only with a path.
    const vect2f& GetGoal() const { return m_path.front(); }
    const vect2f& GetWaypoint() const { return m_waypoint; }
    float GetLength() const { return m_pathLength; }
    // Where the present order goes; the goal of a path, or a point that
    // could not be reached.
    const vect2f& GetDestination() const { return m_destination; }
    void SetDestination(const vect2f& point) { m_destination = point; }
    // The points still ahead, goal first (for the route the world draws).
    void GetPointsAhead(std::vector<vect2f>& points) const;

private:
    // True when a second of walking left the marine where it was and its
    // path was planned afresh instead of a step.
    bool KeepsWalkingInPlace(int dt);

    CHuman* m_owner;            // owns this part
    std::vector<vect2f> m_path; // goal first, start last
    vect2f m_waypoint;
    int m_waypointIndex = 0;
    float m_pathLength = 0.0f;
    bool m_moving = false;
    vect2f m_destination;
    CClampedCounter m_pathCheckTimer{500, 500};
    // Where the marine stood when its current stretch of walking began, and
    // for how long it has walked without leaving it: a marine pressed into
    // a wall corner by a skipped waypoint plans its way afresh.
    vect2f m_stuckFrom;
    int m_stuckMs = 0;
    // The push apart (written by the owner's own ThreadedUpdate only), what
    // the push found standing in the way and the side to pass it on: 2 not
    // chosen yet, 1 clockwise, 0 counter-clockwise.
    vect2f m_separation;
    int m_blocker = 0;
    CClampedCounter m_blockerTimer{500, 0};
    int m_avoidSide = 2;
};
