#include "render/DecalLayer.h"

#include "engine/RandomGenerator.h"
#include "render/ShaderManager.h"
#include "render/ShaderProgram.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// The "Decals" program and its locations, looked up by name on the first draw
// and kept, shared by every layer. The game loads its programs once, so that
// is once per run; should the shader manager load or clear its programs again
// (a test's new context), the kept program would be gone, so the lookup is
// made anew then.
struct DecalProgram
{
    CShaderProgram* program = nullptr;
    unsigned generation = 0;
    GLint mvMatrix = -1;
    GLint pMatrix = -1;
    GLint texture = -1;
    GLint position = -1;
    GLint colour = -1;
    GLint texCoord = -1;
};

const DecalProgram& LookUpProgram()
{
    static DecalProgram cached;
    const CShaderManager& shaders = CShaderManager::GetInstance();
    if (cached.program == nullptr || cached.generation != shaders.GetGeneration())
    {
        cached.generation = shaders.GetGeneration();
        cached.program = shaders.GetProgram("Decals");
        cached.mvMatrix = cached.program->GetUniformLocation("u_mvMatrix");
        cached.pMatrix = cached.program->GetUniformLocation("u_pMatrix");
        cached.texture = cached.program->GetUniformLocation("s_texture");
        cached.position = cached.program->GetAttribLocation("a_position");
        cached.colour = cached.program->GetAttribLocation("a_colour");
        cached.texCoord = cached.program->GetAttribLocation("a_texCoord");
    }
    return cached;
}

const GLvoid* Offset(const DecalVertex* base, size_t bytes)
{
    return reinterpret_cast<const char*>(base) + bytes;
}
} // namespace

CDecalLayer::CDecalLayer(IDecalPlacementSite* site, int maxQuads, const std::string& groupName)
    : m_site(site), m_groupName(groupName), m_maxQuads(maxQuads)
{
}

CDecalLayer::~CDecalLayer()
{
    if (m_buffer != 0)
        glDeleteBuffers(1, &m_buffer);
}

void CDecalLayer::Clear()
{
    m_vertices.clear();
    m_lifetimes.clear();
    m_group = CTextureManager::GetInstance().GetSpriteGroup(m_groupName);
    m_texture = m_group->GetCommonTexture();
    if (m_buffer != 0)
    {
        glDeleteBuffers(1, &m_buffer);
        m_buffer = 0;
    }
}

void CDecalLayer::SetSpriteGroup(const std::string& groupName)
{
    m_groupName = groupName;
    Clear();
}

void CDecalLayer::AddDecal(const CSprite* sprite, const vect2f& position, float scale,
                           const vect2f& direction, const CColour& colour, bool mirror)
{
    // A buffer holds the quads as they were when it was made; a quad added
    // afterwards would never show and would break the four-per-lifetime pairing
    // the buffer's draw count relies on.
    if (m_buffer != 0 || sprite == nullptr)
        return;
    const rectf extents = sprite->GetExtents();
    const float k = std::max(std::fabs(extents.minX), std::fabs(extents.maxX));
    if (k <= 0.0f)
        return;
    const vect2f a = direction * (scale * direction.InvLength());
    vect2f b(a.y, -a.x);
    if (mirror)
        b = b * -1.0f;
    const float x0 = extents.minX / k;
    const float x1 = extents.maxX / k;
    const float y0 = extents.minY / k;
    const float y1 = extents.maxY / k;
    const rectf tex = sprite->GetTexRect(); // uL, uR, vB, vT
    const auto push = [&](const vect2f& p, float u, float v) {
        m_vertices.push_back({p.x, p.y, u, v, colour.r, colour.g, colour.b, colour.a});
    };
    push(position + b * x1 + a * y1, tex.maxX, tex.maxY);
    push(position + b * x0 + a * y1, tex.minX, tex.maxY);
    push(position + b * x0 + a * y0, tex.minX, tex.minY);
    push(position + b * x1 + a * y0, tex.maxX, tex.minY);
    m_lifetimes.push_back(kLifetimeMs);
}

