/*
 * Edits one line of text held by a widget from the screen's container. Prepare must find that
 * widget first; until then, and after Detach, input is ignored. A change to the text goes straight
 * into the widget, then plays the sound, ends the placeholder state and runs the check rule, whose
 * answer decides something here just for Return.
 */
#include "frontend/TextEntryField.h"

#include "ui/UIProxy.h"
#include "frontend/FrontEndSound.h"
#include "ui/UIGroup.h"
#include "ui/UITextRect.h"

#include <SDL.h>

namespace
{
const char* const kChangeSound = "UITextFieldChange";
} // namespace

bool CTextEntryField::Prepare(CUIParent& ui)
{
    // Cleared first, so a failed lookup leaves the field inactive instead of pointing at a widget
    // from an earlier load.
    m_field = nullptr;
    CUIGroup* group = ui.GetChild(m_rules.group)->ToCUIGroup();
    if (!group)
        return false;
    CUITextRect* field = group->GetChild(m_rules.field)->ToCUITextRect();
    if (!field)
        return false;
    m_field = field;
    // A background 300 wide leaves 270 for the text.
    m_maxWidth = group->GetChild(m_rules.background)->GetBounds().GetWidth() - kWidthMargin;
    m_field->SetEditable(true);
    m_field->SetText(m_rules.placeholder);
    m_field->SetCaret(static_cast<int>(m_rules.placeholder.size()));
    m_placeholder = true;
    return true;
}

bool CTextEntryField::IsEditable() const
{
    return m_field && m_field->IsEditable();
}

// Without a check rule any text passes. With one, m_field is read untested, so callers make sure
// of IsEditable first.
bool CTextEntryField::Check() const
{
    return !m_rules.check || m_rules.check(m_field->GetText());
}

void CTextEntryField::Changed()
{
    PlayFrontEndSound(kChangeSound);
    m_placeholder = false;
}

void CTextEntryField::OnTextInput(const std::string& utf8)
{
    if (!IsEditable() || utf8.empty())
        return;
    char byte = utf8[0];
    if (m_rules.filter && !m_rules.filter(utf8, byte))
        return;
    const std::string before = m_field->GetText();
    const int caretBefore = m_field->GetCaret();
    // A placeholder gives way to the typed byte alone: the text starts empty and the byte goes in
    // at 0, wherever the caret was.
    std::string text = m_placeholder ? std::string() : before;
    const size_t at = m_placeholder ? 0 : static_cast<size_t>(caretBefore);
    text.insert(at, 1, byte);
    // The widget must hold the new text before its width can be measured. Changed has not run yet,
    // so a byte refused below leaves the placeholder flag as it was.
    m_field->SetText(text);
    if (m_field->GetBounds().GetWidth() > m_maxWidth)
    {
        // Too wide: as if nothing had been typed.
        m_field->SetText(before);
        m_field->SetCaret(caretBefore);
        return;
    }
    m_field->SetCaret(static_cast<int>(at) + 1);
    Changed();
    // The result is unused; the call lets the screen's rule update its confirm button.
    Check();
}

void CTextEntryField::OnKey(int32_t key, bool pressed, CUIProxy& screen)
{
    if (!pressed || !IsEditable())
        return;
    const std::string text = m_field->GetText();
    const int length = static_cast<int>(text.size());
    const int caret = m_field->GetCaret();
    switch (key)
    {
    // Moving the caret also calls Changed, so a placeholder the user steps into becomes ordinary
    // text.
    case SDLK_LEFT:
        if (caret > 0)
        {
            m_field->SetCaret(caret - 1);
            Changed();
        }
        break;
    case SDLK_RIGHT:
        if (caret < length)
        {
            m_field->SetCaret(caret + 1);
            Changed();
        }
        break;
    case SDLK_UP:
        if (caret > 0)
        {
            m_field->SetCaret(0);
            Changed();
        }
        break;
    case SDLK_DOWN:
        if (caret < length)
        {
            m_field->SetCaret(length);
            Changed();
        }
        break;
    case SDLK_BACKSPACE:
        if (caret > 0)
        {
            if (m_placeholder)
            {
                m_field->SetText("");
                m_field->SetCaret(0);
            }
            else
            {
                // With "abcd" and the caret at 2, "a" + "cd" remains and the caret goes to 1.
                m_field->SetText(text.substr(0, caret - 1) + text.substr(caret));
                m_field->SetCaret(caret - 1);
            }
            Changed();
            Check();
        }
        break;
    case SDLK_DELETE:
        if (caret < length)
        {
            m_field->SetText(text.substr(0, caret) + text.substr(caret + 1));
            m_field->SetCaret(caret);
            Changed();
            Check();
        }
        break;
    case SDLK_RETURN:
        if (Check())
            screen.OnUIEvent(m_rules.submitEvent, nullptr);
        break;
    default:
        break;
    }
}
