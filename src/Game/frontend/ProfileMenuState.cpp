/*
 * Runs the profile selection screen, which logs in with the last profile on a fresh start or lets
 * the player select, create or delete one. RebuildList refills m_profiles and drops the selection,
 * so SelectProfile has to come after it. Widget events arrive in OnUIEvent; "Login" and "Exit"
 * only start the panels' way out there, and RunPendingAction later does the work under the same
 * name. The Delete and Login buttons are set selected while there is no profile or acceptable name
 * for them to act on.
 */
#include "frontend/ProfileMenuState.h"

#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/StartupTimeline.h"
#include "engine/PathAliases.h"
#include "engine/Preferences.h"
#include "frontend/FrontEndSound.h"
#include "online/Profile.h"
#include "online/ProfileStore.h"
#include "platform/UserFolders.h"
#include "render/GL.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UITextRect.h"

#include <boost/algorithm/string/trim.hpp>
#include <cctype>
#include <cstring>

const char* const CProfileMenuState::kScreenConstant = "ProfileMenuUIFile";

namespace
{
const char* const kPlaceholder = "NEW PROFILE";
const char* const kClick = "UIMenuClick";
const std::string kProfileClick = "ProfileClick:";
const std::string kSelectPrefix = "SelectProfile:";
const char* const kNewProfileId = "NewProfile";
const char* const kListStyle = "Light";
const char* const kBetaDialog = "BetaWarningDialog";
const char* const kNameCharacters = " 1234567890qwertyuiopasdfghjklzxcvbnm";
} // namespace

bool CProfileMenuState::IsAcceptableName(const std::string& text)
{
    // Trimming comes first, so neither blanks alone nor " NEW PROFILE " passes. The comparison is
    // case-sensitive: "new profile" is accepted.
    const std::string trimmed = boost::algorithm::trim_copy(text);
    return !trimmed.empty() && trimmed != kPlaceholder;
}

bool CProfileMenuState::IsNameCharacter(const std::string& typed)
{
    // The size is in bytes, so a letter that takes several bytes in UTF-8 is refused.
    if (typed.size() != 1)
        return false;
    // Lowering the character lets the list of small letters cover capitals too. The cast is needed
    // because tolower is undefined for negative char values.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(typed[0])));
    // strchr also matches the terminating zero, so a zero byte has to be ruled out first.
    return lower != '\0' && std::strchr(kNameCharacters, lower) != nullptr;
}

CProfileMenuState::CProfileMenuState(IGameStateHost* host, const CParamMap& params)
    : CFrontEndState(host, params, kScreenConstant),
      m_nameField({"FieldGroup", "ProfileField", "ProfileFieldBackground", kPlaceholder,
                   [](const std::string& typed, char& byte)
                   {
                       // The byte is passed on as typed: IsNameCharacter lowers only its own copy,
                       // so capitals stay capitals.
                       byte = typed.empty() ? '\0' : typed[0];
                       return IsNameCharacter(typed);
                   },
                   [this](const std::string&) { return ValidateName(); }, "Create"})
{
    StartupTimeline::Mark("profile screen built");
}

void CProfileMenuState::Enter(int mode)
{
    ResetFrontEndDrawState(false);
    if (mode == ENTER_NEW)
    {
        // Only noted here; the login itself is tried in the next Update.
        m_autoLogin = true;
    }
    else
    {
        // Back from the main menu: the player logged out, so the next start
        // of the game asks again.
        Preferences::GetInstance().SetLastProfile("");
        Preferences::GetInstance().Save();
    }
    // Must run before SelectProfile below, which looks the file up in m_profiles.
    RebuildList();
    CLog::GetInstance().Printf("Profile selection entered: %d profiles", static_cast<int>(m_profiles.size()));
    if (!m_userFolderChecked)
    {
        // Once a run: the player may well choose to play on regardless.
        m_userFolderChecked = true;
        const boost::filesystem::path folder = CPathAliases::GetInstance().GetAliasPath("USER", "");
        if (!CanWriteFolder(folder))
            ShowNotice("NOTHING CAN BE SAVED",
                       {folder.empty()
                            ? "Krelvane finds no user folder: neither XDG_DATA_HOME nor HOME is set."
                            : "Krelvane cannot write to its user folder",
                        folder.string(), "Profiles, settings and the log will not be kept."});
    }
    // A profile that is still loaded, as after a return from the menu, is selected again. If its
    // file is no longer listed, SelectProfile changes nothing.
    const std::string current = CProfile::GetInstance().GetFileName();
    if (!current.empty())
        SelectProfile(current);
    TransitionIn();
}

