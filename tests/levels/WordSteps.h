#pragma once

#include "engine/Vect2f.h"

#include <string>
#include <vector>

class CEntity;
class CScriptedPlayer;

// Steps of a mission plan that plays from what the level shows a person:
// the places its arrows point at and the aliens in the view, never its ids
// or a route the words do not give.

// What a level's arrow may point a squad to: a point to stand on, or a
// marker of a place (a beacon, a site).
bool IsArrowGoal(const CEntity& entity);
// A point to take or hold.
bool IsCapturePoint(const CEntity& entity);
// A live hive the marines can shoot.
bool IsLiveHive(const CEntity& entity);

// The place of the first thing of those kept an arrow points at, the arrow
// followed to the screen's edge first when what it points at lies beyond
// the view; false when no arrow leads to one.
bool ArrowPlace(CScriptedPlayer& player, bool (*keep)(const CEntity&), vect2f& place);

// The live hive the view shows nearest the squad, or null.
CEntity* SeenHive(CScriptedPlayer& player);

// One turn of the squad's advance on a place: aliens close to it are fought
// first, then it walks a hop of the map's way there (the last hop ends on
// the place, so a point is stood on).
void Advance(CScriptedPlayer& player, const std::vector<CEntity*>& squad, const vect2f& goal);

// One turn of an attack on something that stands and breeds or shoots: the
// squad walks up to it a hop at a time and right-clicks it once it shows.
void AttackSeen(CScriptedPlayer& player, const std::vector<CEntity*>& squad, const CEntity* target);

// A building of the armoury placed as the lessons teach it: the place shown
// left of the build menus, BUILD, the entry's button ("Place:Turret"), then
// a click on the place. False when the menu offers no such entry.
bool PlaceFromArmoury(CScriptedPlayer& player, const std::string& button, const vect2f& at);

// The building of that kind ("Turret", "MineField") standing near the
// place, finished or going up, or null.
CEntity* BuildingNear(CScriptedPlayer& player, const vect2f& at, const std::string& kind);
