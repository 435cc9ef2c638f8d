#pragma once

#include "engine/Colour.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"

// Effects drawn as the game draws them (its art, colours and blend) on a
// square picture of size pixels, pixelsPerUnit to the world unit from the
// lower left, over a floor colour; a headless world to make them in and the
// simulation generator seeded alike every time.
class CEffectLookTest : public CGameLookTest
{
protected:
    CEffectLookTest(int size, float pixelsPerUnit, const CColour& floor = CColour(0.0f, 0.0f, 0.0f, 0.0f))
        : CGameLookTest(size, size), m_pixelsPerUnit(pixelsPerUnit), m_floor(floor)
    {
    }

    void SetUp() override
    {
        CGameLookTest::SetUp();
        world = MakeHeadlessWorld();
        CRandomGenerator::GetInstance().Seed(37);
        m_gl.ResetState(m_floor.r, m_floor.g, m_floor.b, m_floor.a);
        glScalef(m_pixelsPerUnit, m_pixelsPerUnit, 1.0f);
    }
    void TearDown() override
    {
        world.reset();
        CGameLookTest::TearDown();
    }

    IEntityWorld* Entities() { return &EntitiesOf(*world); }

    HeadlessWorld world;

private:
    float m_pixelsPerUnit;
    CColour m_floor;
};
