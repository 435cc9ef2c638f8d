#pragma once

// The menu screens with their shipped screen files and widget templates,
// in a 1024 x 768 window (the size the screens are drawn for), with the
// player's cloud, user folder and preferences in a temporary folder.
#include "ScreenFixture.h"

#include "engine/ConstantManager.h"
#include "engine/Preferences.h"
#include "frontend/FrontEndState.h"
#include "platform/SteamRemoteStorage.h"

#include <gtest/gtest.h>

namespace frontendtest
{
class MenuScreenFixture : public ScreenFixture<CHost>
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        CConstantManager& constants = CConstantManager::GetInstance();
        constants.SetString("ProfileMenuUIFile", "DATA:ui/profile.svg");
        constants.SetString("MainMenuUIFile", "DATA:ui/mainmenu.svg");
        constants.SetString("SkirmishMenuUIFile", "DATA:ui/skirmish.svg");
        constants.SetString("ListitemLWidgetFile", "Data/ui/templates/listitem.svg");
        Preferences::GetInstance().SetLastProfile("");
    }
    void TearDown() override
    {
        ScreenFixture::TearDown();
        Preferences::GetInstance().SetLastProfile("");
    }

    void PutInCloud(const std::string& name, const std::string& playerName,
                    const std::string& version = "1.02.2")
    {
        const std::string text = "<Profile><Name>" + playerName + "</Name><UUID>u-" + name +
                                 "</UUID><version>" + version + "</version><KeyBindings/></Profile>";
        ASSERT_TRUE(SteamRemoteStorage().FileWrite(name, text.data(), static_cast<int32_t>(text.size())));
    }
    // Long enough for a slide out and its waiting action.
    void AfterSlide() { Steps(CFrontEndState::kSlideOutCountdownMs / CGameStateStack::kStepMs + 2); }
    int CurrentKind() const
    {
        const auto* next = dynamic_cast<CStandInState*>(Current());
        return next ? next->GetKind() : -1;
    }
};
} // namespace frontendtest