bool CProfileMenuState::Update(int stepMs)
{
    if (m_autoLogin)
    {
        const std::string last = Preferences::GetInstance().GetLastProfile();
        // With no remembered profile, or one that fails to load, control falls through: auto login
        // is switched off and the screen runs as usual.
        if (!last.empty() && CProfile::GetInstance().Load(last))
        {
            if (CProfile::GetInstance().IsOldVersion())
            {
                ShowDialog(kBetaDialog, true);
                // The profile is already loaded at this point. Auto login must stop here, or each
                // Update would load it again and return before the UI is updated, and the dialog
                // could not be answered.
                m_autoLogin = false;
            }
            else
            {
                // m_autoLogin stays true on this path. What keeps the player from being logged
                // straight back in on return is Enter, which clears the last profile name, so the
                // next Update finds it empty.
                OpenMainMenu();
            }
            return true;
        }
    }
    m_autoLogin = false;
    StepTransition(stepMs);
    GetUI().Update(stepMs);
    return true;
}

bool CProfileMenuState::Draw(int elapsedMs)
{
    glClear(GL_STENCIL_BUFFER_BIT);
    const bool drew = CFrontEndState::Draw(elapsedMs);
    // Drawn, not yet on screen: the swap follows at the end of this pass.
    StartupTimeline::Finish("profile screen drawn");
    return drew;
}

void CProfileMenuState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    m_nameField.OnKey(key, pressed, *this);
}

void CProfileMenuState::OnTextInput(const std::string& utf8)
{
    m_nameField.OnTextInput(utf8);
}

void CProfileMenuState::OnVideoModeChanged(bool)
{
    m_nameField.Detach();
    ReloadScreen();
}

void CProfileMenuState::ShowDialog(const std::string& name, bool visible)
{
    GetUI().GetChild(name)->SetVisible(visible);
}

void CProfileMenuState::RebuildList()
{
    // The selection goes first, since its file may no longer exist. Until a new one is made, a
    // login gets an empty name and LogIn refuses it.
    m_selectedFile.clear();
    m_profiles.clear();
    CUIParent& ui = GetUI();
    CUIGroup* profiles = ui.GetChild("Profiles")->ToCUIGroup();
    // The conversions are checked for null here and below, so a layout with another kind of widget
    // loses that part of the screen and the rest still works.
    CUIButtonList* list = profiles ? profiles->GetChild("NameList")->ToCUIButtonList() : nullptr;
    if (list)
    {
        list->ClearItems();
        ListProfiles(m_profiles);
        int added = 0;
        for (const auto& entry : m_profiles)
        {
            // The cap applies to the buttons only; m_profiles keeps the whole list, so
            // SelectProfile can still find a profile that has no button.
            if (added == kMaxListedProfiles)
                break;
            // The item name carries the file. A click on file "a" reaches OnUIEvent as
            // "ProfileClick:SelectProfile:a", where both prefixes are cut off again.
            list->AddItem(entry.second, kSelectPrefix + entry.first, kListStyle);
            ++added;
        }
        // The entry for a new profile disappears once the list is full, so one has to be deleted
        // before another can be made from here.
        if (static_cast<int>(m_profiles.size()) < kMaxListedProfiles)
            list->AddItem(kPlaceholder, kNewProfileId, kListStyle);
    }
    if (CUIGroup* field = ui.GetChild("FieldGroup")->ToCUIGroup())
    {
        field->GetChild("ProfileFieldBackground")->SetVisible(false);
        if (CUITextRect* text = field->GetChild("ProfileField")->ToCUITextRect())
        {
            text->SetEditable(false);
            text->SetText("SELECT PROFILE");
        }
    }
    if (CUIInplaceButton* remove = ui.GetChild("DeleteButton")->ToCUIInplaceButton())
        remove->SetSelected(true);
    if (CUIInplaceButton* login = ui.GetChild("LoginButton")->ToCUIInplaceButton())
    {
        login->SetSelected(true);
        login->SetText("LOGIN");
    }
}

