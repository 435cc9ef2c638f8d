/*
 * Keeps one record per upgrade, seeded from a static table and the price constants, and moves it
 * between locked, inactive and active. The level's Lua table can override these states, and the
 * records it sets become fixed, which shields them from the later locks by name or in bulk.
 * Activating, losing or unlocking an upgrade is passed on to the HUD and the sound. The research
 * menu turns a click into a look at the station that holds the upgrade or into the placing of a
 * new one. Its buttons are built from the records as they stand, so the level's table belongs
 * before InitMenus.
 */
#include "human/MarineUpgradeManager.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/LuaTable.h"
#include "engine/RandomGenerator.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/WorldBuildMenu.h"
#include "world/contracts/CampaignBuffs.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/Entity.h"
#include "world/hud/GameHud.h"
#include "world/level/GameWorld.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHudLink.h"
#include "world/input/GameWorldInput.h"
#include "world/core/WorldServices.h"

#include <luabind/object.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace
{
// The rows of kRows stand in the order of the upgrade ids and are indexed by them; a row out of
// place would give its id another upgrade's name and price.
struct UpgradeRow
{
    const char* name;
    const char* title;
    // Only the researched upgrades (0 to 6) have a price, an icon and a text.
    const char* costConstant;
    const char* icon;
    const char* descKey;
};

// Titles and constant keys are what the data files and the HUD know them by,
// misspellings included.
const UpgradeRow kRows[MU_COUNT] = {
    {"MU_MINI_GRENADES", "GRENADES", "APNadesBPCost", "ResearchMiniNades", "String:NadesResearchDesc"},
    {"MU_DEATHAMMO", "AMMO SUPPLY", "AmmoSuppyBPCost", "ResearchAmmoSupply", "String:AmmosupplyResearchDesc"},
    {"MU_ENGINEERING", "ENGINEERING", "EngineeringBPCost", "ResearchEngineering", "String:EngiResearchDesc"},
    {"MU_DISPERSAL", "ROBOTICS", "DispersalBPCost", "ResearchDispersal", "String:DisperseResearchDesc"},
    {"MU_EXTRAMARINE", "REINFORCEMENT", "ExtraMarineBPCost", "ResearchExtraMarine",
     "String:ExtramarineResearchDesc"},
    {"MU_REGENERATION", "LIFE SUPPORT", "RegenerationBPCost", "ResearchRegeneration",
     "String:RegenResearchDesc"},
    {"MU_CHOPPER", "CHOPPER STIKE", "ChopperBPCost", "ResearchChopper", "String:HeliResearchDesc"},
    {"MU_GRENADES", "GRENADES", nullptr, "", ""},
    {"MU_TURRET", "TURRET", nullptr, "", ""},
    {"MU_TELEPORT", "TELEPORTER", nullptr, "", ""},
    {"MU_SNIPER", "SNIPER", nullptr, "", ""},
    {"MU_FLAMETHROWER", "FLAMETHROWER", nullptr, "", ""},
    {"MU_FUSIONRIFLES", "FUSION SHOTGUN", nullptr, "", ""},
    {"MU_SABOTEUR", "SABOTEUR", nullptr, "", ""},
    {"MU_OFFICER", "OFFICER", nullptr, "", ""},
    {"MU_MINIGUN", "MINIGUN", nullptr, "", ""},
    {"MU_MINES", "SMART MINES", nullptr, "", ""},
    {"MU_MEDICENTER", "SHIELD PROJECTOR", nullptr, "", ""},
    {"MU_SIEGEGUN", "SIEGE CANNON", nullptr, "", ""},
    {"MU_MORTAR", "MORTAR", nullptr, "", ""},
    {"MU_ROBOTPOD", "ROBOTICS POD", nullptr, "", ""},
    {"MU_RECYCLE", "RECYCLE", nullptr, "", ""},
    {"MU_BUNKERS", "BUNKERS", nullptr, "", ""},
};

// A button's name is this prefix plus the upgrade's name, as in Research:MU_CHOPPER. OnUIEvent
// takes the name apart by the same prefix, so building and parsing must agree.
const char kResearchPrefix[] = "Research:";
// Two waves start together on a station that is pointed out; the outer one reaches 20 units
// further and lasts 100 ms longer.
constexpr float kStationWaveRadius = 80.0f;
constexpr int kStationWaveMs = 500;
constexpr float kStationOuterWaveRadius = 100.0f;
constexpr int kStationOuterWaveMs = 600;

// The bounds check shared by the lookups by id: an id outside the table gets null, false or a
// fallback record instead of an index past the end.
bool InTable(int id)
{
    return id >= 0 && id < MU_COUNT;
}

std::string Lower(std::string text)
{
    // The cast matters: tolower is undefined for negative values other than EOF, and a plain char
    // can be negative.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The rest is written only on a match. A text shorter than the prefix simply does not match.
bool HasPrefix(const std::string& text, const char* prefix, std::string* rest = nullptr)
{
    const std::string p(prefix);
    if (text.compare(0, p.size(), p) != 0)
        return false;
    if (rest)
        *rest = text.substr(p.size());
    return true;
}

// "Default" and "FreeUpgradesDefault" accept only the three words.
int ParseStatus(const std::string& word)
{
    const std::string lower = Lower(word);
    if (lower == "locked")
        return MUS_LOCKED;
    if (lower == "active")
        return MUS_ACTIVE;
    if (lower == "inactive")
        return MUS_INACTIVE;
    // GuardedStep catches this and logs it under the field's name. Both callers parse the word
    // before they touch a record, so a bad word changes nothing.
    throw std::runtime_error("Can't parse status");
}

// Each field of the level table is read on its own: a field that fails is
// logged and dropped, the others still apply.
template <class Step> void GuardedStep(const char* field, Step step)
{
    // Nothing is rolled back: records a step changed before it threw keep their new state.
    try
    {
        step();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Printf("MarineUpgrades.%s: %s", field, error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Printf("MarineUpgrades.%s: unreadable", field);
    }
}
} // namespace

CMarineUpgradeManager::CMarineUpgradeManager(CGameWorld& world) : m_world(world)
{
    Reset();
}

CMarineUpgradeManager::~CMarineUpgradeManager() = default;

MarineUpgrade CMarineUpgradeManager::GetUpgradeInfo(int id)
{
    MarineUpgrade record;
    if (!InTable(id))
    {
        // No upgrade: not active, so nothing offers what it would give.
        record.m_id = MU_COUNT;
        record.m_status = MUS_LOCKED;
        return record;
    }
    const UpgradeRow& row = kRows[id];
    record.m_id = id;
    // The price is read once, when the record is made, so a constant that changes later has no
    // effect until the next Reset.
    record.m_bpCost = row.costConstant ? CConstantManager::GetInstance().GetInt(row.costConstant, 0) : 0;
    // A price is what makes an upgrade something to research: above 0 it starts inactive, at 0
    // active. A price constant that falls back to 0 therefore leaves its upgrade active from the
    // start.
    record.m_status = record.m_bpCost > 0 ? MUS_INACTIVE : MUS_ACTIVE;
    record.m_name = row.name;
    record.m_title = row.title;
    record.m_icon = row.icon;
    record.m_descKey = row.descKey;
    return record;
}

void CMarineUpgradeManager::Reset()
{
    m_researchMenu = nullptr;
    m_upgradePoints = 0;
    // Rebuilding in id order keeps each record's index equal to its id, which Find and GetUpgrade
    // rely on. The fixed marks go with the old records, and pointers from Find are no longer
    // valid.
    m_upgrades.clear();
    for (int id = 0; id < MU_COUNT; ++id)
        m_upgrades.push_back(GetUpgradeInfo(id));
}

MarineUpgrade* CMarineUpgradeManager::Find(int upgrade)
{
    return InTable(upgrade) ? &m_upgrades[static_cast<size_t>(upgrade)] : nullptr;
}

const MarineUpgrade& CMarineUpgradeManager::GetUpgrade(int upgrade) const
{
    if (InTable(upgrade))
        return m_upgrades[static_cast<size_t>(upgrade)];
    // An id outside the table is left to the interface's own implementation.
    return IMarineUpgradeManager::GetUpgrade(upgrade);
}

int CMarineUpgradeManager::FindUpgradeByName(const std::string& name) const
{
    // Upper-casing the input makes the search ignore case, since the table's names are in
    // capitals: mu_chopper finds MU_CHOPPER. The lookups on m_name further down compare exactly.
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int id = 0; id < MU_COUNT; ++id)
        if (upper == kRows[id].name)
            return id;
    return MU_NONE;
}

bool CMarineUpgradeManager::GetIsUpgradeActive(int upgrade) const
{
    return InTable(upgrade) && GetUpgrade(upgrade).m_status == MUS_ACTIVE;
}

bool CMarineUpgradeManager::GetIsUpgradeUnlocked(int upgrade) const
{
    // Inactive counts as unlocked too; an id outside the table does not.
    return InTable(upgrade) && GetUpgrade(upgrade).m_status != MUS_LOCKED;
}

void CMarineUpgradeManager::ActivateUpgrade(int upgrade)
{
    MarineUpgrade* record = Find(upgrade);
    // Price and lock are not looked at: a locked upgrade goes straight to active. One that is
    // active already returns here, so the sound and the notification are not repeated.
    if (!record || record->m_status == MUS_ACTIVE)
        return;
    record->m_status = MUS_ACTIVE;
    CAudioEngine::GetInstance().PlaySoundEvent("ResearchUpgraded");
    m_world.GetGameHud().RefreshResearchButtons(upgrade);
    const vect2f origin;
    m_world.PostNotification(NT_TECH_RESEARCHED, record->m_name, &origin, "");
}

void CMarineUpgradeManager::DeactivateUpgrade(int upgrade)
{
    MarineUpgrade* record = Find(upgrade);
    if (!record)
        return;
    // Read before the status is overwritten, because the HUD, the notification and the sound
    // follow only when an active upgrade is lost. A locked one turns inactive without any of them.
    const bool wasActive = record->m_status == MUS_ACTIVE;
    record->m_status = MUS_INACTIVE;
    if (!wasActive)
        return;
    m_world.GetGameHud().OnUpgradeLost(upgrade);
    const vect2f origin;
    m_world.PostNotification(NT_TECH_RECYCLED, record->m_name, &origin, "");
    CAudioEngine::GetInstance().PlaySoundEvent("ResearchDowngraded");
}

void CMarineUpgradeManager::UnlockUpgrade(int upgrade)
{
    MarineUpgrade* record = Find(upgrade);
    if (!record || record->m_status != MUS_LOCKED)
        return;
    // Inactive whatever the price, unlike UnlockAllUpgrades, which makes free upgrades active.
    record->m_status = MUS_INACTIVE;
    if (m_researchMenu)
        m_researchMenu->SetButtonEnabled(kResearchPrefix + record->m_name, true);
    CAudioEngine::GetInstance().PlaySoundEvent("ResearchUnlocked");
    RefreshAvailableButtons(m_world);
}

void CMarineUpgradeManager::UnlockAllUpgrades()
{
    for (MarineUpgrade& record : m_upgrades)
    {
        if (record.m_status != MUS_LOCKED)
            continue;
        // A priced upgrade still has to be researched, so it becomes inactive and its button is
        // enabled. A free one such as MU_TURRET has no research button and becomes active at once.
        if (record.m_bpCost != 0)
        {
            record.m_status = MUS_INACTIVE;
            if (m_researchMenu)
                m_researchMenu->SetButtonEnabled(kResearchPrefix + record.m_name, true);
        }
        else
        {
            record.m_status = MUS_ACTIVE;
            m_world.GetGameHud().RefreshResearchButtons(record.m_id);
        }
    }
}

void CMarineUpgradeManager::AddUpgradePoints(int amount)
{
    // The total stops at zero: 3 points and an amount of -5 leave 0, not -2.
    m_upgradePoints = std::max(0, m_upgradePoints + amount);
}

// Records set by the level's table keep their state. Like SetUpgradeUnlockedByName, this changes
// the records alone and leaves the menu and the HUD as they are.
void CMarineUpgradeManager::LockUnfixedUpgrades()
{
    for (MarineUpgrade& record : m_upgrades)
        if (!record.m_fixed)
            record.m_status = MUS_LOCKED;
}

// Null means either an unknown name or a fixed record; the caller treats both as nothing to do.
MarineUpgrade* CMarineUpgradeManager::FindUnfixedByExactName(const std::string& name)
{
    for (MarineUpgrade& record : m_upgrades)
        if (record.m_name == name && !record.m_fixed)
            return &record;
    return nullptr;
}

void CMarineUpgradeManager::SetUpgradeUnlockedByName(const std::string& name, bool unlocked)
{
    MarineUpgrade* record = FindUnfixedByExactName(name);
    if (!record)
        return;
    if (!unlocked)
        record->m_status = MUS_LOCKED;
    else
        record->m_status = record->m_bpCost != 0 ? MUS_INACTIVE : MUS_ACTIVE;
}

// Runs from the general to the particular, each step overriding the ones before it: Default for
// all records, FreeUpgradesDefault for those without a price, then the three lists, then the
// random locks. With Default as locked and MU_CHOPPER under Active, and nothing else set, the
// chopper alone ends active.
void CMarineUpgradeManager::LoadFromLua(const luabind::object& upgrades)
{
    if (!LuaTable::IsTable(upgrades))
        return;

    std::string word;
    GuardedStep("Default",
                [&]
                {
                    if (!LuaTable::TryGetString(upgrades, "Default", word))
                        return;
                    const int status = ParseStatus(word);
                    for (MarineUpgrade& record : m_upgrades)
                    {
                        record.m_status = status;
                        // Once Default has applied, all records are fixed, and LockUnfixedUpgrades
                        // and SetUpgradeUnlockedByName no longer change any of them.
                        record.m_fixed = true;
                    }
                });
    GuardedStep("FreeUpgradesDefault",
                [&]
                {
                    if (!LuaTable::TryGetString(upgrades, "FreeUpgradesDefault", word))
                        return;
                    const int status = ParseStatus(word);
                    for (MarineUpgrade& record : m_upgrades)
                        if (record.m_bpCost < 1)
                        {
                            record.m_status = status;
                            record.m_fixed = true;
                        }
                });
    // The order decides conflicts: a name under both Active and Locked ends locked.
    for (const char* key : {"Inactive", "Active", "Locked"})
    {
        GuardedStep(key,
                    [&]
                    {
                        luabind::object list;
                        if (!LuaTable::TryGetTable(upgrades, key, list))
                            return;
                        const std::string lower = Lower(key);
                        const int status = lower == "locked"   ? MUS_LOCKED
                                           : lower == "active" ? MUS_ACTIVE
                                                               : MUS_INACTIVE;
                        for (luabind::iterator it(list), end; it != end; ++it)
                        {
                            const luabind::object element = *it;
                            // An entry that is not a string, or that names no upgrade, is passed
                            // over so that the rest of the list still applies.
                            if (luabind::type(element) != LUA_TSTRING)
                                continue;
                            const std::string name = luabind::object_cast<std::string>(element);
                            auto found = std::find_if(m_upgrades.begin(), m_upgrades.end(),
                                                      [&](const MarineUpgrade& record)
                                                      { return record.m_name == name; });
                            if (found == m_upgrades.end())
                                continue;
                            found->m_status = status;
                            found->m_fixed = true;
                            // The world reacts as the list is read, even if a
                            // later list takes the upgrade away again.
                            if (status == MUS_ACTIVE)
                                m_world.GetGameHud().RefreshResearchButtons(found->m_id);
                        }
                    });
    }
    GuardedStep("RandomResearchLockCount",
                [&]
                {
                    int count = 0;
                    // A missing, zero or negative count locks nothing.
                    if (LuaTable::TryGetInt(upgrades, "RandomResearchLockCount", count) && count > 0)
                        LockRandomUpgrades(count);
                });
}

void CMarineUpgradeManager::LockRandomUpgrades(int count)
{
    std::vector<MarineUpgrade*> candidates;
    // Fixed records can be drawn as well; being unlocked and not one of the three exempt ids is
    // all that counts.
    for (MarineUpgrade& record : m_upgrades)
        if (record.m_status != MUS_LOCKED && record.m_id != MU_GRENADES && record.m_id != MU_RECYCLE &&
            record.m_id != MU_BUNKERS)
            candidates.push_back(&record);
    // A generator of its own, made on first use, so these draws take no numbers from the shared
    // one.
    if (!m_lockRandom)
        m_lockRandom = std::make_unique<CRandomGenerator>();
    // A count above the number of candidates locks them all and stops.
    for (int i = 0; i < count && !candidates.empty(); ++i)
    {
        const int k = m_lockRandom->GetRangeInt(0, static_cast<int>(candidates.size()) - 1);
        candidates[static_cast<size_t>(k)]->m_status = MUS_LOCKED;
        // The last candidate moves into the drawn slot, so no upgrade is drawn twice. With four
        // candidates and k = 1, the fourth moves to slot 1 and three remain.
        candidates[static_cast<size_t>(k)] = candidates.back();
        candidates.pop_back();
    }
}

void CMarineUpgradeManager::InitMenus(CUIParent& hud)
{
    // The menu of an earlier HUD died with it.
    m_researchMenu = nullptr;
    CUIElement* element = hud.GetChild("researchMenu");
    // A placeholder or an element of another type gives no menu. m_researchMenu then stays null,
    // which is why its other users test it first.
    IWorldBuildMenu* menu = hud.IsPlaceholder(element) ? nullptr : dynamic_cast<IWorldBuildMenu*>(element);
    if (!menu)
        return;
    m_researchMenu = menu;
    const CConstantManager& constants = CConstantManager::GetInstance();
    for (const MarineUpgrade& record : m_upgrades)
    {
        // Free upgrades get no button; locked ones with a price get a disabled one, which
        // UnlockUpgrade enables by name.
        if (record.m_bpCost == 0)
            continue;
        const std::string price = std::to_string(record.m_bpCost);
        const std::string name = kResearchPrefix + record.m_name;
        // With a price of 5, MU_ENGINEERING reads "ENGINEERING (5 BP)".
        menu->AddButton(name, record.m_title + " (" + price + " BP)", record.m_icon, price,
                        record.m_status != MUS_LOCKED, constants.GetString(record.m_descKey, std::string()));
        // The same mark that RegisterTechStation sets and UnregisterTechStation clears.
        menu->SetButtonAlternate(name, record.m_status == MUS_ACTIVE);
    }
    menu->SetDefaultInfo("RESEARCH MENU", "DefaultResearch",
                         constants.GetString("String:DefaultResearchDesc", std::string()));
    element->SetProxy(this);
}

// Research clicks are handled here, tooltip events are handed on to the world, and other events
// are dropped.
void CMarineUpgradeManager::OnUIEvent(std::string text, CUIElement* sender)
{
    std::string name;
    if (HasPrefix(text, kResearchPrefix, &name))
        OnResearchClicked(text, name);
    else if (HasPrefix(text, "TooltipOver:") || HasPrefix(text, "TooltipOut:"))
        m_world.OnUIEvent(text, sender);
}

// A click has three outcomes: an active upgrade shows its station, too few build points show the
// shortage, and otherwise the placing of a station begins. This method itself neither takes build
// points nor changes the status.
void CMarineUpgradeManager::OnResearchClicked(const std::string& event, const std::string& name)
{
    const int id = FindUpgradeByName(name);
    const MarineUpgrade* record = Find(id);
    if (!record || record->m_status == MUS_LOCKED)
        return;
    CAudioEngine& audio = CAudioEngine::GetInstance();
    if (record->m_status == MUS_ACTIVE)
    {
        // An active research points at the station that holds it.
        CEntity* station = GetTechStation(id);
        // An upgrade can be active without a station, for instance when the level's table grants
        // it; the click then does nothing.
        if (!station)
            return;
        m_world.GetCamera().FocusOn(station);
        m_world.SelectEntity(station);
        if (IEffectSpawner* effects = m_world.GetServices().Find<IEffectSpawner>())
        {
            effects->Flash(FlashRequest::CaptureWave(station->GetPos(), kStationWaveRadius, kStationWaveMs));
            effects->Flash(
                FlashRequest::CaptureWave(station->GetPos(), kStationOuterWaveRadius, kStationOuterWaveMs));
        }
        audio.PlaySoundEvent("NoticeActivate");
        return;
    }
    // Points equal to the price are enough: 5 points pay for a price of 5.
    if (m_world.GetCounters().GetBuildPoints() < record->m_bpCost)
    {
        m_world.GetHudLink().ShowInsufficientBuildPoints(true, record->m_bpCost);
        audio.PlaySoundEvent("ResearchDenied");
        return;
    }
    CGameWorldInput& input = m_world.GetPlayerInput();
    // The old selection goes before the new button is marked, so that clearing cannot take the new
    // mark with it.
    input.ClearHudMenuSelection();
    input.DoAction("Place:TechStation:" + record->m_name, vect2f());
    if (m_researchMenu)
        m_researchMenu->SetButtonSelected(event, true, false);
}

void CMarineUpgradeManager::RegisterTechStation(CEntity* station, int upgrade)
{
    const MarineUpgrade* record = Find(upgrade);
    if (!record || !station)
        return;
    // One station per upgrade: a later one replaces the entry. The upgrade's status is not changed
    // here.
    m_techStations[upgrade] = EHandle<>(station);
    if (m_researchMenu)
        m_researchMenu->SetButtonAlternate(kResearchPrefix + record->m_name, true);
}

void CMarineUpgradeManager::UnregisterTechStation(CEntity* station)
{
    for (auto it = m_techStations.begin(); it != m_techStations.end(); ++it)
    {
        // Without the null test, a null station would match an entry whose handle yields null. A
        // station that a later one has replaced matches nothing, so the newer entry and its button
        // mark stay.
        if (!station || it->second.GetPtr() != station)
            continue;
        // The upgrade's id comes from the entry, so the button has to be updated before the entry
        // is erased.
        if (m_researchMenu)
            m_researchMenu->SetButtonAlternate(kResearchPrefix + GetUpgrade(it->first).m_name, false);
        // Erasing invalidates the iterator, so the loop must end here rather than advance it.
        m_techStations.erase(it);
        return;
    }
}

CEntity* CMarineUpgradeManager::GetTechStation(int upgrade) const
{
    const auto found = m_techStations.find(upgrade);
    // Null both when no station is registered and when the stored handle yields none, so callers
    // must test the result.
    return found == m_techStations.end() ? nullptr : found->second.GetPtr();
}
