#pragma once

class CEntity;
class IEffectSpawner;
class IEntityWorld;

// The level's services a building and its parts ask about. A building may
// stand outside a world (a placement preview, a test) and a world may lack
// any service: an upgrade or a mutation is then off, the effects are null and
// nothing is added.
namespace BuildingServices
{
bool IsUpgradeActive(const IEntityWorld* world, int upgrade);
bool IsMutationActive(const IEntityWorld* world, int mutation);
IEffectSpawner* Effects(const IEntityWorld* world);
// Adds a new entity a spawner made to the world; nothing for null.
void AddToWorld(IEntityWorld* world, CEntity* entity);
} // namespace BuildingServices
