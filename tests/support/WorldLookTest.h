#pragma once

#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"

#include <functional>
#include <vector>

class CEntity;

// A look test of entities in a headless world: the picture's centre shows
// the world point `centre`, `zoom` pixels a world unit. The test makes the
// world (MakeRunningWorld or its own MakeHeadlessWorld); TearDown ends its
// game and drops it before the GL context goes.
class CWorldLookTest : public CGameLookTest
{
protected:
    using Pixel = CGLTestContext::Pixel;
    struct SFloor
    {
        float r, g, b;
    };
    // The dark ground most pictures are drawn on.
    static constexpr SFloor kDarkFloor{0.12f, 0.12f, 0.14f};

    CWorldLookTest(int width, int height, float zoom, const vect2f& centre = vect2f(100.0f, 100.0f))
        : CGameLookTest(width, height), m_width(width), m_height(height), m_zoom(zoom), m_centre(centre)
    {
    }
    void TearDown() override;

    // A 200 x 200 world whose game is running.
    void MakeRunningWorld();
    // Adds the entity to the world at once (not at the next step); with
    // m_placeAtZeroAngle it first faces angle 0, so pictures do not depend
    // on the random angle an entity is born with.
    template <class T> T* Place(T* entity)
    {
        if (m_placeAtZeroAngle)
            entity->SetAngle(0.0f);
        EntitiesOf(*m_world).AddEntity(entity, true);
        MergePendingEntitiesOf(*m_world);
        return entity;
    }
    // Clears to the floor and draws each entity (null ones skipped) in
    // order, each with its shadow first unless shadows are left out.
    void Draw(const std::vector<CEntity*>& entities, const SFloor& floor = kDarkFloor, bool withShadows = true);
    // Pixels passing the test in the square of half side `half` units at
    // pos; the part outside the picture counts none.
    int Count(const vect2f& pos, float half, const std::function<bool(const Pixel&)>& test);

    HeadlessWorld m_world;
    bool m_placeAtZeroAngle = false;

private:
    int m_width;
    int m_height;
    float m_zoom;
    vect2f m_centre;
};
