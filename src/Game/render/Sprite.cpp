#include "render/Sprite.h"

#include "render/GL.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"

#include <cmath>

CSprite* CSprite::GetEmpty()
{
    static CSprite* s_empty = new CSprite();
    return s_empty;
}

void CSprite::Setup(float tx, float ty, float width, float height, float scale, float offsetX, float offsetY,
                    float rawWidth, float rawHeight, float radius, CTexture* texture)
{
    m_texture = texture;
    const float atlasWidth = texture ? float(texture->GetWidth()) : 0.0f;
    const float atlasHeight = texture ? float(texture->GetHeight()) : 0.0f;
    // An atlas whose file could not be read has no size; its sprites keep
    // zero texture coordinates instead of dividing by zero.
    const float right = tx + width;
    const float bottom = ty + height;
    m_u0 = atlasWidth > 0.0f ? tx / atlasWidth : 0.0f;
    m_u1 = atlasWidth > 0.0f ? right / atlasWidth : 0.0f;
    m_vbot = atlasHeight > 0.0f ? bottom / atlasHeight : 0.0f;
    m_vtop = atlasHeight > 0.0f ? ty / atlasHeight : 0.0f;

    const float farX = offsetX + width;
    const float farY = offsetY + height;
    m_x0 = scale * offsetX;
    m_x1 = scale * farX;
    m_y0 = scale * offsetY;
    m_y1 = scale * farY;
    m_radius = scale * radius;
    m_rawWidth = rawWidth;
    m_rawHeight = rawHeight;

    m_quad[0] = {m_x0, m_y1, m_u0, m_vtop};
    m_quad[1] = {m_x1, m_y1, m_u1, m_vtop};
    m_quad[2] = {m_x1, m_y0, m_u1, m_vbot};
    m_quad[3] = {m_x0, m_y0, m_u0, m_vbot};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
    {
        m_indices[i] = indices[i];
    }
}

float CSprite::GetWidth() const
{
    return std::fabs(m_x1 - m_x0);
}

vect2f CSprite::GetTexCoord(float s, float t) const
{
    return vect2f((1.0f - s) * m_u0 + s * m_u1, (1.0f - t) * m_vtop + t * m_vbot);
}

void CSprite::BindTexture() const
{
    if (m_texture != nullptr)
    {
        m_texture->Bind();
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void CSprite::DrawQuad(float left, float right, float low, float high) const
{
    BindTexture();
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(m_u0, m_vbot);
    glVertex2f(left, low);
    glTexCoord2f(m_u0, m_vtop);
    glVertex2f(left, high);
    glTexCoord2f(m_u1, m_vbot);
    glVertex2f(right, low);
    glTexCoord2f(m_u1, m_vtop);
    glVertex2f(right, high);
    glEnd();
}

void CSprite::DrawScaled(float scale) const
{
    DrawQuad(scale * m_x0, scale * m_x1, scale * m_y0, scale * m_y1);
}

void CSprite::DrawScaledXY(float scaleX, float scaleY) const
{
    DrawQuad(scaleX * m_x0, scaleX * m_x1, scaleY * m_y0, scaleY * m_y1);
}

void CSprite::DrawAt(float dx, float dy) const
{
    DrawQuad(m_x0 + dx, m_x1 + dx, m_y0 + dy, m_y1 + dy);
}

void CSprite::DrawPixelAligned() const
{
    DrawQuad(std::floor(m_x0), std::floor(m_x1), std::floor(m_y0), std::floor(m_y1));
}

void CSprite::DrawFraction(float fraction) const
{
    const float yf = fraction * m_y1 + (1.0f - fraction) * m_y0;
    const float vf = fraction * m_vtop + (1.0f - fraction) * m_vbot;
    BindTexture();
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(m_u0, m_vbot);
    glVertex2f(m_x0, m_y0);
    glTexCoord2f(m_u0, vf);
    glVertex2f(m_x0, yf);
    glTexCoord2f(m_u1, m_vbot);
    glVertex2f(m_x1, m_y0);
    glTexCoord2f(m_u1, vf);
    glVertex2f(m_x1, yf);
    glEnd();
}

void CSprite::DrawCorners(const vect2f& p0, const vect2f& p1, const vect2f& p2, const vect2f& p3) const
{
    BindTexture();
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(m_u0, m_vbot);
    glVertex2f(p0.x, p0.y);
    glTexCoord2f(m_u0, m_vtop);
    glVertex2f(p1.x, p1.y);
    glTexCoord2f(m_u1, m_vbot);
    glVertex2f(p3.x, p3.y);
    glTexCoord2f(m_u1, m_vtop);
    glVertex2f(p2.x, p2.y);
    glEnd();
}

void CSprite::DrawWithProgram(CShaderProgram* program, bool use) const
{
    // No program at all is the empty one: it feeds nothing, so nothing shows.
    if (program == nullptr)
        program = CShaderProgram::GetEmpty();
    // A program that never linked has nothing to run the quad through; GL
    // would refuse each uniform and the draw with an error it pins on
    // whatever comes next, so it is left at nothing shown.
    if (!program->IsValid())
        return;
    // Looked up on every draw: the entity's program may differ from one draw to the next.
    const GLint mvMatrix = program->GetUniformLocation("u_mvMatrix");
    const GLint pMatrix = program->GetUniformLocation("u_pMatrix");
    const GLint colour = program->GetUniformLocation("u_colour");
    const GLint sampler = program->GetUniformLocation("s_texture");
    const GLint position = program->GetAttribLocation("a_position");
    const GLint texCoord = program->GetAttribLocation("a_texCoord");

    BindTexture();
    if (use)
    {
        program->Use();
    }
    // A program without one of the attributes (the empty one has none) reports
    // -1; enabling array -1 is a GL error that a later check would pin on
    // whatever draws next, so such an attribute is simply not fed.
    if (position >= 0)
    {
        glEnableVertexAttribArray(GLuint(position));
        glVertexAttribPointer(GLuint(position), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &m_quad[0].x);
    }
    if (texCoord >= 0)
    {
        glEnableVertexAttribArray(GLuint(texCoord));
        glVertexAttribPointer(GLuint(texCoord), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &m_quad[0].u);
    }
    GLfloat current[4];
    GLfloat modelView[16];
    GLfloat projection[16];
    glGetFloatv(GL_CURRENT_COLOR, current);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glUniform1i(sampler, 0);
    glUniform4fv(colour, 1, current);
    glUniformMatrix4fv(mvMatrix, 1, GL_FALSE, modelView);
    glUniformMatrix4fv(pMatrix, 1, GL_FALSE, projection);

    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, m_indices);

    if (position >= 0)
        glDisableVertexAttribArray(GLuint(position));
    if (texCoord >= 0)
        glDisableVertexAttribArray(GLuint(texCoord));
    if (use)
    {
        CShaderProgram::UseNone();
    }
}

void CSprite::EmitQuad(const vect2f& p0, const vect2f& p1, const vect2f& p2, const vect2f& p3) const
{
    glTexCoord2f(m_u0, m_vbot);
    glVertex2f(p0.x, p0.y);
    glTexCoord2f(m_u0, m_vtop);
    glVertex2f(p1.x, p1.y);
    glTexCoord2f(m_u1, m_vtop);
    glVertex2f(p2.x, p2.y);
    glTexCoord2f(m_u1, m_vbot);
    glVertex2f(p3.x, p3.y);
}

void CSprite::EmitTexCoord(float s, float t) const
{
    const vect2f uv = GetTexCoord(s, t);
    glTexCoord2f(uv.x, uv.y);
}
