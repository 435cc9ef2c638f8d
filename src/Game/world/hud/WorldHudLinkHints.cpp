// The HUD hints a level script gives: element texts and visibility, the
// event indicator, highlight frames and guide arrows over HUD elements, edge
// pointers at entities and lights along a path on the floor.

#include "world/hud/WorldHudLink.h"

#include "engine/ColourManager.h"
#include "engine/Log.h"
#include "map/Path.h"
#include "map/VectorMap.h"
#include "ui/UIArrowGuide.h"
#include "ui/UIBuildButton.h"
#include "ui/UIBuildMenu.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UIImageWobbler.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"
#include "world/contracts/DialogueManager.h"
#include "world/core/Entity.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldServices.h"

#include <cmath>

namespace
{
// The highlight sprite's own size: a frame this many pixels across covers
// an element whose diagonal is as long.
constexpr float kHighlightSpriteSize = 76.0f;
constexpr float kHighlightMargin = 1.2f;
constexpr float kArrowStartDistance = 100.0f;
constexpr float kArrowMenuEntryClearance = 50.0f;
constexpr float kPathMarkerClearance = 4.0f;

// A name the HUD root does not know yields its placeholder, which belongs to
// no list and so was never named.
bool IsPlaceholder(const CUIElement* element)
{
    return element->GetName().empty();
}

// By the fast root, as the vectors' lengths go.
float Diagonal(const rectf& r)
{
    return vect2f(r.maxX - r.minX, r.maxY - r.minY).FLength();
}

// The root's hint widget of a kind ("#UIHilight:", "#UIHilight_Arrow:") for
// an element and child, kept under one id so that switching it on again
// shows the same widget. Switched off: the one there is hidden, and null.
// Switched on: the one there is, or a new hidden one, for the caller to
// dress and show. No element or no HUD: null.
template <class T>
T* HudHint(CUIParent* root, const char* kind, const std::string& element, const std::string& child, bool on)
{
    if (element.empty() || !root)
        return nullptr;
    const std::string id = kind + element + ":" + child;
    T* hint = dynamic_cast<T*>(root->GetChild(id));
    if (!on)
    {
        if (hint)
            hint->SetVisible(false);
        return nullptr;
    }
    if (!hint)
    {
        hint = new T(root);
        hint->SetVisible(false);
        root->AddChild(hint, id);
    }
    return hint;
}
} // namespace

void CWorldHudLink::SetUIElementText(const std::string& element, const std::string& text)
{
    if (!m_root)
        return;
    if (CUITextRect* textRect = m_root->GetChild(element)->ToCUITextRect())
    {
        textRect->SetText(text);
        textRect->SetVisible(!text.empty());
    }
}

void CWorldHudLink::SetUIVisibility(const std::string& element, bool visible)
{
    if (m_root)
        m_root->GetChild(element)->SetScriptHidden(!visible);
}

void CWorldHudLink::SetEventIndicator(const std::string& text)
{
    if (!m_root)
        return;
    if (CUIParent* group = dynamic_cast<CUIParent*>(m_root->GetChild("commandPromptGroup")))
    {
        if (CUITextRect* indicator = group->GetChild("EventIndicator")->ToCUITextRect())
        {
            indicator->SetText(text);
            indicator->SetVisible(!text.empty());
        }
    }
    IDialogueManager* dialogue = m_world.GetServices().Find<IDialogueManager>();
    if (!dialogue)
        return;
    bool menuOpen = false;
    for (const char* menu : {"researchMenu", "trainingMenu", "armouryMenu"})
    {
        const CUIElement* element = m_root->GetChild(menu);
        menuOpen = menuOpen || (!IsPlaceholder(element) && element->IsVisible());
    }
    dialogue->SetEventIndicator(menuOpen);
}

