/*
 * Runs the campaign map screen: mission markers, briefing, archive, research shop and reward
 * dialogs. The model holds the campaign's state and this class draws it; RefreshMap rebuilds the
 * markers and picks the dialogs to show, and runs after changes that affect the map. Widgets and
 * markers report back as text through OnUIEvent, which changes the model or launches a mission.
 * Dialogs share one selected operation in the model, and that is what Start plays. Widget lookups
 * are used without a null test, so GetChild must return an element for any name; the casts after
 * it filter out the wrong kind.
 */
#include "frontend/CampaignGameState.h"

#include "audio/MusicPlayer.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/StringUtil.h"
#include "frontend/FrontEndSound.h"
#include "mission/Lesson.h"
#include "mission/Operation.h"
#include "mission/ResearchItem.h"
#include "online/Profile.h"
#include "render/GL.h"
#include "ui/UIBitmap.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UIMissionMarker.h"
#include "ui/UIPurchaseDialog.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

#include <SDL.h>

#include <cctype>
#include <cmath>

const char* const CCampaignGameState::kScreenConstant = "CampaignUIFile";
const char* const CCampaignGameState::kCampaignFile = "ROOT:Data/levels/campaign.xml";
const char* const CCampaignGameState::kDisabledMarker = "DATA:ui/widgets/campaign/disabledMarker.svg";
const char* const CCampaignGameState::kCheatWord = "mivol";

namespace
{
const char* const kClick = "UIMenuClick";
// RefreshMap builds marker events from these prefixes and OnUIEvent takes them apart again, so
// both must use the same constants. What follows the colon is an operation's name, or a research
// id for a purchase.
const std::string kMissionSelected = "MissionSelected:";
const std::string kMissionMouseOver = "MissionMouseOver:";
const std::string kMissionMouseOut = "MissionMouseOut:";
const std::string kPurchase = "PurchaseResearch:";
const std::string kArchiveSelected = "ArchiveMissionSelected:";
// The archive's list reports its own onclick text, ":" and the item's name:
// the items are named after their operations.
const char* const kArchiveListStyle = "Light";
// The menu options that slide in and out with the screen; the archive
// option stays where the screen file puts it.
const char* const kMenuOptions[] = {"ShopOption", "BackButton"};

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which the bytes of non-ASCII characters can be where char is signed.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Matches only at the start of the text and sets name only on a match: "MissionSelected:alpha"
// gives "alpha". ArchiveMissionSelected: therefore never passes for MissionSelected:, although it
// contains it.
bool StartsWithName(const std::string& text, const std::string& prefix, std::string& name)
{
    if (text.compare(0, prefix.size(), prefix) != 0)
        return false;
    name = text.substr(prefix.size());
    return true;
}

// Does nothing when the named child is not a text widget, so a screen file may leave it out.
void SetText(CUIParent& parent, const char* name, const std::string& text)
{
    if (CUITextRect* widget = parent.GetChild(name)->ToCUITextRect())
        widget->SetText(text);
}

// Tells the main line of missions from the rest. RefreshMap uses it both for the marker's style
// and to decide whether a lone available mission opens its own briefing.
bool IsCoreType(const std::string& type)
{
    return type == "core" || type == "intro";
}

void SetSelected(CUIParent& parent, const char* name, bool selected)
{
    if (CUIInplaceButton* button = parent.GetChild(name)->ToCUIInplaceButton())
        button->SetSelected(selected);
}
} // namespace

CCampaignGameState::CCampaignGameState(IGameStateHost* host, const CParamMap& params)
    : CCampaignGameState(host, params, CProfile::GetInstance(), kCampaignFile)
{
}

// The log is built on the profile and the model on the log, so m_log must stay declared before
// m_model in the class. Campaign, lesson nodes and progress are loaded before the model is given
// this screen as its view, and the map is drawn once at the end from the finished state.
CCampaignGameState::CCampaignGameState(IGameStateHost* host, const CParamMap& params, CProfile& profile,
                                       const std::string& campaignFile)
    : CFrontEndState(host, params, kScreenConstant), m_log(profile), m_model(m_log)
{
    // A missing file gives an empty campaign (logged); the screen still opens.
    m_model.LoadCampaign(campaignFile);
    m_model.RefreshLessonNodes();
    m_model.LoadProgress();
    m_model.SetView(this);
    RefreshMap();
}

