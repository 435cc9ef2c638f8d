#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class CScriptProcedure;
class CTriggerManager;
class IMissionHost;
class TiXmlElement;

enum TriggerStatus
{
    TS_ACTIVE = 0,
    TS_COMPLETED = 1,
    TS_INACTIVE = 2,
};

// "active", "inactive" or "completed" in any case; anything else is active.
TriggerStatus ParseTriggerStatus(const std::string& name);

// One named rule of a level's trigger file: procedures run when it becomes
// active, conditions that must all hold, and effects that run when they do.
// A trigger that does not loop completes after its effects ran once. Its
// named values carry entity names from a notification check to the
// procedures that act on a "binding". Owned by the trigger manager; main
// thread only.
class CTrigger
{
public:
    CTrigger(IMissionHost& world, CTriggerManager& manager);
    ~CTrigger();
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    // The "Trigger" element: "id", "active", "loop", then the first
    // "OnActivation", "Conditions" and "Effects" lists.
    void LoadFromXML(const TiXmlElement* element);
    // One evaluation: pending activation procedures, then (while active) the
    // conditions in order, stopping at the first that does not hold, then
    // the effects.
    void Update(int ms);
    // The effects in order, whatever the conditions say. A trigger whose
    // effects are running does not start them again from inside themselves
    // (a trigger that activates itself, or a ring of them): that would never
    // end.
    void RunEffects(int ms);

    const std::string& GetId() const { return m_id; }
    TriggerStatus GetStatus() const { return m_status; }
    bool IsActive() const { return m_status == TS_ACTIVE; }
    bool IsLooping() const { return m_loop; }
    bool GetIsActivationPending() const { return m_activationPending; }
    // Becoming active from another status makes the activation procedures
    // run at the next evaluation; any other status forgets them. True only
    // when this call left an activation due.
    bool SetStatus(TriggerStatus status);

    // Empty for a key never set.
    std::string GetValue(const std::string& key) const;
    void SetValue(const std::string& key, const std::string& value) { m_values[key] = value; }

    // The world the trigger's procedures act on.
    IMissionHost& GetWorld() const { return m_world; }
    CTriggerManager& GetManager() const { return m_manager; }

    std::size_t GetConditionCount() const { return m_conditions.size(); }
    std::size_t GetEffectCount() const { return m_effects.size(); }

private:
    using ProcList = std::vector<std::unique_ptr<CScriptProcedure>>;
    // A procedure of a type the factory does not know is dropped with one
    // log line, a condition as well as an effect.
    void LoadList(const TiXmlElement* list, ProcList& procs);

    IMissionHost& m_world;
    CTriggerManager& m_manager;
    std::string m_id;
    TriggerStatus m_status = TS_ACTIVE;
    bool m_loop = false;
    bool m_activationPending = true;
    bool m_runningEffects = false;
    ProcList m_onActivation;
    ProcList m_conditions;
    ProcList m_effects;
    std::map<std::string, std::string> m_values;
};
