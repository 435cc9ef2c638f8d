#pragma once

#include "render/GL.h"

#include <cstdint>

namespace mapfixtures
{
// Binds a 1 x 1 fully transparent texture and returns it (the caller deletes
// it): debug drawing that forgot to unbind the texture would then leave no
// pixel lit.
inline GLuint BindTransparentTexture()
{
    GLuint texture = 0;
    const uint8_t clearTexel[4] = {0, 0, 0, 0};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clearTexel);
    return texture;
}
} // namespace mapfixtures
