/*
 * Builds the HUD's widget tree and keeps its buttons in step with research. Build loads the screen
 * file, publishes the new root and pointer pane, fills the menus from the tables below and then
 * binds the managers to the widgets. Between builds, RefreshResearchButtons opens what a gained
 * upgrade allows, and OnUpgradeLost takes back what a lost one had given. Both match the upgrade
 * against small tables whose keys must agree with the menu tables. The menus, groups and managers
 * are all optional, and a step whose widget or manager is absent is passed over.
 */
#include "world/hud/GameHud.h"

#include "engine/ConstantManager.h"
#include "engine/GameStateHost.h"
#include "engine/Log.h"
#include "ui/BuildButtonWidget.h"
#include "ui/WorldBuildMenu.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIRectangle.h"
#include "ui/UITextMenu.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/contracts/CampaignBuffs.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/hud/HudInput.h"
#include "world/contracts/HumanBuilding.h"
#include "world/contracts/DialogueManager.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/ObjectiveManager.h"
#include "world/contracts/StatManager.h"
#include "world/core/WorldServices.h"
#include "ui/PointerPane.h"
#include "world/core/WeaponType.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHudLink.h"
#include "ui/UIPointerPane.h"
#include "world/hud/PointerPaneView.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// One row of a build menu, turned into a priced button by FillMenu. The cost and the description
// are names of constants, looked up each time the menu is filled; the caption is shown as written.
struct BuildButton
{
    const char* action;
    const char* caption;
    const char* icon;
    const char* costConstant; // null: the cost text is "0"
    int upgrade;              // MU_NONE: always enabled
    const char* description;
};

// The action string is also the key by which RefreshResearchButtons enables a button. A row added
// or renamed here needs the same string in kArmoury there, or research done during play leaves the
// button disabled until the next build.
const BuildButton kArmouryButtons[] = {
    {"Place:Turret", "TURRET", "BuildTurret", "TurretBPCost", MU_TURRET, "String:TurretBuildDesc"},
    {"Place:Mines", "MINEFIELD", "BuildMines", "MinesBPCost", MU_MINES, "String:MineBuildDesc"},
    {"Place:TeleBeacon", "TELEPORTER", "BuildTeleBeacon", "TeleBeaconBPCost", MU_TELEPORT,
     "String:TeleBuildDesc"},
    {"Place:SiegeGun", "SIEGE CANNON", "BuildSiege", "SiegeGunBPCost", MU_SIEGEGUN, "String:SiegeBuildDesc"},
    {"Place:ShieldProj", "SHIELD EMITTER", "BuildMedicenter", "ShieldProjBPCost", MU_MEDICENTER,
     "String:ShieldBuildDesc"},
    {"Place:Mortar", "MORTAR", "BuildMortar", "MortarBPCost", MU_MORTAR, "String:MortarBuildDesc"},
    // The pods' research opens the medical pod's button; the robot pod has
    // none (its own key places it).
    {"Place:MediPod", "MEDICAL POD", "BuildMediPod", "MediPodBPCost", MU_ROBOTPOD, "String:MediPodBuildDesc"},
};

// As above, the actions must match kTraining in RefreshResearchButtons. The rifleman is the one
// row without an upgrade or a cost constant: it is always enabled, shows "0", and so needs no
// entry in the tables of gained and lost upgrades.
const BuildButton kTrainingButtons[] = {
    {"UpgradeWeapon:WT_OFFICER", "OFFICER", "TrainOfficer", "OfficerBPCost", MU_OFFICER,
     "String:OfficerTrainDesc"},
    {"UpgradeWeapon:WT_FUSIONRIFLE", "SHOTGUNNER", "TrainFusionRifle", "FusionRifleBPCost", MU_FUSIONRIFLES,
     "String:FusionTrainDesc"},
    {"UpgradeWeapon:WT_FLAMETHROWER", "FLAMER", "TrainFlamethrower", "FlamethrowerBPCost", MU_FLAMETHROWER,
     "String:FlameTrainDesc"},
    {"UpgradeWeapon:WT_MINIGUN", "MINIGUNNER", "TrainMinigun", "MinigunBPCost", MU_MINIGUN,
     "String:MinigunTrainDesc"},
    {"UpgradeWeapon:WT_SNIPERRIFLE", "SNIPER", "TrainSniperRifle", "SniperRifleBPCost", MU_SNIPER,
     "String:SniperTrainDesc"},
    {"UpgradeWeapon:WT_SABOTEUR", "SCOUT", "TrainSaboteur", "SaboteurBPCost", MU_SABOTEUR,
     "String:ScoutTrainDesc"},
    {"UpgradeWeapon:WT_AUTORIFLE", "RIFLEMAN", "TrainRifle", nullptr, MU_NONE, "String:RifleTrainDesc"},
};

