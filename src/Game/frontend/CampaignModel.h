#pragma once

#include "mission/CampaignState.h"

#include <memory>
#include <string>
#include <vector>

class CCampaignProgressLog;
class ICampaignView;
class CLesson;
class COperation;
class CParamMap;
class CResearchItem;
class TiXmlDocument;

// The campaign a player follows: the map's operations, the lessons they
// launch, the research shop and the campaign money, and the rules by which
// they change (prerequisites, rewards, prices, restocking). Built from the
// campaign file and then from the progress log, which it replays and to which
// it records every lasting change. Owned by the campaign screen; main thread.
//
//   CCampaignModel model(log);
//   model.LoadCampaign("ROOT:Data/levels/campaign.xml");
//   model.RefreshLessonNodes();
//   model.LoadProgress();
class CCampaignModel : public ICampaignState
{
public:
    // The log is not owned; it must outlive the model.
    explicit CCampaignModel(CCampaignProgressLog& log);
    ~CCampaignModel() override;

    // --- the campaign file ------------------------------------------------
    // Reads an aliased file as it is now (no cache, no integrity check).
    // False (logged) when it cannot be read or its root is not "Campaign";
    // the campaign is then empty.
    bool LoadCampaign(const std::string& aliasedPath);
    // The same from a parsed document (tests, the fuzz target).
    bool LoadCampaignDocument(const TiXmlDocument& document);

    // The screen that shows the campaign (not owned; null: none). The screen
    // sets it once the progress log is replayed, so a replay changes only the
    // model.
    void SetView(ICampaignView* view) { m_view = view; }

    // --- progress -----------------------------------------------------------
    // Unlocks lessons whose prerequisites are met; gives every lesson that has
    // been available a node that follows its state.
    void RefreshLessonNodes();
    COperation& CreateLessonNode(const CLesson& lesson);
    // Completes the operation and all that follows (rewards, unlocks,
    // restock, the lesson it stands for); logged when record is set.
    void CompleteOperation(COperation& operation, bool record);
    // Buys an item for sale that the money covers, and the view's shop drops
    // it before the purchase is logged; false (nothing changed) otherwise.
    bool PurchaseResearch(CResearchItem& item, bool record);
    // The median pay of the available lessons without bonus pay: research
    // prices scale with it.
    int GetPriceBasis() const;
    void RestockExhaustables();
    // Opens every lesson and item and adds a million; the view redraws its
    // map before the unlock is logged.
    void CheatUnlock(bool record);
    void AddCurrency(int amount);
    void AddCurrencyFromText(const std::string& text);
    // A mission's result, as the level sends it up the stack. False when the
    // message is not one ("Source" is not "MainGame"): nothing changed.
    bool ApplyMissionResult(const CParamMap& result);
    // Replays the profile's log (once, after the file and the first refresh).
    void LoadProgress();
    // The launch parameters of an operation: its own, the bought research's
    // effects and, for a lesson node, the lesson's pay and journal.
    CParamMap MakeLaunchParams(const COperation& operation) const;

    // --- lookups (first match, exact names) ---------------------------------
    COperation* FindOperation(const std::string& name) const;
    COperation* FindOperationByLesson(const std::string& lessonName) const;
    CLesson* FindLesson(const std::string& name) const;
    CResearchItem* FindResearch(const std::string& id) const;
    bool IsOperationCompleted(const std::string& name) const override;
    bool IsLessonPlayed(const std::string& name) const override;
    bool IsResearchCompleted(const std::string& id) const override;
    bool IsAnyResearchForSale() const;
    bool IsAllResearchBought() const;

    // --- rewards -------------------------------------------------------------
    void ApplyReward(const std::string& reward) override;

    const std::vector<std::unique_ptr<COperation>>& GetOperations() const { return m_operations; }
    const std::vector<std::unique_ptr<CLesson>>& GetLessons() const { return m_lessons; }
    const std::vector<std::unique_ptr<CResearchItem>>& GetResearch() const { return m_research; }
    int GetCurrency() const { return m_currency; }
    // Money paid since the screen last showed a payment, and how much of it
    // the count-up has shown.
    int GetPaymentTotal() const { return m_paymentTotal; }
    int GetPaymentShown() const { return m_paymentShown; }
    void SetPaymentShown(int shown) { m_paymentShown = shown; }
    void ResetPayment() { m_paymentTotal = m_paymentShown = 0; }
    bool IsVictoryPending() const { return m_victoryPending; }
    void ClearVictoryPending() { m_victoryPending = false; }
    const std::string& GetBackground() const { return m_background; }
    COperation* GetSelectedOperation() const { return m_selected; }
    void SetSelectedOperation(COperation* operation) { m_selected = operation; }
    CCampaignProgressLog& GetLog() const { return m_log; }

private:
    void Clear();
    void RecordAction(const char* type, const std::string& target);

    CCampaignProgressLog& m_log;
    std::vector<std::unique_ptr<COperation>> m_operations;
    std::vector<std::unique_ptr<CLesson>> m_lessons;
    std::vector<std::unique_ptr<CResearchItem>> m_research;
    int m_currency = 0;
    int m_paymentTotal = 0;
    int m_paymentShown = 0;
    bool m_victoryPending = false;
    std::string m_background;
    COperation* m_selected = nullptr;
    ICampaignView* m_view = nullptr;
};
