/*
 * Holds the state of a campaign: its operations, lessons, research and the money to spend. A
 * loaded document fills three lists, and RefreshLessonNodes then turns open lessons into
 * operations the map can show. Completing an operation or buying research changes states first,
 * reopens whatever now has its prerequisites met, and writes to the progress log after that.
 * Passing false for "record" makes the same change without logging it. The lists own their
 * objects, so the pointers handed out by the lookups last only until Clear or the next load.
 */
#include "frontend/CampaignModel.h"

#include "engine/Log.h"
#include "engine/ParamMap.h"
#include "engine/StringUtil.h"
#include "engine/XmlFile.h"
#include "frontend/CampaignProgressLog.h"
#include "frontend/CampaignView.h"
#include "mission/Lesson.h"
#include "mission/Operation.h"
#include "mission/ResearchItem.h"
#include "platform/SteamAchievements.h"

#include <algorithm>
#include <tinyxml.h>

namespace
{
const char kLessonNodePrefix[] = "#Lesson:";
// Set by the purchase that leaves nothing but consumables to buy.
const char kUnlockEverythingAchievement[] = "UNLOCK_EVERYTHING";
// What the unlock-everything word pays, so that the whole shop can be tried.
const int kCheatCurrency = 1000000;
} // namespace

// The log is held by reference, so it has to outlive the model.
CCampaignModel::CCampaignModel(CCampaignProgressLog& log) : m_log(log) {}

CCampaignModel::~CCampaignModel() = default;

void CCampaignModel::Clear()
{
    // The selection is a bare pointer into m_operations and would dangle once that list is
    // emptied.
    m_selected = nullptr;
    m_operations.clear();
    m_lessons.clear();
    m_research.clear();
}

bool CCampaignModel::LoadCampaign(const std::string& aliasedPath)
{
    TiXmlDocument document;
    // Read as it is, not through the integrity-checked data reader: a player
    // may write a campaign of their own without the game calling its data
    // modified, and an edit shows the next time the campaign screen opens.
    if (!LoadXmlFile(aliasedPath, document))
    {
        CLog::GetInstance().Printf("Campaign: cannot read %s: %s", aliasedPath.c_str(), document.ErrorDesc());
        // LoadCampaignDocument, which clears first, is not reached on this path, so the previous
        // campaign has to be dropped here.
        Clear();
        return false;
    }
    if (!LoadCampaignDocument(document))
    {
        CLog::GetInstance().Printf("Campaign: %s has no \"Campaign\" root; the campaign is empty",
                                   aliasedPath.c_str());
        return false;
    }
    return true;
}

// Clears before it looks at the root, so a false result leaves an empty campaign and not the
// previous one. Lesson nodes are not made here; they appear with the first RefreshLessonNodes.
bool CCampaignModel::LoadCampaignDocument(const TiXmlDocument& document)
{
    Clear();
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || root->ValueStr() != "Campaign")
        return false;
    // Three passes, so the order of the kinds in the file does not matter.
    for (const TiXmlElement* e = root->FirstChildElement("Operation"); e;
         e = e->NextSiblingElement("Operation"))
        m_operations.push_back(std::make_unique<COperation>(e));
    for (const TiXmlElement* e = root->FirstChildElement("Lesson"); e; e = e->NextSiblingElement("Lesson"))
        m_lessons.push_back(std::make_unique<CLesson>(e));
    for (const TiXmlElement* e = root->FirstChildElement("Research"); e;
         e = e->NextSiblingElement("Research"))
        m_research.push_back(std::make_unique<CResearchItem>(e));
    return true;
}

// Opens locked lessons whose prerequisites are met, then brings each lesson's operation into line
// with it. A lesson gets a node only once it is available; while it is locked and has none,
// nothing is added.
void CCampaignModel::RefreshLessonNodes()
{
    // Nodes are added after the pass, so m_operations does not grow while prerequisites are still
    // being judged.
    std::vector<const CLesson*> needNodes;
    for (const auto& lesson : m_lessons)
    {
        if (lesson->GetState() == CLesson::LS_LOCKED && lesson->ArePrereqsMet(*this))
            lesson->SetState(CLesson::LS_AVAILABLE);
        COperation* node = FindOperationByLesson(lesson->GetName());
        if (node == nullptr)
        {
            if (lesson->GetState() == CLesson::LS_AVAILABLE)
                needNodes.push_back(lesson.get());
        }
        else if (node->GetState() != lesson->GetState())
        {
            // The lesson's state is handed over as the operation's state, so the two enumerations
            // have to agree value by value. This is also what reopens a repeatable lesson:
            // CompleteOperation marks the node completed, the lesson stays available, and the node
            // is set back to available here.
            node->SetState(lesson->GetState());
        }
    }
    for (const CLesson* lesson : needNodes)
        CreateLessonNode(*lesson);
}

