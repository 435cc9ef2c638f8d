#include "LevelPlans.h"

#include <map>
#include <utility>

namespace
{
// Built on first use: the plans register from statics of other files,
// whose order of construction is not known.
std::map<std::string, LevelPlanMaker>& Plans()
{
    static std::map<std::string, LevelPlanMaker> plans;
    return plans;
}

class CFunctionPlan : public CLevelPlan
{
public:
    explicit CFunctionPlan(std::function<void(CScriptedPlayer&)> turn) : m_turn(std::move(turn)) {}
    void Turn(CScriptedPlayer& player) override { m_turn(player); }

private:
    std::function<void(CScriptedPlayer&)> m_turn;
};
} // namespace

bool RegisterLevelPlan(const std::string& level, LevelPlanMaker maker)
{
    Plans()[level] = std::move(maker);
    return true;
}

std::unique_ptr<CLevelPlan> MakeLevelPlan(const std::string& level)
{
    const auto it = Plans().find(level);
    return it == Plans().end() ? nullptr : it->second();
}

std::unique_ptr<CLevelPlan> PlanOf(std::function<void(CScriptedPlayer&)> turn)
{
    return std::make_unique<CFunctionPlan>(std::move(turn));
}
