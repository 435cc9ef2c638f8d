#pragma once

#include "engine/Vect2f.h"
#include "mission/ScriptProcedure.h"
#include "mission/Trigger.h"
#include "world/contracts/StatManager.h"
#include "world/core/NotificationSubscriber.h"

#include <limits>

#include <memory>
#include <string>
#include <vector>

class CEntity;

// The procedure types of trigger files, by what they touch. Each class's
// static GetTypeName is the "type" that names it (exact case). Definitions:
// ScriptProceduresControl.cpp, ScriptProceduresMessages.cpp,
// ScriptProceduresEntities.cpp and ScriptProceduresFigures.cpp.

// --- steering triggers ------------------------------------------------------------------

// Always holds.
class CSProcAlways : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "Always"; }
    std::string Execute(int ms) override;
};

// Holds when one of its "Proc" children holds; the children after it are
// not run in that evaluation. No children: never holds.
class CSProcOr : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "Or"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::vector<std::unique_ptr<CScriptProcedure>> m_children;
};

// Sets another trigger's status ("id", "status"); with "activate" an active
// target's effects run at once, its conditions unasked.
class CSProcChangeTriggerStatus : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "ChangeTriggerStatus"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_id;
    TriggerStatus m_status = TS_ACTIVE;
    bool m_activate = false;
};

// --- objectives, messages and the HUD -------------------------------------------------------

class CSProcAddObjective : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "AddObjective"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;
    // The resolution the objective gets: 1 without a tracker or without a
    // resolution; one at or below 0 (or not a number) would divide the
    // tracker's figures by nothing, so it reads as 1 too.
    float GetResolution() const;

private:
    std::string m_id;
    std::string m_text;
    std::string m_tracker;
    std::string m_resolution;
    int m_status = 0;
    // Read, but nothing shows an objective differently for it.
    bool m_display = true;
};

class CSProcChangeObjective : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "ChangeObjectiveStatus"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_id;
    int m_status = 0;
    bool m_display = true;
};

class CSProcCreateAnnouncement : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "CreateAnnouncement"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_text;
};

// Every "text" element joined by line feeds into one dialogue text;
// "interrupt" clears the text on screen first.
class CSProcSpeech : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "Speech"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;
    const std::vector<std::string>& GetTexts() const { return m_texts; }

private:
    std::string m_name;
    std::string m_icon;
    std::vector<std::string> m_texts;
    bool m_interrupt = false;
};

// Hides the HUD elements of every "id" ("visible" "true" shows them).
class CSProcSetUIVisibility : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "SetUIVisibility"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    bool m_visible = false;
    std::vector<std::string> m_ids;
};

// The wobbling highlight frame over a HUD element ("eleid") or one part of
// it ("subid").
class CSProcHilightUI : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "HilightUI"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_eleId;
    std::string m_subId;
    bool m_visible = false;
};

// An edge pointer of a kind ("type", PNT_ names) at a named entity.
class CSProcCreateTrainingArrow : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "CreateTrainingArrow"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_id;
    std::string m_binding;
    std::string m_pointerType = "PNT_TRAINING";
};

// The edge pointer of that kind at the named entity taken away.
class CSProcRemoveTrainingArrow : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "RemoveTrainingArrow"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_id;
    std::string m_binding;
    std::string m_pointerType = "PNT_TRAINING";
};

// --- entities and notifications -----------------------------------------------------------

// The optional "area" of a procedure: a point of the level's drawing (turned
// into world coordinates as it loads), a radius, and an entity whose place
// stands in for the point.
struct ProcArea
{
    std::string nearEntity;
    vect2f position;
    float radius = 0.0f;
};
void ReadProcArea(const TiXmlElement* proc, CTrigger& trigger, ProcArea& area);

// A new entity ("type": SpawnPoint, DummyTarget, Marker, Brutes, Turret or
// CBPCrate) named "id" in the "area".
class CSProcCreateEntity : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "CreateEntity"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_entityType;
    std::string m_id;
    ProcArea m_area;
};

class CSProcKillEntity : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "KillEntity"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_id;
    std::string m_binding;
};

class CSProcSetVisible : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "SetVisible"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_id;
    std::string m_binding;
    bool m_visible = true;
};

// Renames the entity a "binding" names to "newid"; no "id" fallback.
class CSProcSetEntityId : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "SetEntityId"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_newId;
    std::string m_binding;
};

class CSProcSetCapPtCapturable : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "SetCapPointCapturable"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_id;
    std::string m_binding;
    bool m_capturable = false;
};

// Opens the tip of a named info entity.
class CSProcShowHint : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "ShowHint"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_id;
    std::string m_binding;
};

// Holds from the first notification of its types ("nottype", repeated) that
// matches while its trigger is active: its text equals "id" and its second
// text "other" (when given), and it lies inside the "area" (when the area
// has a radius). "bindto" keeps the notification's text in the trigger's
// values for the procedures that act on a binding.
class CSProcGenericEntityCheck : public CScriptProcedure, public CNotificationSubscriber
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "EnitityNotificationReceived"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override;

private:
    bool m_received = false;
    std::string m_id;
    ProcArea m_area;
    std::string m_bindTo;
    std::string m_other;
};

// --- statistics, economy and the game's flow ------------------------------------------------

class CSProcChangeBP : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "ChangeBP"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    int m_amount = 0;
};

class CSProcChangeStat : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "ChangeStat"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_stat;
    int m_amount = 0;
};

class CSProcCreateTracker : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "CreateTracker"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    std::string m_name;
    int m_statType = ST_NO_STATISTIC;
    // Without a threshold the tracker never fires.
    float m_threshold = std::numeric_limits<float>::infinity();
};

// Latches once the statistic reached the threshold.
class CSProcStatThreshold : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "StatThreshold"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    bool m_reached = false;
    int m_statType = ST_NO_STATISTIC;
    float m_threshold = 0.0f;
};

// Latches once the named tracker reached its threshold.
class CSProcStatTracker : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "StatTracker"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    bool m_reached = false;
    std::string m_name;
};

// Mutation statuses: "active" with notify "true" puts the mutation in force;
// any other status is only recorded.
class CSProcChangeUpgrade : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "ChangeUpgrade"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    struct Entry
    {
        std::string name;
        std::string status;
        bool notify;
    };
    std::vector<Entry> m_upgrades;
};

// Holds and does nothing: files of old levels still name it.
class CSProcMutation : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "ApplyMutation"; }
    std::string Execute(int ms) override;
};

// Unlocks (or with "activate" grants) marine research, silently, and
// announces each as "UNLOCKED" with its title.
class CSProcUnlockResearch : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "UnlockResearch"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    struct Entry
    {
        std::string name;
        bool activate;
        bool announce;
    };
    std::vector<Entry> m_upgrades;
};

class CSProcSetSpawnRate : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "SetSpawnRate"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    float m_rate = 0.0f;
};

class CSProcFreezeAmmoRecharge : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "FreezeAmmoRecharge"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    bool m_freeze = true;
};

// Ends the level: won for "type" exactly "win", lost otherwise.
class CSProcGameOver : public CScriptProcedure
{
public:
    using CScriptProcedure::CScriptProcedure;
    static const char* GetTypeName() { return "GameOver"; }
    void LoadFromXML(const TiXmlElement* element) override;
    std::string Execute(int ms) override;

private:
    bool m_win = false;
};
