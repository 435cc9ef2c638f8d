/*
 * Exercises loading shader programs from XML, looking them up by id and making them current. The
 * fixture writes small shader files into a temporary folder and points the ROOT alias at it; each
 * test then feeds the manager an XML section and inspects the programs, the log or the pixels
 * drawn. The manager and the record of the current program are shared by the whole process, so the
 * fixture clears the manager before and after a test. The last two tests use the game's own
 * shaders instead of the small ones.
 */
#include "render/ShaderManager.h"

#include "engine/Colour.h"
#include "engine/PathAliases.h"
#include "render/Shader.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include "RenderTestData.h"

#include "support/GLTestContext.h"
#include "support/GameShaders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
// Reads both matrices and the position, so the linker keeps them and the tests can look up their
// locations.
const char* kVertex = R"(#version 120
uniform mat4 u_mvMatrix;
uniform mat4 u_pMatrix;
attribute vec2 a_position;
void main() { gl_Position = u_pMatrix * u_mvMatrix * vec4(a_position, 0.0, 1.0); }
)";
// The two fragment stages differ only in colour, so a pixel tells which program drew it.
const char* kRed = "#version 120\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
const char* kGreen = "#version 120\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
// The undeclared name makes this fail at compilation, before any link is tried.
const char* kBroken = "#version 120\nvoid main() { gl_FragColor = undefined_thing; }\n";
// Compiles, but declares a varying the vertex shader never writes: the link fails.
const char* kUnlinkable = "#version 120\nvarying vec4 v_never;\nvoid main() { gl_FragColor = v_never; }\n";
} // namespace

class ShaderManagerTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        // The bare file names in the XML below are looked up in this folder through the alias.
        CPathAliases::GetInstance().SetAlias("ROOT", m_dir.Path());
        m_dir.Write("plain.vert", kVertex);
        m_dir.Write("red.frag", kRed);
        m_dir.Write("green.frag", kGreen);
        m_dir.Write("broken.frag", kBroken);
        m_dir.Write("unlinkable.frag", kUnlinkable);
        m_dir.Write("empty.frag", "");
        // Compiled shaders are reused by file, so leftovers from an earlier test could hide what
        // is being loaded here.
        CShaderManager::GetInstance().Clear();
    }
    void TearDown() override
    {
        // Clearing deletes GL objects, so it comes before the base class tears down its side.
        CShaderManager::GetInstance().Clear();
        CGLTest::TearDown();
    }

    // Returns normally even when single programs fail, since the manager's Initialize still
    // reports true for those; tests look at the log or the lookup instead. The ASSERT leaves only
    // this helper, so after malformed XML the calling test carries on, with the failure recorded.
    // The document dies at the end of the call, so what the tests use afterwards cannot depend on
    // its elements.
    void Initialize(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        EXPECT_TRUE(CShaderManager::GetInstance().Initialize(document.RootElement()));
    }

    // Asks GL itself rather than the program class, which keeps its own record of what is current;
    // comparing the two is the point of several tests. It starts at -1 because 0 is a real answer,
    // meaning fixed function.
    static GLint CurrentProgram()
    {
        GLint name = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &name);
        return name;
    }

    // Returns the GL names of the shaders attached to a program, at most 8 of them. The caller
    // compares them by index, with the vertex stage expected first, as in the XML.
    static std::vector<GLuint> AttachedShaders(const CShaderProgram* program)
    {
        GLuint names[8] = {};
        GLsizei count = 0;
        glGetAttachedShaders(program->GetGLName(), 8, &count, names);
        return std::vector<GLuint>(names, names + count);
    }

    // gtest builds a new fixture for each test, so the files are not shared between tests.
    CTempDir m_dir;
};

