#pragma once

#include "render/FlatTexGenerator.h"
#include "render/GLTexGenerator.h"

#include <cstddef>
#include <functional>
#include <vector>

// What the fake generator does with the pixels it is handed. Kept: it keeps
// them and answers 0, so a font loaded through it holds no GL texture (and
// counts as invalid) while its glyph table and pixels can be checked without
// a GL context. Uploaded: it makes the texture as the plain generator does,
// for a test with a current GL context.
enum FakeTexturePixels
{
    FTP_KEPT,
    FTP_UPLOADED
};

// A texture generator that records what it is asked. Beside the last
// texture's arguments and pixels it counts the main thread's turns a loader
// would wait for: each hand-over to the main thread, and each texture asked
// for outside one. The hand-over runs the task at once.
class CFakeGLTexGenerator : public IGLTexGenerator
{
public:
    explicit CFakeGLTexGenerator(int maxTextureSize = 4096, FakeTexturePixels pixels = FTP_KEPT)
        : IGLTexGenerator(maxTextureSize), m_pixels(pixels)
    {
    }

    GLuint Generate(bool mipmaps, GLenum wrapS, GLenum wrapT, GLenum internalFormat, GLenum pixelFormat,
                    float priority, int width, int height, const unsigned char* pixels) override
    {
        ++calls;
        if (!m_inTurn)
            ++turns;
        this->mipmaps = mipmaps;
        this->wrapS = wrapS;
        this->wrapT = wrapT;
        this->internalFormat = internalFormat;
        this->pixelFormat = pixelFormat;
        this->priority = priority;
        this->width = width;
        this->height = height;
        this->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
        if (m_pixels == FTP_KEPT)
            return 0;
        return CFlatTexGenerator::Upload(mipmaps, wrapS, wrapT, internalFormat, pixelFormat, priority, width,
                                         height, pixels);
    }
    void RunOnMainThread(const std::function<void()>& task) override
    {
        ++turns;
        m_inTurn = true;
        task();
        m_inTurn = false;
    }

    // One byte of the last texture's pixels (a single-channel image).
    unsigned char At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    int calls = 0; // textures asked for
    int turns = 0;
    bool mipmaps = false;
    GLenum wrapS = 0, wrapT = 0, internalFormat = 0, pixelFormat = 0;
    float priority = 0;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels; // of the last texture, width * height bytes

private:
    FakeTexturePixels m_pixels;
    bool m_inTurn = false;
};
