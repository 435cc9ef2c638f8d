// CCampaignModel: reward strings, mission results and the replay of the
// progress log.
#include "frontend/CampaignModel.h"

#include "engine/Log.h"
#include "engine/ParamMap.h"
#include "engine/StringUtil.h"
#include "engine/XmlValue.h"
#include "frontend/CampaignProgressLog.h"
#include "frontend/CampaignView.h"
#include "mission/Lesson.h"
#include "mission/Operation.h"
#include "mission/ResearchItem.h"
#include "platform/SteamAchievements.h"

#include <cmath>
#include <limits>

namespace
{
// The leading integer of a text, 0 when it does not begin with one.
int LeadingInt(const std::string& text)
{
    return TextToInt(text.c_str(), 0);
}
} // namespace

void CCampaignModel::AddCurrency(int amount)
{
    // Saturating: the unlock word can be typed any number of times, and money
    // that wrapped negative would lock the shop for good.
    const long long highest = std::numeric_limits<int>::max();
    const long long lowest = std::numeric_limits<int>::min();
    const auto add = [&](int value)
    {
        // Widened before adding, so the sum itself cannot overflow: 2147483000 + 1000 gives
        // 2147484000, which is then cut to 2147483647.
        const long long sum = static_cast<long long>(value) + amount;
        return static_cast<int>(sum > highest ? highest : (sum < lowest ? lowest : sum));
    };
    m_currency = add(m_currency);
    m_paymentTotal = add(m_paymentTotal);
    // The count-up restarts from zero towards the whole total: payments of 100 and then 50, with
    // no reset between them, count up to 150.
    m_paymentShown = 0;
}

void CCampaignModel::AddCurrencyFromText(const std::string& text)
{
    // Text that does not begin with a number adds 0, yet still restarts the count-up.
    AddCurrency(LeadingInt(text));
}

// Applies one reward, written as a form and, for most forms, an argument after the colon. Unknown
// forms and names that match nothing are ignored without a log line. Nothing is recorded here, so
// the effect outlasts the session only when the action that granted the reward is logged.
void CCampaignModel::ApplyReward(const std::string& reward)
{
    // The first form that matches decides.
    if (reward == "AddTroop")
        return; // the squad's business, not the campaign's
    if (StartsWith(reward, "Currency:"))
    {
        AddCurrency(LeadingInt(AfterPrefix(reward, "Currency:")));
    }
    else if (StartsWith(reward, "CompleteResearch:"))
    {
        // The item becomes bought at no charge, whatever state it was in.
        if (CResearchItem* item = FindResearch(AfterPrefix(reward, "CompleteResearch:")))
            item->SetState(CResearchItem::RS_BOUGHT);
    }
    else if (StartsWith(reward, "UnlockResearch:"))
    {
        CResearchItem* item = FindResearch(AfterPrefix(reward, "UnlockResearch:"));
        // Only a locked item goes on sale; without this test, a reward earned twice would put a
        // bought item back in the shop.
        if (item != nullptr && item->GetState() == CResearchItem::RS_LOCKED)
            item->SetState(CResearchItem::RS_FOR_SALE);
    }
    else if (StartsWith(reward, "CompleteLesson:"))
    {
        if (CLesson* lesson = FindLesson(AfterPrefix(reward, "CompleteLesson:")))
        {
            // Set before the refresh, which checks prerequisites: in the other order, lessons
            // waiting for this one would stay locked until some later refresh.
            lesson->SetState(CLesson::LS_COMPLETED);
            RefreshLessonNodes();
        }
    }
    else if (StartsWith(reward, "UnlockLesson:"))
    {
        if (CLesson* lesson = FindLesson(AfterPrefix(reward, "UnlockLesson:")))
        {
            lesson->SetState(CLesson::LS_AVAILABLE);
            RefreshLessonNodes();
        }
    }
    else if (reward == "VictoryScreen")
    {
        // Only raises a flag for the screen to pick up; LoadProgress lowers it again so that an
        // old victory is not announced after a replay.
        m_victoryPending = true;
    }
    else if (StartsWith(reward, "ChangeBackground:"))
    {
        // Kept even without a view, so the screen can ask for the last background after a replay.
        m_background = AfterPrefix(reward, "ChangeBackground:");
        if (m_view)
            m_view->ShowBackground(m_background);
    }
    else if (StartsWith(reward, "Achievement:"))
    {
        SteamAchievements::GetInstance().SetAchievement(AfterPrefix(reward, "Achievement:"));
    }
}

