#pragma once

#include <string>

// Where the key bindings send the event texts they raise ("Command:Attack",
// "MenuResume", ...). The UI's event sink (ui/UIProxy.h) is one, so a key
// and a HUD button raise one command; the engine knows no widget. Main thread.
class IKeyEventSink
{
public:
    virtual ~IKeyEventSink() = default;
    virtual void OnKeyEvent(const std::string& text) = 0;
};
