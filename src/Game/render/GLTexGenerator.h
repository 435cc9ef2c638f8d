#pragma once

#include "engine/WorkProgressCounter.h"

#include "render/GL.h"

#include <functional>

// The one way code that builds pixels at run time (glyph textures) gets a GL
// texture: it hands the pixels over and gets the texture name back, whichever
// thread it runs on. The generator also carries the loading progress and the
// largest texture that generated pixels may be laid out in.
class IGLTexGenerator : public CWorkProgressCounter
{
public:
    virtual ~IGLTexGenerator() = default;

    // A new 2D texture holding the pixels (GL_UNSIGNED_BYTE rows of width pixels
    // in pixelFormat); 0 when GL gave no texture name. A negative priority sets
    // none. The pixels stay the caller's and may be freed when this returns.
    virtual GLuint Generate(bool mipmaps, GLenum wrapS, GLenum wrapT, GLenum internalFormat,
                            GLenum pixelFormat, float priority, int width, int height,
                            const unsigned char* pixels) = 0;
    // Runs the task on the main thread and returns once it has run: GL deletions
    // and anything the main thread may be reading while it draws.
    virtual void RunOnMainThread(const std::function<void()>& task) = 0;

    int GetMaxTextureSize() const { return m_maxTextureSize; }

protected:
    // Main thread, GL context current: the GL limit, lowered to the constant
    // "MaxSpriteTextureSize" when that is smaller.
    IGLTexGenerator();
    // For generators that make no GL texture themselves.
    explicit IGLTexGenerator(int maxTextureSize) : m_maxTextureSize(maxTextureSize) {}

private:
    int m_maxTextureSize = 4096;
};