// Each name serves as both label and action: "m_drawUI" becomes the item "RenderToggle - m_drawUI"
// with the action "DebugRenderToggle:m_drawUI".
const char* const kDebugDrawFlags[] = {"m_drawCommandPaths",
                                       "m_drawLightmap",
                                       "m_drawMapTexture",
                                       "m_drawWallStencil",
                                       "m_drawFloorDecals",
                                       "m_drawLighting",
                                       "m_drawSelectedPickedUI",
                                       "m_drawEntities",
                                       "m_drawWallDecals",
                                       "m_drawMasks",
                                       "m_drawUI"};

// Debug menus stand this far from the screen's edges (pixels).
constexpr float kDebugMenuInset = 50.0f;
constexpr float kDebugTechMenuFromRight = 450.0f;
constexpr int kChopperHighlightMs = 2000;
// The maximum resources with and without MU_DEATHAMMO. The two lie on either side of the limit of
// 11 in RefreshCounters, so the change also switches the counter between small and large pips.
constexpr int kDoubledAmmo = 20;
constexpr int kNormalAmmo = 10;

// Without an upgrade manager every upgrade counts as inactive, so only buttons marked MU_NONE
// start enabled.
bool IsUpgradeActive(IEntityWorld& world, int upgrade)
{
    const IMarineUpgradeManager* upgrades = world.GetServices().Find<IMarineUpgradeManager>();
    return upgrades && upgrades->GetIsUpgradeActive(upgrade);
}

// The table arrives as a bare pointer, so count must be its exact number of rows. The research
// state is read once, as each button is added; later changes reach the buttons through
// RefreshResearchButtons and OnUpgradeLost.
void FillMenu(IEntityWorld& world, IWorldBuildMenu& menu, const BuildButton* buttons, size_t count)
{
    const CConstantManager& constants = CConstantManager::GetInstance();
    for (size_t i = 0; i < count; ++i)
    {
        const BuildButton& button = buttons[i];
        const std::string cost =
            button.costConstant ? constants.GetString(button.costConstant, std::string()) : std::string("0");
        const bool enabled = button.upgrade == MU_NONE || IsUpgradeActive(world, button.upgrade);
        AddPricedBuildButton(menu, button.action, button.caption, button.icon, cost, enabled,
                             constants.GetString(button.description, std::string()));
    }
}
} // namespace

void CGameHud::Build()
{
    // Destroys the previous widgets, so no element pointer taken before this call may be used
    // after it.
    m_root->Clear();
    const std::string file = CConstantManager::GetInstance().GetString("GameUIFile", std::string());
    // A missing file name is logged but does not stop the build: the root is still published, and
    // the steps below find no widgets to work on.
    if (file.empty())
        CLog::GetInstance().Printf("BuildHUD: the constant \"GameUIFile\" names no screen file");
    else
        m_root->LoadSVG(file, static_cast<float>(m_parts.camera.GetScreenWidth()),
                        static_cast<float>(m_parts.camera.GetScreenHeight()));
    // Set even when no file was loaded. From here on floating texts are accepted, and the
    // destructor knows that it has managers to unbind.
    m_built = true;
    m_parts.hudLink.SetRoot(m_root.get());
    // Noted straight after loading, while the panel still has the width the screen file drew; it
    // is the lower limit when the panel is later fitted to its cards.
    if (CUIElement* panel = Find("SquadPanel"))
        if (CUIRectangle* rectangle = panel->ToCUIRectangle())
            m_squadPanelDrawnRight = rectangle->GetRect().maxX;
    // A new pane, or none: either way every pointer handle into the old tree
    // now reaches nothing.
    if (CUIElement* pane = Find("pointer_pane"))
        if (CUIPointerPane* pointers = pane->ToCUIPointerPane())
            pointers->SetWorld(m_pointerView.get());
    // The cast gives null for a missing element or one that is no pointer pane, so a screen
    // without a pane clears the link's old pointer as well.
    m_parts.hudLink.SetPointerPane(dynamic_cast<IPointerPane*>(Find("pointer_pane")));

    FillBuildMenus();
    SetUpChopperButton();
    // The managers keep the widgets they drive.
    const CWorldServices& services = m_parts.world.GetServices();
    if (IMarineUpgradeManager* upgrades = services.Find<IMarineUpgradeManager>())
        upgrades->InitMenus(*m_root);
    if (IMutationManager* mutations = services.Find<IMutationManager>())
        mutations->BindHUD(*m_root);
    // The statistics manager is looked up in the same call and may be null, even when the
    // objective manager is present.
    if (IObjectiveManager* objectives = services.Find<IObjectiveManager>())
        objectives->AttachUI(*m_root, services.Find<IStatManager>());
    if (IDialogueManager* dialogue = services.Find<IDialogueManager>())
        dialogue->Bind(*m_root);
    // The function itself is tested first, because calling an empty std::function throws.
    if (m_parts.debugMode && m_parts.debugMode())
        AddDebugMenus();
}

