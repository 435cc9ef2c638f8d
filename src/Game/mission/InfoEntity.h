#pragma once

#include "world/core/Entity.h"
#include "world/core/NotificationSubscriber.h"

#include <string>

class CUIHintButton;

// A hint node of a tutorial or mission level ("CInfoEntity" objects): when
// the game begins it puts a hint button on the HUD at its map position,
// whose tip shows its text and tints the marker it names. Killing it takes
// the button away. The triggers' ShowHint opens its tip. Overridden slots:
// LoadFromXML, PostLoad, Update, Kill.
class CInfoEntity : public CEntity, public CNotificationSubscriber
{
public:
    // The level loader passes radius 0 and no text; the drawing's "text" and
    // "markerId" fill them.
    CInfoEntity(IEntityWorld* world, const vect2f& position, float radius, const std::string& text);
    ~CInfoEntity() override;

    void LoadFromXML(const TiXmlElement* element) override;
    // Waits for the game's start (NT_BEGIN_GAME).
    void PostLoad(float scale) override;
    void Kill() override;
    // Puts the button on a HUD that came after the game's start: the world
    // begins the game while it is built and builds its HUD only when it is
    // entered, and builds it anew when the video mode changes.
    void Update(int dt) override;
    // At the game's start: the hint button (when the HUD is there).
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override;

    // Opens the button's tip; nothing without the button (before the start,
    // without a HUD, or once killed).
    void ShowHint();

    const std::string& GetText() const { return m_text; }
    const std::string& GetMarkerId() const { return m_markerId; }
    // "#tipButton" and the entity's handle key: the button's name in the HUD root.
    std::string GetButtonName() const;

private:
    // The button under the HUD root, when there is one.
    CUIHintButton* FindButton() const;
    void CreateButton();

    std::string m_text;
    std::string m_markerId;
    bool m_gameBegun = false;
};
