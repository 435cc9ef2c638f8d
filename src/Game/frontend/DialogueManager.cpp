/*
 * Keeps one current text and its serial, and mirrors them onto whatever HUD widgets the last Bind
 * found. ShowText stores and counts a text before handing out a handle for it, while ClearText
 * only touches the widgets. Bind has to run again for each rebuilt HUD, because the stored
 * pointers belong to the old one.
 */
#include "frontend/DialogueManager.h"

#include "audio/AudioEngine.h"
#include "ui/HudText.h"
#include "world/contracts/DisplayedTextHandle.h"
#include "ui/UIGroup.h"
#include "ui/UIParent.h"
#include "ui/UITextReader.h"
#include "ui/UITextRect.h"

void CDialogueManager::Reset()
{
    m_tutorialButton = nullptr;
    m_reader = nullptr;
    m_eventIndicator = nullptr;
    m_commandPrompt = nullptr;
    m_currentText.clear();
    m_serial = 0;
}

void CDialogueManager::Bind(CUIParent& hud)
{
    m_reader = hud.GetChild("TutorialTextReader")->ToCUITextReader();
    m_commandPrompt = hud.GetChild("commandPromptGroup")->ToCUIGroup();
    m_eventIndicator =
        m_commandPrompt ? m_commandPrompt->GetChild("EventIndicator")->ToCUITextRect() : nullptr;
    CUIElement* button = hud.GetChild("TutorialButton");
    // The button is kept as a plain element, with no conversion that could turn the placeholder
    // into null, so it is tested for here; otherwise this object would become the placeholder's
    // proxy.
    m_tutorialButton = hud.IsPlaceholder(button) ? nullptr : button;
    if (m_tutorialButton)
        m_tutorialButton->SetProxy(this);
}

DisplayedTextHandle CDialogueManager::ShowText(const std::string& text, const std::string& portrait)
{
    // Refused, the text on show stays, and so does its serial.
    if (!TakesHudText(text, "Text reader"))
        return DisplayedTextHandle(this, DisplayedTextHandle::kNoText);
    m_currentText = text;
    if (m_reader)
    {
        m_reader->SetPortrait(portrait.empty() ? std::string() : "Portrait_" + portrait);
        m_reader->ClearPages();
        m_reader->AddPage(text);
        m_reader->FlashBackground();
        m_reader->SetVisible(true);
        CAudioEngine::GetInstance().PlaySoundEvent("NewTutText");
    }
    if (m_tutorialButton)
        m_tutorialButton->SetVisible(true);
    // Counted even with no reader bound. After a reset the first accepted text gets 1 and the next
    // 2; a refused one leaves the count at 2.
    ++m_serial;
    return DisplayedTextHandle(this, m_serial);
}

void CDialogueManager::ClearText()
{
    if (m_reader)
    {
        m_reader->ClearPages();
        m_reader->SetVisible(false);
    }
    if (m_tutorialButton)
        m_tutorialButton->SetVisible(false);
}

void CDialogueManager::SetEventIndicator(bool shifted)
{
    // Judged at the moment of the call: an indicator text that changes later moves nothing until
    // the next call. Shifted with a text showing gives "shifted_extra".
    const bool extra =
        m_eventIndicator && m_eventIndicator->IsVisible() && !m_eventIndicator->GetText().empty();
    const std::string position = shifted ? "shifted" : "normal";
    if (m_reader)
        m_reader->TransitionTo(extra ? position + "_extra" : position, kSlideMs, EASE_CUBIC_OUT, 0, true);
    if (m_commandPrompt)
        m_commandPrompt->TransitionTo(position, kSlideMs, EASE_CUBIC_OUT, 0, false);
}

void CDialogueManager::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "ToggleTutorial" && m_reader)
        m_reader->SetVisible(!m_reader->IsVisible());
}
