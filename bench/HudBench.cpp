// The HUD widgets the world refreshes every step, built from the game's own
// templates, sprites and fonts: four marine tabs given their text, icon and
// health as the world's squad refresh gives them, a mutation row with three
// mutations, an objectives box whose lines follow a tracker, and a notice
// list. One iteration is one step of that refresh plus the root's update and
// a pointer move that crosses none of them, without drawing (the part that runs every step on the CPU).
// A steady frame lays no text out; one that does fails the run.

#include "engine/ConstantManager.h"
#include "engine/PathAliases.h"
#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"
#include "render/TextMesh.h"
#include "render/TextureManager.h"
#include "ui/StatTrackerReader.h"
#include "ui/UIMarineTab.h"
#include "ui/UIMutationList.h"
#include "ui/UINoticeList.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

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

Hud& GetHud()
{
    static Hud hud;
    if (hud.ready)
    {
        return hud;
    }
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    TiXmlDocument atlases;
    TiXmlDocument resources;
    if (!atlases.LoadFile(KRELVANE_GAME_DIR "/Data/atlases/atlases.xml") ||
        !resources.LoadFile(KRELVANE_GAME_DIR "/Data/resources.xml"))
    {
        return hud;
    }
    CTextureManager::GetInstance().LoadAtlases(atlases.RootElement(), "ROOT:Data/atlases");
    CFlatTexGenerator generator;
    CFontManager::GetInstance().Initialize(resources.RootElement()->FirstChildElement("fonts"), generator);
    CConstantManager::GetInstance().LoadIncludeFile("ROOT:Data/includes/game/widgets.xml");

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
    if (layouts != 0)
    {
        state.SkipWithError("a steady HUD step laid text out");
    }
    state.counters["layouts"] = double(layouts);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HudWidgetsStep)->Unit(benchmark::kMicrosecond);
} // namespace