// Each menu is found by name and cast to the menu interface, which gives null both for a missing
// element and for one of another kind. A screen file can therefore leave out any of the four menus
// without affecting the others.
void CGameHud::FillBuildMenus()
{
    if (IWorldBuildMenu* armoury = dynamic_cast<IWorldBuildMenu*>(Find("armouryMenu")))
    {
        FillMenu(m_parts.world, *armoury, kArmouryButtons,
                 sizeof(kArmouryButtons) / sizeof(kArmouryButtons[0]));
        armoury->SetDefaultInfo("ARMOURY MENU", "DefaultArmoury",
                                CConstantManager::GetInstance().GetString("String:DefaultArmouryDesc", ""));
    }
    if (IWorldBuildMenu* training = dynamic_cast<IWorldBuildMenu*>(Find("trainingMenu")))
    {
        FillMenu(m_parts.world, *training, kTrainingButtons,
                 sizeof(kTrainingButtons) / sizeof(kTrainingButtons[0]));
        training->SetDefaultInfo("TRAINING MENU", "DefaultTraining",
                                 CConstantManager::GetInstance().GetString("String:DefaultTrainingDesc", ""));
    }
    if (IWorldBuildMenu* commands = dynamic_cast<IWorldBuildMenu*>(Find("commandMenu")))
    {
        // All three orders start disabled, whatever is selected. The input side's refresh
        // therefore has to follow once the buttons exist, or a rebuild would leave them disabled
        // until the next refresh.
        commands->AddButton("Command:Recycle", "RECYCLE", "CommandRecycle", "", false, "");
        commands->AddButton("Command:AttackMove", "ASSAULT", "CommandAttackMove", "", false, "");
        commands->AddButton("Command:GrenadeAttack", "ROCKETS", "CommandGrenade", "", false, "");
        commands->SetDefaultInfo("", "", "");
        m_input.RefreshCommandMenu();
    }
    if (IWorldBuildMenu* construction = dynamic_cast<IWorldBuildMenu*>(Find("constructionMenu")))
    {
        // These buttons are enabled from the start and depend on no upgrade; research gates the
        // entries of the armoury and training menus instead.
        construction->AddButton("Toggle:Armoury", "BUILD", "ConstructBuildings", "", true, "");
        construction->AddButton("Toggle:Training", "TRAIN", "ConstructWeapons", "", true, "");
        construction->AddButton("Toggle:Research", "RESEARCH", "ConstructResearch", "", true, "");
    }
    // Runs after the menus have their buttons, just as the two upgrade methods call it after their
    // own changes.
    RefreshAvailableButtons(m_parts.world);
}

// The button itself is always made visible and enabled; only the visibility of the group around it
// follows MU_CHOPPER. That is why the upgrade methods show and hide the group and leave the button
// alone.
void CGameHud::SetUpChopperButton()
{
    CUIElement* group = Find("chopperGroup");
    if (!group || !group->ToCUIGroup())
        return;
    if (auto* button = dynamic_cast<IUIBuildButton*>(FindIn("chopperGroup", "ChopperButton")))
    {
        // Looked up a second time as an element, since the button interface obtained above is used
        // only for the icon, the text and the disabled state.
        if (CUIElement* element = FindIn("chopperGroup", "ChopperButton"))
            element->SetVisible(true);
        button->SetDisabled(false);
        button->SetIcon("CommandChopper");
        button->SetText(std::string());
    }
    // Reads the current research state, so a rebuild after the upgrade was gained shows the group
    // at once, without the arrow that RefreshResearchButtons sets.
    group->SetVisible(IsUpgradeActive(m_parts.world, MU_CHOPPER));
}

