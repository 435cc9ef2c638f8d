#pragma once

#include "engine/KeyEventSink.h"

#include <string>

class CUIElement;

// The event sink of the UI: widgets, key bindings and composite widgets hand
// their owner a short event text ("Command:Attack", "MenuResume", ...) and the
// element that raised it (null for key bindings). Owners compare the text
// with the commands they know and ignore the rest.
class CUIProxy : public IKeyEventSink
{
public:
    virtual void OnUIEvent(std::string text, CUIElement* sender) = 0;
    // A key binding raises the event with no element behind it.
    void OnKeyEvent(const std::string& text) final { OnUIEvent(text, nullptr); }
    ~CUIProxy() override = default;
};
