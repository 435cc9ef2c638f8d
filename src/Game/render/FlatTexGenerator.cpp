/*
 * Turns a block of pixels into an OpenGL texture and returns its name, or 0 when no name could be
 * made. Generate only forwards to the static Upload, which works immediately on the calling thread
 * and so needs a current GL context there. GL errors are logged but do not stop the upload, so a
 * nonzero name does not prove that the pixels arrived.
 */
#include "render/FlatTexGenerator.h"

#include "engine/Log.h"
#include "render/GLDraw.h"

#include <string>

namespace
{
// Loops until no error is left, as GL may hold several and a leftover would be blamed on a later
// check.
void LogPendingErrors(const char* prefix)
{
    std::string name;
    while (GetGLError(name) != GL_NO_ERROR)
        CLog::GetInstance().Write(prefix + name);
}
} // namespace

GLuint CFlatTexGenerator::Generate(bool mipmaps, GLenum wrapS, GLenum wrapT, GLenum internalFormat,
                                   GLenum pixelFormat, float priority, int width, int height,
                                   const unsigned char* pixels)
{
    return Upload(mipmaps, wrapS, wrapT, internalFormat, pixelFormat, priority, width, height, pixels);
}

GLuint CFlatTexGenerator::Upload(bool mipmaps, GLenum wrapS, GLenum wrapT, GLenum internalFormat,
                                 GLenum pixelFormat, float priority, int width, int height,
                                 const unsigned char* pixels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    // Rows of one-byte alpha pixels are not 4-byte aligned for every width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, pixelFormat,
                 GL_UNSIGNED_BYTE, pixels);
    LogPendingErrors("CFlatTexGenerator glTexImage2D Failed");
    if (mipmaps && GLEW_EXT_framebuffer_object)
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    // A negative priority, such as the -1 CFont passes, leaves GL's default in place.
    if (priority >= 0.0f)
        glPrioritizeTextures(1, &texture, &priority);
    LogPendingErrors("CFlatTexGenerator End Check Failed");
    return texture;
}
