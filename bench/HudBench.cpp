// The HUD widgets the world refreshes every step, built from the game's own
// templates, sprites and fonts: four marine tabs given their text, icon and
// health as the world's squad refresh gives them, a mutation row with three
// mutations, an objectives box whose lines follow a tracker, and a notice
// list. One iteration is one step of that refresh plus the root's update and
// a pointer move that crosses none of them, without drawing (the part that runs every step on the CPU).
// Every tab and every tracked objective line sets its text each step, so each
// lays its text out again: "layouts" counts them per step.
//
// A second benchmark takes the whole in-level HUD from the game's screen file,
// every widget filled as a level fills it, and times its idle frame without
// drawing.

#include "engine/ConstantManager.h"
#include "engine/PathAliases.h"
#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"
#include "render/TextMesh.h"
#include "render/TextureManager.h"
#include "ui/StatTrackerReader.h"
#include "ui/PointerPane.h"
#include "ui/PointerPaneWorld.h"
#include "ui/UIGroup.h"
#include "ui/UIMarineTab.h"
#include "ui/UIMutationList.h"
#include "ui/UINoticeList.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "ui/UIPointerPane.h"
#include "ui/UIProxy.h"
#include "ui/WorldBuildMenu.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
class CQuietProxy : public CUIProxy
{
public:
    void OnUIEvent(std::string, CUIElement*) override {}
};

class CSteadyTrackers : public IStatTrackerReader
{
public:
    float GetTrackerProgress(const std::string&) const override { return 3.0f; }
    float GetTrackerThreshold(const std::string&) const override { return 5.0f; }
};

struct Hud
{
    CQuietProxy owner;
    CUIParent root{&owner};
    CSteadyTrackers trackers;
    std::vector<CUIMarineTab*> tabs;
    bool ready = false;
};

// The game's art, fonts (the preload ones first, as the game reads them) and
// widget templates, once for both benchmarks.
bool LoadGameAssets()
{
    static int loaded = -1;
    if (loaded >= 0)
    {
        return loaded == 1;
    }
    loaded = 0;
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    TiXmlDocument atlases;
    TiXmlDocument preload;
    TiXmlDocument resources;
    if (!atlases.LoadFile(KRELVANE_GAME_DIR "/Data/atlases/atlases.xml") ||
        !preload.LoadFile(KRELVANE_GAME_DIR "/Data/preload.xml") ||
        !resources.LoadFile(KRELVANE_GAME_DIR "/Data/resources.xml"))
    {
        return false;
    }
    CTextureManager::GetInstance().LoadAtlases(atlases.RootElement(), "ROOT:Data/atlases");
    CFlatTexGenerator generator;
    CFontManager::GetInstance().Initialize(preload.RootElement()->FirstChildElement("fonts"), generator);
    CFontManager::GetInstance().Initialize(resources.RootElement()->FirstChildElement("fonts"), generator);
    CConstantManager::GetInstance().Initialize(preload.RootElement()->FirstChildElement("constants"));
    CConstantManager::GetInstance().LoadIncludeFile("ROOT:Data/includes/ui/widgets.xml");
    loaded = 1;
    return true;
}

Hud& GetHud()
{
    static Hud hud;
    if (hud.ready)
    {
        return hud;
    }
    if (!LoadGameAssets())
    {
        return hud;
    }

    for (int i = 0; i < 4; ++i)
    {
        auto* tab = new CUIMarineTab(&hud.root);
        tab->SetPosition(vect2f(24.0f + 120.0f * float(i), 660.0f));
        hud.root.AddChild(tab, "marineTab" + std::to_string(i + 1));
        hud.tabs.push_back(tab);
    }
    auto* mutations = new CUIMutationList(&hud.root);
    mutations->SetPosition(vect2f(10.0f, 440.0f));
    hud.root.AddChild(mutations, "MutationList");
    mutations->AddMutation("ZU_RUST", "WeaponTech", "RUST", "Human structures become susceptible to poison.");
    mutations->AddMutation("ZU_CLONES", "WeaponFlame", "CLONES", "Aliens split in two when they die.");
    mutations->AddMutation("ZU_WALK_SPEED", "WeaponSpy", "SPEED", "Aliens run faster.");
    auto* objectives = new CUIObjectivesList(&hud.root);
    objectives->SetPosition(vect2f(10.0f, 400.0f));
    objectives->SetStatManager(&hud.trackers);
    hud.root.AddChild(objectives, "Objectives");
    objectives->AddObjectiveLine("hold", "Hold the north point", false);
    objectives->AddObjectiveLine("hives", "Destroy the hives", false);
    objectives->SetObjectiveTracker("hives", "hives", 1.0f);
    objectives->AddObjectiveLine("scout", "Find the scout", true);
    auto* notices = new CUINoticeList(&hud.root);
    notices->SetRect(rectf(940.0f, 1270.0f, 400.0f, 600.0f));
    notices->SetFont("Notices");
    hud.root.AddChild(notices, "NoticeList");
    hud.ready = true;
    return hud;
}

