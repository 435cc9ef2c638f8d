#pragma once

class CHumanForces;
class IEntityWorld;

// The level's services a marine asks about on its own behalf. A world may
// lack any of them (a test's, a headless one): an upgrade or a mutation is
// then off and the forces are null. The world itself must be set.
namespace MarineServices
{
bool IsUpgradeActive(IEntityWorld* world, int upgrade);
bool IsMutationActive(IEntityWorld* world, int mutation);
CHumanForces* HumanForcesOf(IEntityWorld* world);
} // namespace MarineServices
