#pragma once

#include "world/core/Entity.h"

// The poison cloud of the chemical bomb: a disc that pours poison into every
// shootable, live entity of another side whose edge reaches inside it, for as
// long as it lasts. Without a team (its default) it spares nobody. Its last
// second flickers towards its second colour, warning that it is about to
// clear. Main thread.
class CGasCloud : public CEntity
{
public:
    static constexpr int kDefaultLifeMs = 30000;
    // What a whole default life pours into one entity; the rate per ms
    // follows from it and stays when the life is changed.
    static constexpr float kDefaultLifeDamage = 600000.0f;
    static constexpr float kDefaultRadius = 30.0f;

    // The creator may change the radius and life, then adds it to the world
    // (AddEntity, not into the grid).
    CGasCloud(IEntityWorld* world, const vect2f& position);

    // Sets the life and the time left; the rate stays.
    void SetLife(int ms);

    void Update(int dt) override;
    void Draw() override;

    int GetRemaining() const { return m_remaining; }
    // The colour drawn now.
    CColour GetCloudColour() const;

private:
    void Poison(int amount);

    int m_life = kDefaultLifeMs;
    int m_remaining = kDefaultLifeMs;
    float m_rate = kDefaultLifeDamage / kDefaultLifeMs;
    // Fractions of a point carried over between steps, so no poison is lost
    // at any step length.
    float m_accumulator = 0.0f;
};