void CGameHud::AddDebugMenus()
{
    const float height = static_cast<float>(m_parts.camera.GetScreenHeight());
    const float width = static_cast<float>(m_parts.camera.GetScreenWidth());

    auto* mutationMenu = new CUITextMenu(m_root.get());
    // The insets are in screen pixels and are converted to the root's coordinates. On a 1280 by
    // 720 screen this menu is placed at (50, 670) and the tech menu below at (830, 670).
    mutationMenu->SetPosition(m_root->PointToLocal(vect2f(kDebugMenuInset, height - kDebugMenuInset)));
    const std::pair<const char*, const char*> cheats[] = {{"Cheat - Resources", "CheatResources"},
                                                          {"Cheat - Tech", "CheatTech"},
                                                          {"Cheat - Game Win", "CheatGameWin"},
                                                          {"Reset Achivements", "ResetAchievements"},
                                                          {"Export Map", "ExportMap"},
                                                          {"Fast Forward", "FastForward"},
                                                          {"Slow Mo", "ToggleSlowMo"},
                                                          {"Script OnDebugCall", "OnDebugCall"}};
    for (const auto& cheat : cheats)
        mutationMenu->AddItem(cheat.first, cheat.second);
    if (const IMutationManager* mutations = m_parts.world.GetServices().Find<IMutationManager>())
    {
        std::vector<std::pair<std::string, std::string>> entries = mutations->GetMutationEntries();
        // Sorted by label, so the list does not depend on the order the manager gives. Each action
        // stays paired with its label, and the cheats added earlier keep their place above the
        // mutations.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : entries)
            mutationMenu->AddItem(entry.first, "Mutation:" + entry.second);
    }
    mutationMenu->SetVisible(false);
    // The root takes the menu over here and destroys it with the other widgets on the next Build,
    // which then creates a new one.
    m_root->AddChild(mutationMenu, "debugMutationMenu");

    auto* techMenu = new CUITextMenu(m_root.get());
    techMenu->SetPosition(
        m_root->PointToLocal(vect2f(width - kDebugTechMenuFromRight, height - kDebugMenuInset)));
    techMenu->AddItem("DebugView - Profiler", "DebugView:Profiler");
    techMenu->AddItem("DebugView - Stats", "DebugView:Stats");
    techMenu->AddItem("DebugView - Video Memory", "DebugView:VideoMemory");
    for (const char* flag : kDebugDrawFlags)
        techMenu->AddItem(std::string("RenderToggle - ") + flag, std::string("DebugRenderToggle:") + flag);
    techMenu->AddItem("RenderToggle - Restore", "DebugRenderToggle:Restore");
    techMenu->SetVisible(false);
    m_root->AddChild(techMenu, "debugTechMenu");
}

// Handles one gained upgrade. Buttons are only ever enabled by the tables here, and an upgrade
// that is in neither table still gets the refreshes of the command menu, the available buttons and
// the ammo counter.
void CGameHud::RefreshResearchButtons(int upgrade)
{
    m_input.RefreshCommandMenu();
    if (upgrade == MU_DEATHAMMO)
        m_parts.counters.SetMaxResources(kDoubledAmmo);
    if (upgrade == MU_CHOPPER)
    {
        if (CUIElement* group = Find("chopperGroup"))
            group->SetVisible(true);
        // The new button appears away from the menus: point the player at it.
        m_parts.hudLink.SetUIArrowGuide("chopperGroup", "ChopperButton", true, kChopperHighlightMs);
    }
    // Pairs an upgrade with the action of the button it opens. MU_SIEGEGUN, for example, enables
    // "Place:SiegeGun" in the armoury and matches nothing in the training table.
    static const std::pair<int, const char*> kArmoury[] = {
        {MU_TURRET, "Place:Turret"},         {MU_TELEPORT, "Place:TeleBeacon"}, {MU_MINES, "Place:Mines"},
        {MU_MEDICENTER, "Place:ShieldProj"}, {MU_SIEGEGUN, "Place:SiegeGun"},   {MU_MORTAR, "Place:Mortar"},
        {MU_ROBOTPOD, "Place:MediPod"}};
    static const std::pair<int, const char*> kTraining[] = {
        {MU_SNIPER, "UpgradeWeapon:WT_SNIPERRIFLE"},       {MU_FLAMETHROWER, "UpgradeWeapon:WT_FLAMETHROWER"},
        {MU_FUSIONRIFLES, "UpgradeWeapon:WT_FUSIONRIFLE"}, {MU_SABOTEUR, "UpgradeWeapon:WT_SABOTEUR"},
        {MU_OFFICER, "UpgradeWeapon:WT_OFFICER"},          {MU_MINIGUN, "UpgradeWeapon:WT_MINIGUN"}};
    if (auto* armoury = dynamic_cast<IWorldBuildMenu*>(Find("armouryMenu")))
        for (const auto& entry : kArmoury)
            if (entry.first == upgrade)
                armoury->SetButtonEnabled(entry.second, true);
    if (auto* training = dynamic_cast<IWorldBuildMenu*>(Find("trainingMenu")))
        for (const auto& entry : kTraining)
            if (entry.first == upgrade)
                training->SetButtonEnabled(entry.second, true);
    RefreshAvailableButtons(m_parts.world);
    m_parts.hudLink.RefreshAmmoCounterStyle();
}

