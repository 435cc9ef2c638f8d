#include "world/hud/WorldHudLink.h"

#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "ui/AnnouncementList.h"
#include "ui/PointerPane.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UIParent.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/PointerNoticeStyle.h"
#include "world/hud/HudInput.h"

#include <algorithm>
#include <cmath>

namespace
{
// An ammunition pickup this close to the view's edge is not announced.
constexpr float kPickupMargin = 5.0f;
// How long the guide arrow points at the meter after an ammunition shortage.
constexpr int kAmmoArrowMs = 5000;
// ... and at the BP counter after a build-point shortage.
constexpr int kShortageArrowMs = 5000;
// The gain waves' radii, times their counter's diagonal.
constexpr float kGainWaveFactor = 1.2f;
constexpr float kAmmoWaveFactor = 0.6f;
// The shortage wave's scale, times the BP counter's diagonal.
constexpr float kShortageWaveFactor = 1.2f;
const char* const kResourceGroup = "ResourceGroup";

// The length of a widget's diagonal, its width taken as a size.
float Diagonal(const rectf& bounds)
{
    return vect2f(std::fabs(bounds.maxX - bounds.minX), bounds.maxY - bounds.minY).Length();
}

// The event indicator's wave, times the indicator's diagonal.
constexpr float kEventWaveFactor = 1.2f;

// The lookup hands out a placeholder for a missing name: only a listed child
// is a widget of the HUD.
CUIElement* FindListedChild(CUIParent& parent, const std::string& name)
{
    CUIElement* child = parent.GetChild(name);
    const std::vector<CUIElement*>& children = parent.GetChildren();
    return std::find(children.begin(), children.end(), child) != children.end() ? child : nullptr;
}
} // namespace

CWorldHudLink::CWorldHudLink(IEntityWorld& world, CGameState& screen, const CWorldCounters& counters,
                             const CWorldCamera& camera)
    : m_world(world), m_counters(counters), m_camera(camera), m_tooltip(&screen)
{
}

CUIElement* CWorldHudLink::FindWidget(const std::string& name, const std::string& group) const
{
    if (!m_root)
        return nullptr;
    if (group.empty())
        return FindListedChild(*m_root, name);
    CUIElement* container = FindListedChild(*m_root, group);
    CUIGroup* parent = container ? container->ToCUIGroup() : nullptr;
    return parent ? FindListedChild(*parent, name) : nullptr;
}

void CWorldHudLink::AddWidget(CUIElement* widget)
{
    if (m_root)
        m_root->AddChild(widget, std::string());
    else
        delete widget; // nobody else would own it
}

PointerHandle CWorldHudLink::AddPointerNotice(CEntity* entity, int kind)
{
    PointerHandle handle;
    if (!entity || !m_pointerPane)
        return handle;
    const int key = entity->GetHandleKey();
    const int id = kind == PNT_TRAINING ? m_pointerPane->AddTrainingArrow(key)
                                        : m_pointerPane->AddNotice(key, kind, GetPointerNoticeStyle(kind));
    handle.Set(this, id);
    return handle;
}

void CWorldHudLink::RemovePointerNotice(CEntity* entity, int kind)
{
    if (entity && m_pointerPane)
        m_pointerPane->RemoveEntityPointers(entity->GetHandleKey(), kind);
}

void CWorldHudLink::RemovePointerNoticeByHandle(const PointerHandle& handle)
{
    // Released through a copy: the caller's handle is left as it was.
    PointerHandle notice = handle;
    notice.Release();
}

bool CWorldHudLink::AddAnnouncement(const std::string& text)
{
    // A line announced after the end would cover the result screen.
    if (m_world.GetIsGameOver())
        return false;
    IAnnouncementList* list = dynamic_cast<IAnnouncementList*>(FindWidget("AnnouncementList"));
    return list && list->AddLine(text);
}

bool CWorldHudLink::HasAnnouncementsPending() const
{
    const IAnnouncementList* list = dynamic_cast<const IAnnouncementList*>(FindWidget("AnnouncementList"));
    return list && list->HasPending();
}

void CWorldHudLink::ShowTooltip(const std::string& text, const vect2f& point, const vect2f& anchor)
{
    m_tooltip.Show(text, point.x, point.y);
    m_tooltip.SetAnchor(anchor.x, anchor.y);
    m_tooltip.KeepOnScreen();
}

void CWorldHudLink::ShowBuildPointGain()
{
    rectf bounds;
    if (CUIElement* counter = FindCounter("bp_counter", bounds))
        AddWave("BPInfoWave", counter, kGainWaveFactor * Diagonal(bounds), bounds.GetCentre());
}

void CWorldHudLink::ShowAmmoGain(bool withArrow)
{
    rectf bounds;
    if (CUIElement* counter = FindCounter("ammo_counter", bounds))
    {
        // Centred on the last point gained along the meter; a meter of no
        // points has none to show, and the wave stands at its left end.
        const int resources = m_counters.GetResources();
        const int maximum = m_counters.GetMaxResources();
        const float x =
            maximum > 0 ? bounds.minX + (bounds.maxX - bounds.minX) * resources / maximum : bounds.minX;
        AddWave("APInfoWave", counter, kAmmoWaveFactor * Diagonal(bounds),
                vect2f(x, (bounds.minY + bounds.maxY) / 2.0f));
    }
    if (withArrow)
        SetUIArrowGuide("ResourceGroup", "ammo_counter", true, kAmmoArrowMs);
}

