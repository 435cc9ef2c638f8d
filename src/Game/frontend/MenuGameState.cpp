/*
 * Builds the menu's widgets, sways its splash picture and turns UI events into screen changes. An
 * event that leaves the menu goes from OnUIEvent to TransitionOut, and RunPendingAction carries
 * out the action of the same name; while an action is pending, OnUIEvent drops further events.
 * Update advances the splash clock, shows the news once the transition is over and the feed is
 * ready, and polls the sign-up. A sign-up runs from OpenSignupDialog through SendSignup to
 * CheckSignupResult, and m_inFlight is set between the last two. A video mode change runs BuildUI
 * again, so widget state set elsewhere has to be restored.
 */
#include "frontend/MenuGameState.h"

#include "audio/MusicPlayer.h"
#include "engine/ConstantManager.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/OpenURL.h"
#include "engine/Preferences.h"
#include "engine/Version.h"
#include "frontend/FrontEndSound.h"
#include "frontend/NewsPane.h"
#include "online/NewsFeed.h"
#include "online/Profile.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/TextureManager.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UITextRect.h"

#include <SDL.h>
#include <boost/algorithm/string/trim.hpp>
#include <cmath>
#include <ctime>
#include <regex>

const char* const CMenuGameState::kScreenConstant = "MainMenuUIFile";
// The newsletter service's account for Krelvane.
const char* const CMenuGameState::kMailingListId = "vunoqixtrad";

namespace
{
const char* const kClick = "UIMenuClick";
const char* const kSplash = "MenuSplash";
const char* const kEmailDialog = "EmailDialog";
const char* const kEmailField = "EmailField";
const char* const kNewsGroup = "NewsGroup";
// OnUIEvent tests only this prefix before it starts the transition, while RunPendingAction
// compares the whole string, so a new target needs its own branch there.
const std::string kChangeMenu = "ChangeMenu:";
// What follows the prefix is the name of a constant that holds the URL, not the URL itself.
const std::string kShowLink = "ShowLink:";
// The entries that slide, in this order; the news panel follows when shown.
const char* const kSlidingEntries[] = {"PlayButton",     "ChallengeButton", "ExitButton",
                                       "ExitGameButton", "OptionsButton",   "CreditsButton",
                                       "SkirmishButton", "UpdateGroup",     "TitleGroup"};
// A double, so that the division keeps the fraction that the rounding up needs.
const double kSecondsPerDay = 86400.0;

// The sliding entries mix groups and in-place buttons, which reach CUIParent through different
// conversions. Other elements give null, and SlidePanels passes over them.
CUIParent* AsContainer(CUIElement* element)
{
    if (CUIGroup* group = element->ToCUIGroup())
        return group;
    if (CUIInplaceButton* button = element->ToCUIInplaceButton())
        return button;
    return nullptr;
}
} // namespace

CMenuGameState::CMenuGameState(IGameStateHost* host, const CParamMap& params)
    : CFrontEndState(host, params, kScreenConstant),
      m_emailField({"EmailDialog", "EmailField", "EmailFieldBackground", "YOUR EMAIL",
                    [](const std::string& typed, char& byte)
                    {
                        // Only the first byte of the typed text is taken; returning false for '^'
                        // refuses that character.
                        byte = typed[0];
                        return byte != '^';
                    },
                    [this](const std::string&) { return ValidateEmail(); }, "SubscribeEmail"})
{
    BuildUI();
    // Called here and not in BuildUI, which runs again on a video mode change: a second call would
    // append the same layers once more.
    LoadSplash();
}

CMenuGameState::~CMenuGameState() = default;

// Collects the sprites MenuSplash0, MenuSplash1 and so on, up to kMaxSplashLayers. The two vectors
// grow together, so one index serves both the layer and its sway factor in Draw.
void CMenuGameState::LoadSplash()
{
    CTextureManager& textures = CTextureManager::GetInstance();
    // The group is asked for only when layer 0 exists. It supplies the sway factors; without it
    // the layers get factor 0 and stand still.
    const CSpriteGroup* group =
        textures.HasSprite(kSplash + std::string("0")) ? textures.GetSpriteGroup(kSplash) : nullptr;
    for (int i = 0; i < kMaxSplashLayers; ++i)
    {
        const std::string name = kSplash + std::to_string(i);
        CSprite* layer = textures.HasSprite(name) ? textures.GetSprite(name) : nullptr;
        // The first missing or untextured layer ends the list: with 0, 1 and 3 present, only 0 and
        // 1 are drawn.
        if (!layer || !layer->HasTexture())
            break;
        m_splashLayers.push_back(layer);
        m_splashFactors.push_back(group ? group->GetThreshold(layer) : 0.0f);
    }
}

