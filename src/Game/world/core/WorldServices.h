#pragma once

#include <memory>
#include <tuple>

class IAttackDirector;
class ICampaignBuffs;
class IDialogueManager;
class IEffectSpawner;
class IHumanForces;
class IMarineUpgradeManager;
class IMissionEnd;
class IEventReporter;
class IMissionRules;
class IMutationManager;
class IObjectiveManager;
class IStatManager;
class ITriggerManager;

// The per-level services: the classes of higher folders (and the event
// reporter) that the world and its entities reach, at most one of each
// interface, like the context of an entity registry that holds a game's
// singletons. The world owns this object and fills it before it builds its
// level, because the level needs some of them while it is built (the human
// side places the squad at the marine spawn, the upgrade manager reads
// "LockAllUnsetUpgrades" and "UnlockUpgrade:"): first with what the level's
// service makers give (app/ registers them at start-up, one maker function
// per subsystem folder), then with what a test's set-up hands in.
//
// A service nobody made is missing: Find gives null and each caller skips its
// part (logging where the world's code says so), so a level runs with any of
// them absent. Services never change after the world's construction.
//
// Looking a service up costs one load: each interface has its own slot,
// chosen at compile time.
class CWorldServices
{
public:
    CWorldServices();
    ~CWorldServices();
    CWorldServices(const CWorldServices&) = delete;
    CWorldServices& operator=(const CWorldServices&) = delete;

    // The service of interface T, or null.
    template <class T> T* Find() const { return std::get<Slot<T>>(m_slots).service; }

    // The world owns the service from now on; an earlier one of T goes.
    template <class T, class Made> Made& Emplace(std::unique_ptr<Made> service)
    {
        Slot<T>& slot = std::get<Slot<T>>(m_slots);
        Made& made = *service;
        slot.owned = std::move(service);
        slot.service = slot.owned.get();
        return made;
    }
    // A service owned elsewhere (a test's fake), which must outlive the
    // world; null leaves T missing.
    template <class T> void Attach(T* service)
    {
        Slot<T>& slot = std::get<Slot<T>>(m_slots);
        slot.owned.reset();
        slot.service = service;
    }

private:
    template <class T> struct Slot
    {
        std::unique_ptr<T> owned;
        T* service = nullptr;
    };

    // The destructor empties them from the last slot to the first.
    std::tuple<Slot<IEventReporter>, Slot<IEffectSpawner>, Slot<IStatManager>, Slot<IMutationManager>,
               Slot<IMarineUpgradeManager>, Slot<IHumanForces>, Slot<IObjectiveManager>,
               Slot<ITriggerManager>, Slot<IDialogueManager>, Slot<IMissionRules>, Slot<ICampaignBuffs>,
               Slot<IAttackDirector>, Slot<IMissionEnd>>
        m_slots;
};
