#pragma once

#include "engine/ConstantManager.h"
#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"
#include "render/ShaderManager.h"
#include "render/TextMesh.h"

#include "support/AliasScope.h"
#include "support/GameShaders.h"

#include "UITestSprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Draw tests of screens built from the game's own widget templates: a window,
// the game's shaders, the test sprites, the game's template constants and
// the faces the templates name ("Orbitron-normal-normal-bold-14px" and so
// on), made from the game's own font files.
namespace uitest
{
struct GameFace
{
    bool bold;
    int size;
};

class CGameScreenDrawTest : public ::testing::Test
{
protected:
    // Call from SetUp, under ASSERT_NO_FATAL_FAILURE.
    void OpenScreen(int width, int height, const std::vector<GameFace>& faces)
    {
        ASSERT_TRUE(m_gl.Create(width, height)) << m_gl.Error();
        ASSERT_TRUE(LoadGameShaders());
        LoadTestSprites(m_dir);
        CTextMesh::ForgetProgram();
        CFlatTexGenerator generator;
        // Faces are read whole by aliased name while they are created.
        const CAliasScope fonts("UIFONTS", std::string(KRELVANE_GAME_DIR) + "/Data/fonts");
        for (const GameFace& face : faces)
        {
            const std::string id = std::string("Orbitron-normal-normal-") + (face.bold ? "bold" : "normal") +
                                   "-" + std::to_string(face.size) + "px";
            const char* file = face.bold ? "UIFONTS:DejaVuSans-Bold.ttf" : "UIFONTS:DejaVuSans.ttf";
            ASSERT_NE(nullptr, CFontManager::GetInstance().CreateFont(file, static_cast<float>(face.size),
                                                                      id.c_str(), generator, false));
        }
        CConstantManager::GetInstance().LoadIncludeFile("ROOT:Data/includes/ui/widgets.xml");
    }
    void TearDown() override
    {
        m_root.Clear();
        CFontManager::GetInstance().Shutdown();
        CTextMesh::ForgetProgram();
        CTextureManager::GetInstance().Clear();
        CShaderManager::GetInstance().Clear();
        m_gl.Destroy();
    }

    CGLTestContext m_gl;
    CTempDir m_dir;
    CUIParent m_root{nullptr};
};
} // namespace uitest