// Takes out the one bought item and updates the currency rather than refilling the dialog, so the
// other options stay as they are while the shop is open.
void CCampaignGameState::ShowResearchBought(const CResearchItem& item)
{
    if (CUIPurchaseDialog* shop = GetUI().GetChild("PurchaseDialog")->ToCUIPurchaseDialog())
    {
        shop->RemoveOption(item.GetId());
        shop->SetCurrency(m_model.GetCurrency());
    }
}

void CCampaignGameState::ShowBackground(const std::string& spriteName)
{
    CUIBitmap* background = GetUI().GetChild("BackgroundImage")->ToCUIBitmap();
    if (background == nullptr)
        return;
    background->SetSprite(spriteName, false);
    // The frame is given as the x range and then the y range, so it spans the whole window from 0
    // to its width and height.
    background->FitToFrame(
        rectf(0.0f, static_cast<float>(GetScreenWidth()), 0.0f, static_cast<float>(GetScreenHeight())));
}

// Sets up drawing, music and the slide-in each time the map comes to the front. Mode 0 does not
// rebuild the map; any other mode does, before the pointer position is sent again, so that hover
// is worked out against the new markers.
void CCampaignGameState::Enter(int mode)
{
    ResetFrontEndDrawState(true);
    // The map clears to white, and its cut-out art drops what is almost clear
    // wherever the alpha test is turned on.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glAlphaFunc(GL_GREATER, 0.1f);
    CLog::GetInstance().Write("Campaign map entered");
    if (mode != 0)
        RefreshMap();
    GetStateStack().ResendMousePosition();
    if (m_model.IsVictoryPending())
        CMusicPlayer::GetInstance().PlayPlayList("Menu", true);
    else
        CMusicPlayer::GetInstance().PlayPlayList("Campaign", false);
    TransitionIn();
}

// The order matters: the intro check may ask for a refresh, and so may an event raised while the
// widgets update, and both are then served in this same step. The victory check follows, so the
// map is up to date before another state covers it.
bool CCampaignGameState::Update(int stepMs)
{
    StepTransition(stepMs);
    GetUI().Update(stepMs);
    if (m_firstUpdate)
        RunIntroCheck();
    if (m_refreshPending)
    {
        // Cleared before the rebuild, so a request made during RefreshMap would survive to the
        // next step.
        m_refreshPending = false;
        RefreshMap();
    }
    StepPayment(stepMs);
    if (m_model.IsVictoryPending())
    {
        CGameStateStack& stack = GetStateStack();
        stack.PopAboveCurrent();
        stack.PushAndSwitch(GS_ENDGAME);
        // Without this the end game would be pushed again at each update. The victory dialog is
        // made visible on this screen, beneath the state just pushed.
        m_model.ClearVictoryPending();
        GetUI().GetChild("VictoryDialog")->SetVisible(true);
    }
    ShowSaveFailure();
    return true;
}

// Runs once, at the first update rather than in the constructor. In a new campaign it either
// starts the intro mission at once or, when the SkipIntroMissions parameter is "true", completes
// the intros without playing them.
void CCampaignGameState::RunIntroCheck()
{
    m_firstUpdate = false;
    // Only a new campaign, and only while no mission runs above the map.
    if (!m_log.IsEmpty() || GetStateStack().HasStateAbove())
        return;
    const auto& operations = m_model.GetOperations();
    // Looks only at the last operation, and looks it up afresh at each call because completing one
    // may add to the list. Null when the list is empty or its last entry is not an available
    // intro.
    auto lastIntro = [&]() -> COperation*
    {
        if (operations.empty())
            return nullptr;
        COperation* last = operations.back().get();
        return last->GetState() == COperation::OS_AVAILABLE && last->GetType() == "intro" ? last : nullptr;
    };
    if (GetParams().GetParam("SkipIntroMissions") == "true")
    {
        // Completing an intro may append the next lesson's node: follow the chain.
        while (COperation* intro = lastIntro())
            m_model.CompleteOperation(*intro, true);
        m_refreshPending = true;
    }
    else if (COperation* intro = lastIntro())
    {
        LaunchMission(intro);
    }
}

