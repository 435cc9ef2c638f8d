#pragma once

#include "effects/ParticleQueue.h"
#include "world/core/Entity.h"

// The base of every particle effect: an entity of the world that holds a
// queue of particles and animates, draws and drops them. It has no emitter of
// its own: a burst fills the queue in its constructor, a stream adds a few
// particles in its own Update and then calls this one. The system ends
// (OnParticlesGone) once the queue is empty.
//
// Main thread only: stepped in the world's serial pass (ThreadedUpdate stays
// empty), drawn in the entity pass. Particles draw from the simulation
// generator only when created, never while drawn.
class CParticleSystem : public CEntity
{
public:
    // The creator adds the finished system to the world (AddEntity, not into
    // the spatial grid). Team TEAM_NONE.
    CParticleSystem(IEntityWorld* world, const vect2f& position, float radius);

    // Appends a copy at the back of the queue.
    void AddParticle(const CParticle& particle);
    // Larger sort key first, so it is drawn first, beneath the others. Bursts
    // call it once after adding their particles.
    void SortParticles();

    // Advances every particle by dt ms (dead ones too), drops the dead ones at
    // the front and, when none is left, calls OnParticlesGone: on every such
    // update, not once. Emitters call it last in their own Update.
    void Update(int dt) override;
    // The live particles in queue order, in the entity pass's premultiplied
    // blend; the entity's own sprite is not drawn.
    void Draw() override;
    // The base kills the system; an emitter that still has work to do
    // overrides it and kills itself when done.
    virtual void OnParticlesGone();

    const CParticleQueue& GetParticles() const { return m_particles; }

protected:
    CParticleQueue m_particles;
};
