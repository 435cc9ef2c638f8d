#pragma once

#include "frontend/CampaignModel.h"
#include "frontend/CampaignProgressLog.h"
#include "frontend/CampaignView.h"
#include "frontend/FrontEndState.h"

#include <map>
#include <set>
#include <string>

class COperation;
class CProfile;

// The campaign map (game-state kind 2): a background with one marker per
// mission node, the mission dialog that launches a mission through the
// level-loading screen, the payment and victory dialogs. The campaign itself
// lives in the model; this screen shows it, feeds it the player's choices and
// the results missions send up the stack, and tells the player when the
// progress could not be saved.
class CCampaignGameState : public CFrontEndState, private ICampaignView
{
public:
    static const char* const kScreenConstant; // "CampaignUIFile"
    static const char* const kCampaignFile;   // "ROOT:Data/levels/campaign.xml"
    static const char* const kDisabledMarker; // a lesson not yet open
    static const char* const kCheatWord;      // opens the whole campaign
    // Marker positions in "HexesGroup" are laid out for a background this high.
    static constexpr float kMapHeight = 768.0f;
    // The payment dialog counts up to the amount in about this time.
    static constexpr int kPaymentCountMs = 1000;
    // The shop slides in and out over this time with this easing.
    static constexpr int kShopSlideMs = 300;
    static constexpr int kShopEasing = 2;

    CCampaignGameState(IGameStateHost* host, const CParamMap& params);
    // Tests give their own profile and campaign file.
    CCampaignGameState(IGameStateHost* host, const CParamMap& params, CProfile& profile,
                       const std::string& campaignFile);

    void Enter(int mode) override;
    bool Update(int stepMs) override;
    // Scrolls the mission archive's list while the archive is open.
    void OnMouseWheel(int16_t x, int16_t y) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void OnTextInput(const std::string& utf8) override;
    void OnVideoModeChanged(bool fullscreen) override;
    void OnMessage(const CParamMap& message) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // Redraws the markers and dialogs from the model.
    void RefreshMap();
    void LaunchMission(COperation* operation);
    void ShowMissionDialog(COperation* operation);
    void HideMissionDialog();
    // Fills the shop with the items for sale at today's prices and slides it in.
    void OpenPurchaseDialog();
    // Lists the won operations in the archive, nothing chosen yet.
    void OpenArchive();
    // Shows an operation of the archive's list and makes it the one "Start"
    // replays; nothing for null.
    void ShowArchiveMission(COperation* operation);

    CCampaignModel& GetModel() { return m_model; }
    bool IsInstantComplete() const { return m_instantComplete; }

protected:
    void RunPendingAction(const std::string& action) override;
    // The menu options, and the news pane while it shows.
    void SlidePanels(const char* position, int durationMs, int easing) override;

private:
    // --- ICampaignView: the model's changes as the player sees them ---------
    void ShowResearchBought(const CResearchItem& item) override;
    void RedrawMap() override { RefreshMap(); }
    void ShowBackground(const std::string& spriteName) override;

    void RunIntroCheck();
    void StepPayment(int stepMs);
    void ShowSaveFailure();
    void ShowTooltip(const std::string& name, CUIElement* sender);
    void FitBackground();

    CCampaignProgressLog m_log;
    CCampaignModel m_model;
    bool m_firstUpdate = true;
    bool m_instantComplete = false;
    bool m_refreshPending = false;
    bool m_saveFailureShown = false;
    std::string m_typed;
    // The archive list's scroll fraction, 0 (top) to 1.
    float m_archiveScroll = 0.0f;
    // Lessons whose level file is missing, looked up once each.
};
