#pragma once

#include "render/GL.h"

#include <cstdint>
#include <gtest/gtest.h>

struct SDL_Window;

// A hidden SDL window with a GL 2.1 context, GLEW loaded and a pixel
// projection (origin at the lower left, y up), as the game sets it up. Tests
// draw into it and read pixels back. One context per fixture; it is made
// current on SetUp and destroyed on TearDown.
//
// Derive a test fixture from CGLTest (below) or hold a CGLTestContext directly.
class CGLTestContext
{
public:
    struct Pixel
    {
        uint8_t r, g, b, a;
    };

    CGLTestContext() = default;
    ~CGLTestContext() { Destroy(); }
    CGLTestContext(const CGLTestContext&) = delete;
    CGLTestContext& operator=(const CGLTestContext&) = delete;

    // False (with the reason in Error()) when no display or no GL 2.1.
    bool Create(int width = 128, int height = 128);
    void Destroy();
    const char* Error() const { return m_error; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The game's state on entering a game state: texturing and premultiplied
    // blending on, identity model-view, pixel projection; clears to the colour.
    void ResetState(float r = 0.0f, float g = 0.0f, float b = 0.0f, float a = 0.0f);
    void Clear(float r = 0.0f, float g = 0.0f, float b = 0.0f, float a = 0.0f);
    // Reads one pixel of what has been drawn (x right, y up from the lower left).
    Pixel ReadPixel(int x, int y);
    // Counts pixels in the rectangle [x0, x1) x [y0, y1) whose channel value is above threshold.
    int CountLit(int x0, int y0, int x1, int y1, int channel = 3, int threshold = 0);
    // Bounding box of the lit pixels of the whole surface; false when none is lit.
    bool LitBounds(int& minX, int& minY, int& maxX, int& maxY, int channel = 3, int threshold = 0);
    // Writes what is drawn now as a binary PPM (top row first) when the
    // environment variable names a file, so that a test's picture can be
    // looked at by eye; does nothing otherwise.
    void SaveScreenshotIfAsked(const char* variable);

private:
    void ReadAll();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_stencil = 0;
    int m_width = 0;
    int m_height = 0;
    const char* m_error = "";
};

// Writes the given rectangle of the current read buffer from the lower left
// as a binary PPM (top row first) when the environment variable names a file;
// does nothing otherwise. For pictures drawn by the game's own window.
void SaveReadBufferIfAsked(const char* variable, int width, int height);

// A fixture that creates the context before each test; without a display the
// test fails, since the suite always runs under a virtual display.
class CGLTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override { m_gl.Destroy(); }

    CGLTestContext m_gl;
};
