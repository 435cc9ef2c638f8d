#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CUIParent;
class CUIProxy;
class CUITextRect;

// The one rule of the single-line text fields of the menus (the e-mail field,
// the profile name): an editable text inside a group, showing a placeholder
// until the first keystroke replaces it, never wider than its background
// minus a margin, with caret keys, Backspace, Delete and Return to submit.
// What differs per field is in its rules.
class CTextEntryField
{
public:
    static constexpr float kWidthMargin = 30.0f;

    struct Rules
    {
        // Widget names: the group, the text inside it, the background whose width limits the text.
        std::string group;
        std::string field;
        std::string background;
        std::string placeholder;
        // Gets the typed text (UTF-8); returns false to refuse it, else puts
        // the byte to insert into byte.
        std::function<bool(const std::string& typed, char& byte)> filter;
        // Whether the text may be submitted; the screen also enables or
        // disables its confirm button here.
        std::function<bool(const std::string& text)> check;
        // Sent to the screen's own OnUIEvent (source null) when Return submits.
        std::string submitEvent;
    };

    explicit CTextEntryField(Rules rules) : m_rules(std::move(rules)) {}

    // Finds the field in the screen's container, makes it editable, shows the
    // placeholder with the caret at its end. False (nothing else done) when
    // the group or the field is missing.
    bool Prepare(CUIParent& ui);
    // Typed text, while the field is editable.
    void OnTextInput(const std::string& utf8);
    // Key-down events by SDL key code, while the field is editable; Return
    // may send the submit event to the screen.
    void OnKey(int32_t key, bool pressed, CUIProxy& screen);

    // Forgets the field, as when the screen file was loaded again; the next
    // Prepare finds it anew.
    void Detach() { m_field = nullptr; }

    bool HasPlaceholder() const { return m_placeholder; }
    CUITextRect* GetField() const { return m_field; }

private:
    bool IsEditable() const;
    // Sound, placeholder gone.
    void Changed();
    bool Check() const;

    Rules m_rules;
    CUITextRect* m_field = nullptr;
    float m_maxWidth = 0.0f;
    bool m_placeholder = false;
};