void CProfileMenuState::SelectProfile(const std::string& file)
{
    // An empty or unknown file leaves the screen as RebuildList set it, which is what a failed
    // create relies on.
    const auto found = m_profiles.find(file);
    if (found == m_profiles.end())
        return;
    m_selectedFile = file;
    CUIParent& ui = GetUI();
    if (CUIGroup* field = ui.GetChild("FieldGroup")->ToCUIGroup())
    {
        field->GetChild("ProfileFieldBackground")->SetVisible(false);
        if (CUITextRect* text = field->GetChild("ProfileField")->ToCUITextRect())
        {
            text->SetText(found->second);
            text->SetEditable(false);
        }
    }
    if (CUIInplaceButton* remove = ui.GetChild("DeleteButton")->ToCUIInplaceButton())
        remove->SetSelected(false);
    if (CUIInplaceButton* login = ui.GetChild("LoginButton")->ToCUIInplaceButton())
    {
        login->SetSelected(false);
        login->SetText("LOGIN");
        // StartNewProfile points this same button at "Create", so the handler has to be set back
        // along with the text.
        login->SetEventHandler(UIE_ONCLICK, "Login");
    }
    if (CUIGroup* profiles = ui.GetChild("Profiles")->ToCUIGroup())
    {
        if (CUIButtonList* list = profiles->GetChild("NameList")->ToCUIButtonList())
            list->SelectItemByName(kSelectPrefix + file);
    }
}

void CProfileMenuState::StartNewProfile()
{
    // No listed profile is selected while a new name is typed, so the delete button is put out of
    // use below as well.
    m_selectedFile.clear();
    CUIParent& ui = GetUI();
    if (CUIGroup* field = ui.GetChild("FieldGroup")->ToCUIGroup())
        field->GetChild("ProfileFieldBackground")->SetVisible(true);
    m_nameField.Prepare(ui);
    if (CUIInplaceButton* remove = ui.GetChild("DeleteButton")->ToCUIInplaceButton())
        remove->SetSelected(true);
    if (CUIInplaceButton* login = ui.GetChild("LoginButton")->ToCUIInplaceButton())
    {
        // The button stays selected until ValidateName, called back by the name field, finds the
        // text acceptable.
        login->SetSelected(true);
        login->SetText("CREATE");
        login->SetEventHandler(UIE_ONCLICK, "Create");
    }
}

bool CProfileMenuState::ValidateName()
{
    CUIParent& ui = GetUI();
    CUIGroup* field = ui.GetChild("FieldGroup")->ToCUIGroup();
    CUITextRect* text = field ? field->GetChild("ProfileField")->ToCUITextRect() : nullptr;
    CUIInplaceButton* login = ui.GetChild("LoginButton")->ToCUIInplaceButton();
    if (!text || !login)
        return false;
    // The button follows the text both ways: clearing the name again sets it back to selected.
    const bool acceptable = IsAcceptableName(text->GetText());
    login->SetSelected(!acceptable);
    return acceptable;
}

void CProfileMenuState::DeleteSelected(const std::string& file)
{
    CUIGroup* profiles = GetUI().GetChild("Profiles")->ToCUIGroup();
    // Checked before anything is deleted, so a profile is not removed when there is no list to
    // show the change.
    if (!profiles || !profiles->GetChild("NameList")->ToCUIButtonList())
        return;
    // file may refer to m_selectedFile itself, as it does for "ConfirmDelete", and RebuildList
    // clears that string. The deletion must therefore come first, and file must not be read
    // afterwards.
    DeleteProfile(file);
    RebuildList();
}

void CProfileMenuState::OpenMainMenu()
{
    // States above this one go first, so the menu lands directly on top of this screen.
    GetStateStack().PopAboveCurrent();
    GetStateStack().PushAndSwitch(GS_MENU);
}