// The returned reference survives later growth of m_operations, because the vector holds pointers
// and the operation itself does not move.
COperation& CCampaignModel::CreateLessonNode(const CLesson& lesson)
{
    auto node = std::make_unique<COperation>();
    node->SetName(kLessonNodePrefix + lesson.GetName());
    node->SetLessonName(lesson.GetName());
    node->SetTitle(lesson.GetTitle().empty() ? lesson.GetName() : lesson.GetTitle());
    node->SetSubtitle(lesson.GetSubtitle());
    node->SetText(lesson.GetBriefing());
    node->SetType(lesson.GetType());
    node->SetPortrait(lesson.GetBriefingPortrait());
    const int pay = lesson.GetCurrencyReward();
    // Pay of 500 with a bonus reads "$500 + BONUS", without one "$500"; with no pay the reward
    // text is left unset.
    if (pay > 0)
        node->SetRewardText("$" + FormatWithCommas(pay) + (lesson.GetMaxBonusPay() > 0 ? " + BONUS" : ""));
    // Without a level file the mission is a random one driven by the lesson's own script; with
    // one, that fixed level is played.
    if (lesson.GetLevelPath().empty())
    {
        node->SetGameParam("GameType", "Random");
        node->SetGameParam("DifficultyScript", lesson.GetLessonPath());
    }
    else
    {
        node->SetGameParam("GameType", "CampaignMissionFixed");
        node->SetGameParam("LevelFile", lesson.GetLevelPath());
    }
    // CompleteOperation grants the rewards of the operation, not of the lesson, so the node needs
    // its own copy.
    lesson.CopyRewardsTo(*node);
    node->SetState(COperation::OS_AVAILABLE);
    m_operations.push_back(std::move(node));
    return *m_operations.back();
}

void CCampaignModel::CompleteOperation(COperation& operation, bool record)
{
    operation.SetState(COperation::OS_COMPLETED);
    operation.GrantRewards(*this);
    if (m_selected == &operation)
        m_selected = nullptr;
    // Comes after the state change and the rewards, so that prerequisites are judged with both in
    // place.
    for (const auto& other : m_operations)
        if (other->GetState() == COperation::OS_LOCKED && other->ArePrereqsMet(*this))
            other->SetState(COperation::OS_AVAILABLE);
    RestockExhaustables();
    const std::string lessonName = operation.GetLessonName();
    if (!lessonName.empty())
    {
        if (CLesson* lesson = FindLesson(lessonName))
        {
            // A repeatable lesson keeps its state and can be played again; that it was played is
            // noted either way.
            if (!lesson->GetIsRepeatable())
                lesson->SetState(CLesson::LS_COMPLETED);
            lesson->SetWasPlayed(true);
        }
        // Has to follow the changes to the lesson, since it copies the lesson's state to the node
        // and may open further lessons.
        RefreshLessonNodes();
    }
    if (record)
        RecordAction(CCampaignProgressLog::kCompleteOperation, operation.GetName());
}

// Gives the median pay of the available lessons without a bonus, or 0 when there are none. The
// result shifts as lessons open or are completed, and research prices shift with it.
int CCampaignModel::GetPriceBasis() const
{
    std::vector<int> pay;
    for (const auto& lesson : m_lessons)
        if (lesson->GetState() == CLesson::LS_AVAILABLE && lesson->GetMaxBonusPay() <= 0)
            pay.push_back(lesson->GetCurrencyReward());
    if (pay.empty())
        return 0;
    std::sort(pay.begin(), pay.end());
    const size_t middle = pay.size() / 2;
    if (pay.size() % 2 == 1)
        return pay[middle];
    // Pays of 100 and 301 give 200.5, cut to 200. Halving before adding also keeps two large
    // values from overflowing an int.
    return static_cast<int>(0.5 * pay[middle - 1] + 0.5 * pay[middle]);
}

bool CCampaignModel::PurchaseResearch(CResearchItem& item, bool record)
{
    // The price is fixed before anything changes, because lessons opened by this purchase can move
    // the basis. Having exactly the price is enough; a refusal leaves the model untouched.
    const int price = item.GetPrice(GetPriceBasis());
    if (item.GetState() != CResearchItem::RS_FOR_SALE || m_currency < price)
        return false;
    m_currency -= price;
    item.SetState(CResearchItem::RS_BOUGHT);
    // Research can be a prerequisite, so lessons are reopened before the view is told and can show
    // the new nodes.
    RefreshLessonNodes();
    if (m_view)
        m_view->ShowResearchBought(item);
    if (record)
        RecordAction(CCampaignProgressLog::kCompleteResearch, item.GetId());
    if (IsAllResearchBought())
        SteamAchievements::GetInstance().SetAchievement(kUnlockEverythingAchievement);
    return true;
}

