#pragma once

#include "render/GLTexGenerator.h"

// Uploads at once: the generator for code that already runs on the main thread
// (the manager start-up). Made on the stack for one piece of work.
class CFlatTexGenerator : public IGLTexGenerator
{
public:
    CFlatTexGenerator() = default;

    GLuint Generate(bool mipmaps, GLenum wrapS, GLenum wrapT, GLenum internalFormat, GLenum pixelFormat,
                    float priority, int width, int height, const unsigned char* pixels) override;
    void RunOnMainThread(const std::function<void()>& task) override { task(); }

    // The upload both generators run on the main thread. The texture stays bound.
    static GLuint Upload(bool mipmaps, GLenum wrapS, GLenum wrapT, GLenum internalFormat, GLenum pixelFormat,
                         float priority, int width, int height, const unsigned char* pixels);
};
