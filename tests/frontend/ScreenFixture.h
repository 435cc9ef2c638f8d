#pragma once

// A front-end screen test in a 1024 x 768 window (the size the screens are
// drawn for): ROOT at the built game folder, DATA at DataFolder() (the
// shipped Data unless the test brings its own), the player's user folder
// and cloud in a temporary folder, the widget templates every screen uses,
// and Host standing in for the application.
#include "FrontEndTestSupport.h"

#include "engine/ConstantManager.h"
#include "platform/SteamRemoteStorage.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace frontendtest
{
template <class Host> class ScreenFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight)) << m_gl.Error();
        boost::filesystem::create_directories(m_dir.Path() + "/user");
        m_root = std::make_unique<CAliasScope>("ROOT", KRELVANE_GAME_DIR);
        m_data = std::make_unique<CAliasScope>("DATA", DataFolder());
        m_user = std::make_unique<CAliasScope>("USER", m_dir.Path() + "/user");
        CConstantManager& constants = CConstantManager::GetInstance();
        constants.SetString("InplaceButtonWidgetFile_Menu", "Data/ui/templates/inplace_button_menu.svg");
        constants.SetString("ListitemTWidgetFile", "Data/ui/templates/listitem_toggle.svg");
        m_previousCloud = SteamRemoteStorage().GetFolder();
        SteamRemoteStorage().SetFolder(Cloud());
        m_host.m_width = kWidth;
        m_host.m_height = kHeight;
    }
    // A derived fixture undoes its own set-up first, then calls this.
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        SteamRemoteStorage().SetFolder(m_previousCloud);
        m_gl.Destroy();
    }

    virtual std::string DataFolder() const { return std::string(KRELVANE_GAME_DIR) + "/Data"; }
    std::string Cloud() const { return m_dir.Path() + "/cloud"; }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_host.Step();
    }
    CGameState* Current() const { return m_host.m_stack.GetCurrentState(); }

    CGLTestContext m_gl;
    CTempDir m_dir;
    std::unique_ptr<CAliasScope> m_root;
    std::unique_ptr<CAliasScope> m_data;
    std::unique_ptr<CAliasScope> m_user;
    std::string m_previousCloud;
    CFakeFrontEndSoundSink m_sounds;
    Host m_host;
};
} // namespace frontendtest