bool CMenuGameState::IsEmailAddress(const std::string& text)
{
    // Static, so the pattern is compiled once, on the first call.
    static const std::regex pattern("[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}");
    return std::regex_match(boost::algorithm::trim_copy(text), pattern);
}

// Counts the days to the next multiple of the period after the start. With a period of 604800 (7
// days) and now 90000 seconds past the start, 514800 seconds are left, or 5.96 days, shown as 6.
// Exactly on a multiple the remainder is 0 and the full 7 days are shown.
std::string CMenuGameState::UpdateNoticeText(long long now, long long start, long long period)
{
    // BuildUI passes 0 for a constant that is not set, which ends here. The test on the period
    // also keeps fmod from a zero divisor.
    if (start <= 0 || period < 1)
        return "Update Coming Soon";
    const double left = static_cast<double>(period) -
                        std::fmod(static_cast<double>(now - start), static_cast<double>(period));
    const long long days = static_cast<long long>(std::ceil(left / kSecondsPerDay));
    return "Update in " + std::to_string(days) + " Days";
}

// The scale makes the layer cover the window's height and at least 110% of its width, which leaves
// spare width to sway over. A 2000x1000 layer in a 1600x900 window gets max(0.9, 0.88) = 0.9, so
// it is 1800 wide and sways up to 100 pixels either way. yOffset is 0 when the height decides the
// scale, as here, and negative when the width does. Layer sizes must not be zero.
void CMenuGameState::SplashPlacement(float layerWidth, float layerHeight, int windowWidth, int windowHeight,
                                     float elapsedMs, float& sway, float& yOffset, float& scale)
{
    const float w = static_cast<float>(windowWidth);
    const float h = static_cast<float>(windowHeight);
    scale = std::max(h / layerHeight, (w * 1.1f) / layerWidth);
    // One full swing every 25 seconds.
    sway = std::sin(static_cast<float>(M_PI) * 0.08f * elapsedMs / 1000.0f) * (layerWidth * scale - w) * 0.5f;
    yOffset = (h - layerHeight * scale) * 0.5f;
}

void CMenuGameState::BuildUI()
{
    ReloadScreen();
    // The reload comes first, then the field is detached, because it may have been prepared
    // against the widgets of the earlier screen.
    m_emailField.Detach();
    CUIParent& ui = GetUI();
    CConstantManager& constants = CConstantManager::GetInstance();
    // Results of GetChild are used without a null test in this class; it is the conversion to the
    // wanted type that is tested, so a screen may lack a widget.
    if (CUIGroup* title = ui.GetChild("TitleGroup")->ToCUIGroup())
    {
        if (CUITextRect* version = title->GetChild("version")->ToCUITextRect())
            version->SetText(constants.GetString("VersionPrefix", "") + GetVersionString());
        if (CUITextRect* name = title->GetChild("username")->ToCUITextRect())
            name->SetText(CProfile::GetInstance().GetName());
    }
    const bool online = Preferences::GetInstance().GetToggle("OnlineAccess");
    if (!online)
    {
        // Marking the news as already shown keeps Update from asking the feed while online access
        // is off.
        m_newsShown = true;
        if (CUITextRect* forum = ui.GetChild("ForumOption")->ToCUITextRect())
        {
            forum->SetIgnoreInput(true);
            forum->SetColour(ui.GetSwatchColour("TextDisabled"));
        }
    }
    if (IsDebug())
        ui.GetChild("DebugButton")->SetVisible(true);
    if (online)
    {
        if (CUIGroup* update = ui.GetChild("UpdateGroup")->ToCUIGroup())
        {
            if (CUITextRect* notice = update->GetChild("UpdateNotice")->ToCUITextRect())
                notice->SetText(UpdateNoticeText(static_cast<long long>(std::time(nullptr)),
                                                 constants.GetInt("UpdatesStart", 0),
                                                 constants.GetInt("UpdatesFrequency", 0)));
        }
    }
    else
    {
        ui.GetChild("UserGroup")->SetVisible(false);
    }
    if (CUIInplaceButton* challenge = ui.GetChild("ChallengeButton")->ToCUIInplaceButton())
        challenge->SetSelected(false);
}

