/*
 * Keeps the state of every mutation in a level and carries out the changes between states.
 * ConfigureFromLevel sets statuses and fills the queue from a script table; ApplyNextMutation
 * takes the next mutation from that queue or from the smart choice and hands it to
 * ActivateMutation, which informs the HUD, the host and the notification subscribers. The status
 * array is what queries and the HUD refresh read, while m_applied records activations in order for
 * the id list. Configuring drops the HUD pointers, so BindHUD belongs after it.
 */
#include "mission/MutationManager.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/LuaTable.h"
#include "mission/MutationTable.h"
#include "ui/UIElement.h"
#include "ui/UIMutationList.h"
#include "ui/UINoticeList.h"
#include "ui/UIParent.h"
#include "world/core/EntityWorld.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/MissionHost.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include <luabind/object.hpp>

namespace
{
// True for ZU_NONE as well, since it has a table entry; callers that must leave it out test for it
// separately.
bool IsInTable(int mutation)
{
    return mutation >= 0 && mutation < kMutationCount;
}

std::string ToLower(std::string text)
{
    // tolower is defined for unsigned char values and EOF only, so a negative char has to be
    // converted first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "disabled" and "active" in any case; every other word means available.
MutationStatus StatusFromWord(const std::string& word)
{
    const std::string lower = ToLower(word);
    if (lower == "disabled")
        return MS_DISABLED;
    if (lower == "active")
        return MS_ACTIVE;
    return MS_INACTIVE;
}

// A count from the level's table, truncated towards zero like the script's
// own integer division would, and kept inside the int range. Read as the
// script's double: through a float a count past 2^24 would lose its low digits.
bool TryGetTruncatedInt(const luabind::object& table, const char* key, int& out)
{
    const luabind::object field = LuaTable::GetField(table, key);
    // A missing or non-numeric field leaves out untouched, which lets the caller's default stand.
    if (!field.is_valid() || luabind::type(field) != LUA_TNUMBER)
        return false;
    const double number = luabind::object_cast<double>(field);
    if (std::isnan(number))
        return false;
    const double truncated = std::trunc(number);
    // The clamp comes before the cast because casting a double beyond the int range is undefined.
    // 2.9 becomes 2, -2.9 becomes -2, and 1e12 or infinity becomes INT_MAX.
    if (truncated >= static_cast<double>(INT_MAX))
        out = INT_MAX;
    else if (truncated <= static_cast<double>(INT_MIN))
        out = INT_MIN;
    else
        out = static_cast<int>(truncated);
    return true;
}
} // namespace

const char kMutationAIFile[] = "DATA:includes/mutation_ai.csv";

CMutationManager::CMutationManager(IMissionHost& host) : m_world(host)
{
    Reset();
    LoadMutationAI();
}

IEntityWorld& CMutationManager::Entities() const
{
    return m_world.GetEntityWorld();
}

void CMutationManager::Reset()
{
    m_capturesPerMutation = 1;
    m_maxMutations = kMutationCount;
    m_lockdownThreshold = -2;
    m_pointsHeld = 0;
    m_maxPointsHeld = 0;
    m_status.fill(MS_INACTIVE);
    // The empty entry must not count as active or available, so it is disabled after every fill of
    // the array.
    m_status[ZU_NONE] = MS_DISABLED;
    m_queue.clear();
    // The HUD elements are not owned here; with null pointers the list calls do nothing and
    // notices reach just the log, until BindHUD runs again.
    m_noticeList = nullptr;
    m_mutationList = nullptr;
}

// Gives ZU_NONE for an unknown name and logs it under the caller's name. The table's own name for
// ZU_NONE is a legal way to ask for the empty entry and is not logged.
int CMutationManager::LookUp(const std::string& name, const char* caller) const
{
    const int mutation = GetMutationId(name);
    if (mutation == ZU_NONE && name != GetMutationName(ZU_NONE))
        CLog::GetInstance().Printf("%s: \"%s\" is no mutation, ignored", caller, name.c_str());
    return mutation;
}

// --- the mutations ---------------------------------------------------------------------------

void CMutationManager::ActivateMutation(int mutation, bool announce)
{
    // Turns away an index outside the table, the empty entry and a mutation already in force;
    // MS_DISABLED does not stop an activation.
    if (!IsInTable(mutation) || mutation == ZU_NONE || m_status[mutation] == MS_ACTIVE)
        return;
    // Set before the calls below, so that whatever they trigger sees the mutation in force and a
    // nested activation of it returns at once.
    m_status[mutation] = MS_ACTIVE;
    ShowInMutationList(mutation);
    CreateMutationEffect(mutation);
    m_world.NotifyMutationActivated(mutation);
    const MutationInfo& info = GetMutationInfo(mutation);
    if (announce)
        m_world.GetHudLink().AddAnnouncement(std::string("Mutation\n") + info.m_title);
    const vect2f origin(0.0f, 0.0f);
    Entities().PostNotification(NT_MUTATION_EVOLVED, "", &origin, info.m_name);
    // A mutation lost and gained again is added twice; GetMutationIdList filters the repeats.
    m_applied.push_back(mutation);
}

void CMutationManager::ActivateMutationByName(const std::string& name, bool announce)
{
    ActivateMutation(LookUp(name, "ActivateMutation"), announce);
}

void CMutationManager::DeactivateMutation(int mutation, bool announce)
{
    // Also covers an index outside the table, which GetStatus reports as disabled.
    if (!IsMutationActive(mutation))
        return;
    const MutationInfo& info = GetMutationInfo(mutation);
    if (announce)
        AddNotice(std::string("Aliens have lost\n") + info.m_title, false);
    // Goes back to available rather than disabled, so the mutation can come into force again.
    m_status[mutation] = MS_INACTIVE;
    m_world.NotifyMutationDeactivated(mutation);
    const vect2f origin(0.0f, 0.0f);
    Entities().PostNotification(NT_MUTATION_DEACTIVATED, "", &origin, info.m_name);
    RemoveFromMutationList(mutation);
}

bool CMutationManager::IsMutationActive(int mutation) const
{
    return GetStatus(mutation) == MS_ACTIVE;
}

MutationStatus CMutationManager::GetStatus(int mutation) const
{
    return IsInTable(mutation) ? m_status[mutation] : MS_DISABLED;
}

// Changes the stored status alone: no effect is created, nobody is notified and the HUD list stays
// as it is. ActivateMutation is the way to bring a mutation into force with all that.
void CMutationManager::SetMutationStatus(const std::string& name, const std::string& word)
{
    const int mutation = LookUp(name, "SetMutationStatus");
    if (mutation != ZU_NONE)
        m_status[mutation] = StatusFromWord(word);
}

// --- the queue ---------------------------------------------------------------------------------

void CMutationManager::QueueMutation(const std::string& name)
{
    // An unknown name still takes its place, as an empty entry: the record
    // it was meant for brings nothing rather than the next one's mutation.
    m_queue.push_back(LookUp(name, "QueueMutation"));
}

void CMutationManager::QueueMutationFront(const std::string& name)
{
    m_queue.push_front(LookUp(name, "QueueMutationFront"));
}

// Returns the mutation taken, or ZU_NONE when there was none. With the queue none, none, X,
// skipEmpty activates X at once; without it the call uses up one empty entry and returns ZU_NONE.
int CMutationManager::ApplyNextMutation(bool skipEmpty)
{
    int mutation = ZU_NONE;
    // Under this level rule the queue is neither read nor shortened.
    if (Entities().GetLevelRules().GetBool("SmartMutations", false))
        mutation = PickSmartMutation();
    else
    {
        if (skipEmpty)
            while (!m_queue.empty() && m_queue.front() == ZU_NONE)
                m_queue.pop_front();
        if (m_queue.empty())
            return ZU_NONE;
        mutation = m_queue.front();
        m_queue.pop_front();
    }
    // The entry is used up and returned even if the mutation was already in force and the
    // activation does nothing.
    if (mutation != ZU_NONE)
        ActivateMutation(mutation, true);
    return mutation;
}

// --- the level and the HUD -----------------------------------------------------------------------

void CMutationManager::ConfigureFromLevel(const luabind::object& mutations)
{
    // Anything but a table leaves the present configuration whole, as the reset comes after this
    // test.
    if (!LuaTable::IsTable(mutations))
        return;
    Reset();

    std::string defaultWord;
    if (LuaTable::TryGetString(mutations, "Default", defaultWord))
    {
        m_status.fill(StatusFromWord(defaultWord));
        // The fill above covered the empty entry too, and a default of "active" would have put it
        // in force.
        m_status[ZU_NONE] = MS_DISABLED;
    }

    // A later list wins for a name that stands in two.
    for (const char* list : {"Active", "Queue", "Disabled", "Inactive"})
    {
        std::vector<std::string> names;
        if (!LuaTable::TryGetStringList(mutations, list, names))
            continue;
        const std::string word = ToLower(list);
        const bool queue = word == "queue";
        for (const std::string& name : names)
        {
            // The list's name doubles as the status word; "queue" is no status, so StatusFromWord
            // makes those mutations available.
            SetMutationStatus(name, word);
            // An unknown name becomes an empty entry here as in QueueMutation. GetMutationId is
            // enough, since SetMutationStatus has just logged the name.
            if (queue)
                m_queue.push_back(GetMutationId(name));
        }
    }

    // Missing counts keep the values from Reset: 1 capture per mutation and kMutationCount as the
    // maximum.
    TryGetTruncatedInt(mutations, "CapturesPerMutation", m_capturesPerMutation);
    TryGetTruncatedInt(mutations, "MaxMutations", m_maxMutations);
    bool randomize = false;
    // Has to follow the lists, because it works on the finished queue.
    if (LuaTable::TryGetBool(mutations, "Randomize", randomize) && randomize)
        RandomizeQueue();
}

void CMutationManager::BindHUD(CUIParent& root)
{
    m_noticeList = root.GetChild("NoticeList")->ToCUINoticeList();
    m_mutationList = root.GetChild("MutationList")->ToCUIMutationList();
    // Mutations made active by the level's table were never shown, as that only sets statuses;
    // this brings them into the new list.
    RefreshMutationList();
}

void CMutationManager::RefreshMutationList()
{
    for (int i = 0; i < kMutationCount; ++i)
        if (m_status[i] == MS_ACTIVE)
            ShowInMutationList(i);
}

void CMutationManager::ShowInMutationList(int mutation)
{
    if (!m_mutationList || !IsInTable(mutation))
        return;
    const MutationInfo& info = GetMutationInfo(mutation);
    m_mutationList->SetVisible(true);
    m_mutationList->AddMutation(info.m_name, info.m_icon, info.m_title, info.m_description);
}

void CMutationManager::RemoveFromMutationList(int mutation)
{
    if (!m_mutationList || !IsInTable(mutation))
        return;
    // Removes by m_name, the same key ShowInMutationList passes first when adding.
    m_mutationList->RemoveMutation(GetMutationInfo(mutation).m_name);
}

void CMutationManager::AddNotice(const std::string& text, bool urgent)
{
    // Every notice goes to the log as well: the one record of what the
    // player was told once the line has faded (and what end-to-end runs of
    // the game read).
    CLog::GetInstance().Printf("Notice%s: %s", urgent ? " (urgent)" : "", text.c_str());
    if (!m_noticeList)
        return;
    const CColour& colour = CColourManager::GetInstance().GetColour(urgent ? "UrgentNotice" : "Notice");
    m_noticeList->AddNotice(text, "", colour);
}

// --- reports and menus -------------------------------------------------------------------------

std::string CMutationManager::GetMutationIdList() const
{
    std::vector<int> ids;
    // Mutations in force that never went through ActivateMutation, such as the level's "Active"
    // ones, come first in index order.
    for (int i = 0; i < kMutationCount; ++i)
        if (m_status[i] == MS_ACTIVE && std::find(m_applied.begin(), m_applied.end(), i) == m_applied.end())
            ids.push_back(i);
    // Then the activated ones in order of first activation, including those lost since. With 3 and
    // 7 active from the level and 5, 2, 5 applied, the list reads 3,7,5,2.
    for (int mutation : m_applied)
        if (std::find(ids.begin(), ids.end(), mutation) == ids.end())
            ids.push_back(mutation);

    std::string list;
    for (int mutation : ids)
    {
        if (!list.empty())
            list += ',';
        list += std::to_string(mutation);
    }
    return list;
}

std::vector<std::pair<std::string, std::string>> CMutationManager::GetMutationEntries() const
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Starts behind the empty entry, so a menu offers real mutations only; each pair holds the
    // title to show, then the name to look it up by.
    for (int i = ZU_NONE + 1; i < kMutationCount; ++i)
    {
        const MutationInfo& info = GetMutationInfo(i);
        entries.emplace_back(info.m_title, info.m_name);
    }
    return entries;
}
