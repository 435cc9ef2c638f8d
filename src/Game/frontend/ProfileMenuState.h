#pragma once

#include "frontend/FrontEndState.h"
#include "frontend/TextEntryField.h"

#include <map>
#include <string>

// The profile selection screen: the player picks, creates, deletes or
// imports a profile and logs in, which opens the main menu above this screen.
// The profile remembered in the preferences is logged in at once on the first
// arrival; coming back from the main menu forgets it, so the next start of the
// game stops here.
class CProfileMenuState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "ProfileMenuUIFile"
    static constexpr int kMaxListedProfiles = 5;

    CProfileMenuState(IGameStateHost* host, const CParamMap& params);

    void Enter(int mode) override;
    bool Update(int stepMs) override;
    // Clears the stencil buffer (the list clips with it), then the screen.
    bool Draw(int elapsedMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void OnTextInput(const std::string& utf8) override;
    void OnVideoModeChanged(bool fullscreen) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    const std::string& GetSelectedFile() const { return m_selectedFile; }
    const std::map<std::string, std::string>& GetListedProfiles() const { return m_profiles; }

    // The name a player may type: not blank and not the placeholder.
    static bool IsAcceptableName(const std::string& text);
    // One typed byte: a blank, a digit or a letter of either case.
    static bool IsNameCharacter(const std::string& typed);

protected:
    void RunPendingAction(const std::string& action) override;

private:
    void RebuildList();
    void SelectProfile(const std::string& file);
    void StartNewProfile();
    bool ValidateName();
    void DeleteSelected(const std::string& file);
    // Loads the selected profile and, unless it needs the old-version
    // warning first, opens the main menu. False when it does not load.
    bool LogIn(const std::string& file);
    void OpenMainMenu();
    void ShowDialog(const std::string& name, bool visible);

    CTextEntryField m_nameField;
    std::string m_selectedFile;
    std::map<std::string, std::string> m_profiles;
    bool m_autoLogin = true;
    bool m_userFolderChecked = false;
};
