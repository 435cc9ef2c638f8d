/*
 * Runs an information node's button and the tip box it opens in the same container. A click comes
 * back through the button's own proxy part and toggles the tip, while Update follows the node and
 * notices when the box has gone. The box is looked up by name and id each time and no pointer to
 * it is kept, so its removal elsewhere leaves nothing dangling here.
 */
#include "ui/UIHintButton.h"

#include "audio/AudioEngine.h"
#include "ui/HintWorld.h"
#include "ui/UIHintBox.h"
#include "ui/UIParent.h"

#include <cmath>

namespace
{
const char* const kBoxName = "#tipBox";
// Hints and their boxes lie beneath the HUD's default layer.
constexpr int kHintLayer = 3;
} // namespace

CUIHintButton::CUIHintButton(CUIParent* parent, IHintWorld* world, const vect2f& worldPosition)
    : CUIImageButton(parent), m_world(world), m_worldPosition(worldPosition)
{
    SetSprites("InfoNodeFresh", "InfoNodeHoverFresh");
    SetLayer(kHintLayer);
    // The click text and the proxy work together: the base class sends this text to the proxy,
    // which is the button itself, so the click ends in OnUIEvent.
    SetEventHandler(UIE_ONCLICK, "Click");
    SetProxy(this);
    UpdateScreenPosition();
}

void CUIHintButton::SetSprites(const char* normal, const char* hover)
{
    SetSprite(normal);
    SetHoverSprite(hover);
}

void CUIHintButton::UpdateScreenPosition()
{
    const vect2f screen = m_world != nullptr ? m_world->WorldToScreen(m_worldPosition) : m_worldPosition;
    SetPosition(vect2f(std::floor(screen.x), std::floor(screen.y)));
}

CUIElement* CUIHintButton::OwnBox() const
{
    CUIParent* parent = GetParent();
    if (parent == nullptr)
    {
        return nullptr;
    }
    CUIElement* box = parent->GetChild(kBoxName);
    // A box already marked as removed counts as gone even if the container still finds it. The id
    // tells this button's box from another's, so buttons sharing a container need distinct ids.
    return !parent->IsPlaceholder(box) && !box->IsRemoved() && box->GetId() == GetId() ? box : nullptr;
}

void CUIHintButton::Update(int /*dt*/)
{
    UpdateScreenPosition();
    // This is how a button learns that the box closed itself or was replaced by another button's;
    // m_tipOpen keeps the cleanup from running again on later updates.
    if (m_tipOpen && OwnBox() == nullptr)
    {
        CloseTip();
    }
}

void CUIHintButton::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "Click")
    {
        ToggleTip();
    }
}

// The text is read by OpenTip, so a box that is already open keeps its old one.
void CUIHintButton::SetTip(const std::string& text, const std::string& markerName)
{
    m_tipText = text;
    m_markerName = markerName;
}

void CUIHintButton::ToggleTip()
{
    if (OwnBox() != nullptr)
    {
        CAudioEngine::GetInstance().PlaySoundEvent("TipClosed");
        CloseTip();
    }
    else
    {
        OpenTip();
        CAudioEngine::GetInstance().PlaySoundEvent("TipOpened");
    }
}

void CUIHintButton::OpenTip()
{
    CUIParent* parent = GetParent();
    if (parent == nullptr)
    {
        return;
    }
    // The old box may belong to another button; it is removed before the new one takes the shared
    // name.
    CUIElement* old = parent->GetChild(kBoxName);
    if (!parent->IsPlaceholder(old))
    {
        old->Remove();
    }
    auto* box = new CUIHintBox(parent, m_world);
    box->SetText(m_tipText);
    box->SetAnchor(m_worldPosition);
    box->SetAnchorOffset(0.0f);
    box->SetId(GetId());
    box->SetLayer(kHintLayer);
    parent->AddChild(box, kBoxName);

    vect2f marker;
    float radius = 0.0f;
    // The box has to exist by now, because its swatch supplies the marker's colour. If no marker
    // is shown, the anchor set above stays at the node.
    if (!m_markerName.empty() && m_world != nullptr &&
        m_world->ShowMarker(m_markerName, box->GetMarkerColour(), marker, radius))
    {
        // The box stands at the marker circle's right edge.
        box->SetAnchor(marker);
        // A marker at x 400 with radius 50 anchors the box at x 450 in the level.
        box->SetAnchorOffset(radius);
    }
    m_tipOpen = true;
    SetSprites("InfoNodeSelected", "InfoNodeHoverSelected");
}

void CUIHintButton::CloseTip()
{
    // The box may be gone already when Update calls this; the marker and the sprites still need
    // resetting.
    if (CUIElement* box = OwnBox())
    {
        box->Remove();
    }
    if (!m_markerName.empty() && m_world != nullptr)
    {
        m_world->HideMarker(m_markerName);
    }
    m_tipOpen = false;
    // A visited node stays dim.
    SetSprites("InfoNodeDim", "InfoNodeHoverDim");
}
