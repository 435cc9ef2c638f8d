#pragma once

// The menu screens with their shipped screen files and widget templates,
// in a 1024 x 768 window (the size the screens are drawn for), with the
// player's cloud, user folder and preferences in a temporary folder.
#include "FrontEndTestSupport.h"

#include "engine/ConstantManager.h"
#include "engine/Preferences.h"
#include "frontend/FrontEndState.h"
#include "platform/SteamRemoteStorage.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace frontendtest
{
class MenuScreenFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight)) << m_gl.Error();
        boost::filesystem::create_directories(m_dir.Path() + "/user");
        m_root = std::make_unique<CAliasScope>("ROOT", KRELVANE_GAME_DIR);
        m_data = std::make_unique<CAliasScope>("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
        m_user = std::make_unique<CAliasScope>("USER", m_dir.Path() + "/user");
        CConstantManager& constants = CConstantManager::GetInstance();
        constants.SetString("ProfileMenuUIFile", "DATA:ui/profile.svg");
        constants.SetString("MainMenuUIFile", "DATA:ui/mainmenu.svg");
        constants.SetString("SkirmishMenuUIFile", "DATA:ui/skirmish.svg");
        constants.SetString("InplaceButtonWidgetFile_Menu", "Data/ui/templates/inplace_button_menu.svg");
        constants.SetString("ListitemLWidgetFile", "Data/ui/templates/listitem.svg");
        constants.SetString("ListitemTWidgetFile", "Data/ui/templates/listitem_toggle.svg");
        m_previousCloud = SteamRemoteStorage().GetFolder();
        SteamRemoteStorage().SetFolder(Cloud());
        Preferences::GetInstance().SetLastProfile("");
        m_host.m_width = kWidth;
        m_host.m_height = kHeight;
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        SteamRemoteStorage().SetFolder(m_previousCloud);
        Preferences::GetInstance().SetLastProfile("");
        m_gl.Destroy();
    }

    std::string Cloud() const { return m_dir.Path() + "/cloud"; }
    void PutInCloud(const std::string& name, const std::string& playerName,
                    const std::string& version = "1.02.2")
    {
        const std::string text = "<Profile><Name>" + playerName + "</Name><UUID>u-" + name +
                                 "</UUID><version>" + version + "</version><KeyBindings/></Profile>";
        ASSERT_TRUE(SteamRemoteStorage().FileWrite(name, text.data(), static_cast<int32_t>(text.size())));
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_host.Step();
    }
    // Long enough for a slide out and its waiting action.
    void AfterSlide() { Steps(CFrontEndState::kSlideOutCountdownMs / CGameStateStack::kStepMs + 2); }
    CGameState* Current() const { return m_host.m_stack.GetCurrentState(); }
    int CurrentKind() const
    {
        const auto* next = dynamic_cast<CNextScreen*>(Current());
        return next ? next->GetKind() : -1;
    }

    CGLTestContext m_gl;
    CTempDir m_dir;
    std::unique_ptr<CAliasScope> m_root;
    std::unique_ptr<CAliasScope> m_data;
    std::unique_ptr<CAliasScope> m_user;
    std::string m_previousCloud;
    CSoundJournal m_sounds;
    CHost m_host;
};
} // namespace frontendtest