// Counts the reward up on screen over about kPaymentCountMs. With a total of 5000, a step of a
// tenth of that time adds 500. The product is taken in 64 bits, so a large reward times the step
// does not overflow an int.
void CCampaignGameState::StepPayment(int stepMs)
{
    CUIElement* dialog = GetUI().GetChild("PaymentDialog");
    const int total = m_model.GetPaymentTotal();
    if (!dialog->IsVisible() || total < 1 || m_model.GetPaymentShown() == total)
        return;
    int shown = m_model.GetPaymentShown() +
                static_cast<int>(static_cast<long long>(total) * stepMs / kPaymentCountMs);
    // Lands exactly on the total: 4900 plus 500 is cut to 5000, and the equality test above then
    // ends the count.
    shown = shown > total ? total : (shown < 0 ? 0 : shown);
    m_model.SetPaymentShown(shown);
    if (CUIGroup* group = dialog->ToCUIGroup())
        SetText(*group, "PaymentAmount", "$" + FormatWithCommas(shown));
}

void CCampaignGameState::ShowSaveFailure()
{
    // Once per failure: the log retries at the next action, and a success
    // lets a later failure be shown again.
    if (!m_log.HasUnsavedProgress())
    {
        // Progress is saved again, so the next failure counts as a new one.
        m_saveFailureShown = false;
        return;
    }
    if (m_saveFailureShown)
        return;
    m_saveFailureShown = true;
    // A full profile gets its own text because trying again cannot help there, while a failed
    // write is retried.
    if (m_log.IsProfileFull())
    {
        ShowNotice("PROGRESS NOT SAVED",
                   {"Your campaign log has grown larger than a profile may be.",
                    "The progress saved before stays in your profile; newer progress lasts until you quit.",
                    "Start a new campaign in a new profile to keep saving."});
        return;
    }
    ShowNotice("PROGRESS NOT SAVED", {"Your campaign progress could not be written to your profile.",
                                      "It is kept and saved again after your next mission or purchase.",
                                      "Check that the disk has room and can be written."});
}

// Moves the sliding widgets to a named position together, with the same duration and easing. An
// option that is missing or is no parent widget is skipped.
void CCampaignGameState::SlidePanels(const char* position, int durationMs, int easing)
{
    CUIParent& ui = GetUI();
    for (const char* name : kMenuOptions)
        if (CUIParent* option = dynamic_cast<CUIParent*>(ui.GetChild(name)))
            option->TransitionTo(position, durationMs, easing, 0, true);
    // A hidden pane stays where it is.
    if (CUIGroup* news = ui.GetChild("NewsGroup")->ToCUIGroup())
        if (news->IsVisible())
            news->TransitionTo(position, durationMs, easing, 0, true);
}

// Reloading replaces the widgets, and with them the markers and dialog texts. RefreshMap fills
// them again from the model, which the reload does not touch.
void CCampaignGameState::OnVideoModeChanged(bool)
{
    ReloadScreen();
    RefreshMap();
}

void CCampaignGameState::OnMessage(const CParamMap& message)
{
    if (m_model.ApplyMissionResult(message))
        RefreshMap();
}

void CCampaignGameState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    // In debug mode the flag follows the key: while left Ctrl is held, Start and marker clicks
    // complete a mission instead of opening or launching it, and the store option buys instead of
    // opening the shop.
    if (IsDebug() && key == SDLK_LCTRL)
        m_instantComplete = pressed;
    if (key != SDLK_ESCAPE || !pressed)
        return;
    // Escape closes one thing at a time: the shop first, then the briefing, and only with neither
    // open does it leave the screen. A placeholder does not count as an open dialog, or Escape
    // would be spent on something that is not there.
    CUIElement* purchase = GetUI().GetChild("PurchaseDialog");
    CUIElement* mission = GetUI().GetChild("MissionDialog");
    if (purchase->IsVisible() && !GetUI().IsPlaceholder(purchase))
    {
        purchase->SetVisible(false);
        if (CUIPurchaseDialog* shop = purchase->ToCUIPurchaseDialog())
            shop->TransitionTo("hidden", kShopSlideMs, kShopEasing, 0, true);
    }
    else if (mission->IsVisible() && !GetUI().IsPlaceholder(mission))
    {
        // Only hides the dialog. The selected operation stays in the model, so a later RefreshMap
        // shows the briefing again while that mission is available; HideMissionDialog clears both.
        mission->SetVisible(false);
    }
    else
    {
        OnUIEvent("Back", nullptr);
    }
}