void CWorldHudLink::ShowAmmoGainIfVisible(const vect2f& point, bool withArrow)
{
    rectf view = m_camera.GetViewRect();
    view.minX += kPickupMargin;
    view.maxX -= kPickupMargin;
    view.minY += kPickupMargin;
    view.maxY -= kPickupMargin;
    if (view.Contains(point))
        ShowAmmoGain(withArrow);
}

void CWorldHudLink::ShowEventWave()
{
    AddEventWave(true);
}

void CWorldHudLink::MakeEventInfoWave()
{
    AddEventWave(false);
}

void CWorldHudLink::AddEventWave(bool fromRim)
{
    // The HUD draws the indicator inside the command prompt, where the
    // indicator's text is set; a HUD may also have it on its root.
    const char* group = "";
    CUIElement* indicator = FindWidget("EventIndicator", group);
    if (!indicator)
    {
        group = "commandPromptGroup";
        indicator = FindWidget("EventIndicator", group);
    }
    if (!indicator)
        return;
    // A group's widget has its bounds in the group's coordinates; the wave
    // lives in the root's.
    rectf bounds = indicator->GetBounds();
    if (*group != '\0')
        bounds = FindWidget(group)->ToCUIGroup()->RectToOuter(bounds);
    const float diagonal = vect2f(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY).Length();
    auto* wave = new CUIImageWave(m_root);
    wave->SetColour(CColourManager::GetInstance().GetColour("EventInfoWave"));
    // The world's wave starts at a ring round the indicator and spreads a
    // little; the script's starts at its centre and spreads by its size.
    if (fromRim)
        wave->SetRadius(kEventWaveFactor * diagonal);
    else
        wave->SetScale(kEventWaveFactor * diagonal);
    wave->SetPosition(bounds.GetCentre());
    wave->SetTarget(indicator);
    m_root->AddChild(wave, "");
}

CUIElement* CWorldHudLink::FindCounter(const std::string& widget, rectf& bounds) const
{
    CUIElement* counter = FindWidget(widget, kResourceGroup);
    if (!counter)
        return nullptr;
    // A group's widget has its bounds in the group's coordinates; the wave
    // lives in the root's.
    bounds = FindWidget(kResourceGroup)->ToCUIGroup()->RectToOuter(counter->GetBounds());
    return counter;
}

CUIImageWave* CWorldHudLink::AddWave(const std::string& colour, CUIElement* target, float radius,
                                     const vect2f& centre)
{
    auto* wave = new CUIImageWave(m_root);
    wave->SetColour(CColourManager::GetInstance().GetColour(colour));
    wave->SetRadius(radius);
    wave->SetPosition(centre);
    wave->SetTarget(target);
    m_root->AddChild(wave, "");
    return wave;
}

void CWorldHudLink::RefreshAmmoCounterStyle()
{
    CUIElement* element = FindWidget("ammo_counter", "ResourceGroup");
    CUICounterDisplay* meter = element ? element->ToCUICounterDisplay() : nullptr;
    if (!meter)
        return;
    // Few points get room to be seen; many must still fit the meter.
    const bool few = m_counters.GetMaxResources() < 11;
    meter->SetSprite(few ? "AmmoPtLarge" : "AmmoPt");
    meter->SetSpacing(few ? 0.55f : 0.4f);
}

void CWorldHudLink::ShowInsufficientBuildPoints(bool showArrow, int missing)
{
    const std::string text =
        missing < 1 ? std::string("Insufficient Build Points") : "Need " + std::to_string(missing) + " BP";
    m_world.AddNotice(text, true);
    rectf bounds;
    if (CUIElement* counter = FindCounter("bp_counter", bounds))
    {
        // This one measures the diagonal the fast way, and sizes the wave by
        // it: it spreads from the counter's centre by that scale.
        const float diagonal = vect2f(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY).FLength();
        CUIImageWave* wave = AddWave("BPProblemWave", counter, 0.0f, bounds.GetCentre());
        wave->SetScale(kShortageWaveFactor * diagonal);
    }
    if (showArrow)
        SetUIArrowGuide("ResourceGroup", "bp_counter", true, kShortageArrowMs);
}

void CWorldHudLink::ShowCommandPrompt(const CommandPrompt& prompt)
{
    if (m_input)
        m_input->ShowCommandPrompt(prompt);
}

void CWorldHudLink::ResetCommandMenus()
{
    if (m_input)
        m_input->ResetCommandMenus();
}

bool CWorldHudLink::CloseBuildMenus()
{
    return m_input && m_input->CloseBuildMenus();
}

bool CWorldHudLink::GetIsGameMenuVisible() const
{
    const CUIElement* menu = FindWidget("GameMenu");
    return menu && menu->IsVisible();
}
