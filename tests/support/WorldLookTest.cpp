/*
 * Runs a headless world through a look test and turns world units into window pixels. Draw sets
 * that mapping up as GL transforms, and Count repeats it by hand on the pixels read back, so a
 * change to one must be made to the other. A test makes its world, draws, then counts.
 */
#include "support/WorldLookTest.h"

#include "render/GL.h"
#include "world/core/Entity.h"

void CWorldLookTest::TearDown()
{
    // Ending the game first keeps the entities' teardown from acting on a
    // running level.
    if (m_world)
        SetGamePhaseOf(*m_world, GS_LOST);
    m_world.reset();
    CGameLookTest::TearDown();
}

void CWorldLookTest::MakeRunningWorld()
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    SetGamePhaseOf(*m_world, GS_RUNNING);
}

void CWorldLookTest::Draw(const std::vector<CEntity*>& entities, const SFloor& floor, bool withShadows)
{
    m_gl.ResetState(floor.r, floor.g, floor.b, 1.0f);
    glPushMatrix();
    // GL applies these to a point last first: the centre moves to the origin, is scaled, then
    // lands mid-window.
    glTranslatef(m_width / 2.0f, m_height / 2.0f, 0.0f);
    glScalef(m_zoom, m_zoom, 1.0f);
    glTranslatef(-m_centre.x, -m_centre.y, 0.0f);
    for (CEntity* entity : entities)
        if (entity)
        {
            if (withShadows)
                entity->DrawShadow();
            entity->Draw();
        }
    glPopMatrix();
}

int CWorldLookTest::Count(const vect2f& pos, float half, const std::function<bool(const Pixel&)>& test)
{
    // With a width of 200, zoom 10 and centre x 100, world x 103 becomes pixel 130.
    const int x = static_cast<int>(m_width / 2.0f + (pos.x - m_centre.x) * m_zoom);
    const int y = static_cast<int>(m_height / 2.0f + (pos.y - m_centre.y) * m_zoom);
    const int h = static_cast<int>(half * m_zoom);
    int count = 0;
    // The upper bounds are left out: h = 3 tests 6 x 6 pixels, and h = 0 tests none.
    for (int py = y - h; py < y + h; ++py)
        for (int px = x - h; px < x + h; ++px)
            if (px >= 0 && py >= 0 && px < m_width && py < m_height && test(m_gl.ReadPixel(px, py)))
                ++count;
    return count;
}