// Scrolls the archive list, and only while the archive is open. The step shrinks as the list
// grows, so one notch covers a similar number of entries in a short list and a long one.
void CCampaignGameState::OnMouseWheel(int16_t, int16_t delta)
{
    CUIGroup* archive = GetUI().GetChild("ArchiveDialog")->ToCUIGroup();
    if (archive == nullptr || !archive->IsVisible())
        return;
    CUIScrollBar* bar = archive->GetChild("MissionScroll")->ToCUIScrollBar();
    CUIButtonList* list = archive->GetChild("MissionList")->ToCUIButtonList();
    int completed = 0;
    for (const auto& operation : m_model.GetOperations())
        if (operation->GetState() == COperation::OS_COMPLETED)
            ++completed;
    // Nothing completed leaves the list empty: there is nothing to scroll,
    // and the step (2 / count) would be a division by zero.
    if (bar != nullptr && list != nullptr && completed > 0)
    {
        // With 10 completed missions one notch is 0.2, so a delta of 1 takes 0.5 to 0.3; the next
        // line keeps the result between 0 and 1.
        const float value = m_archiveScroll - (2.0f / completed) * delta;
        m_archiveScroll = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        bar->SetPosition(m_archiveScroll);
        // Read back from the bar rather than from the member, so the list follows whatever
        // position the bar took.
        list->SetScrollFraction(bar->GetPosition());
    }
    // Hover follows the content that moved under the pointer.
    GetStateStack().ResendMousePosition();
}

void CCampaignGameState::OnTextInput(const std::string& utf8)
{
    m_typed += utf8;
    // Only the end of the typed text is compared, so the word may arrive over several events and
    // may follow other letters.
    const std::string word = kCheatWord;
    if (m_typed.size() >= word.size() &&
        m_typed.compare(m_typed.size() - word.size(), word.size(), word) == 0)
    {
        m_model.CheatUnlock(true);
    }
}

