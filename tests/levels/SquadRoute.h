#pragma once

#include "engine/Vect2f.h"

#include <string>
#include <vector>

class CEntity;
class CScriptedPlayer;

// A way across a drawn map as a player reads it off the screen: turns
// along the walls the straight line would run into, given in the drawing's
// own units and placed through one entity the map shows (the squad's first
// point), so that the route follows the drawing wherever the world puts it.
class CSquadRoute
{
public:
    // anchorId names the entity drawn at anchorInDrawing; arrive is how close
    // the squad's centre must come to a turn before it heads for the next.
    CSquadRoute(std::string anchorId, const vect2f& anchorInDrawing, std::vector<vect2f> turns,
                float arrive = 20.0f);

    // A place of the drawing in the world, or the drawing's own place while
    // the anchor is not in the world yet.
    vect2f InWorld(CScriptedPlayer& player, const vect2f& drawing) const;
    bool Done() const { return m_next >= m_turns.size(); }
    // One turn of the walk: aliens close to the marines are fought first,
    // otherwise the marines head for the current turn. False once the last
    // turn is reached (nothing was ordered then).
    bool Walk(CScriptedPlayer& player, const std::vector<CEntity*>& marines);

private:
    std::string m_anchorId;
    vect2f m_anchorInDrawing;
    std::vector<vect2f> m_turns;
    float m_arrive;
    size_t m_next = 0;
};

// How far from the marines an alien is fought before walking on: about a
// rifle's reach, so the squad does not walk past what is shooting it.
constexpr float kFightReach = 45.0f;

// With KRELVANE_PLAN_TRACE set, one line per turn: the time, the squad's
// size, health and place, to see by how much a plan wins.
void TraceTurn(CScriptedPlayer& player);

// The goal, or the place a hop of the map's way towards it from the place:
// as far as one click sends the marines.
vect2f HopTowards(CScriptedPlayer& player, const vect2f& from, const vect2f& goal);

// One turn of a fight near the marines, when there is one: a hive, or
// another alien a click can single out, within reach is attacked (the
// marines shoot the common aliens unasked). False when nothing is near.
bool Skirmish(CScriptedPlayer& player, const std::vector<CEntity*>& marines);

// One turn of the assault on the nearest point the marines do not hold: an
// alien close to them is fought first, then the point's hive is shot down,
// then the marines stand on the point. False when no such point is left.
bool TakeNearestPoint(CScriptedPlayer& player, const std::vector<CEntity*>& marines);
