#include "world/hud/GameHud.h"

#include "ui/UIGroup.h"
#include "ui/UIMarineTab.h"
#include "ui/UIRectangle.h"
#include "world/contracts/HumanForces.h"
#include "world/core/Entity.h"
#include "world/core/WeaponType.h"
#include "world/draw/WorldCamera.h"

#include <algorithm>
#include <string>

namespace
{
const char* const kTabGroup = "MarineTabGroup";
const char* const kTabPrefix = "marineTab";
// A new tab stands this far right of the one before it.
const vect2f kTabPitch(120.0f, 0.0f);
// A selected tab stands a little out of the row: HUD y counts upwards, so
// it drops below its neighbours and slightly left of its own place.
const vect2f kSelectedTabShift(-2.8f, -5.0f);
constexpr int kTabSlideMs = 300;
constexpr int kTabSlideEasing = 2;
// Room between the last card and the squad panel's right edge.
constexpr float kSquadPanelMargin = 12.0f;

std::string TabName(int number)
{
    return kTabPrefix + std::to_string(number);
}
} // namespace

CUIMarineTab* CGameHud::FindOrAddMarineTab(CUIGroup& group, int number, CUIMarineTab* previous)
{
    if (CUIMarineTab* tab = group.GetChild(TabName(number))->ToCUIMarineTab())
        return tab;
    if (!previous)
        return nullptr;
    auto* tab = new CUIMarineTab(&group);
    tab->SetPosition(previous->GetPosition() + kTabPitch);
    tab->SetNamedPosition("normal", vect2f(0.0f, 0.0f));
    tab->SetNamedPosition("selected", kSelectedTabShift);
    tab->SetEventHandler(UIE_ONCLICK, "MarineSelect:" + std::to_string(number));
    tab->SetEventHandler(UIE_ONACTIVATE, "MarineFocus:" + std::to_string(number));
    group.AddChild(tab, TabName(number));
    return tab;
}

void CGameHud::RefreshMarineTabs(const std::vector<SquadSlot>& slots)
{
    CUIElement* element = Find(kTabGroup);
    CUIGroup* group = element ? element->ToCUIGroup() : nullptr;
    if (!group)
        return;

    CUIMarineTab* previous = nullptr;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const SquadSlot& slot = slots[i];
        CUIMarineTab* tab = FindOrAddMarineTab(*group, static_cast<int>(i) + 1, previous);
        if (!tab)
            break;
        previous = tab;

        // A marine killed this step is no living one: its tab shows it dead.
        CEntity* marine = slot.GetMarine(m_parts.world);
        if (marine && !marine->GetIsDead())
        {
            const bool selected = m_parts.isSelected && m_parts.isSelected(marine);
            tab->SetSelected(selected);
            tab->TransitionTo(selected ? "selected" : "normal", kTabSlideMs, kTabSlideEasing, 0, false);
            const float maximum = static_cast<float>(std::max(1, marine->GetMaxHitPoints()));
            const float hitPoints = static_cast<float>(marine->GetHitPoints());
            tab->SetHealthBar(hitPoints / maximum,
                              (hitPoints - static_cast<float>(marine->GetDamageTallyCapped())) / maximum);
            const IMarine* soldier = AsMarine(marine);
            const int weapon = soldier ? soldier->GetWeaponType() : slot.weaponType;
            tab->SetInfo(WeaponDisplayName(weapon), WeaponIconName(weapon));
            tab->SetDead(false);
        }
        else
        {
            const float delay = static_cast<float>(slot.respawnDelay);
            // A respawn time of 0 would divide by 0: such a marine is back at once.
            const float waited =
                delay != 0.0f ? 1.0f - static_cast<float>(slot.respawnCountdown) / delay : 1.0f;
            tab->SetHealthBar(waited, 0.0f);
            tab->SetInfo(WeaponDisplayName(slot.weaponType), "WeaponDead");
            tab->SetDead(true);
            tab->TransitionTo("normal", kTabSlideMs, kTabSlideEasing, 0, false);
        }
        tab->SetVisible(true);
    }
    FitMarineTabs(*group);
    FitSquadPanel(*group);
}

void CGameHud::FitMarineTabs(CUIGroup& group)
{
    // The row shrinks, never grows, to end at the window's right edge.
    group.SetScale(1.0f);
    const float left = m_root->PointToOuter(group.GetOffset()).x;
    const rectf bounds = m_root->RectToOuter(group.GetBounds());
    const float width = bounds.maxX - left;
    if (!(width > 0.0f))
    {
        // A row without width has nothing to fit; a scale of 0 draws nothing
        // where the division would have made an infinite or undefined scale.
        group.SetScale(0.0f);
        return;
    }
    const float room = static_cast<float>(m_parts.camera.GetScreenWidth()) - left;
    group.SetScale(std::max(0.0f, std::min(1.0f, room / width)));
}

void CGameHud::FitSquadPanel(const CUIGroup& group)
{
    CUIElement* element = Find("SquadPanel");
    CUIRectangle* panel = element ? element->ToCUIRectangle() : nullptr;
    if (!panel)
        return;
    // Cards of a squad larger than the drawing planned for would run off it.
    const float cardsRight = group.GetBounds().maxX + kSquadPanelMargin;
    const float windowRight = m_root->LengthToLocal(static_cast<float>(m_parts.camera.GetScreenWidth()));
    rectf rect = panel->GetRect();
    rect.maxX = std::min(std::max(m_squadPanelDrawnRight, cardsRight), windowRight);
    panel->SetRect(rect);
}

void CGameHud::RemoveMarineTab(int number)
{
    CUIElement* element = Find(kTabGroup);
    CUIGroup* group = element ? element->ToCUIGroup() : nullptr;
    if (!group)
        return;
    CUIElement* tab = group->GetChild(TabName(number));
    if (!group->IsPlaceholder(tab))
        tab->Remove();
}