// Handles the screen's events, both from widgets and from this class itself, which passes a null
// sender. Text is taken by value, so the calls it makes to itself do not disturb it. Unknown texts
// are ignored.
void CCampaignGameState::OnUIEvent(std::string text, CUIElement* sender)
{
    // The screen is leaving: it takes nothing more.
    if (IsActionPending())
        return;
    if (HandleNoticeEvent(text))
        return;
    std::string name;
    CUIParent& ui = GetUI();
    if (text == "Back")
    {
        TransitionOut("Back");
    }
    else if (text == "Start")
    {
        // Start sits in dialogs that have a mission; without one it does nothing.
        COperation* selected = m_model.GetSelectedOperation();
        if (selected == nullptr)
            return;
        PlayFrontEndSound(kClick);
        if (m_instantComplete)
        {
            m_model.CompleteOperation(*selected, true);
            RefreshMap();
        }
        else
        {
            LaunchMission(selected);
        }
    }
    else if (text == "ToggleStore")
    {
        PlayFrontEndSound(kClick);
        if (m_instantComplete)
        {
            // Buys item by item through the normal purchase event. Currency and price basis are
            // read again for each one, so with 500 to spend an item at 600 is passed over and a
            // later one at 400 is still bought.
            for (const auto& item : m_model.GetResearch())
                if (item->GetState() == CResearchItem::RS_FOR_SALE &&
                    m_model.GetCurrency() >= item->GetPrice(m_model.GetPriceBasis()))
                    OnUIEvent(kPurchase + item->GetId(), nullptr);
        }
        else
        {
            OpenPurchaseDialog();
        }
    }
    else if (StartsWithName(text, kPurchase, name))
    {
        CResearchItem* item = m_model.FindResearch(name);
        // The sound confirms a purchase that went through; an unknown id or a refused purchase
        // stays silent.
        if (item != nullptr && m_model.PurchaseResearch(*item, true))
            PlayFrontEndSound("UITechPurchased");
    }
    else if (text == "ArchiveScroll")
    {
        CUIGroup* archive = ui.GetChild("ArchiveDialog")->ToCUIGroup();
        CUIButtonList* list = archive ? archive->GetChild("MissionList")->ToCUIButtonList() : nullptr;
        // The position comes from the sender, so an event without a scroll bar behind it changes
        // nothing.
        CUIScrollBar* bar = sender != nullptr ? sender->ToCUIScrollBar() : nullptr;
        if (list != nullptr && bar != nullptr)
        {
            m_archiveScroll = bar->GetPosition();
            list->SetScrollFraction(m_archiveScroll);
        }
    }
    else if (StartsWithName(text, kMissionSelected, name))
    {
        PlayFrontEndSound(kClick);
        COperation* operation = m_model.FindOperation(name);
        if (m_instantComplete)
        {
            // No operation of that name (a marker of a node gone since): nothing to complete.
            if (operation != nullptr)
            {
                m_model.CompleteOperation(*operation, true);
                // Not rebuilt here: RefreshMap clears the marker group, and this event can come
                // from a marker in that group. Update does it once the event is over.
                m_refreshPending = true;
            }
        }
        else
        {
            ShowMissionDialog(operation);
        }
    }
    else if (StartsWithName(text, kMissionMouseOver, name))
    {
        ShowTooltip(name, sender);
    }
    else if (StartsWithName(text, kMissionMouseOut, name))
    {
        ui.GetChild("MissionTooltip")->SetVisible(false);
    }
    else if (StartsWithName(text, kArchiveSelected, name))
    {
        PlayFrontEndSound(kClick);
        ShowArchiveMission(m_model.FindOperation(name));
    }
    else if (text == "CloseMissionDialog")
    {
        PlayFrontEndSound(kClick);
        HideMissionDialog();
    }
    else if (text == "CloseRewardDialog" || text == "CloseRewardDialogAndOpenShop")
    {
        // The other variant goes on to ToggleStore, which plays the click itself; playing it here
        // too would double it.
        if (text == "CloseRewardDialog")
            PlayFrontEndSound(kClick);
        ui.GetChild("PaymentDialog")->SetVisible(false);
        // RefreshMap shows the payment dialog while the total is above 0, so without the reset a
        // closed reward could come back.
        m_model.ResetPayment();
        if (text == "CloseRewardDialogAndOpenShop")
            OnUIEvent("ToggleStore", sender);
    }
    else if (text == "ToggleArchive")
    {
        PlayFrontEndSound(kClick);
        OpenArchive();
        ui.GetChild("ArchiveDialog")->SetVisible(true);
    }
    else if (text == "CloseArchiveDialog")
    {
        PlayFrontEndSound(kClick);
        // Also drops the selected operation, which archive and briefing share, so Start cannot
        // replay a mission picked in a closed archive.
        HideMissionDialog();
        ui.GetChild("ArchiveDialog")->SetVisible(false);
    }
    else if (text == "VictoryContinue")
    {
        ui.GetChild("VictoryDialog")->SetVisible(false);
    }
}

// Leaving is done here and not where the click is handled, so that the screen can slide out before
// the stack goes back.
void CCampaignGameState::RunPendingAction(const std::string& action)
{
    if (action == "Back")
        GetStateStack().Back();
}

void CCampaignGameState::LaunchMission(COperation* operation)
{
    if (operation == nullptr)
        return;
    // The parameters are collected before the stack changes. States above the map are then
    // removed, so the loading state sits directly on it.
    const CParamMap params = m_model.MakeLaunchParams(*operation);
    CGameStateStack& stack = GetStateStack();
    stack.PopAboveCurrent();
    stack.PushState(GS_LEVEL_LOADING, params);
    PlayFrontEndSound("UIGameLaunch");
    m_model.ResetPayment();
}