bool CWorldHudLink::FindHighlightTarget(const std::string& element, const std::string& child,
                                        HighlightParts parts, HighlightTarget& found) const
{
    CUIElement* owner = m_root->GetChild(element);
    if (child.empty())
    {
        found.target = owner;
        found.bounds = owner->GetBounds();
        found.centre = found.bounds.GetCentre();
        return true;
    }
    if (parts == HP_GROUP_ONLY)
    {
        if (CUIGroup* group = owner->ToCUIGroup())
        {
            CUIElement* part = group->GetChild(child);
            found.target = part;
            found.bounds = part->GetBounds();
            found.centre = found.bounds.GetCentre();
            return true;
        }
    }
    // A build menu's entries are no parts of its template: the menu places
    // the highlight on the button that shows the entry ((0, 0) for an entry
    // without one) and stays the target.
    if (CUIBuildMenu* menu = owner->ToCUIBuildMenu())
    {
        found.target = menu;
        found.menuEntry = true;
        found.centre = menu->GetButtonCentre(child);
        return true;
    }
    // A child of anything but a composite widget has no place to point at.
    CUIParent* composite = parts == HP_ANY_COMPOSITE ? dynamic_cast<CUIParent*>(owner) : nullptr;
    if (!composite)
        return false;
    CUIElement* part = composite->GetChild(child);
    found.target = part;
    found.bounds = composite->RectToOuter(part->GetBounds());
    found.centre = found.bounds.GetCentre();
    return true;
}

void CWorldHudLink::SetUIHighlight(const std::string& element, const std::string& child, bool on,
                                   HighlightParts parts)
{
    CUIImageWobbler* frame = HudHint<CUIImageWobbler>(m_root, "#UIHilight:", element, child, on);
    if (!frame)
        return;
    frame->SetSprite("UIHilight");
    frame->SetColour(CColourManager::GetInstance().GetColour("UIHilight"));
    frame->SetVisible(true);
    HighlightTarget found;
    if (!FindHighlightTarget(element, child, parts, found))
        return;
    // A menu entry's frame keeps the scale it had.
    if (!found.menuEntry)
        frame->SetScale(Diagonal(found.bounds) / kHighlightSpriteSize * kHighlightMargin);
    frame->SetPosition(found.centre);
    frame->SetTarget(found.target);
}

void CWorldHudLink::SetUIArrowGuide(const std::string& element, const std::string& child, bool on,
                                    int timeLimitMs)
{
    CUIArrowGuide* arrow = HudHint<CUIArrowGuide>(m_root, "#UIHilight_Arrow:", element, child, on);
    if (!arrow)
        return;
    if (timeLimitMs > 0)
        arrow->SetLifetime(timeLimitMs);
    else
        arrow->ClearLifetime();
    arrow->SetColour(CColourManager::GetInstance().GetColour("UIHilight_Arrow"));
    arrow->SetVisible(true);
    HighlightTarget found;
    if (!FindHighlightTarget(element, child, HP_ANY_COMPOSITE, found))
        return;
    const vect2f centre(static_cast<float>(m_camera.GetScreenWidth()) / 2.0f,
                        static_cast<float>(m_camera.GetScreenHeight()) / 2.0f);
    vect2f direction = found.centre - centre;
    const float distance = direction.Length();
    // A target at the very centre has no direction; point down at it rather
    // than fill the arrow with NaN.
    direction = distance > 0.0f ? direction / distance : vect2f(0.0f, -1.0f);
    // Short of a menu entry's button by a fixed distance, short of anything
    // else by the length of its diagonal.
    const float shortBy = found.menuEntry ? kArrowMenuEntryClearance : Diagonal(found.bounds);
    arrow->SetFrom(centre + direction * kArrowStartDistance);
    arrow->SetTo(found.centre - direction * shortBy);
    arrow->SetLinkedElement(found.target);
}

CEntity* CWorldHudLink::CreatePathLights(const std::vector<vect2f>& pointsGoalFirst)
{
    // A path search that found no way gives no points: the effects refuse it
    // with one log line, as they do any path too short to run along.
    IEffectSpawner* effects = m_world.GetServices().Find<IEffectSpawner>();
    if (!effects)
    {
        CLog::GetInstance().Printf("No path lights can be made for a path marker");
        return nullptr;
    }
    CEntity* lights =
        effects->Make(LastingRequest::PathLights(pointsGoalFirst, "UIHilight_Arrow", "MarinePathIndicator"));
    if (lights)
        m_world.AddEntity(lights, false);
    return lights;
}

CEntity* CWorldHudLink::CreatePathMarker(const vect2f& from, const vect2f& to)
{
    const CPath path = m_world.GetVectorMap().FindPathWithRadius(from, to, kPathMarkerClearance);
    return CreatePathLights(path.m_points);
}
