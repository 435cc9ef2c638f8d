// A downloaded level's script, run the way a level runs it: read through the
// data-file reader into a level state, its level functions called, and a few
// world steps with notifications delivered to whatever it subscribed.
//
// The scripts get the game's own instruction budget, made smaller here so
// that a script's endless loop costs a few milliseconds rather than a second;
// an input that still hangs is a fault of ours.
#include "FuzzScratch.h"

#include "engine/LuaTable.h"
#include "engine/ScriptBudget.h"
#include "engine/Vect2f.h"
#include "script/LevelScriptHost.h"
#include "script/LevelScriptManager.h"
#include "script/LuaNotificationDelegate.h"

#include <algorithm>
#include <luabind/object.hpp>
#include <utility>
#include <vector>

namespace
{
constexpr int kFuzzInstructionBudget = 200000;
constexpr int kSteps = 6;
constexpr int kStepMs = 16;

// The world's bus without the world: delivers in subscription order, over a
// snapshot, as the game's does. The game's Lua API of the world is not
// registered here; these inputs reach the language's and the manager's own.
class CFuzzHost : public ILevelScriptHost
{
public:
    void RegisterScriptApi(LevelScriptManager& manager) override { manager.RegisterLanguageApi(); }
    void SubscribeToNotification(LuaNotificationDelegate& delegate, int type) override
    {
        m_subscribers.emplace_back(type, &delegate);
    }
    void UnsubscribeFromNotifications(LuaNotificationDelegate& delegate) override
    {
        m_subscribers.erase(std::remove_if(m_subscribers.begin(), m_subscribers.end(),
                                           [&](const auto& s) { return s.second == &delegate; }),
                            m_subscribers.end());
    }
    void Post(int type, const std::string& text, const vect2f& position, const std::string& text2)
    {
        const auto subscribers = m_subscribers;
        for (const auto& subscriber : subscribers)
        {
            // A handler may have unsubscribed another one meanwhile.
            if (subscriber.first == type &&
                std::find(m_subscribers.begin(), m_subscribers.end(), subscriber) != m_subscribers.end())
                subscriber.second->OnNotification(type, text, position, text2);
        }
    }

private:
    std::vector<std::pair<int, LuaNotificationDelegate*>> m_subscribers;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("level.lua", data, size);
    CFuzzHost host;
    {
        LevelScriptManager manager(&host);
        CScriptBudget::SetInstructions(manager.GetState(), kFuzzInstructionBudget);
        manager.LoadScriptFile("DATA:level.lua");

        // What a level's set-up reads and calls.
        LuaTable::GetString(LuaTable::GetTable(manager.GetGlobals(), "Level"), "MapSkinFilename");
        manager.CallLevelFunction("MapGenScript");
        int reward = 0;
        manager.CallLevelFunctionInt("GetLevelReward", reward);
        float progress = 0.0f;
        manager.CallLevelFunctionFloat("GetLevelProgress", progress);
        manager.CallLevelFunctionWithPos("OnDebugCall", vect2f(1.5f, -2.0f));

        for (int step = 0; step < kSteps && !manager.GetIsTerminated(); ++step)
        {
            // Every type now and then, with texts a script may compare.
            host.Post(1 + step % 45, "marine", vect2f(float(step), 2.0f), "");
            host.Post(1 + (step * 7 + 3) % 45, "", vect2f(), "hive");
            manager.Update(step == kSteps - 1 ? -kStepMs : kStepMs);
        }
    }
    return 0;
}
