#pragma once

#include "engine/Vect2f.h"

#include <functional>
#include <string>
#include <vector>

class CCapturePoint;
class CEntity;
class CScriptedPlayer;

// A mission played as its words lead a person: what the squad goes for is
// what the level's arrows point at, read off the screen, never a place the
// level keeps to itself. Shared by the mission plans.

// Whether an arrow may stand for the thing: not a marine of the squad nor a
// common alien walking past the arrow's line (what a level marks stands
// still: a point, a hive, a tower, a bed, a marker on the ground).
bool IsArrowMark(const CScriptedPlayer& player, const CEntity& entity);

// What the arrows point at next: of the things they stand beside in the
// view (looked at from the marines), the one nearest the marines; else what
// an arrow at the screen's edge leads the view to. Null when no arrow shows.
CEntity* ArrowedTarget(CScriptedPlayer& player, const std::vector<CEntity*>& marines);

// What the arrows mark, learnt as a person learns it: a look along each
// arrow at the screen's edge (whenever more arrows show than before) finds
// the things they lead to, and the squad goes for the nearest of them,
// keeping to the one it set out for while it stands and stays marked. A
// thing that falls, an aliens' point the squad has taken and a thing seen in
// the view with no arrow beside it any more are forgotten.
class CArrowLead
{
public:
    CEntity* Target(CScriptedPlayer& player, const std::vector<CEntity*>& marines);

private:
    // The look along every arrow; the view ends on the marines again.
    void Survey(CScriptedPlayer& player, const vect2f& marines);
    void Learn(CScriptedPlayer& player);
    // The known things still to go for; the rest are forgotten.
    std::vector<CEntity*> Remaining(CScriptedPlayer& player, const vect2f& centre);

    struct Known
    {
        int key;
        // Looks in a row that saw the thing in the view with no arrow.
        int unmarked;
        // A point the aliens held when it was learnt: taken, it is done
        // (one the squad held then is a place to go to).
        bool aliens;
    };
    std::vector<Known> m_known;
    int m_arrows = 0;
    int m_key = 0;
};

// The capture point the thing stands for: the point itself, or the point
// whose hive it is (a person sees the hive on the point's ring); else null.
CCapturePoint* PointOf(const CScriptedPlayer& player, CEntity* thing);

// How the marines go for a thing: with an assault, which stops to fight
// what it meets, or walking, which keeps going past what shoots at them
// (towers a level says not to trade shots with) and attacks the thing itself
// with a right click once it shows.
enum class EApproach
{
    Assault,
    Walk,
};

// One turn of the marines going for what an arrow marks: a point's hive is
// shot down, then its ring stood on; an alien structure is attacked; a place
// (a marker, a mast) is walked onto. False when there is nothing left to do
// there (the point is held, the thing is gone): nothing was ordered.
bool GoFor(CScriptedPlayer& player, const std::vector<CEntity*>& marines, CEntity* target,
           EApproach approach = EApproach::Assault);

// Tests of a level's words done, for its objective checks: they judge the
// world as the level runner's watch does, by ids. Each keeps what it has seen
// of one run of the level and starts afresh with the next (a new player, or
// one whose steps count from the start again).

// The things of those ids have all fallen: each stood once (a level raises
// its towers a moment after the landing) and none stands now.
std::function<bool(CScriptedPlayer&)> AllFallen(std::vector<std::string> ids);

// The points of those ids have each been the squad's at some moment (the
// swarm may have taken one back since).
std::function<bool(CScriptedPlayer&)> EachHeldOnce(std::vector<std::string> ids);

// The point of that id is the squad's now.
bool HeldNow(const CScriptedPlayer& player, const std::string& id);