// Refills the shop from the model at each opening, so it lists just what is for sale now. Prices
// all use one basis, read once before the loop.
void CCampaignGameState::OpenPurchaseDialog()
{
    CUIPurchaseDialog* shop = GetUI().GetChild("PurchaseDialog")->ToCUIPurchaseDialog();
    if (shop == nullptr)
        return;
    shop->ClearOptions();
    shop->SetCurrency(m_model.GetCurrency());
    const int basis = m_model.GetPriceBasis();
    for (const auto& item : m_model.GetResearch())
        if (item->GetState() == CResearchItem::RS_FOR_SALE)
            shop->AddOption(item->GetId(), item->GetTitle(), item->GetIcon(), item->GetDesc(),
                            item->GetPrice(basis));
    shop->SetVisible(true);
    shop->TransitionTo("normal", kShopSlideMs, kShopEasing, 0, true);
}

// Puts the archive in its starting state: general text, a fresh list of completed missions, no
// choice made and scrolled to the top. Making it visible is left to the caller.
void CCampaignGameState::OpenArchive()
{
    CUIGroup* archive = GetUI().GetChild("ArchiveDialog")->ToCUIGroup();
    if (archive == nullptr)
        return;
    SetText(*archive, "MissionTitle", "MISSION ARCHIVE");
    SetText(*archive, "MissionText", "The mission archive allows you to replay past missions.");
    // Selected means lit and deaf to the pointer, so Start cannot be pressed until
    // ShowArchiveMission releases it for a chosen mission.
    SetSelected(*archive, "ArchiveStart", true);
    if (CUIButtonList* list = archive->GetChild("MissionList")->ToCUIButtonList())
    {
        // Rebuilt each time: missions won since the last look are listed too.
        list->ClearItems();
        for (const auto& operation : m_model.GetOperations())
            if (operation->GetState() == COperation::OS_COMPLETED)
            {
                const std::string& title = operation->GetTitle();
                // An operation without a title is listed under its name. The second argument stays
                // the plain name, since a click on the item is looked up by it.
                list->AddItem(Upper(title.empty() ? operation->GetName() : title), operation->GetName(),
                              kArchiveListStyle);
            }
        list->SelectItem(nullptr);
    }
    m_archiveScroll = 0.0f;
    if (CUIScrollBar* bar = archive->GetChild("MissionScroll")->ToCUIScrollBar())
        bar->SetPosition(0.0f);
}

// Fills the archive's text for the chosen mission, marks it in the list and frees the Start
// button. A null operation, from a name that was not found, leaves everything as it was.
void CCampaignGameState::ShowArchiveMission(COperation* operation)
{
    if (operation == nullptr)
        return;
    if (CUIGroup* archive = GetUI().GetChild("ArchiveDialog")->ToCUIGroup())
    {
        SetText(*archive, "MissionTitle", Upper(operation->GetTitle()));
        SetText(*archive, "MissionText", operation->GetText());
        if (CUIButtonList* list = archive->GetChild("MissionList")->ToCUIButtonList())
            list->SelectItemByName(operation->GetName());
        SetSelected(*archive, "ArchiveStart", false);
    }
    m_model.SetSelectedOperation(operation);
}

// Fills and shows the briefing and makes its mission the one that Start plays. The selection is
// set even when the screen has no such dialog.
void CCampaignGameState::ShowMissionDialog(COperation* operation)
{
    if (operation == nullptr)
        return;
    CUIGroup* dialog = GetUI().GetChild("MissionDialog")->ToCUIGroup();
    if (dialog != nullptr)
    {
        dialog->SetVisible(true);
        SetText(*dialog, "MissionTitle", Upper(operation->GetTitle()));
        SetText(*dialog, "MissionSubTitle", Upper(operation->GetSubtitle()));
        SetText(*dialog, "MissionText", operation->GetText());
        SetText(*dialog, "MissionReward", operation->GetRewardText());
        const bool portrait = !operation->GetPortrait().empty();
        if (CUIBitmap* bitmap = dialog->GetChild("Portrait")->ToCUIBitmap())
            if (portrait)
                bitmap->SetSprite("Portrait_" + operation->GetPortrait(), true);
        // Picture and backdrop are shown or hidden together, so a mission without a portrait does
        // not keep the previous one's picture.
        dialog->GetChild("Portrait")->SetVisible(portrait);
        dialog->GetChild("PortraitBg")->SetVisible(portrait);
    }
    m_model.SetSelectedOperation(operation);
}