TEST_F(ShaderManagerTest, ProgramsSharingAFileUseOneCompiledShader)
{
    Initialize(R"(<shaders>
        <program id="Red"><shader type="vertex" filepath="plain.vert"/><shader type="fragment" filepath="red.frag"/></program>
        <program id="Green"><shader type="vertex" filepath="plain.vert"/><shader type="fragment" filepath="green.frag"/></program>
      </shaders>)");
    CShaderManager& manager = CShaderManager::GetInstance();
    CShaderProgram* red = manager.GetProgram("Red");
    CShaderProgram* green = manager.GetProgram("Green");
    ASSERT_TRUE(red->IsValid());
    ASSERT_TRUE(green->IsValid());
    const std::vector<GLuint> redShaders = AttachedShaders(red);
    const std::vector<GLuint> greenShaders = AttachedShaders(green);
    ASSERT_EQ(2u, redShaders.size());
    ASSERT_EQ(2u, greenShaders.size());
    EXPECT_EQ(redShaders[0], greenShaders[0]) << "the vertex file is compiled once";
    EXPECT_NE(redShaders[1], greenShaders[1]);
    EXPECT_NE(-1, red->GetUniformLocation("u_pMatrix"));
    EXPECT_NE(-1, red->GetAttribLocation("a_position"));
    // A name the program does not have gives -1, which is what makes the two checks above
    // meaningful.
    EXPECT_EQ(-1, red->GetUniformLocation("u_missing"));
    EXPECT_EQ(0, CurrentProgram()) << "initialisation leaves fixed-function drawing current";
}

TEST_F(ShaderManagerTest, EveryFailureIsLoggedInItsOwnWordsAndSkipped)
{
    CLogCapture log;
    // The cases build on each other's rules. A missing id counts like an empty one, and a missing
    // filepath like an empty path. A shader that cannot be used is dropped from its program, and a
    // program left with none is not registered. "Broken" loses its fragment stage but still has
    // its vertex stage.
    Initialize(R"(<shaders>
        <program><shader type="vertex" filepath="plain.vert"/></program>
        <program id=""><shader type="vertex" filepath="plain.vert"/></program>
        <program id="BadType"><shader type="Vertex" filepath="plain.vert"/><shader type="geometry" filepath="red.frag"/></program>
        <program id="Missing"><shader type="fragment" filepath="nowhere.frag"/><shader type="fragment"/>
                              <shader type="fragment" filepath="empty.frag"/></program>
        <program id="Broken"><shader type="vertex" filepath="plain.vert"/><shader type="fragment" filepath="broken.frag"/></program>
        <program id="Unlinkable"><shader type="vertex" filepath="plain.vert"/><shader type="fragment" filepath="unlinkable.frag"/></program>
      </shaders>)");
    const std::string text = log.Text();
    // The first entry holds two lines in a row, one for each program without an id. The search is
    // for substrings, so extra text in the log, such as the driver's own messages, does no harm.
    for (const char* line :
         {"Empty shader program id; skipping\nEmpty shader program id; skipping\n",
          "Invalid shader type: \"Vertex\"\n", "Invalid shader type: \"geometry\"\n",
          "Shader program \"BadType\"; Empty shader list.\n", "Shader File Load Failed: \"nowhere.frag\"\n",
          "Shader File Load Failed: \"\"\n", "Shader File Load Failed: \"empty.frag\"\n",
          "Shader program \"Missing\"; Empty shader list.\n", "Failed to compile shader: \"broken.frag\"\n",
          "Failed to link shader program: \"Unlinkable\"\n"})
    {
        EXPECT_NE(std::string::npos, text.find(line)) << line << "\n--- log ---\n" << text;
    }
    CShaderManager& manager = CShaderManager::GetInstance();
    // Failed programs are not null on lookup: the manager hands out the shared empty program, and
    // the same goes for an empty id.
    for (const char* id : {"", "BadType", "Missing", "Unlinkable"})
    {
        EXPECT_EQ(CShaderProgram::GetEmpty(), manager.GetProgram(id)) << id;
    }
    // A program keeps the shaders that did compile and links with them.
    EXPECT_TRUE(manager.GetProgram("Broken")->IsValid());
}