void CDecalLayer::AddDecalAngle(const CSprite* sprite, const vect2f& position, float scale, float angle,
                                const CColour& colour, bool mirror)
{
    AddDecal(sprite, position, scale, MakePolar(1.0f, angle), colour, mirror);
}

void CDecalLayer::AddGroupDecal(const vect2f& position, float scale, float angle, const CColour& colour)
{
    if (m_group == nullptr)
        return;
    AddDecalAngle(m_group->GetRandomSprite(), position, scale, angle, colour, false);
}

void CDecalLayer::UploadBuffer()
{
    if (m_buffer != 0 || m_vertices.empty())
        return;
    glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(DecalVertex)),
                 m_vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CDecalLayer::Draw(const rectf& visible)
{
    (void)visible; // one call draws the whole layer; culling would cost more than it saves
    if (m_lifetimes.empty() || m_texture == nullptr)
        return;
    const DecalProgram& gl = LookUpProgram();
    CShaderProgram* program = gl.program;
    if (!program->IsValid() || gl.position < 0 || gl.texCoord < 0 || gl.colour < 0)
        return;

    // With a buffer the attribute pointers are offsets into it.
    const DecalVertex* base = m_buffer != 0 ? nullptr : m_vertices.data();
    if (m_buffer != 0)
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    m_texture->Bind();
    program->Use();

    const GLuint position = static_cast<GLuint>(gl.position);
    const GLuint texCoord = static_cast<GLuint>(gl.texCoord);
    const GLuint colour = static_cast<GLuint>(gl.colour);
    glEnableVertexAttribArray(position);
    glEnableVertexAttribArray(texCoord);
    glEnableVertexAttribArray(colour);
    constexpr GLsizei stride = sizeof(DecalVertex);
    glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, stride, Offset(base, offsetof(DecalVertex, x)));
    glVertexAttribPointer(texCoord, 2, GL_FLOAT, GL_FALSE, stride, Offset(base, offsetof(DecalVertex, u)));
    glVertexAttribPointer(colour, 4, GL_FLOAT, GL_FALSE, stride, Offset(base, offsetof(DecalVertex, r)));

    GLfloat modelView[16];
    GLfloat projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glUniform1i(gl.texture, 0);
    glUniformMatrix4fv(gl.mvMatrix, 1, GL_FALSE, modelView);
    glUniformMatrix4fv(gl.pMatrix, 1, GL_FALSE, projection);

    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_lifetimes.size() * 4));

    glDisableVertexAttribArray(position);
    glDisableVertexAttribArray(texCoord);
    glDisableVertexAttribArray(colour);
    CShaderProgram::UseNone();
    if (m_buffer != 0)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CDecalLayer::Update(int elapsedMs)
{
    m_timer -= elapsedMs;
    if (m_timer > 0)
        return;
    // The remainder is dropped on purpose: at 16 ms steps the fade runs on
    // every fifth update.
    m_timer = kFadePeriodMs;
    FadeStep();
}

void CDecalLayer::FadeStep()
{
    const int count = GetQuadCount();
    int firstVisible = -1;
    for (int i = 0; i < count; ++i)
    {
        DecalVertex* quad = &m_vertices[static_cast<size_t>(i) * 4];
        const bool expired = m_lifetimes[static_cast<size_t>(i)] <= 0;
        const bool beyondMaximum = m_maxQuads > 0 && i + m_maxQuads < count;
        if (expired || beyondMaximum)
        {
            for (int corner = 0; corner < 4; ++corner)
            {
                DecalVertex& v = quad[corner];
                v.r *= kFadeFactor;
                v.g *= kFadeFactor;
                v.b *= kFadeFactor;
                v.a *= kFadeFactor;
            }
        }
        if (firstVisible < 0 && quad[0].a > kVisibleAlpha)
            firstVisible = i;
        m_lifetimes[static_cast<size_t>(i)] -= kFadePeriodMs;
    }
    // Only the old end is trimmed, so a step costs one pass and one move.
    if (firstVisible > 0)
    {
        m_vertices.erase(m_vertices.begin(), m_vertices.begin() + static_cast<ptrdiff_t>(firstVisible) * 4);
        m_lifetimes.erase(m_lifetimes.begin(), m_lifetimes.begin() + firstVisible);
    }
}
