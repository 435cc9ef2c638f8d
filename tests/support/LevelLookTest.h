#pragma once

#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"

#include <cstdlib>
#include <memory>
#include <string>

// A look test of a shipped level, launched as the game launches it: ROOT and
// DATA are the built game folder, USER a fresh folder, and the level stands on
// a stack host that TearDown drops before the GL context goes. Each launch
// takes a new host, so a test may draw several levels one after the other.
class CLevelLookTest : public CGameLookTest
{
protected:
    using CGameLookTest::CGameLookTest;

    void TearDown() override
    {
        m_host.reset();
        CGameLookTest::TearDown();
    }

    // Builds the level its parameters name, at the look tests' seed, on a new
    // host; the state is the host's (it may have failed). Not yet entered.
    CGameState* PlaceLevel(CParamMap params)
    {
        m_host = std::make_unique<CStackHost>();
        params.SetParam("LevelSeed", "20261215");
        return m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), params)));
    }

    // Saves what was drawn as <picture>.ppm in the folder the environment
    // variable dirVariable names; nothing when it is unset. fileVariable
    // carries the file name to the context's screenshot.
    void SavePictureIfAsked(const char* dirVariable, const char* fileVariable, const std::string& picture)
    {
        if (const char* dir = std::getenv(dirVariable))
        {
            const std::string file = std::string(dir) + "/" + picture + ".ppm";
            setenv(fileVariable, file.c_str(), 1);
            m_gl.SaveScreenshotIfAsked(fileVariable);
        }
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host;
};