void CMenuGameState::Enter(int)
{
    ResetFrontEndDrawState(false);
    CLog::GetInstance().Printf("Main menu entered as %s", CProfile::GetInstance().GetName().c_str());
    CMusicPlayer::GetInstance().PlayPlayList("Menu", true);
    TransitionIn();
}

// Moves the entries, and the news group if visible, to the named position. It serves whichever
// direction the caller names, so it must not assume that the menu is coming in or going out.
void CMenuGameState::SlidePanels(const char* position, int durationMs, int easing)
{
    CUIParent& ui = GetUI();
    for (const char* name : kSlidingEntries)
    {
        if (CUIParent* entry = AsContainer(ui.GetChild(name)))
            entry->TransitionTo(position, durationMs, easing, 0, true);
    }
    CUIElement* news = ui.GetChild(kNewsGroup);
    if (CUIGroup* group = news->ToCUIGroup())
    {
        // A hidden news group is left where it is; ShowNewsPane starts its slide when there is a
        // story.
        if (group->IsVisible())
            group->TransitionTo(position, durationMs, easing, 0, true);
    }
}

bool CMenuGameState::Update(int stepMs)
{
    m_elapsed += static_cast<float>(stepMs);
    // StepTransition stands first because && stops at the first false operand: placed after the
    // other tests, it would no longer be stepped once the news has been shown.
    if (!StepTransition(stepMs) && !m_newsShown && CNewsFeed::GetInstance().IsReady())
        ShowNews();
    GetUI().Update(stepMs);
    CheckSignupResult(stepMs);
    return true;
}

void CMenuGameState::ShowNews()
{
    // Set before the story is looked up, so a feed without a usable story is read once and not on
    // each step.
    m_newsShown = true;
    const NewsStory story = ShowNewsPane(GetUI(), CNewsFeed::GetInstance().GetRoot());
    if (story.found && story.hasLink)
        m_newsLink = story.link;
}

// Reports the outcome of a sign-up once both the minimum delay has run out and the request is
// done. While the dialog is hidden neither is looked at, so a result that arrives meanwhile waits
// until the dialog is opened again.
void CMenuGameState::CheckSignupResult(int stepMs)
{
    CUIGroup* dialog = GetUI().GetChild(kEmailDialog)->ToCUIGroup();
    if (!dialog || !dialog->IsVisible() || !m_inFlight)
        return;
    // Keeps "Sending..." readable for at least kResultDelayMs: with steps of 16 ms, the 400 ms
    // take 25 steps, however fast the answer comes.
    m_resultDelay.Add(-stepMs);
    if (!m_resultDelay.IsZero() || !m_request.IsDone())
        return;
    CUITextRect* heading = dialog->GetChild("EmailHeading")->ToCUITextRect();
    if (m_request.Succeeded())
    {
        // A completed transfer can still carry a refusal, so the response text is searched for the
        // two known ones. Other responses count as success and close the dialog.
        const std::string response = m_request.GetResponse();
        if (response.find("invalid email") != std::string::npos)
        {
            if (heading)
                heading->SetText("Invalid email!");
        }
        else if (response.find("Subscription refused") != std::string::npos)
        {
            if (heading)
                heading->SetText("Subscription refused by server");
        }
        else
        {
            dialog->SetVisible(false);
        }
    }
    else if (heading)
    {
        heading->SetText("Internet Error! Could not send email.");
    }
    // The address stays as sent until the dialog is opened again; the button
    // follows the check, so a failed sign-up can be sent again.
    ValidateEmail();
    m_inFlight = false;
}

// Checks the address in the dialog and sets the button to match. It is also the callback given to
// m_emailField, which takes the return value as its verdict; missing widgets count as an invalid
// address.
bool CMenuGameState::ValidateEmail()
{
    CUIGroup* dialog = GetUI().GetChild(kEmailDialog)->ToCUIGroup();
    CUITextRect* field = dialog ? dialog->GetChild(kEmailField)->ToCUITextRect() : nullptr;
    CUIInplaceButton* subscribe =
        dialog ? dialog->GetChild("SubscribeButton")->ToCUIInplaceButton() : nullptr;
    if (!field || !subscribe)
        return false;
    const bool valid = IsEmailAddress(field->GetText());
    // Selected is the button's look for "cannot send now"; SendSignup sets it as well while a
    // request runs.
    subscribe->SetSelected(!valid);
    return valid;
}

