#include "effects/RibbonTrail.h"

#include "effects/EffectLook.h"
#include "engine/ColourManager.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 18;
// How far the points wander either side of the spike's path.
constexpr float kJitter = 0.2f;
// A middle point on a straight stretch shorter than this is dropped.
constexpr float kMergeLength = 5.0f;
// The area under which three points count as a straight line.
constexpr float kStraightArea = 0.3f;
// Texture scroll, texture repeats per unit along the ribbon.
constexpr float kScrollPerSecond = 3.0f;
constexpr float kTexturePerUnit = 0.5f / 10.0f;
// The culling circle grows in steps with this margin.
constexpr float kCullMargin = 5.0f;
} // namespace

CRibbonTrail::CRibbonTrail(IEntityWorld* world, CEntity* owner) : CEntity(world), m_owner(owner)
{
    if (owner)
        m_pos = owner->GetPos();
    SetTeam(TEAM_NONE);
    // Effects stay out of the grid: area queries never see them.
    SetFlag(false, EF_IN_GRID);
    SetCullRadius(1.0f);
    SetDrawLayer(kDrawLayer);
    SetColour(EffectLook::Colour("PoisonTrail"));
    Point first;
    first.position = m_pos;
    m_points.push_back(first);
}

bool CRibbonTrail::GetIsFaded() const
{
    for (const Point& point : m_points)
        if (point.fadeLeft != 0)
            return false;
    return true;
}

void CRibbonTrail::Update(int dt)
{
    for (Point& point : m_points)
    {
        point.widthLeft = std::max(point.widthLeft - dt, 0);
        point.fadeLeft = std::max(point.fadeLeft - dt, 0);
    }
    m_scroll -= dt / 1000.0f * kScrollPerSecond;
    // A spike killed in this step is still in the world until its end, and
    // still marks where it was.
    if (!m_owner.GetIsValid())
    {
        if (GetIsFaded())
            Kill();
        return;
    }
    AddPoint();
}

void CRibbonTrail::AddPoint()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float dx = random.GetRange(-0.5f, 0.5f) * kJitter;
    const float dy = random.GetRange(-0.5f, 0.5f) * kJitter;
    Point newest;
    newest.position = m_owner.GetPtr()->GetPos() + vect2f(dx, dy);
    m_points.push_back(newest);
    const size_t n = m_points.size();
    if (n >= 3)
    {
        const vect2f a = m_points[n - 1].position;
        const vect2f b = m_points[n - 2].position;
        const vect2f c = m_points[n - 3].position;
        const float area = std::fabs((a - b).Perp(c - b)) / 2.0f;
        // Keep a corner only where the path bends (or every few units).
        if ((a - c).Length() < kMergeLength && area < kStraightArea)
        {
            m_points.pop_back();
            m_points.back() = newest;
        }
    }
    const float reach = (m_pos - m_points.back().position).FLength();
    if (reach >= GetCullRadius() - kCullMargin)
        SetCullRadius(reach + kCullMargin);
}

float CRibbonTrail::HalfWidth(const Point& point)
{
    const float f =
        point.widthTotal > 0 ? 1.0f - static_cast<float>(point.widthLeft) / point.widthTotal : 1.0f;
    const float e = 2.0f * f - 1.0f;
    return 1.0f - e * e;
}

float CRibbonTrail::AlphaOf(size_t index) const
{
    // The ends are always clear, so the strip never shows a hard edge.
    if (index == 0 || index + 1 >= m_points.size())
        return 0.0f;
    const Point& point = m_points[index];
    return point.fadeTotal > 0 ? static_cast<float>(point.fadeLeft) / point.fadeTotal : 0.0f;
}

void CRibbonTrail::Draw()
{
    if (m_points.size() < 2)
        return;
    if (!m_texture)
        m_texture = CTextureManager::GetInstance().GetTexture("TrailRibbon");
    CShaderProgram::UseNone();
    m_texture->Bind();
    glBegin(GL_TRIANGLE_STRIP);
    float v = m_scroll;
    for (size_t i = 0; i < m_points.size(); ++i)
    {
        const vect2f p = m_points[i].position;
        const vect2f dir = i == 0 ? EffectLook::Direction(m_points[1].position - p)
                                  : EffectLook::Direction(p - m_points[i - 1].position);
        const vect2f side = vect2f(dir.y, -dir.x) * HalfWidth(m_points[i]);
        (m_colour * AlphaOf(i)).ApplyGL();
        const float t = v * kTexturePerUnit;
        glTexCoord2f(0.0f, t);
        glVertex2f(p.x + side.x, p.y + side.y);
        glTexCoord2f(1.0f, t);
        glVertex2f(p.x - side.x, p.y - side.y);
        if (i + 1 < m_points.size())
            v += (m_points[i + 1].position - p).FLength();
    }
    glEnd();
}
