#include "effects/ParticleSystem.h"

#include "render/GL.h"
#include "render/Sprite.h"

namespace
{
// A particle's scale of 15 draws its sprite at the sprite's own extents.
constexpr float kScaleUnit = 15.0f;
} // namespace

CParticleSystem::CParticleSystem(IEntityWorld* world, const vect2f& position, float radius) : CEntity(world)
{
    m_radius = radius;
    SetTeam(TEAM_NONE);
    m_pos = position;
    // Effects stay out of the spatial grid: area damage, flames and target
    // searches never meet them, and thousands of blood globs cost the grid nothing.
    SetFlag(false, EF_IN_GRID);
}

void CParticleSystem::AddParticle(const CParticle& particle)
{
    m_particles.PushBack(particle);
}

void CParticleSystem::SortParticles()
{
    m_particles.SortByKeyDescending();
}

void CParticleSystem::Update(int dt)
{
    const float elapsed = static_cast<float>(dt);
    m_particles.ForEach([elapsed](CParticle& particle) { particle.Advance(elapsed); });
    // A dead particle behind a live one waits for it: removal at the front
    // only keeps the step linear, and emitters add in about the order of death.
    while (!m_particles.IsEmpty() && m_particles.Front().IsDead())
        m_particles.PopFront();
    if (m_particles.IsEmpty())
        OnParticlesGone();
}

void CParticleSystem::OnParticlesGone()
{
    Kill();
}

void CParticleSystem::Draw()
{
    // One textured quad per particle, each under its own matrix and colour.
    glPushMatrix();
    m_particles.ForEach(
        [](CParticle& particle)
        {
            if (particle.IsDead())
                return;
            glPushMatrix();
            glTranslatef(particle.position.x, particle.position.y, 0.0f);
            glRotatef(particle.angle, 0.0f, 0.0f, 1.0f);
            particle.colour.ApplyGL();
            particle.sprite->DrawScaled(particle.scale / kScaleUnit);
            glPopMatrix();
        });
    glPopMatrix();
}