// Hides the briefing and clears the selection with it; Start then finds no mission and does
// nothing.
void CCampaignGameState::HideMissionDialog()
{
    GetUI().GetChild("MissionDialog")->SetVisible(false);
    m_model.SetSelectedOperation(nullptr);
}

void CCampaignGameState::ShowTooltip(const std::string& name, CUIElement* sender)
{
    CUIGroup* tooltip = GetUI().GetChild("MissionTooltip")->ToCUIGroup();
    CUIGroup* markers = GetUI().GetChild("MarkerGroup")->ToCUIGroup();
    const COperation* operation = m_model.FindOperation(name);
    if (tooltip == nullptr || markers == nullptr || operation == nullptr)
        return;
    SetText(*tooltip, "Title", Upper(operation->GetTitle()));
    SetText(*tooltip, "SubTitle", Upper(operation->GetSubtitle()));
    SetText(*tooltip, "Reward", operation->GetRewardText());
    // Moved to the origin before measuring, so the bounds are relative to the offset chosen below
    // and not to where the tooltip stood last.
    tooltip->SetOffset(vect2f(0.0f, 0.0f));
    const rectf bounds = tooltip->GetBounds();
    vect2f at = markers->GetOffset();
    // Marker positions are in map units; the group's scale and offset turn them into window
    // coordinates. Without a marker as sender the tooltip goes to the group's own offset.
    if (CUIMissionMarker* marker = sender != nullptr ? sender->ToCUIMissionMarker() : nullptr)
        at = markers->GetOffset() + marker->GetPosition() * markers->GetScale();
    // Kept inside the window: flipped above or to the left of the marker.
    if (at.y + bounds.maxY > GetScreenHeight())
        at.y -= bounds.minY + bounds.maxY;
    // Mirrors the box about the marker. With bounds 10 to 110, a marker at 700 and a size of 768,
    // 810 is too far, so the offset becomes 580 and the box covers 590 to 690, keeping the gap of
    // 10.
    if (at.x + bounds.maxX > GetScreenWidth())
        at.x -= bounds.minX + bounds.maxX;
    tooltip->SetVisible(true);
    tooltip->SetOffset(at);
}

void CCampaignGameState::FitBackground()
{
    // The screen file places its own map; a reward's map covers the window.
    if (!m_model.GetBackground().empty())
        ShowBackground(m_model.GetBackground());
}