// Called on each completed operation, so a bought consumable applies to launches only until the
// next completion and must then be paid for again.
void CCampaignModel::RestockExhaustables()
{
    for (const auto& item : m_research)
        if (item->GetIsExhaustable() && item->GetState() == CResearchItem::RS_BOUGHT)
            item->SetState(CResearchItem::RS_FOR_SALE);
}

void CCampaignModel::CheatUnlock(bool record)
{
    for (const auto& lesson : m_lessons)
        if (lesson->GetState() != CLesson::LS_COMPLETED)
            lesson->SetState(CLesson::LS_AVAILABLE);
    RefreshLessonNodes();
    AddCurrency(kCheatCurrency);
    // Lasting items are handed over without payment and without PurchaseResearch, so neither its
    // view call nor its achievement check runs. Consumables are put up for sale instead, except
    // those already bought.
    for (const auto& item : m_research)
        if (item->GetState() != CResearchItem::RS_BOUGHT)
            item->SetState(item->GetIsExhaustable() ? CResearchItem::RS_FOR_SALE : CResearchItem::RS_BOUGHT);
    if (m_view)
        m_view->RedrawMap();
    if (record)
        RecordAction(CCampaignProgressLog::kCheatUnlock, "");
}

// Works on a copy of the operation's parameters, so effects of research do not pile up in the
// operation from launch to launch.
CParamMap CCampaignModel::MakeLaunchParams(const COperation& operation) const
{
    CParamMap params = operation.GetGameParams();
    params.SetParam("MissionName", operation.GetName());
    params.SetParam("LockAllUnsetUpgrades", "Yes");
    // Effects are applied in list order on top of the parameters above, so an item can build on or
    // replace what is already set.
    for (const auto& item : m_research)
        if (item->GetState() == CResearchItem::RS_BOUGHT)
            item->ApplyEffect(params);
    if (const CLesson* lesson = FindLesson(operation.GetLessonName()))
    {
        params.SetParam("ContractReward", std::to_string(lesson->GetCurrencyReward()));
        params.SetParam("JournalDate", lesson->GetJournalDate());
        params.SetParam("JournalText", lesson->GetJournalText());
        params.SetParam("JournalPortrait", lesson->GetJournalPortrait());
    }
    return params;
}

COperation* CCampaignModel::FindOperation(const std::string& name) const
{
    for (const auto& operation : m_operations)
        if (operation->GetName() == name)
            return operation.get();
    return nullptr;
}

COperation* CCampaignModel::FindOperationByLesson(const std::string& lessonName) const
{
    for (const auto& operation : m_operations)
        if (operation->GetLessonName() == lessonName)
            return operation.get();
    return nullptr;
}

CLesson* CCampaignModel::FindLesson(const std::string& name) const
{
    for (const auto& lesson : m_lessons)
        if (lesson->GetName() == name)
            return lesson.get();
    return nullptr;
}

CResearchItem* CCampaignModel::FindResearch(const std::string& id) const
{
    for (const auto& item : m_research)
        if (item->GetId() == id)
            return item.get();
    return nullptr;
}

// Looks through all operations instead of using FindOperation, which stops at the first match:
// with duplicate names, one completed operation is enough.
bool CCampaignModel::IsOperationCompleted(const std::string& name) const
{
    for (const auto& operation : m_operations)
        if (operation->GetName() == name && operation->GetState() == COperation::OS_COMPLETED)
            return true;
    return false;
}

// Differs from being completed: a repeatable lesson counts as played after its first completion
// though its state stays available.
bool CCampaignModel::IsLessonPlayed(const std::string& name) const
{
    const CLesson* lesson = FindLesson(name);
    return lesson != nullptr && lesson->GetWasPlayed();
}

// A consumable counts only while it is bought, so the answer can turn false again after a restock.
// An unknown id gives false.
bool CCampaignModel::IsResearchCompleted(const std::string& id) const
{
    const CResearchItem* item = FindResearch(id);
    return item != nullptr && item->GetState() == CResearchItem::RS_BOUGHT;
}

bool CCampaignModel::IsAnyResearchForSale() const
{
    for (const auto& item : m_research)
        if (item->GetState() == CResearchItem::RS_FOR_SALE)
            return true;
    return false;
}

// Consumables are ignored because restocking would keep undoing the result. With no lasting items
// in the list the answer is true.
bool CCampaignModel::IsAllResearchBought() const
{
    for (const auto& item : m_research)
        if (!item->GetIsExhaustable() && item->GetState() != CResearchItem::RS_BOUGHT)
            return false;
    return true;
}

void CCampaignModel::RecordAction(const char* type, const std::string& target)
{
    // A failed save is kept by the log and shown by the screen; the campaign
    // goes on with the change made.
    m_log.RecordAction(type, target);
}