TEST_F(ShaderManagerTest, CompileFailureIsNotCachedButATypeMistakeReusesTheCache)
{
    CLogCapture log;
    // The order matters. A and B name the same broken file to show that it is tried twice. C must
    // come before D, because it puts plain.vert in the cache; D then finds the file there, and its
    // misspelt type "Vertex" goes unnoticed, where in a first load it would be logged as invalid.
    Initialize(R"(<shaders>
        <program id="A"><shader type="fragment" filepath="broken.frag"/></program>
        <program id="B"><shader type="fragment" filepath="broken.frag"/></program>
        <program id="C"><shader type="vertex" filepath="plain.vert"/><shader type="fragment" filepath="red.frag"/></program>
        <program id="D"><shader type="Vertex" filepath="plain.vert"/><shader type="fragment" filepath="red.frag"/></program>
      </shaders>)");
    const std::string text = log.Text();
    const std::string failure = "Failed to compile shader: \"broken.frag\"";
    const size_t first = text.find(failure);
    ASSERT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, text.find(failure, first + 1)) << "compiled again for the second program";
    EXPECT_TRUE(CShaderManager::GetInstance().GetProgram("D")->IsValid())
        << "a cached file is reused without checking its type again";
    EXPECT_EQ(std::string::npos, text.find("Invalid shader type"));
}

