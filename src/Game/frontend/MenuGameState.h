#pragma once

#include "engine/ClampedCounter.h"
#include "frontend/FrontEndState.h"
#include "frontend/TextEntryField.h"
#include "online/WebRequest.h"

#include <memory>
#include <string>
#include <vector>

class CSprite;

// The main menu: entries that slide in and out over a slowly swaying layered
// splash picture, the version and the player's name, the update notice, the
// news panel and the newsletter sign-up dialog. The profile screen opens it
// after a login; "Exit" goes back there.
class CMenuGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "MainMenuUIFile"
    static const char* const kMailingListId;
    static constexpr int kResultDelayMs = 400;
    static constexpr int kMaxSplashLayers = 10;

    CMenuGameState(IGameStateHost* host, const CParamMap& params);
    // A sign-up still under way is waited for (at most its transfer's minute).
    ~CMenuGameState() override;

    void Enter(int mode) override;
    bool Update(int stepMs) override;
    bool Draw(int elapsedMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void OnTextInput(const std::string& utf8) override;
    void OnVideoModeChanged(bool fullscreen) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // The address check of the sign-up: letters, digits and ._%+- before
    // "@", a domain, a dot and a top-level domain of two letters or more;
    // blanks around it are ignored.
    static bool IsEmailAddress(const std::string& text);
    // The update notice for now, a start (seconds since 1970) and a period (seconds).
    static std::string UpdateNoticeText(long long now, long long start, long long period);
    // Where the first splash layer's centre lies at a moment: the sway in x
    // (before the layer's factor) and the offset in y, with the scale.
    static void SplashPlacement(float layerWidth, float layerHeight, int windowWidth, int windowHeight,
                                float elapsedMs, float& sway, float& yOffset, float& scale);

    CWebRequest& GetSignupRequest() { return m_request; }
    bool IsSignupInFlight() const { return m_inFlight; }
    bool GetSkipIntroMissions() const { return m_skipIntroMissions; }
    const std::string& GetNewsLink() const { return m_newsLink; }
    size_t GetSplashLayerCount() const { return m_splashLayers.size(); }

protected:
    void RunPendingAction(const std::string& action) override;
    void SlidePanels(const char* position, int durationMs, int easing) override;

private:
    void BuildUI();
    void ShowNews();
    void CheckSignupResult(int stepMs);
    void OpenSignupDialog();
    void SendSignup();
    bool ValidateEmail();
    void OpenScreen(int kind);
    void LoadSplash();

    CTextEntryField m_emailField;
    CWebRequest m_request;
    bool m_inFlight = false;
    CClampedCounter m_resultDelay{kResultDelayMs, kResultDelayMs};
    bool m_skipIntroMissions = false;
    std::string m_newsLink;
    bool m_newsShown = false;
    float m_elapsed = 0.0f;
    std::vector<CSprite*> m_splashLayers;
    std::vector<float> m_splashFactors;
};
