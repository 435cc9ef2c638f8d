/*
 * Puts a hint's button on the HUD and carries the text and marker name its tip shows. LoadFromXML
 * fills those two, PostLoad subscribes to the game's start, and OnNotification then sets the begun
 * flag and creates the button. The entity keeps no pointer to the button: ShowHint and Kill reach
 * it through FindButton, which looks under the HUD root for a name made from the handle key.
 */
#include "mission/InfoEntity.h"

#include "mission/MarkerHints.h"
#include "ui/UIHintButton.h"
#include "ui/UIParent.h"
#include "world/core/EntityWorld.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/MissionHost.h"

#include <tinyxml.h>

namespace
{
constexpr int kInfoLayer = 28;

// The button owns the level view its tips use, so that the view lives as
// long as the HUD that holds the button. Held in a base that is built
// before the button's own base, which takes its address.
struct HintsHolder
{
    HintsHolder(IEntityWorld& world, const CWorldCamera& camera) : hints(world, camera) {}
    CMarkerHints hints;
};

// The order of the bases matters at the end too: they are destroyed in reverse, so the hints
// outlive the button base that holds their address.
class CInfoHintButton : private HintsHolder, public CUIHintButton
{
public:
    CInfoHintButton(CUIParent* parent, IEntityWorld& world, const CWorldCamera& camera,
                    const vect2f& position)
        : HintsHolder(world, camera), CUIHintButton(parent, &hints, position)
    {
    }
};

// The world of an entity is the level, which is also the mission's host.
IMissionHost* MissionHostOf(IEntityWorld* world)
{
    // Null when the world is not a mission host; callers test for it before they ask for the HUD.
    return dynamic_cast<IMissionHost*>(world);
}
} // namespace

CInfoEntity::CInfoEntity(IEntityWorld* world, const vect2f& position, float radius, const std::string& text)
    : CEntity(world), m_text(text)
{
    m_pos = position;
    m_radius = radius;
    m_drawLayer = kInfoLayer;
    m_deathNoticeKind = DNK_OTHER;
}

CInfoEntity::~CInfoEntity() = default;

void CInfoEntity::LoadFromXML(const TiXmlElement* element)
{
    CEntity::LoadFromXML(element);
    if (!element)
        return;
    // A missing element keeps the constructor's text, while an empty one clears it. GetText gives
    // null for an empty element, and a std::string must not be assigned from null.
    if (const TiXmlElement* text = element->FirstChildElement("text"))
        m_text = text->GetText() ? text->GetText() : "";
    if (const TiXmlElement* marker = element->FirstChildElement("markerId"))
        m_markerId = marker->GetText() ? marker->GetText() : "";
}

void CInfoEntity::PostLoad(float)
{
    Subscribe(m_world->GetNotificationCenter(), NT_BEGIN_GAME);
}

void CInfoEntity::OnNotification(NotificationType type, const std::string&, const vect2f*, const std::string&)
{
    if (type != NT_BEGIN_GAME || m_dead)
        return;
    // Set before CreateButton and whatever its outcome, because CreateButton returns without a
    // button when there is no HUD root yet, and Update acts only once this flag is set.
    m_gameBegun = true;
    CreateButton();
}

void CInfoEntity::Update(int dt)
{
    CEntity::Update(dt);
    if (m_gameBegun && !m_dead && !FindButton())
        CreateButton();
}

std::string CInfoEntity::GetButtonName() const
{
    return "#tipButton" + std::to_string(GetHandleKey());
}

void CInfoEntity::CreateButton()
{
    IMissionHost* host = MissionHostOf(m_world);
    CUIParent* root = host ? host->GetHudLink().GetRoot() : nullptr;
    if (!root || FindButton())
        return;
    auto* button = new CInfoHintButton(root, *m_world, host->GetCamera(), m_pos);
    button->SetTip(m_text, m_markerId);
    button->SetId(GetHandleKey());
    // The name must match the one FindButton asks for, or ShowHint and Kill could not reach the
    // button.
    root->AddChild(button, GetButtonName());
}

CUIHintButton* CInfoEntity::FindButton() const
{
    IMissionHost* host = MissionHostOf(m_world);
    CUIParent* root = host ? host->GetHudLink().GetRoot() : nullptr;
    if (!root)
        return nullptr;
    CUIElement* element = root->GetChild(GetButtonName());
    CUIHintButton* button = element->ToCUIHintButton();
    return button && !button->IsRemoved() ? button : nullptr;
}

void CInfoEntity::ShowHint()
{
    if (CUIHintButton* button = FindButton())
        button->OpenTip();
}

void CInfoEntity::Kill()
{
    // The button hangs under the HUD root, not under this entity, so it has to be removed here or
    // it would stay on screen after the entity's death.
    if (CUIHintButton* button = FindButton())
    {
        button->CloseTip();
        button->Remove();
    }
    CEntity::Kill();
}