TEST_F(ShaderManagerTest, LaterProgramWithTheSameIdReplacesTheFirst)
{
    Initialize(R"(<shaders>
        <program id="P"><shader type="vertex" filepath="plain.vert"/><shader type="fragment" filepath="red.frag"/></program>
        <program id="P"><shader type="vertex" filepath="plain.vert"/><shader type="fragment" filepath="green.frag"/></program>
      </shaders>)");
    CShaderProgram* program = CShaderManager::GetInstance().GetProgram("P");
    ASSERT_TRUE(program->IsValid());
    m_gl.ResetState();
    // Must come before the matrices are set, because glUniformMatrix4fv writes to the current
    // program.
    program->Use();
    const GLint mv = program->GetUniformLocation("u_mvMatrix");
    const GLint p = program->GetUniformLocation("u_pMatrix");
    // With identity matrices the quad's corners at -1 and 1 are clip coordinates, so it covers the
    // whole viewport and the pixel read below is sure to lie inside it.
    GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(mv, 1, GL_FALSE, identity);
    glUniformMatrix4fv(p, 1, GL_FALSE, identity);
    const GLint position = program->GetAttribLocation("a_position");
    const GLfloat quad[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glEnableVertexAttribArray(GLuint(position));
    // GL is given the address of the local array, not a copy: the array must stay alive until the
    // draw call has read it. The stride of 0 means tightly packed pairs.
    glVertexAttribPointer(GLuint(position), 2, GL_FLOAT, GL_FALSE, 0, quad);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // Otherwise later draws could still read from the array after this test has returned.
    glDisableVertexAttribArray(GLuint(position));
    CShaderProgram::UseNone();
    const CGLTestContext::Pixel pixel = m_gl.ReadPixel(64, 64);
    EXPECT_EQ(0, pixel.r);
    EXPECT_EQ(255, pixel.g) << "the program drew, and it is the second one";
}

TEST_F(ShaderManagerTest, UseAndUseNoneSkipTheGLCallWhenNothingChanges)
{
    Initialize(R"(<shaders>
        <program id="Red"><shader type="vertex" filepath="plain.vert"/><shader type="fragment" filepath="red.frag"/></program>
      </shaders>)");
    CShaderProgram* red = CShaderManager::GetInstance().GetProgram("Red");

    red->Use();
    EXPECT_EQ(GLint(red->GetGLName()), CurrentProgram());
    // Behind the cache's back: a second Use must not touch GL, so GL keeps what we set.
    glUseProgram(0);
    // The class still records red as current, so this call returns without reaching GL, and the 0
    // set directly above survives.
    red->Use();
    EXPECT_EQ(0, CurrentProgram());

    // Brings the class's record back to 0, so that the next UseNone has nothing to change.
    CShaderProgram::UseNone();
    EXPECT_EQ(0u, CShaderProgram::GetCurrentName());
    glUseProgram(red->GetGLName());
    CShaderProgram::UseNone();
    EXPECT_EQ(GLint(red->GetGLName()), CurrentProgram()) << "UseNone with nothing current makes no GL call";
    // Brings GL back in step with the class, which still believes nothing is current; the
    // following Use depends on both agreeing.
    glUseProgram(0);

    // The empty program: using it while a program is current returns to fixed function.
    red->Use();
    // The empty program behaves like UseNone when made current. It is not valid and answers -1 for
    // each location asked of it.
    CShaderProgram::GetEmpty()->Use();
    EXPECT_EQ(0, CurrentProgram());
    EXPECT_FALSE(CShaderProgram::GetEmpty()->IsValid());
    EXPECT_EQ(-1, CShaderProgram::GetEmpty()->GetUniformLocation("u_colour"));
    EXPECT_EQ(-1, CShaderProgram::GetEmpty()->GetAttribLocation("a_position"));
}

TEST_F(ShaderManagerTest, ClearDeletesEverythingAndLookupsFallBackToTheEmptyProgram)
{
    Initialize(R"(<shaders>
        <program id="Red"><shader type="vertex" filepath="plain.vert"/><shader type="fragment" filepath="red.frag"/></program>
      </shaders>)");
    // Taken before Clear, since a lookup afterwards returns the empty program and the old name
    // would be lost.
    const GLuint name = CShaderManager::GetInstance().GetProgram("Red")->GetGLName();
    CShaderManager::GetInstance().GetProgram("Red")->Use();
    CShaderManager::GetInstance().Clear();
    // GL puts off deleting a program while it is current, and glIsProgram would still say yes.
    // This therefore also shows that Clear stopped using it, not just that it asked for the
    // deletion.
    EXPECT_EQ(GL_FALSE, glIsProgram(name));
    EXPECT_EQ(0, CurrentProgram());
    EXPECT_EQ(CShaderProgram::GetEmpty(), CShaderManager::GetInstance().GetProgram("Red"));
}

// The programs the game ships: each listed id links and has the variables its users ask for.
TEST_F(ShaderManagerTest, GameProgramsLinkWithTheirVariables)
{
    // Replaces the fixture's alias, so that the shader paths in the game's XML lead to the game's
    // files. The next test's SetUp sets the alias to its own folder again.
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(KRELVANE_GAME_DIR "/Data/preload.xml"));
    const TiXmlElement* section = document.RootElement()->FirstChildElement("shaders");
    ASSERT_NE(nullptr, section);
    CLogCapture log;
    ASSERT_TRUE(CShaderManager::GetInstance().Initialize(section));
    // An empty log matters here, because Initialize returns true even when single programs are
    // skipped.
    EXPECT_EQ("", log.Text());

    struct Case
    {
        const char* id;
        std::vector<const char*> uniforms;
        std::vector<const char*> attributes;
    };
    const std::vector<const char*> spriteUniforms = {"u_mvMatrix", "u_pMatrix", "u_colour", "s_texture"};
    const std::vector<const char*> spriteAttributes = {"a_position", "a_texCoord"};
    const Case cases[] = {
        {"Decals", {"u_mvMatrix", "u_pMatrix", "s_texture"}, {"a_position", "a_colour", "a_texCoord"}},
        {"Text", spriteUniforms, spriteAttributes},
        {"Poly_Col", {"u_mvMatrix", "u_pMatrix", "u_colour"}, {"a_position", "a_alpha"}},
        {"Silhouette", spriteUniforms, spriteAttributes},
        {"MonoBright", spriteUniforms, spriteAttributes},
        {"Sprite", spriteUniforms, spriteAttributes},
    };
    for (const Case& c : cases)
    {
        CShaderProgram* program = CShaderManager::GetInstance().GetProgram(c.id);
        ASSERT_TRUE(program->IsValid()) << c.id;
        for (const char* uniform : c.uniforms)
        {
            // GL gives a location only to variables that contribute to the result, so a uniform
            // that is declared but unused would fail here as well.
            EXPECT_NE(-1, program->GetUniformLocation(uniform)) << c.id << " " << uniform;
        }
        for (const char* attribute : c.attributes)
        {
            EXPECT_NE(-1, program->GetAttribLocation(attribute)) << c.id << " " << attribute;
        }
    }
}

