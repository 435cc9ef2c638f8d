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

// The capture point the thing stands for: the point itself, or the point
// whose hive it is (a person sees the hive on the point's ring); else null.
CCapturePoint* PointOf(const CScriptedPlayer& player, CEntity* thing);

// One turn of the marines going for what an arrow marks: a point's hive is
// shot down, then its ring stood on; an alien structure is attacked; a place
// (a marker, a mast) is walked onto. False when there is nothing left to do
// there (the point is held, the thing is gone): nothing was ordered.
bool GoFor(CScriptedPlayer& player, const std::vector<CEntity*>& marines, CEntity* target);

// A watch's test that the things of those ids have all fallen: each stood
// once (a level raises its towers a moment after the landing) and none
// stands now.
std::function<bool(const CScriptedPlayer&)> AllFallen(std::vector<std::string> ids);