bool CProfileMenuState::LogIn(const std::string& file)
{
    // The profile is loaded before the preferences change, so a failed load does not replace the
    // remembered name.
    if (file.empty() || !CProfile::GetInstance().Load(file))
        return false;
    Preferences::GetInstance().SetLastProfile(file);
    Preferences::GetInstance().Save();
    // An old profile is already loaded and remembered here; the menu waits until the dialog is
    // closed.
    if (CProfile::GetInstance().IsOldVersion())
        ShowDialog(kBetaDialog, true);
    else
        OpenMainMenu();
    return true;
}

void CProfileMenuState::RunPendingAction(const std::string& action)
{
    // The login is carried out inside the condition below, so its branch body is reached only when
    // LogIn fails.
    if (action == "Exit")
        GetApplication()->Quit();
    else if (action == "Login" && !LogIn(m_selectedFile))
    {
        // The panels have slid away: bring them back rather than leave an
        // empty screen.
        TransitionIn();
    }
}

void CProfileMenuState::OnUIEvent(std::string text, CUIElement* sender)
{
    // Once an action is waiting for the panels to leave, further events are dropped, so a second
    // click cannot start another one.
    if (IsActionPending())
        return;
    // Calls from code pass no sender and stay silent, so the "Login" that follows "Create" does
    // not play a second click.
    const bool fromWidget = sender != nullptr;
    auto click = [fromWidget]()
    {
        if (fromWidget)
            PlayFrontEndSound(kClick);
    };
    CGameStateStack& stack = GetStateStack();
    // Notices get the event first, and one they handle goes no further.
    if (HandleNoticeEvent(text))
        return;
    if (text.compare(0, kProfileClick.size(), kProfileClick) == 0)
    {
        const std::string id = text.substr(kProfileClick.size());
        if (id == kNewProfileId)
            StartNewProfile();
        else if (id.compare(0, kSelectPrefix.size(), kSelectPrefix) == 0)
            SelectProfile(id.substr(kSelectPrefix.size()));
        PlayFrontEndSound(kClick);
    }
    else if (text == "Exit" || text == "Login")
    {
        click();
        // The event text doubles as the action name that RunPendingAction compares, so the two
        // must stay in step.
        TransitionOut(text);
    }
    else if (text == "Create")
    {
        click();
        CUIGroup* field = GetUI().GetChild("FieldGroup")->ToCUIGroup();
        CUITextRect* name = field ? field->GetChild("ProfileField")->ToCUITextRect() : nullptr;
        if (!name)
            return;
        // A failed create gives no file: nothing is selected and the login
        // that follows finds nothing to open.
        const std::string file = CreateProfile(name->GetText());
        // The order matters: the rebuild puts the new file into m_profiles, SelectProfile finds it
        // there, and the login uses the m_selectedFile it sets.
        RebuildList();
        SelectProfile(file);
        OnUIEvent("Login", nullptr);
    }
    else if (text == "DeleteProfile")
    {
        click();
        ShowDialog("ConfirmDialog", true);
        stack.ResendMousePosition();
    }
    else if (text == "ConfirmDelete")
    {
        click();
        // The selection is empty again after this, because DeleteSelected rebuilds the list.
        DeleteSelected(m_selectedFile);
        ShowDialog("ConfirmDialog", false);
    }
    else if (text == "CancelDelete")
    {
        click();
        ShowDialog("ConfirmDialog", false);
    }
    else if (text == "SteamCloudImport")
    {
        click();
        ShowDialog("ConfirmImportDialog", true);
        stack.ResendMousePosition();
    }
    else if (text == "CancelImport")
    {
        click();
        ShowDialog("ConfirmImportDialog", false);
        stack.ResendMousePosition();
    }
    else if (text == "ConfirmImport")
    {
        click();
        ImportLocalProfiles();
        // Brings the imported profiles into the list; any selection made before the import is
        // lost.
        RebuildList();
        ShowDialog("ConfirmImportDialog", false);
        stack.ResendMousePosition();
    }
    else if (text == "CloseBetaDialog")
    {
        click();
        ShowDialog(kBetaDialog, false);
        stack.ResendMousePosition();
        // LogIn or the auto login has already loaded the profile, so the menu opens at once
        // without another login or transition.
        OpenMainMenu();
    }
}
