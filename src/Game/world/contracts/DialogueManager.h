#pragma once

#include "world/contracts/DisplayedTextHandle.h"
#include "world/contracts/DisplayedTextOwner.h"

#include <string>

class CUIParent;

// The dialogue manager of the in-level HUD as the world and its level scripts
// reach it: the tutorial text reader (whose texts DisplayedTextHandles clear)
// and the event indicator. The front end's CDialogueManager implements it;
// the world owns it through its services (a missing one: texts are logged
// and nothing shows). Main thread only.
class IDialogueManager : public IDisplayedTextOwner
{
public:
    // Each time the HUD is built: keeps its "TutorialTextReader",
    // "commandPromptGroup", "EventIndicator" and "TutorialButton".
    virtual void Bind(CUIParent& hud) = 0;
    // Shows the text in the reader with the portrait "Portrait_" + name (none
    // for an empty name) and plays "NewTutText". Returns a handle bound to
    // this manager and to the new text's serial, which differs from every
    // earlier one. A text longer than the HUD shows (ui/HudText.h) is refused
    // with a log line: the handle then holds no text, and the text on show
    // stays.
    virtual DisplayedTextHandle ShowText(const std::string& text, const std::string& portrait) = 0;
    // Whether the research, training or armoury menu is open: the reader and
    // the command prompt slide aside while one is, the reader further while
    // the event indicator shows a text. Called after either changes.
    virtual void SetEventIndicator(bool menuOpen) = 0;
};