void CMenuGameState::OpenSignupDialog()
{
    CUIGroup* dialog = GetUI().GetChild(kEmailDialog)->ToCUIGroup();
    if (!dialog)
        return;
    // With a request under way the dialog reappears as it was left, address and "Sending..."
    // included, and CheckSignupResult picks up from there.
    if (!m_inFlight)
    {
        m_emailField.Prepare(GetUI());
        if (CUIInplaceButton* subscribe = dialog->GetChild("SubscribeButton")->ToCUIInplaceButton())
            subscribe->SetText("SUBSCRIBE");
        if (CUITextRect* heading = dialog->GetChild("EmailHeading")->ToCUITextRect())
            heading->SetText("Keep me updated with Krelvane news");
        ValidateEmail();
    }
    dialog->SetVisible(true);
    // The dialog may appear under a pointer that has not moved, so the position is sent again.
    GetStateStack().ResendMousePosition();
}

void CMenuGameState::SendSignup()
{
    const std::string url = CConstantManager::GetInstance().GetString("EmailSignupURL", "");
    std::map<std::string, std::string> query;
    CUIGroup* dialog = GetUI().GetChild(kEmailDialog)->ToCUIGroup();
    CUITextRect* field = dialog ? dialog->GetChild(kEmailField)->ToCUITextRect() : nullptr;
    if (!field)
        return;
    // Locks the address so that the text shown stays the one being sent.
    field->SetEditable(false);
    // Sent as typed: the blanks the check forgives are the server's to judge.
    query["YMLP0"] = field->GetText();
    query["YMLPID"] = kMailingListId;
    if (CUIInplaceButton* subscribe = dialog->GetChild("SubscribeButton")->ToCUIInplaceButton())
        subscribe->SetSelected(true);
    if (CUITextRect* heading = dialog->GetChild("EmailHeading")->ToCUITextRect())
        heading->SetText("Sending...");
    m_request.StartWebRequest(url, query);
    m_inFlight = true;
    // Refilled for each request: the previous one ran the counter down to zero, which would let
    // the next result through without the delay.
    m_resultDelay.SetValue(m_resultDelay.GetMaximum());
}

// Draws the splash first and the widgets over it through the base class.
bool CMenuGameState::Draw(int elapsedMs)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!m_splashLayers.empty())
    {
        const CSprite* first = m_splashLayers.front();
        float sway = 0.0f, yOffset = 0.0f, scale = 1.0f;
        // The placement is worked out from the first layer and used for all of them, so the layers
        // share one scale and differ only in their sway factors.
        SplashPlacement(first->GetWidth(), first->GetHeight(), GetScreenWidth(), GetScreenHeight(), m_elapsed,
                        sway, yOffset, scale);
        glPushMatrix();
        glTranslatef(static_cast<float>(GetScreenWidth() / 2), static_cast<float>(GetScreenHeight() / 2),
                     0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        for (size_t i = 0; i < m_splashLayers.size(); ++i)
        {
            glPushMatrix();
            // The factor gives the depth effect: at a sway of 100, a layer with factor 0.5 moves
            // 50 pixels while one with factor 1 moves the full 100.
            glTranslatef(m_splashFactors[i] * sway, yOffset, 0.0f);
            m_splashLayers[i]->DrawScaled(scale);
            glPopMatrix();
        }
        glPopMatrix();
    }
    return CFrontEndState::Draw(elapsedMs);
}

void CMenuGameState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    CUIElement* dialog = GetUI().GetChild(kEmailDialog);
    // Escape closes the sign-up dialog first and leaves the menu only when no dialog is open.
    // Closing it does not stop a request: m_inFlight stays set.
    if (key == SDLK_ESCAPE && pressed)
    {
        if (dialog->IsVisible())
            dialog->SetVisible(false);
        else
            OnUIEvent("Exit", nullptr);
        return;
    }
    if (dialog->IsVisible() && pressed)
        m_emailField.OnKey(key, pressed, *this);
}

void CMenuGameState::OnTextInput(const std::string& utf8)
{
    if (GetUI().GetChild(kEmailDialog)->ToCUIGroup())
        m_emailField.OnTextInput(utf8);
}