// The shipped sprite programs drawn through a sprite: the silhouette keeps only
// the shape in the given colour, the marine variant turns colour to a tinted grey.
TEST_F(ShaderManagerTest, GameSpriteProgramsDrawWhatTheyPromise)
{
    ASSERT_TRUE(LoadGameShaders());

    // A 4 x 4 image: opaque red on the left half, transparent on the right.
    const std::vector<uint8_t> pixels = rendertest::MakePixels(
        4, 4,
        [](int x, int) {
            return x < 2 ? std::vector<int>{255, 0, 0, 255} : std::vector<int>{0, 0, 0, 0};
        });
    CRawTextureFile::Write(m_dir.File("half.raw"), 4, 4, pixels.data());
    CTexture texture;
    texture.Load(m_dir.Aliased("half.raw"));
    CSprite sprite;
    // Placeholder
    sprite.Setup(0, 0, 4, 4, 8.0f, -2, -2, 4, 4, 2, &texture);

    struct Case
    {
        const char* program;
        CColour colour;
        int r, g, b; // expected on the opaque half
    };
    // The second case shows that "Sprite" multiplies the texture by the colour: 255 x 0.5 is about
    // 128. "Silhouette" must show none of the texture's red, only the green it is given.
    const Case cases[] = {
        {"Sprite", CColour(1.0f, 1.0f, 1.0f, 1.0f), 255, 0, 0},
        {"Sprite", CColour(0.5f, 1.0f, 1.0f, 1.0f), 128, 0, 0},
        {"Silhouette", CColour(0.0f, 1.0f, 0.0f, 1.0f), 0, 255, 0},
        // Red's luma 0.299 lifted by 1.35: a grey of about 103, tinted white.
        {"MonoBright", CColour(1.0f, 1.0f, 1.0f, 1.0f), 103, 103, 103},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        // The background alpha must be 0 too, because the check on the transparent half adds alpha
        // to the sum.
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 0.0f);
        glTranslatef(64.0f, 64.0f, 0.0f);
        // The tint reaches the program through the current GL colour; DrawWithProgram is not
        // passed one.
        glColor4f(c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        sprite.DrawWithProgram(CShaderManager::GetInstance().GetProgram(c.program), true);
        // The sprite is centred on x 64, so 8 units to the left lies within the red half and 8 to
        // the right within the transparent one, both away from the seam where filtering could mix
        // the two.
        const CGLTestContext::Pixel opaque = m_gl.ReadPixel(64 - 8, 64);
        // The tolerance of 3 absorbs rounding, as in 0.299 x 1.35 x 255 = 102.9.
        EXPECT_NEAR(c.r, opaque.r, 3);
        EXPECT_NEAR(c.g, opaque.g, 3);
        EXPECT_NEAR(c.b, opaque.b, 3);
        const CGLTestContext::Pixel clear = m_gl.ReadPixel(64 + 8, 64);
        EXPECT_EQ(0, clear.r + clear.g + clear.b + clear.a) << "transparent texels stay transparent";
    }
}