// Rebuilds the map from the model and can be called at any time, since old markers are cleared
// first. Hexes are matched to operations by lesson name; the lessons left over get a disabled
// marker. After that the option buttons and dialogs are set to fit the model. The background comes
// first because the markers take their offset and scale from its bounds.
void CCampaignGameState::RefreshMap()
{
    CUIParent& ui = GetUI();
    // The map's archive option stays lit and deaf to the pointer.
    SetSelected(ui, "ArchiveOption", true);
    FitBackground();
    CUIGroup* hexes = ui.GetChild("HexesGroup")->ToCUIGroup();
    CUIGroup* markers = ui.GetChild("MarkerGroup")->ToCUIGroup();
    if (hexes != nullptr && markers != nullptr)
    {
        std::map<std::string, vect2f> positions;
        for (CUIElement* child : hexes->GetChildren())
        {
            if (child->IsRemoved())
                continue;
            const vect2f centre = child->GetBounds().GetCentre();
            // Whole map units, rounded down: a centre at (120.5, 64.5) becomes (120, 64).
            positions[child->GetName()] = vect2f(std::floor(centre.x), std::floor(centre.y));
        }
        markers->Clear();
        const auto& operations = m_model.GetOperations();
        for (size_t index = 0; index < operations.size(); ++index)
        {
            const COperation& operation = *operations[index];
            auto place = positions.find(operation.GetLessonName());
            // No hex of that name, or one already used by an earlier operation.
            if (place == positions.end())
                continue;
            const bool completed = operation.GetState() == COperation::OS_COMPLETED;
            // An open main-line mission has the empty style and a finished one "complete"; the
            // others use "alt" and "alt_complete".
            const std::string style = IsCoreType(operation.GetType()) ? (completed ? "complete" : "")
                                                                      : (completed ? "alt_complete" : "alt");
            auto* marker = new CUIMissionMarker(markers, style);
            marker->SetId(static_cast<int>(index));
            marker->SetHeader(operation.GetTitle());
            marker->SetMText(operation.GetRewardText());
            marker->SetBText(Upper(operation.GetSubtitle()));
            if (!operation.GetType().empty())
            {
                marker->SetFlashing(operation.GetState() == COperation::OS_AVAILABLE);
                marker->SetIcon("Marker_" + operation.GetType());
            }
            marker->SetEventHandler(UIE_ONCLICK, kMissionSelected + operation.GetName());
            marker->SetEventHandler(UIE_ONMOUSEOVER, kMissionMouseOver + operation.GetName());
            marker->SetEventHandler(UIE_ONMOUSEOUT, kMissionMouseOut + operation.GetName());
            marker->SetPosition(place->second);
            // A used hex leaves the map, so it holds at most one marker and gets no disabled
            // marker below.
            positions.erase(place);
            markers->AddChild(marker, "");
        }
        if (CUIBitmap* background = ui.GetChild("BackgroundImage")->ToCUIBitmap())
        {
            const rectf bounds = background->GetBounds();
            markers->SetOffset(vect2f(bounds.minX, bounds.minY));
            // At half of kMapHeight the scale is 0.5, so a marker at (100, 60) appears 50 right of
            // and 30 below the background's corner.
            markers->SetScale((bounds.maxY - bounds.minY) / kMapHeight);
        }
        // Whatever is still in positions has no mission marker; those hexes that belong to a known
        // lesson are shown as disabled.
        for (const auto& lesson : m_model.GetLessons())
        {
            auto place = positions.find(lesson->GetName());
            if (place == positions.end())
                continue;
            auto* disabled = new CUIGroup(markers);
            disabled->LoadSVGUnscaled(kDisabledMarker);
            disabled->SetOffset(place->second);
            markers->AddChild(disabled, "");
            positions.erase(place);
        }
    }
    // A selected option button is drawn lit and ignores the pointer: the
    // shop is offered only while something is for sale.
    SetSelected(ui, "ShopOption", !m_model.IsAnyResearchForSale());
    SetSelected(ui, "InfolinkOption", true);
    COperation* single = nullptr;
    int available = 0;
    for (const auto& operation : m_model.GetOperations())
        if (operation->GetState() == COperation::OS_AVAILABLE)
        {
            ++available;
            single = operation.get();
        }
    COperation* selected = m_model.GetSelectedOperation();
    // A lone available main-line mission opens its briefing unasked; single is set whenever the
    // count is 1. Otherwise an earlier selection stays open while it is available. A completed
    // one, such as an archive pick, ends in the last branch, which closes both dialogs.
    if (!m_instantComplete && available == 1 && IsCoreType(single->GetType()))
        ShowMissionDialog(single);
    else if (selected != nullptr && selected->GetState() == COperation::OS_AVAILABLE)
        ShowMissionDialog(selected);
    else
    {
        HideMissionDialog();
        ui.GetChild("ArchiveDialog")->SetVisible(false);
    }
    // Shows a reward not yet dismissed; StepPayment starts counting once the dialog is visible.
    if (!m_instantComplete && m_model.GetPaymentTotal() > 0)
        ui.GetChild("PaymentDialog")->SetVisible(true);
    if (CUIGroup* payment = ui.GetChild("PaymentDialog")->ToCUIGroup())
        SetSelected(*payment, "PaymentShopButton", !m_model.IsAnyResearchForSale());
}
