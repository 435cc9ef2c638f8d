#include "render/PolyColProgram.h"

#include "render/ShaderManager.h"
#include "render/ShaderProgram.h"
#include "support/GLTestContext.h"
#include "support/GameShaders.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// x, y, alpha: the layout map and UI polygons hand over.
const float kTriangle[] = {10, 10, 1, 60, 10, 1, 10, 60, 1};
} // namespace

class PolyColProgramTest : public CGLTest
{
};

// Map polygons and UI polygons draw only through "Poly_Col": with the program
// missing (a broken shader set) nothing of them shows, said once in the log,
// and the draw still leaves fixed function current and GL without an error.
TEST_F(PolyColProgramTest, WithoutTheProgramNothingShows)
{
    for (const bool loaded : {true, false})
    {
        SCOPED_TRACE(loaded ? "program loaded" : "program missing");
        CShaderManager::GetInstance().Clear();
        if (loaded)
        {
            ASSERT_TRUE(LoadGameShaders());
        }
        m_gl.ResetState();
        CLogCapture log;
        CPolyColProgram drawing("Test polygon");
        for (int i = 0; i < 2; ++i)
            drawing.Draw(GL_TRIANGLES, kTriangle, 3 * sizeof(float), 0, 2 * sizeof(float), 3,
                         CColour(1.0f, 1.0f, 1.0f, 1.0f));
        // No GL error is left pending for the next draw to be blamed for.
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        EXPECT_EQ(CShaderProgram::GetCurrentName(), 0u);
        const int lit = m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height());
        if (loaded)
        {
            EXPECT_GT(lit, 1000);
            EXPECT_EQ(log.Text(), "");
        }
        else
        {
            EXPECT_EQ(lit, 0);
            EXPECT_EQ(log.Text(), "Test polygon: no usable \"Poly_Col\" program; nothing of it shows\n");
        }
    }
    CShaderManager::GetInstance().Clear();
}