// Handles one lost upgrade in two steps: the switch undoes effects particular to an upgrade, then
// the tables recycle buildings or revoke weapons. The refreshes come last, so they see the state
// after both.
void CGameHud::OnUpgradeLost(int upgrade)
{
    m_input.RefreshCommandMenu();
    switch (upgrade)
    {
    case MU_DEATHAMMO:
        // Cut, not spent: the charge and its cooldown go on as they were.
        m_parts.counters.CapResources(kNormalAmmo);
        // The resources are cut before the maximum falls: 15 of 20 becomes 10 of 20 and then 10 of
        // 10, so the count does not stand above its maximum in between.
        m_parts.counters.SetMaxResources(kNormalAmmo);
        break;
    case MU_ENGINEERING:
        // Buildings going up by themselves need a builder again.
        for (CEntity* entity : m_parts.entities)
        {
            // The list holds entities of every kind, so the cast picks out the human buildings,
            // and an entity may have no activatable part. Finished buildings and infested ones are
            // left as they are.
            IHumanBuilding* building = dynamic_cast<IHumanBuilding*>(entity);
            IActivatable* activation = entity->GetActivatable();
            if (building && activation && building->GetIsConstructing() && !building->GetIsInfested())
                activation->OnActivatorGone();
        }
        break;
    case MU_CHOPPER:
        if (CUIElement* group = Find("chopperGroup"))
            group->SetVisible(false);
        break;
    // Other upgrades are not done yet: the tables below are searched whichever case was taken.
    default:
        break;
    }
    // The pods' research going takes the medical pods with it; robot pods stay.
    static const std::pair<int, const char*> kRecycled[] = {
        {MU_TURRET, "Turret"},     {MU_MINES, "Mines"},   {MU_MEDICENTER, "ShieldProj"},
        {MU_SIEGEGUN, "SiegeGun"}, {MU_MORTAR, "Mortar"}, {MU_ROBOTPOD, "MediPod"}};
    // The second value is the building's class key, not a button action: losing MU_MEDICENTER
    // recycles the class "ShieldProj".
    for (const auto& entry : kRecycled)
        if (entry.first == upgrade)
            m_parts.recycleAllOfClass(entry.second);
    static const std::pair<int, int> kReverted[] = {
        {MU_SNIPER, WT_SNIPERRIFLE}, {MU_FLAMETHROWER, WT_FLAMETHROWER}, {MU_FUSIONRIFLES, WT_FUSIONRIFLE},
        {MU_SABOTEUR, WT_SABOTEUR},  {MU_OFFICER, WT_OFFICER},           {MU_MINIGUN, WT_MINIGUN}};
    // The weapon kind is taken from the marines who carry it: losing MU_SNIPER revokes
    // WT_SNIPERRIFLE. The plain rifle depends on no upgrade and has no row.
    for (const auto& entry : kReverted)
        if (entry.first == upgrade)
            m_parts.revokeWeaponType(entry.second);
    RefreshAvailableButtons(m_parts.world);
    m_parts.hudLink.RefreshAmmoCounterStyle();
}
