#pragma once

#include "engine/PathAliases.h"
#include "render/FontManager.h"
#include "render/ShaderManager.h"
#include "render/TextMesh.h"

#include "RenderTestData.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

// What the text tests share: the DejaVu faces the build copies into the game
// folder, and a "Text" program of the tests' own that does what the game's
// does (the glyph coverage scales the colour's alpha).
namespace texttest
{
inline const char* SansFile()
{
    return "Data/fonts/DejaVuSans.ttf";
}
inline const char* BoldFile()
{
    return "Data/fonts/DejaVuSans-Bold.ttf";
}

// ROOT names the assembled game folder, where the faces are.
inline void UseGameFolderAsRoot()
{
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
}

inline void LoadTextProgram(const CTempDir& dir)
{
    dir.Write("text.vert", rendertest::kTexturedVertex);
    dir.Write("text.frag", R"(#version 120
uniform sampler2D s_texture;
uniform vec4 u_colour;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = vec4(u_colour.rgb, u_colour.a * texture2D(s_texture, v_texCoord).a);
})");
    TiXmlDocument doc;
    doc.Parse("<shaders><program id=\"Text\"><shader type=\"vertex\" filepath=\"text.vert\"/>"
              "<shader type=\"fragment\" filepath=\"text.frag\"/></program></shaders>");
    // Shader paths resolve against ROOT: point it at the folder for the load.
    CPathAliases::GetInstance().SetAlias("ROOT", dir.Path());
    CShaderManager::GetInstance().Initialize(doc.RootElement());
    UseGameFolderAsRoot();
    CTextMesh::ForgetProgram();
}

// Everything the text tests made in the current GL context, released while it
// is still current.
inline void ReleaseTextState()
{
    CFontManager::GetInstance().Shutdown();
    CShaderManager::GetInstance().Clear();
    CTextMesh::ForgetProgram();
}
} // namespace texttest
