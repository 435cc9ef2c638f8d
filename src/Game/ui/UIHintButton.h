#pragma once

#include "engine/Vect2f.h"
#include "ui/UIImageButton.h"
#include "ui/UIProxy.h"

#include <string>

class IHintWorld;

// The button that marks an information node of a level at its world
// position; a click opens a hint box with the node's text beside it, and,
// while the box is open, shows the level's marker the hint names. Its look
// says whether it is fresh (never opened), open or visited. At most one box
// is open per container, the child "#tipBox", which carries the id of the
// button that opened it; a button whose box is gone closes itself on its
// next update.
class CUIHintButton : public CUIImageButton, public CUIProxy
{
public:
    // The world is not owned and must outlive the button.
    CUIHintButton(CUIParent* parent, IHintWorld* world, const vect2f& worldPosition);

    // Follows the node on the screen and closes when its box is gone; it
    // replaces the colour fade.
    void Update(int dt) override;
    CUIHintButton* ToCUIHintButton() override { return this; }
    // "Click" toggles the tip.
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetTip(const std::string& text, const std::string& markerName);
    void OpenTip();
    void CloseTip();
    // Closes this button's open box (sound "TipClosed"), or opens one ("TipOpened").
    void ToggleTip();
    bool IsTipOpen() const { return m_tipOpen; }

private:
    // The container's "#tipBox" when this button opened it, else null.
    CUIElement* OwnBox() const;
    void UpdateScreenPosition();
    void SetSprites(const char* normal, const char* hover);

    IHintWorld* m_world;
    std::string m_tipText;
    std::string m_markerName;
    vect2f m_worldPosition;
    bool m_tipOpen = false;
};
