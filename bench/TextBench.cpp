#include "render/Font.h"
#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"
#include "render/GLTexGenerator.h"
#include "render/ShaderManager.h"
#include "render/TextMesh.h"

#include "engine/PathAliases.h"

#include "render/GL.h"
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The shipped face, by the aliased name the game reads fonts by (an alias of
// its own: the GL benchmark points ROOT at its shaders).
std::string SansFace()
{
    // Set again on each call, so a benchmark picked out by a filter finds the alias without
    // another having run before it.
    CPathAliases::GetInstance().SetAlias("FONTS", std::string(KRELVANE_GAME_DIR) + "/Data/fonts");
    return "FONTS:DejaVuSans.ttf";
}

// Takes the pixels without uploading them, so face loading is timed on its own
// (FreeType rendering, packing, copying), as the loader thread does it.
class CDiscardingGenerator : public IGLTexGenerator
{
public:
    CDiscardingGenerator() : IGLTexGenerator(4096) {}
    GLuint Generate(bool, GLenum, GLenum, GLenum, GLenum, float, int, int, const unsigned char*) override
    {
        // 0 is GL's name for no texture; the faces loaded through this generator are measured or
        // laid out, not drawn.
        return 0;
    }
    // Runs the task at once on the calling thread, so loading has no other thread to wait for.
    void RunOnMainThread(const std::function<void()>& task) override { task(); }
};

// state.range(0) is the face size.
void BM_LoadFace(benchmark::State& state)
{
    const float size = static_cast<float>(state.range(0));
    FT_Library library = CFontManager::GetInstance().GetLibrary();
    CDiscardingGenerator generator;
    unsigned int textureSize = 0;
    for (auto _ : state)
    {
        // A new font in each pass makes Load start from nothing; destroying it at the end of the
        // pass is timed too.
        CFont font;
        font.Load(SansFace(), size, library, generator, false);
        textureSize = font.GetTextureSize();
        benchmark::DoNotOptimize(textureSize);
    }
    state.counters["texture"] = textureSize;
}
BENCHMARK(BM_LoadFace)->Arg(20)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string KilobyteOfText()
{
    const std::string words = "The squad holds the ridge while the hive\nspits acid over the barricades. ";
    std::string text;
    while (text.size() < 1024)
        text += words;
    // The phrase has 73 characters, so the loop stops at 15 copies, 1095, and the cut leaves
    // exactly the 1024 bytes that BM_Layout1KB reports. The text is plain ASCII, so the cut can't
    // split a character.
    text.resize(1024);
    return text;
}

void BM_Layout1KB(benchmark::State& state)
{
    CDiscardingGenerator generator;
    CFont font;
    // Loaded outside the loop, so that the figure holds layout alone.
    font.Load(SansFace(), 14.0f, CFontManager::GetInstance().GetLibrary(), generator, false);
    const std::string text = KilobyteOfText();
    CTextMesh mesh;
    for (auto _ : state)
    {
        mesh.SetTextWithFont(&font, text, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(mesh.GetQuadCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_Layout1KB)->Arg(0)->Arg(296)->UseRealTime();

// A hidden window with a GL 2.1 context and the "Text" program, as the game has.
class CBenchGL
{
public:
    // Returns false at the first step that fails; the window and context members stay null until
    // made, which is how the destructor knows what to release.
    bool Create()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        // SDL applies these attributes when the window is created, so they have to come before it.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        m_window = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!m_window)
            return false;
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context)
            return false;
        glewExperimental = GL_TRUE;
        // GLEW looks up its entry points in the current context, which SDL_GL_CreateContext has
        // just made current.
        glewInit();
        glViewport(0, 0, 640, 480);
        glMatrixMode(GL_PROJECTION);
        // One unit is one pixel of the 640 x 480 window, with y growing upwards.
        glOrtho(0, 640, 0, 480, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        return LoadTextProgram();
    }
    ~CBenchGL()
    {
        // Fonts and programs go while the context still exists, then the context, then its window.
        CFontManager::GetInstance().Shutdown();
        CShaderManager::GetInstance().Clear();
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

private:
    bool LoadTextProgram()
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char folder[] = "/tmp/krelvane-bench-XXXXXX";
        if (!mkdtemp(folder))
            return false;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Initialize runs.
        std::ofstream(std::string(folder) + "/text.vert") << R"(#version 120
uniform mat4 u_mvMatrix;
uniform mat4 u_pMatrix;
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() { v_texCoord = a_texCoord; gl_Position = u_pMatrix * u_mvMatrix * vec4(a_position, 0.0, 1.0); })";
        // The colour comes from the uniform; the texture gives only its alpha, which scales the
        // uniform's.
        std::ofstream(std::string(folder) + "/text.frag") << R"(#version 120
uniform sampler2D s_texture;
uniform vec4 u_colour;
varying vec2 v_texCoord;
void main() { gl_FragColor = vec4(u_colour.rgb, u_colour.a * texture2D(s_texture, v_texCoord).a); })";
        CPathAliases::GetInstance().SetAlias("ROOT", folder);
        TiXmlDocument doc;
        doc.Parse("<shaders><program id=\"Text\"><shader type=\"vertex\" filepath=\"text.vert\"/>"
                  "<shader type=\"fragment\" filepath=\"text.frag\"/></program></shaders>");
        CShaderManager::GetInstance().Initialize(doc.RootElement());
        std::remove((std::string(folder) + "/text.vert").c_str());
        std::remove((std::string(folder) + "/text.frag").c_str());
        // A folder can be removed only when empty, so the two files go first.
        std::remove(folder);
        CTextMesh::ForgetProgram();
        return CShaderManager::GetInstance().GetProgram("Text")->IsValid();
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

// A HUD's worth of text: 100 laid-out meshes drawn per frame from their buffers.
void BM_Draw100TextMeshes(benchmark::State& state)
{
    // Declared first and so destroyed last: the meshes below are gone before the context is.
    CBenchGL gl;
    if (!gl.Create())
    {
        state.SkipWithError("no GL context (run under a display)");
        return;
    }
    CFlatTexGenerator generator;
    CFont* font = CFontManager::GetInstance().CreateFont(SansFace(), 14.0f, "BenchSans", generator, false);
    std::vector<std::unique_ptr<CTextMesh>> meshes;
    for (int i = 0; i < 100; ++i)
        meshes.push_back(
            std::make_unique<CTextMesh>(font, "Marine " + std::to_string(i) + ": 100/100 HP", 0));
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < 100; ++i)
        {
            // glTranslatef multiplies onto the current matrix, so without this reset the offsets
            // would add up from mesh to mesh.
            glLoadIdentity();
            // Four columns 150 apart and 25 rows 18 apart, from the top down: mesh 99 is in column
            // 3, row 24, at x = 460, y = 38.
            glTranslatef(static_cast<float>(10 + (i % 4) * 150), static_cast<float>(470 - (i / 4) * 18),
                         0.0f);
            meshes[i]->Draw();
        }
        glFinish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_Draw100TextMeshes)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
