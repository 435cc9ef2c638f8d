#include "world/GameWorld.h"

#include "engine/ColourManager.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "ui/AnnouncementList.h"
#include "world/GameWorldInput.h"
#include "world/PointerNoticeStyle.h"
#include "world/WorldCamera.h"
#include "world/WorldCounters.h"
#include "world/WorldDrawing.h"

#include <algorithm>
#include <cmath>

namespace
{
// A press turns into a box selection after this long or this far (pixels).
constexpr int kDragDelayMs = 1000;
constexpr float kDragPixels = 3.0f;
// An ammunition pickup this close to the view's edge is not announced.
constexpr float kPickupMargin = 5.0f;
// How long the guide arrow points at the meter after an ammunition shortage.
constexpr int kAmmoArrowMs = 5000;
} // namespace

namespace
{
// The lookup hands out a placeholder for a missing name: only a listed child
// is a widget of the HUD.
CUIElement* FindListedChild(CUIParent& parent, const std::string& name)
{
    CUIElement* child = parent.GetChild(name);
    const std::vector<CUIElement*>& children = parent.GetChildren();
    return std::find(children.begin(), children.end(), child) != children.end() ? child : nullptr;
}
} // namespace

CUIElement* CGameWorld::FindHudWidget(const std::string& name, const std::string& group) const
{
    if (!m_hudRoot)
        return nullptr;
    if (group.empty())
        return FindListedChild(*m_hudRoot, name);
    CUIElement* container = FindListedChild(*m_hudRoot, group);
    CUIGroup* parent = container ? container->ToCUIGroup() : nullptr;
    return parent ? FindListedChild(*parent, name) : nullptr;
}

bool CGameWorld::AddAnnouncement(const std::string& text)
{
    // A line announced after the end would cover the result screen.
    if (GetIsGameOver())
        return false;
    IAnnouncementList* list = dynamic_cast<IAnnouncementList*>(FindHudWidget("AnnouncementList"));
    return list && list->AddLine(text);
}

PointerHandle CGameWorld::AddPointerNotice(CEntity* entity, int kind)
{
    PointerHandle handle;
    if (!entity || !m_pointerPane)
        return handle;
    const int id = kind == PNT_TRAINING ? m_pointerPane->AddTrainingArrow(entity)
                                        : m_pointerPane->AddNotice(entity, kind, GetPointerNoticeStyle(kind));
    handle.Set(this, id);
    return handle;
}

void CGameWorld::RemovePointerNotice(CEntity* entity, int kind)
{
    if (entity && m_pointerPane)
        m_pointerPane->RemoveNotice(entity, kind);
}

void CGameWorld::ShowBuildPointGain()
{
    AddCounterWave("BPInfoWave", "ResourceGroup", "bp_counter", 1.2f);
}

void CGameWorld::ShowAmmoGain(bool withArrow)
{
    // Centred on the last point gained along the meter.
    const float fill = m_counters->GetMaxResources() > 0
                           ? static_cast<float>(m_counters->GetResources()) / m_counters->GetMaxResources()
                           : 0.0f;
    AddCounterWave("APInfoWave", "ResourceGroup", "ammo_counter", 0.6f, fill);
    if (withArrow)
        SetUIArrowGuide("ResourceGroup", "ammo_counter", true, kAmmoArrowMs);
}

void CGameWorld::ShowAmmoGainIfVisible(const vect2f& point, bool withArrow)
{
    rectf view = m_camera->GetViewRect();
    view.minX += kPickupMargin;
    view.maxX -= kPickupMargin;
    view.minY += kPickupMargin;
    view.maxY -= kPickupMargin;
    if (view.Contains(point))
        ShowAmmoGain(withArrow);
}

void CGameWorld::ShowEventWave()
{
    AddCounterWave("EventInfoWave", "", "EventIndicator", 1.2f);
}

// The input handler owns the HUD's command side (it arms and ends the
// orders these reset); the world's own calls go through it so both agree.
void CGameWorld::ShowCommandPrompt(const CommandPrompt& prompt)
{
    if (m_playerInput)
        m_playerInput->ShowCommandPrompt(prompt);
}

void CGameWorld::ResetCommandMenus()
{
    if (m_playerInput)
        m_playerInput->ResetCommandMenus();
}

bool CGameWorld::CloseBuildMenus()
{
    return m_playerInput && m_playerInput->CloseBuildMenus();
}

void CGameWorld::RefreshAmmoCounterStyle()
{
    CUIElement* element = FindHudWidget("ammo_counter", "ResourceGroup");
    CUICounterDisplay* meter = element ? element->ToCUICounterDisplay() : nullptr;
    if (!meter)
        return;
    // Few points get room to be seen; many must still fit the meter.
    const bool few = m_counters->GetMaxResources() < 11;
    meter->SetSprite(few ? "AmmoPtLarge" : "AmmoPt");
    meter->SetSpacing(few ? 0.55f : 0.4f);
}

void CGameWorld::AddHudWidget(CUIElement* widget)
{
    if (m_hudRoot)
        m_hudRoot->AddChild(widget, std::string());
    else
        delete widget; // nobody else would own it
}

bool CGameWorld::GetIsGameMenuVisible() const
{
    const CUIElement* menu = FindHudWidget("GameMenu");
    return menu && menu->IsVisible();
}

void CGameWorld::OnSelectPress(bool down)
{
    m_dragState = down ? 1 : 0;
    if (down)
    {
        m_pressWorldPos = m_camera->GetMouseWorldPos();
        m_pressTime = m_gameTime;
    }
}

void CGameWorld::OnMouseMotion(uint16_t x, uint16_t y)
{
    m_camera->SetMousePosition(x, y);
    if (m_dragState == 1)
    {
        const float reach = kDragPixels * m_camera->GetInvScale();
        if (m_gameTime - m_pressTime > kDragDelayMs ||
            (m_camera->GetMouseWorldPos() - m_pressWorldPos).LengthSq() > reach * reach)
            m_dragState = 2;
    }
    if (!m_hudRoot)
        return;
    if (m_dragState == 2)
    {
        CUIElement* element = FindHudWidget("selection_box");
        if (CUIRectangle* box = element ? element->ToCUIRectangle() : nullptr)
        {
            const vect2f from = m_camera->WorldToScreen(m_pressWorldPos);
            const vect2f& to = m_camera->GetMouseScreenPos();
            box->SetRect(rectf(std::min(from.x, to.x), std::max(from.x, to.x), std::min(from.y, to.y),
                               std::max(from.y, to.y)));
            box->SetVisible(true);
        }
    }
    bool overHud = false;
    for (CUIElement* child : m_hudRoot->GetChildren())
    {
        if (!child->IsRemoved() && !child->IsInputBlocked() &&
            child->GetBounds().Contains(m_camera->GetMouseScreenPos()))
        {
            overHud = true;
            break;
        }
    }
    m_drawing->SetPointerOverUI(overHud);
    if (!overHud)
    {
        for (const char* name : {"rightTipGroup", "leftTipGroup"})
            if (CUIElement* tips = FindHudWidget(name))
                tips->SetVisible(false);
    }
}
