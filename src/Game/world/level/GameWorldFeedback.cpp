/*
 * Turns pointer events into a box selection and HUD state, and floats short texts over the level.
 * A press records its place and time; later motion decides whether it has become a drag, stretches
 * the box, then tests whether the pointer is over the HUD. Floating texts pass a text check and,
 * for some kinds, a repeat filter before the HUD gets them.
 */
#include "world/level/GameWorld.h"

#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "render/LightMap.h"
#include "ui/HudText.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "ui/AnnouncementList.h"
#include "ui/WorldBuildMenu.h"
#include "world/contracts/CampaignBuffs.h"
#include "world/input/GameWorldInput.h"
#include "world/hud/PointerNoticeStyle.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHud.h"
#include "world/hud/WorldHudLink.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// A press turns into a box selection after this long or this far (pixels).
constexpr int kDragDelayMs = 1000;
constexpr float kDragPixels = 3.0f;

// The colour of a floating text by its kind.
const char* FloatingTextColour(int kind)
{
    switch (kind)
    {
    case 0:
        return "AmmoNotice";
    case 1:
        return "BuildPointNotice";
    case 2:
        return "WeaponNotice";
    default:
        return "InfoNotice";
    }
}

bool IsRepeatFiltered(int kind)
{
    // These kinds have no colour of their own and take InfoNotice.
    return kind == 5 || kind == 6 || kind == 7;
}
} // namespace

void CGameWorld::OnSelectPress(bool down)
{
    // 0 is no press, 1 a press that may still be a click, 2 a box selection; only motion moves 1
    // to 2.
    m_dragState = down ? 1 : 0;
    if (down)
    {
        // Kept in world coordinates, so the box's first corner stays on its spot of the map if the
        // camera moves during the drag.
        m_pressWorldPos = m_camera->GetMouseWorldPos();
        m_pressTime = m_gameTime;
    }
}

void CGameWorld::OnMouseMotion(uint16_t x, uint16_t y)
{
    m_camera->SetMousePosition(x, y);
    if (m_dragState == 1)
    {
        // Pixels become world units: at an inverse scale of 0.5 the reach is 1.5, and the squared
        // distance is compared with 2.25, which saves a square root.
        const float reach = kDragPixels * m_camera->GetInvScale();
        if (m_gameTime - m_pressTime > kDragDelayMs ||
            (m_camera->GetMouseWorldPos() - m_pressWorldPos).LengthSq() > reach * reach)
            m_dragState = 2;
    }
    CUIParent* root = m_hudLink->GetRoot();
    if (!root)
        return;
    if (m_dragState == 2)
    {
        CUIElement* element = m_hudLink->FindWidget("selection_box");
        if (CUIRectangle* box = element ? element->ToCUIRectangle() : nullptr)
        {
            const vect2f from = m_camera->WorldToScreen(m_pressWorldPos);
            const vect2f& to = m_camera->GetMouseScreenPos();
            // A drag may run in any direction, so the corners are sorted: from (200, 50) to (120,
            // 90) gives x 120 to 200 and y 50 to 90.
            box->SetRect(rectf(std::min(from.x, to.x), std::max(from.x, to.x), std::min(from.y, to.y),
                               std::max(from.y, to.y)));
            box->SetVisible(true);
        }
    }
    bool overHud = false;
    for (CUIElement* child : root->GetChildren())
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
            if (CUIElement* tips = m_hudLink->FindWidget(name))
                tips->SetVisible(false);
    }
}

void CGameWorld::AddFloatingText(const vect2f& pos, const std::string& text, int kind)
{
    // Tested before the filter, so a refused text leaves no entry that would silence a later one.
    if (!TakesHudText(text, "Floating text"))
        return;
    if (IsRepeatFiltered(kind))
    {
        for (const FloatingTextRepeat& repeat : m_floatingTextRepeats)
            if (repeat.kind == kind && IsDistLess(repeat.pos, pos, repeat.radius))
                return;
        FloatingTextRepeat repeat;
        repeat.kind = kind;
        repeat.pos = pos;
        // Recorded even without a HUD.
        m_floatingTextRepeats.push_back(repeat);
    }
    if (m_hud)
        m_hud->ShowFloatingText(pos, text, FloatingTextColour(kind));
}

CLightMap& CGameWorld::GetLightMap()
{
    return m_drawing->GetLightMap();
}

CDecalLayer& CGameWorld::GetSplatLayer()
{
    return m_drawing->GetSplatLayer();
}
