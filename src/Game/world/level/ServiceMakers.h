#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class CGameWorld;
class CWorldServices;

// The makers of the per-level services: each subsystem folder above the world
// registers one that puts its services (the human side, the upgrade and
// mutation managers, statistics, effects ...) into a new world's
// CWorldServices. The world runs them, in registration order, before it
// builds its level: its own parts exist then (bus, map, level parameters, the
// launch parameters), its level does not yet. app/ registers every folder's
// makers at start-up (RegisterGameClasses and its siblings).
//
// A maker is handed the concrete level, which the services are built on, so
// the registry stands beside the level rather than with the entity factory
// below it.
//
// Registration happens at start-up on the main thread; the world runs the
// makers while it is built. No lock.
class CServiceMakers
{
public:
    using Maker = std::function<void(CGameWorld&, CWorldServices&)>;

    // The one every world uses.
    static CServiceMakers& GetInstance();

    // An empty maker is ignored.
    void Register(Maker maker);
    void Make(CGameWorld& world, CWorldServices& services) const;

    // Tests that register makers on the process's registry take out only
    // their own afterwards (the game's makers registered before them stay):
    // note the count before, drop what came after it.
    std::size_t GetCount() const { return m_makers.size(); }
    void DropAfter(std::size_t count)
    {
        if (count < m_makers.size())
            m_makers.resize(count);
    }

private:
    std::vector<Maker> m_makers;
};
