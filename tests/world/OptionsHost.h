/*
 * Gives a world a host of fixed answers around a real state stack: options are looked up in a set,
 * the window size is set once and the mouse rests at (0, 0). Requests to quit, switch or draw do
 * nothing, and no state is created.
 */
#pragma once

#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"

#include <memory>
#include <set>
#include <string>

// The application as the world sees it: command-line options and a stack.
class COptionsHost : public IGameStateHost
{
public:
    // The window is 1280 x 720 unless given.
    explicit COptionsHost(std::set<std::string> options, int width = 1280, int height = 720)
        : m_options(std::move(options)), m_stack(this), m_width(width), m_height(height)
    {
    }
    CGameStateStack& GetStateStack() override { return m_stack; }
    void GetWindowSize(int& width, int& height) const override
    {
        width = m_width;
        height = m_height;
    }
    bool HasOption(const std::string& name) const override { return m_options.count(name) != 0; }
    std::unique_ptr<CGameState> CreateGameState(int, const CParamMap&) override { return nullptr; }
    uint16_t GetWindowHeight() const override { return static_cast<uint16_t>(m_height); }
    void GetRawMousePosition(int& x, int& y) const override { x = y = 0; }
    void Quit() override {}
    void ApplyStateInputFlags(bool, bool) override {}
    void OnStateSwitched() override {}
    void TickManagers(int) override {}
    void BeginStateDraw() override {}
    void EndStateDraw() override {}

private:
    std::set<std::string> m_options;
    // Receives the host's this while the host is still being built: m_options is ready by then,
    // but m_width and m_height are not yet set.
    CGameStateStack m_stack;
    int m_width;
    int m_height;
};
