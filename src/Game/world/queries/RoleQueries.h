#pragma once

#include "engine/Vect2f.h"

class CEntity;
class CRoleIndex;

// The places a unit or a rule looks for by role: capture points by owner or
// by how close they are to being lost, and the squad's friendly bunkers,
// beacons and respawn sources. Each answers the nearest by squared distance
// (the first of equals wins) and null when there is none. Main thread.

// +infinity without capture points.
float GetDistanceToNearestCapturePoint(const CRoleIndex& roles, const vect2f& position);
// The capture points (ICapturePoint) nearest to the position among the
// marines' (alive) or the aliens'.
CEntity* GetNearestMarinePoint(const CRoleIndex& roles, const vect2f& position);
CEntity* GetNearestAlienPoint(const CRoleIndex& roles, const vect2f& position);
// The marines' point closest to being lost (smallest capture progress), ties
// to the nearer one: where returning marines and dropped crates go.
CEntity* GetMarinePointByProgress(const CRoleIndex& roles, const vect2f& position);
// The nearest friendly respawn source that can serve now (a building only
// when complete).
CEntity* GetNearestRespawnSource(const CRoleIndex& roles, const vect2f& position);
// The nearest complete bunker of the player's team.
CEntity* FindNearestBunker(const CRoleIndex& roles, const vect2f& position);
// The nearest usable teleport beacon of the player's team; for a kind other
// than 0 (a weapon type) only one that can serve that kind now.
CEntity* FindNearestTeleBeacon(const CRoleIndex& roles, const vect2f& position, int kind);

// Kills every heal bot whose source is the entity.
void KillHealBotsOf(const CRoleIndex& roles, const CEntity* source);

// No marine grenade in flight (ER_GRENADE) threatens the position; an entry
// that is no grenade leaves the role.
bool GetIsSafeFromGrenades(CRoleIndex& roles, const vect2f& position);
