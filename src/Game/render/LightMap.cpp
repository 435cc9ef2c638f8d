#include "render/LightMap.h"

#include "engine/Log.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <algorithm>

namespace
{
// Lights ahead whose entity's position Update asks for.
constexpr size_t kFollowAhead = 8;
} // namespace

CLightMap::CLightMap(EntityPositionLookup lookup) : m_lookup(std::move(lookup)) {}

CLightMap::~CLightMap()
{
    Release();
}

void CLightMap::Init(int screenWidth, int screenHeight)
{
    if (m_texture != 0 || m_framebuffer != 0 || !GLEW_EXT_framebuffer_object)
        return;
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
    m_width = screenWidth / 2;
    m_height = screenHeight / 2;

    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffersEXT(1, &m_framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_texture, 0);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
    {
        // Drawing into an incomplete framebuffer fails on every frame; better
        // an unlit level than undefined light.
        CLog::GetInstance().Printf(
            "CLightMap::Init: framebuffer incomplete (status 0x%04x) at %d x %d; the level is drawn unlit",
            status, m_width, m_height);
        Release();
    }
}

void CLightMap::Release()
{
    if (m_texture != 0)
        glDeleteTextures(1, &m_texture);
    if (m_framebuffer != 0)
        glDeleteFramebuffersEXT(1, &m_framebuffer);
    m_texture = 0;
    m_framebuffer = 0;
}

void CLightMap::AddLight(const vect2f& position, float radius, int entityId, int lifetimeMs,
                         const CColour& colour)
{
    LightRecord light;
    light.entityId = entityId;
    light.lifetime = lifetimeMs;
    light.remaining = lifetimeMs;
    light.colour = colour;
    light.radius = radius;
    light.position = position;
    m_lights.push_back(light);
}

void CLightMap::RemoveAt(size_t index)
{
    m_lights[index] = m_lights.back();
    m_lights.pop_back();
}

void CLightMap::RemoveLightsOf(int entityId)
{
    if (entityId == 0)
        return;
    for (size_t i = 0; i < m_lights.size();)
    {
        if (m_lights[i].entityId == entityId)
            RemoveAt(i); // the moved light is examined next
        else
            ++i;
    }
}

void CLightMap::Clear()
{
    m_lights.clear();
}

void CLightMap::Update(int elapsedMs)
{
    // A level in a hail of fire has a glowing bullet for nearly every light,
    // and the bullets moved on other cores: the lights are judged range by
    // range, on the world's worker threads when it shares them out.
    const size_t count = m_lights.size();
    m_followedKeys.resize(count);
    m_followed.resize(count);
    m_keep.resize(count);
    const RangeWork follow = [this, elapsedMs](size_t begin, size_t end)
    { FollowRange(begin, end, elapsedMs); };
    if (m_parallelFor)
        m_parallelFor(count, follow);
    else
        follow(0, count);
    // Each light was judged on its own, so removing them here, the last
    // light moving into each freed slot and judged next, leaves the order a
    // walk that judged and removed light by light would.
    for (size_t i = 0; i < m_lights.size();)
    {
        if (m_keep[i])
        {
            ++i;
            continue;
        }
        RemoveAt(i);
        m_keep[i] = m_keep.back();
        m_keep.pop_back();
    }
}

void CLightMap::FollowRange(size_t begin, size_t end, int elapsedMs)
{
    if (begin >= end)
        return;
    // All the range's entities are looked up in one call, and each position
    // is asked for a few lights ahead of its use.
    for (size_t i = begin; i < end; ++i)
        m_followedKeys[i] = m_lights[i].entityId;
    std::fill(m_followed.begin() + begin, m_followed.begin() + end, nullptr);
    if (m_lookup)
        m_lookup(m_followedKeys.data() + begin, end - begin, m_followed.data() + begin);
    for (size_t i = begin; i < end; ++i)
    {
        if (i + kFollowAhead < end && m_followed[i + kFollowAhead])
            __builtin_prefetch(m_followed[i + kFollowAhead]);
        LightRecord& light = m_lights[i];
        const vect2f* followed = light.entityId != 0 ? m_followed[i] : nullptr;
        if (followed)
            light.position = *followed;
        bool keep = light.entityId == 0 || followed;
        if (light.lifetime != 0)
        {
            light.remaining -= elapsedMs;
            if (light.remaining <= 0)
            {
                light.remaining = 0;
                keep = false;
            }
        }
        m_keep[i] = keep ? 1 : 0;
    }
}

void CLightMap::Render(const rectf& visible)
{
    (void)visible; // every light is one quad; culling them would cost about as much
    if (m_framebuffer == 0)
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glPushMatrix();
    glViewport(0, 0, m_width, m_height);
    glClearColor(kNeutralGrey, kNeutralGrey, kNeutralGrey, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_ONE, GL_ONE);

    if (m_sprite == nullptr)
        m_sprite = CTextureManager::GetInstance().GetSprite(kLightSprite);
    for (const LightRecord& light : m_lights)
    {
        const float strength = light.lifetime != 0
                                   ? static_cast<float>(light.remaining) / static_cast<float>(light.lifetime)
                                   : 1.0f;
        (light.colour * strength).ApplyGL();
        const float r = light.radius;
        m_sprite->DrawQuad(light.position.x - r, light.position.x + r, light.position.y - r,
                           light.position.y + r);
    }

    glPopMatrix();
    glPopAttrib();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, m_screenWidth, m_screenHeight);
}

void CLightMap::DrawOverlay()
{
    if (m_texture == 0)
        return;
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glPushMatrix();
    glLoadIdentity();
    glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glBegin(GL_QUADS);
    glTexCoord2i(0, 1);
    glVertex2i(0, m_screenHeight);
    glTexCoord2i(0, 0);
    glVertex2i(0, 0);
    glTexCoord2i(1, 0);
    glVertex2i(m_screenWidth, 0);
    glTexCoord2i(1, 1);
    glVertex2i(m_screenWidth, m_screenHeight);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}