void BM_HudWidgetsStep(benchmark::State& state)
{
    Hud& hud = GetHud();
    if (!hud.ready)
    {
        state.SkipWithError("no game atlases or resources");
        return;
    }
    const char* const icons[] = {"WeaponRifle", "WeaponSniper", "WeaponFlame", "WeaponDead"};
    const char* const names[] = {"RIFLE", "SNIPER", "FLAME", "MEDIC"};
    auto step = [&](long frame)
    {
        for (size_t i = 0; i < hud.tabs.size(); ++i)
        {
            CUIMarineTab* tab = hud.tabs[i];
            const bool dead = i == 3;
            tab->SetSelected(i == 0);
            tab->SetHealthBar(dead ? 0.4f : 1.0f, dead ? 0.0f : 0.8f);
            tab->SetInfo(names[i], icons[i]);
            tab->SetDead(dead);
            tab->SetVisible(true);
        }
        hud.root.Update(16);
        // Along the bottom, clear of the widgets: hovering one is an event, not a steady step.
        hud.root.DispatchMouseMove(vect2f(float((frame * 7) % 1280), 100.0f));
    };
    step(0); // the first refresh lays the texts out
    const uint64_t before = CTextMesh::GetLayoutCount();
    long frame = 1;
    for (auto _ : state)
    {
        step(frame++);
    }
    const uint64_t layouts = CTextMesh::GetLayoutCount() - before;
    state.counters["layouts"] = benchmark::Counter(double(layouts), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HudWidgetsStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The level as the pointer pane sees it: two entities standing off screen
// to the left and right, a fixed view, play running.
class CSteadyLevel : public IPointerPaneWorld
{
public:
    bool LocateEntity(int key, vect2f& position, float& radius) const override
    {
        position = key == kLeft ? vect2f(-500.0f, 300.0f) : vect2f(2000.0f, 400.0f);
        radius = 2.0f;
        return true;
    }
    vect2f WorldToScreen(const vect2f& point) const override { return point; }
    float WorldToScreenLength(float length) const override { return length; }
    bool IsHalted() const override { return false; }
    void FocusOn(int, const vect2f&) override {}
    // The keys the world hands the pane for them.
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;
};

// The whole in-level HUD as the level loads it from the game's screen file at
// 1280 x 720, filled as a level fills it: the build menus with their buttons,
// the squad's tab, three mutations, three objectives with a tracker, two
// notices and two edge pointers.
struct InLevelHud
{
    CQuietProxy owner;
    CUIParent root{&owner};
    CSteadyTrackers trackers;
    CSteadyLevel level;
    std::vector<CUIMarineTab*> tabs;
    bool ready = false;
};

CUIElement* Listed(CUIParent& parent, const std::string& name)
{
    CUIElement* element = parent.GetChild(name);
    return parent.IsPlaceholder(element) ? nullptr : element;
}

InLevelHud& GetInLevelHud()
{
    static InLevelHud hud;
    if (hud.ready || !LoadGameAssets())
    {
        return hud;
    }
    CUIParent& root = hud.root;
    root.LoadSVG("ROOT:Data/ui/game.svg", 1280.0f, 720.0f);
    const char* const menus[] = {"armouryMenu", "trainingMenu", "commandMenu", "constructionMenu"};
    for (const char* name : menus)
    {
        auto* menu = dynamic_cast<IWorldBuildMenu*>(Listed(root, name));
        if (menu == nullptr)
        {
            return hud;
        }
        for (int i = 0; i < 3; ++i)
        {
            const std::string entry = std::string(name) + std::to_string(i);
            AddPricedBuildButton(*menu, entry, "ENTRY", "BuildTurret", "4", i != 1, "A build button's tip.");
        }
        menu->SetDefaultInfo("MENU", "DefaultArmoury", "What the menu offers.");
    }
    if (CUIElement* group = Listed(root, "MarineTabGroup"))
    {
        if (CUIGroup* tabs = group->ToCUIGroup())
        {
            for (CUIElement* child : tabs->GetChildren())
            {
                if (CUIMarineTab* tab = child->ToCUIMarineTab())
                {
                    hud.tabs.push_back(tab);
                }
            }
        }
    }
    CUIElement* mutations = Listed(root, "MutationList");
    CUIElement* objectives = Listed(root, "Objectives");
    CUIElement* notices = Listed(root, "NoticeList");
    CUIElement* pane = Listed(root, "pointer_pane");
    if (hud.tabs.empty() || !mutations || !mutations->ToCUIMutationList() || !objectives ||
        !objectives->ToCUIObjectivesList() || !notices || !notices->ToCUINoticeList() || !pane ||
        !pane->ToCUIPointerPane())
    {
        return hud;
    }
    CUIMutationList* list = mutations->ToCUIMutationList();
    list->SetVisible(true);
    list->AddMutation("ZU_RUST", "WeaponTech", "RUST", "Human structures become susceptible to poison.");
    list->AddMutation("ZU_CLONES", "WeaponFlame", "CLONES", "Aliens split in two when they die.");
    list->AddMutation("ZU_WALK_SPEED", "WeaponSpy", "SPEED", "Aliens run faster.");
    CUIObjectivesList* lines = objectives->ToCUIObjectivesList();
    lines->SetStatManager(&hud.trackers);
    lines->AddObjectiveLine("hold", "Hold the north point", false);
    lines->AddObjectiveLine("hives", "Destroy the hives", false);
    lines->SetObjectiveTracker("hives", "hives", 1.0f);
    lines->AddObjectiveLine("scout", "Find the scout", true);
    CUINoticeList* noticeList = notices->ToCUINoticeList();
    noticeList->AddNotice("Group 1 Bound", "group", CColour(1.0f, 1.0f, 1.0f, 1.0f));
    noticeList->AddNotice("Hive destroyed", "hive", CColour(1.0f, 0.6f, 0.2f, 1.0f));
    CUIPointerPane* pointers = pane->ToCUIPointerPane();
    pointers->SetWorld(&hud.level);
    PointerNoticeStyle style;
    style.icon = "NoticeAttention";
    style.colour = "AmmoFull";
    pointers->AddNotice(CSteadyLevel::kLeft, 3, style);
    pointers->AddNotice(CSteadyLevel::kRight, 4, style);
    hud.ready = true;
    return hud;
}

// Ten seconds of 16 ms frames: longer than any notice lasts.
constexpr int kSettleFrames = 625;

// One idle frame of the whole HUD without drawing: the squad's refresh of the
// tabs, the root's update and the pointer resting over the level, clear of
// every widget. Laying text out in it fails the run.
void BM_InLevelHudFrame(benchmark::State& state)
{
    InLevelHud& hud = GetInLevelHud();
    if (!hud.ready)
    {
        state.SkipWithError("no game assets, or the HUD screen lacks a widget the level fills");
        return;
    }
    auto frame = [&]
    {
        for (CUIMarineTab* tab : hud.tabs)
        {
            tab->SetSelected(true);
            tab->SetHealthBar(1.0f, 0.8f);
            tab->SetInfo("RIFLE", "WeaponRifle");
            tab->SetDead(false);
            tab->SetVisible(true);
        }
        hud.root.Update(16);
        hud.root.DispatchMouseMove(vect2f(640.0f, 380.0f));
    };
    // The first frames lay the new texts out, and the two notices fall into
    // place, fade and leave, as a notice does within seconds: coming and going
    // is an event, not the idle frame measured here.
    for (int i = 0; i < kSettleFrames; ++i)
    {
        frame();
    }
    const uint64_t before = CTextMesh::GetLayoutCount();
    for (auto _ : state)
    {
        frame();
    }
    const uint64_t layouts = CTextMesh::GetLayoutCount() - before;
    state.counters["layouts"] = benchmark::Counter(double(layouts), benchmark::Counter::kAvgIterations);
    state.counters["widgets"] = double(hud.root.GetChildren().size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InLevelHudFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
