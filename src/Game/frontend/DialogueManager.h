#pragma once

#include "ui/UIProxy.h"
#include "world/contracts/DialogueManager.h"

#include <string>

class CUIElement;
class CUIGroup;
class CUIParent;
class CUITextRect;
class CUITextReader;

// Shows the tutorial and mission texts of a level, one at a time, in the
// HUD's text reader with a speaker portrait, the "NewTutText" cue and the
// button that folds the reader away; and slides the reader and the command
// prompt aside while a side menu of the HUD is open. One per level, made by
// the front end's service maker and reached through the world's services.
//
// It only points at the HUD's widgets, which the HUD owns: every HUD the
// world builds is bound again, and until the first Bind every operation
// leaves the screen alone (texts are still counted, so script handles stay
// meaningful). Each widget is optional. Main thread only.
class CDialogueManager : public IDialogueManager, public CUIProxy
{
public:
    CDialogueManager() = default;

    // Forgets the HUD's widgets, the text and the count.
    void Reset();

    // --- IDialogueManager ---------------------------------------------------------
    // Keeps "TutorialTextReader" (when it is a text reader), "commandPromptGroup"
    // (when it is a group), the text "EventIndicator" inside that group and
    // "TutorialButton", whose events come here from now on. A rebuilt HUD
    // starts with an empty reader; the text and the serial stay.
    void Bind(CUIParent& hud) override;
    // A portrait name that names no sprite still shows the portrait's frame,
    // with the empty sprite in it (the texture manager logs the name).
    DisplayedTextHandle ShowText(const std::string& text, const std::string& portrait) override;
    int GetCurrentTextSerial() const override { return m_serial; }
    // Empties and hides the reader and hides the button; the text and the
    // serial stay.
    void ClearText() override;
    // Slides the reader to "shifted" or "normal", with "_extra" appended
    // while the event indicator shows a text, and the command prompt to
    // "shifted" or "normal".
    void SetEventIndicator(bool shifted) override;

    // "ToggleTutorial" from the tutorial button shows or hides the reader
    // without touching its text; other texts are ignored.
    void OnUIEvent(std::string text, CUIElement* sender) override;

    const std::string& GetCurrentText() const { return m_currentText; }

    static constexpr int kSlideMs = 300;

private:
    CUIElement* m_tutorialButton = nullptr;
    CUITextReader* m_reader = nullptr;
    CUITextRect* m_eventIndicator = nullptr;
    CUIGroup* m_commandPrompt = nullptr;
    std::string m_currentText;
    int m_serial = 0;
};