bool CCampaignModel::ApplyMissionResult(const CParamMap& result)
{
    if (result.GetParam("Source") != "MainGame")
        return false;
    // A missing or unknown mission name leaves this null; the additional reward is still paid.
    COperation* operation =
        result.HasParam("MissionName") ? FindOperation(result.GetParam("MissionName")) : nullptr;
    if (result.GetParam("GameOutcome") == "Victory")
    {
        // Also for a completed operation: a replay from the archive pays again.
        if (operation != nullptr)
            CompleteOperation(*operation, true);
        if (result.HasParam("AdditionalReward"))
        {
            const std::string extra = result.GetParam("AdditionalReward");
            AddCurrencyFromText(extra);
            // Logs the text as it came, because the replay passes it through the same
            // AddCurrencyFromText and so arrives at the same amount.
            RecordAction(CCampaignProgressLog::kAdditionalReward, extra);
        }
        return true;
    }
    // Every outcome other than "Victory" is paid in part. With a reward of 300, a fraction of 0.5
    // and an additional 20, the player gets 150 + 20 = 170.
    const int base = operation != nullptr ? operation->GetCurrencyReward() : 0;
    double fraction = result.HasParam("ProgressFraction")
                          ? TextToFloat(result.GetParam("ProgressFraction").c_str(), 0.0f)
                          : 0.0;
    // Infinity could pay out the maximum, and a NaN would fail the test below and lose the
    // additional reward as well.
    if (!std::isfinite(fraction))
        fraction = 0.0;
    double amount = std::trunc(base * fraction);
    if (result.HasParam("AdditionalReward"))
        amount += LeadingInt(result.GetParam("AdditionalReward"));
    const double highest = std::numeric_limits<int>::max();
    // A total of zero or less is neither paid nor logged, so a lost mission cannot take money
    // away.
    if (amount > 0)
    {
        // Capped before the cast, since converting a double beyond the range of int is undefined.
        const int paid = static_cast<int>(amount > highest ? highest : amount);
        AddCurrency(paid);
        // The final sum is logged, so the replay needs neither the fraction nor the operation's
        // current reward.
        RecordAction(CCampaignProgressLog::kLossReward, std::to_string(paid));
    }
    return true;
}

void CCampaignModel::LoadProgress()
{
    std::vector<CampaignAction> pending = m_log.ReadStored();
    // Passes repeat while they make headway: an action may wait for one that
    // is stored after it (a purchase paid by a later mission, a lesson node
    // that a later completion opens).
    while (!pending.empty())
    {
        const std::vector<CampaignAction> pass = std::move(pending);
        // A moved-from vector has no guaranteed contents; cleared, it can collect the actions that
        // must wait for the next pass.
        pending.clear();
        for (const CampaignAction& action : pass)
        {
            bool done = true;
            if (action.m_type == CCampaignProgressLog::kCompleteOperation)
            {
                COperation* operation = FindOperation(action.m_target);
                // An operation not found yet may be a lesson's node that another action creates,
                // so it waits instead of being dropped at once.
                done = operation != nullptr;
                if (done)
                    CompleteOperation(*operation, false);
            }
            else if (action.m_type == CCampaignProgressLog::kCompleteResearch)
            {
                CResearchItem* item = FindResearch(action.m_target);
                done = item != nullptr && PurchaseResearch(*item, false);
            }
            else if (action.m_type == CCampaignProgressLog::kAdditionalReward ||
                     action.m_type == CCampaignProgressLog::kLossReward)
            {
                AddCurrencyFromText(action.m_target);
            }
            else if (action.m_type == CCampaignProgressLog::kCheatUnlock)
            {
                CheatUnlock(false);
            }
            else
            {
                continue; // ReadStored has logged it
            }
            // The log is rebuilt in the order the actions took effect. A purchase stored before
            // the mission that pays for it ends up after it, and the next save writes that order.
            if (done)
                m_log.Append(action);
            else
                pending.push_back(action);
        }
        // A pass that settles nothing would repeat forever. If three actions shrink to one and
        // that one fails again, the loop ends here.
        if (pending.size() == pass.size())
            break;
    }
    // These never reached the log, so the next save leaves them out of the profile.
    for (const CampaignAction& action : pending)
        CLog::GetInstance().Printf(
            "Campaign: dropping the stored action %s \"%s\": the campaign cannot take it",
            action.m_type.c_str(), action.m_target.c_str());
    // The replay paid through AddCurrency, and without this reset the screen would count up old
    // earnings as a new payment.
    ResetPayment();
    m_victoryPending = false;
}
