#pragma once

#include <vector>

class CSprite;

// A named sequence of sprites with a frame length and a loop flag, played by
// CAnimationPlayer. Owned by the texture manager.
class CAnimation
{
public:
    static constexpr int kDefaultFrameLengthMs = 33;

    // The shared animation of failed lookups: default frame length, no frames.
    static CAnimation* GetEmpty();

    void SetFrameLength(int ms) { m_frameLengthMs = ms; }
    int GetFrameLength() const { return m_frameLengthMs; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool GetLoop() const { return m_loop; }

    // Appends a frame; the radius grows to the largest frame's.
    void AddFrame(CSprite* sprite);
    int GetFrameCount() const { return int(m_frames.size()); }
    // Null outside 0 .. count - 1.
    CSprite* GetFrame(int index) const;
    bool HasFrames() const { return !m_frames.empty(); }
    float GetRadius() const { return m_radius; }

private:
    int m_frameLengthMs = kDefaultFrameLengthMs;
    bool m_loop = false;
    std::vector<CSprite*> m_frames;
    float m_radius = 0.0f;
};