void CMenuGameState::OnVideoModeChanged(bool)
{
    // Reset before BuildUI, which sets the flag again when online access is off. The rebuilt news
    // group is empty, so online the story has to be shown once more.
    m_newsShown = false;
    BuildUI();
}

// Drops the states above the menu before pushing the new one, so a campaign kept there is given up
// when another screen opens.
void CMenuGameState::OpenScreen(int kind)
{
    GetStateStack().PopAboveCurrent();
    GetStateStack().PushAndSwitch(kind);
}

void CMenuGameState::RunPendingAction(const std::string& action)
{
    CGameStateStack& stack = GetStateStack();
    if (action == "StartCampaign" || action == "StartNewCampaign")
    {
        // A state above the menu is one to return to: going forward resumes it, and the skip
        // choice is not used.
        if (stack.HasStateAbove())
        {
            stack.Forward();
        }
        else
        {
            CParamMap params;
            params.SetParam("SkipIntroMissions", m_skipIntroMissions ? "true" : "false");
            stack.PopAboveCurrent();
            stack.PushState(GS_CAMPAIGN, params);
        }
    }
    else if (action == "Exit")
        stack.PopCurrent();
    else if (action == "ExitGame")
        GetApplication()->Quit();
    else if (action == "ChangeMenu:Options")
        OpenScreen(GS_OPTIONS);
    else if (action == "ChangeMenu:Credits")
        OpenScreen(GS_CREDITS);
    else if (action == "ChangeMenu:Skirmish")
        OpenScreen(GS_SKIRMISH_MENU);
    else if (action == "ChangeMenu:DailyChallenge")
        OpenScreen(GS_DAILY_CHALLENGE);
    else if (action == "DebugScreen")
        OpenScreen(GS_DEBUG_LEVELS);
}

void CMenuGameState::OnUIEvent(std::string text, CUIElement* sender)
{
    if (IsActionPending())
        return;
    CUIParent& ui = GetUI();
    if (text == "StartCampaign")
    {
        PlayFrontEndSound(kClick);
        // With something to resume, or campaign actions in the profile, the menu leaves at once;
        // otherwise the start dialog opens, where the intro missions can be skipped.
        if (GetStateStack().HasStateAbove() || CProfile::GetInstance().GetSection("CampaignActions"))
            TransitionOut(text);
        else
            ui.GetChild("CampaignStartDialog")->SetVisible(true);
    }
    else if (text == "StartNewCampaign")
    {
        PlayFrontEndSound(kClick);
        TransitionOut(text);
        ui.GetChild("CampaignStartDialog")->SetVisible(false);
    }
    else if (text == "CloseCampaignDialog")
    {
        PlayFrontEndSound(kClick);
        ui.GetChild("CampaignStartDialog")->SetVisible(false);
    }
    else if (text == "IntroSkipToggle")
    {
        PlayFrontEndSound(kClick);
        // Only remembered here; RunPendingAction passes it on when it starts the campaign.
        m_skipIntroMissions = !m_skipIntroMissions;
        if (CUIListItem* item = sender ? sender->ToCUIListItem() : nullptr)
            item->SetSelected(m_skipIntroMissions);
    }
    else if (text == "Exit" || text == "ExitGame" || text == "DebugScreen")
    {
        TransitionOut(text);
    }
    else if (text.compare(0, kChangeMenu.size(), kChangeMenu) == 0)
    {
        PlayFrontEndSound(kClick);
        TransitionOut(text);
    }
    else if (text == "NewsAction")
    {
        // The story's link is checked against the constant NewsAllowedURLs, and an empty result
        // opens nothing.
        const std::string url = CNewsFeed::NewsLinkURL(
            CConstantManager::GetInstance().GetString("NewsAllowedURLs", ""), m_newsLink);
        if (!url.empty())
            OpenURL(url);
    }
    else if (text == "NotifyMe")
    {
        OpenSignupDialog();
    }
    else if (text == "CancelEmail")
    {
        ui.GetChild(kEmailDialog)->SetVisible(false);
    }
    else if (text == "SubscribeEmail")
    {
        SendSignup();
    }
    else if (text.compare(0, kShowLink.size(), kShowLink) == 0)
    {
        OpenURL(CConstantManager::GetInstance().GetString(text.substr(kShowLink.size()), ""));
    }
}
