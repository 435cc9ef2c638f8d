#pragma once

#include <cstdint>
#include <string>

class CUIElement;

// The handlers the step feeds with the drained input records, and the
// pointer-target and selection work that runs after the simulation: the
// selection, orders and key handling of the level implement it.
class IWorldInputHandler
{
public:
    virtual ~IWorldInputHandler() = default;
    virtual void HandleKey(int32_t key, uint16_t modifiers, bool pressed) = 0;
    virtual void HandleMouseButton(int button, bool pressed, int16_t x, int16_t y) = 0;
    // After the world stored the pointer position: box selection, tool tips.
    virtual void OnPointerMoved(int16_t x, int16_t y) = 0;
    // What lies under the pointer, after the simulation moved things.
    virtual void UpdatePointerTargets() = 0;
    // The selection lost entities; the command menu follows it.
    virtual void RefreshCommandMenu() = 0;
    // A HUD widget's event text or a key binding's (sender null then).
    virtual void OnUIEvent(const std::string& /*text*/, CUIElement* /*sender*/) {}
    // Whether the selection takes the "Command:" order, as the command menu
    // shows it.
    virtual bool GetIsCommandEnabled(const std::string& /*command*/) const { return false; }
};
