/*
 * Builds a hidden GL surface for tests, draws into it and turns the result into numbers or a
 * picture. Create makes window, context and, where the extension exists, a framebuffer object that
 * stays bound, so that drawing and the glReadPixels calls work on the same pixels; without the
 * extension both use the window's back buffer. The reading methods rely on the size Create stored
 * and on this context being current. Destroy undoes whatever part of Create was reached, which is
 * why the later failure paths simply call it.
 */
#include "support/GLTestContext.h"
#include "support/ReadBackFile.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

bool CGLTestContext::Create(int width, int height)
{
    // Drop what an earlier Create made, so that calling it again replaces the context instead of
    // leaking it.
    Destroy();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        m_error = "SDL video cannot start (no display?)";
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_window = SDL_CreateWindow("krelvane-test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_window == nullptr)
    {
        m_error = "SDL_CreateWindow failed";
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr)
    {
        m_error = "SDL_GL_CreateContext failed";
        Destroy();
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    // Makes GLEW look up entry points even when the driver does not list their extensions; it must
    // be set before glewInit.
    glewExperimental = GL_TRUE;
    const GLenum glewResult = glewInit();
    // Without GLX (the offscreen driver) glewInit complains although every
    // entry point loaded; what matters is that GL 2.1 calls exist.
    if (glewResult != GLEW_OK && glCreateProgram == nullptr)
    {
        m_error = "glewInit failed";
        Destroy();
        return false;
    }
    // Several error flags can be pending after glewInit, and each call returns and clears one.
    // Emptying them here keeps start-up errors out of a test's own glGetError checks.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    m_width = width;
    m_height = height;

    // Draw into our own framebuffer: a hidden window's back buffer is not
    // guaranteed to keep its pixels, a framebuffer object always does.
    if (glGenFramebuffersEXT != nullptr)
    {
        glGenTextures(1, &m_colour);
        glBindTexture(GL_TEXTURE_2D, m_colour);
        // The default minifying filter expects mipmaps, and this texture has one level only;
        // nearest also keeps texels unblended if it is sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffersEXT(1, &m_stencil);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_stencil);
        // One packed buffer serves as depth and stencil, hence the two attachments of the same
        // renderbuffer below.
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, width, height);
        glGenFramebuffersEXT(1, &m_framebuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_colour, 0);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     m_stencil);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     m_stencil);
        if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT)
        {
            m_error = "test framebuffer incomplete";
            Destroy();
            return false;
        }
    }
    // Needs m_width and m_height, set above, for viewport and projection, and clears the
    // framebuffer just bound, whose contents are undefined until then.
    ResetState();
    return true;
}

// Each handle is tested and then zeroed, so a half-built or already destroyed context passes
// through without harm, and the destructor may follow an explicit call.
void CGLTestContext::Destroy()
{
    if (m_context != nullptr)
    {
        // GL names belong to a context: with another one current, the deletes below would hit that
        // one's objects. The context then goes before its window.
        SDL_GL_MakeCurrent(m_window, m_context);
        if (m_framebuffer != 0)
        {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            glDeleteFramebuffersEXT(1, &m_framebuffer);
            glDeleteRenderbuffersEXT(1, &m_stencil);
            glDeleteTextures(1, &m_colour);
            m_framebuffer = m_stencil = m_colour = 0;
        }
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window != nullptr)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void CGLTestContext::ResetState(float r, float g, float b, float a)
{
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel: at a width of 128, x = 0 is the left edge and x = 128 the right.
    glOrtho(0.0, m_width, 0.0, m_height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Source colours count as already multiplied by their alpha: half-transparent white is (0.5,
    // 0.5, 0.5, 0.5) and gives 0.5 grey over black.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    Clear(r, g, b, a);
}

void CGLTestContext::Clear(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

CGLTestContext::Pixel CGLTestContext::ReadPixel(int x, int y)
{
    Pixel pixel = {0, 0, 0, 0};
    glFinish();
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

// The rectangle is clamped to the surface, so parts outside it add nothing and an empty or
// reversed rectangle gives 0. The comparison is strict: at threshold 0 a value of 1 already
// counts.
int CGLTestContext::CountLit(int x0, int y0, int x1, int y1, int channel, int threshold)
{
    std::vector<uint8_t> pixels(size_t(m_width) * size_t(m_height) * 4);
    glFinish();
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y)
    {
        for (int x = std::max(0, x0); x < std::min(m_width, x1); ++x)
        {
            // Rows are packed from the bottom up, four bytes a pixel: at width 128, the alpha
            // (channel 3) of pixel (3, 2) is byte (2 * 128 + 3) * 4 + 3 = 1039.
            if (pixels[(size_t(y) * size_t(m_width) + size_t(x)) * 4 + size_t(channel)] > threshold)
            {
                ++count;
            }
        }
    }
    return count;
}

// The bounds are inclusive, so the lit width is maxX - minX + 1. When nothing is lit the four
// outputs keep the caller's values.
bool CGLTestContext::LitBounds(int& minX, int& minY, int& maxX, int& maxY, int channel, int threshold)
{
    std::vector<uint8_t> pixels(size_t(m_width) * size_t(m_height) * 4);
    glFinish();
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    bool any = false;
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            if (pixels[(size_t(y) * size_t(m_width) + size_t(x)) * 4 + size_t(channel)] > threshold)
            {
                if (!any)
                {
                    // The first lit pixel seeds all four bounds, since the caller's values may be
                    // uninitialised.
                    minX = maxX = x;
                    minY = maxY = y;
                    any = true;
                }
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    return any;
}

void CGLTest::SetUp()
{
    // No skipping without a display: the suite always runs under xvfb-run,
    // and a GL test that silently skips proves nothing.
    ASSERT_TRUE(m_gl.Create()) << m_gl.Error();
}

void CGLTestContext::SaveScreenshotIfAsked(const char* variable)
{
    SaveReadBufferIfAsked(variable, m_width, m_height);
}

void SaveReadBufferIfAsked(const char* variable, int width, int height)
{
    const char* path = std::getenv(variable);
    if (path == nullptr || *path == '\0')
        return;
    SaveReadBuffer(path, width, height);
}

void SaveReadBuffer(const std::string& path, int width, int height)
{
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
    // RGB rows are tightly packed in the vector, but GL pads rows to four bytes by default: at
    // width 127 a row has 381 bytes and would be written as 384, past the vector's end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    // GL returns the bottom row first and PPM wants the top one first, so the rows go out in
    // reverse.
    for (int y = height - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char*>(&pixels[size_t(y) * size_t(width) * 3]), width * 3);
}
