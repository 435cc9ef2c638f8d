#pragma once

class CEntity;

// A heal bot as the world kills the bots of a source (KillHealBotsOf, RoleQueries.h).
// The human side's CHealBot implements it beside CEntity and registers itself
// with the world's role index as ER_HEAL_BOT.
class IHealBot
{
public:
    virtual ~IHealBot() = default;
    // The entity it serves (a medic, a bunker, a pod, a hive ...), or null.
    virtual CEntity* GetSource() const = 0;
};
