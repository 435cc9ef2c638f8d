#pragma once

#include "world/core/EHandle.h"
#include "world/core/Entity.h"

#include <deque>

class CTexture;

// A textured ribbon behind a flying spike: one triangle strip through the
// spike's recent positions. Each point swells and narrows and fades over a
// second, and the texture scrolls along the ribbon. Straight stretches keep a
// point only every few units. Once the spike is gone no point is added, and
// the ribbon ends when its last point has faded (a second later at most).
//
// Main thread: stepped in the world's serial pass, drawn in the entity pass.
class CRibbonTrail : public CEntity
{
public:
    // A point lives this long: its width and its fade both run over it.
    static constexpr int kPointLifeMs = 1000;

    struct Point
    {
        vect2f position;
        int widthTotal = kPointLifeMs;
        int widthLeft = kPointLifeMs;
        int fadeTotal = kPointLifeMs;
        int fadeLeft = kPointLifeMs;
    };

    // Starts at the owner's position with its first point there.
    CRibbonTrail(IEntityWorld* world, CEntity* owner);

    void Update(int dt) override;
    void Draw() override;

    const std::deque<Point>& GetPoints() const { return m_points; }
    bool GetIsFaded() const;
    float GetScroll() const { return m_scroll; }

    // The half-width of a point (0 when new, 1 at half its life, 0 again at
    // its end) and its alpha factor (0 at both ends of the ribbon).
    static float HalfWidth(const Point& point);
    float AlphaOf(size_t index) const;

private:
    void AddPoint();

    std::deque<Point> m_points;
    EHandle<CEntity> m_owner;
    float m_scroll = 0.0f;
    CTexture* m_texture = nullptr; // the texture manager's; looked up on first draw
};
