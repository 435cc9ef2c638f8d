#pragma once

#include "world/core/Entity.h"

// A beam from the entity's position (its start) to an end point that fades
// out over two seconds: heal beams, tele-links, robot pods, the sniper's
// shot. A unit that keeps a beam on a target moves both ends and restarts it
// every step, so it stays at full strength while the unit goes on and fades
// once it stops. Main thread.
class CEnergyBeam : public CEntity
{
public:
    static constexpr int kFadeMs = 2000;

    // The creator adds it to the world (AddEntity, not into the grid).
    CEnergyBeam(IEntityWorld* world, const vect2f& start, const vect2f& end);

    void SetWidth(float width) { m_width = width; }
    // Moves the entity: the start is its position.
    void SetStart(const vect2f& start) { m_pos = start; }
    void SetEnd(const vect2f& end) { m_end = end; }
    // The colour at full strength; its alpha is where the fade starts.
    void SetBeamColour(const CColour& colour) { m_beamColour = colour; }
    // Full strength again, for another two seconds.
    void Restart() { m_remaining = m_fadeMs; }

    void Update(int dt) override;
    void Draw() override;

    // How far the fade has gone: 0 at full strength, 1 when gone. The width
    // and colour drawn follow from it.
    float GetFade() const;
    float GetDrawnWidth() const;
    CColour GetDrawnColour() const;
    int GetRemaining() const { return m_remaining; }
    const vect2f& GetEnd() const { return m_end; }

private:
    CColour m_beamColour{1.0f, 0.3f, 0.3f, 0.5f};
    int m_fadeMs = kFadeMs;
    int m_remaining = kFadeMs;
    vect2f m_end;
    float m_width = 3.0f;
};
