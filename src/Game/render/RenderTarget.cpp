/*
 * Renders into an off-screen texture through the EXT framebuffer extension and later paints that
 * texture as a blended quad. Create makes both GL objects once. Clear and the Begin/End pair
 * switch to the framebuffer and then rebind whichever one was bound before. Begin keeps that
 * earlier binding in a single member, so pairs on the same target must not be nested.
 */
#include "render/RenderTarget.h"

CRenderTarget::~CRenderTarget()
{
    if (m_texture)
        glDeleteTextures(1, &m_texture);
    if (m_framebuffer)
        glDeleteFramebuffersEXT(1, &m_framebuffer);
}

void CRenderTarget::Create(int width, int height)
{
    // Without the extension both names stay 0, which is what Clear, Begin and End test. A second
    // call keeps the first size.
    if (m_texture || m_framebuffer || !GLEW_EXT_framebuffer_object)
        return;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // Only level 0 is stored, and GL's default minifying filter expects mipmaps, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_width = width;
    m_height = height;
    // Null data reserves storage only; the pixels are undefined until Clear or drawing writes
    // them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffersEXT(1, &m_framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_texture, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
}

void CRenderTarget::Clear()
{
    if (!m_framebuffer)
        return;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    // Saves the clear colour, which the next steps overwrite.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
    glPopAttrib();
}

void CRenderTarget::Begin()
{
    if (!m_framebuffer)
        return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &m_previousFramebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
    // The viewport belongs to the context, not the framebuffer, so it has to be saved here for End
    // to restore.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glViewport(0, 0, m_width, m_height);
}

void CRenderTarget::End()
{
    if (!m_framebuffer)
        return;
    glPopAttrib();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(m_previousFramebuffer));
}

void CRenderTarget::Draw(const rectf& rect)
{
    // This group covers the blend switch, blend function and alpha test. The current colour, bound
    // texture and matrix mode lie outside it, so callers get back white, this texture and
    // GL_MODELVIEW.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // The int cast drops the fraction towards zero: 10.7 becomes 10 and -0.5 becomes 0.
    const float x0 = static_cast<float>(static_cast<int>(rect.minX));
    const float x1 = static_cast<float>(static_cast<int>(rect.maxX));
    const float y0 = static_cast<float>(static_cast<int>(rect.minY));
    const float y1 = static_cast<float>(static_cast<int>(rect.maxY));
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x0, y1);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x0, y0);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x1, y0);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x1, y1);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}
