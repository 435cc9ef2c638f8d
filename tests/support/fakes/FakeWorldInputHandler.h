#pragma once

#include "world/contracts/WorldInputHandler.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The player's input as the world's step hands it on: each call recorded, in
// order; the command menu's state is the test's to set.
class CFakeInputHandler : public IWorldInputHandler
{
public:
    void HandleKey(int32_t key, uint16_t, bool pressed) override
    {
        calls.push_back("key " + std::to_string(key) + (pressed ? " down" : " up"));
    }
    void HandleMouseButton(int button, bool pressed, int16_t x, int16_t y) override
    {
        calls.push_back("button " + std::to_string(button) + (pressed ? " down " : " up ") +
                        std::to_string(x) + "," + std::to_string(y));
    }
    void OnPointerMoved(int16_t x, int16_t y) override
    {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void UpdatePointerTargets() override { ++pointerTargetUpdates; }
    void RefreshCommandMenu() override { ++commandMenuRefreshes; }
    bool GetIsCommandEnabled(const std::string& command) const override
    {
        return enabled.count(command) != 0;
    }

    std::vector<std::string> calls;
    std::set<std::string> enabled; // the "Command:" orders the selection takes
    int pointerTargetUpdates = 0;
    int commandMenuRefreshes = 0;
};
