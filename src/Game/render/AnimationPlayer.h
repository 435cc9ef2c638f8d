#pragma once

class CAnimation;
class CSprite;

// Plays one CAnimation by counting down the current frame's time. A value
// member of entities, turret heads and animated UI images; it does not own
// the animation. One update advances at most one frame and drops any
// overshoot, so a 33 ms frame shows for three 16 ms steps.
class CAnimationPlayer
{
public:
    CAnimationPlayer() = default;

    // Frame 0 with a full frame time; a freeze is kept.
    void SetAnimation(CAnimation* animation);
    CAnimation* GetAnimation() const { return m_animation; }

    // Elapsed game milliseconds; negative runs time backwards.
    void Update(int elapsedMs);

    // Requires an animation; null when it has no frame at the current index.
    CSprite* GetCurrentSprite() const;
    // Callers test HasFrames first.
    void DrawScaled(float scale) const;
    void DrawPixelAligned() const;

    bool HasFrames() const;
    // A one-shot animation resting on its last frame with no time left (or no animation).
    bool IsFinished() const;
    void JumpToEnd();
    void Restart();
    // The frame stays put and the animation never reports finished.
    void Freeze() { m_step = 0; }
    // 0 .. 1 through the whole animation.
    float GetProgress() const;
    void SetProgress(float fraction);

    int GetFrame() const { return m_frame; }
    int GetTimeLeft() const { return m_timeLeftMs; }

private:
    void Advance();

    CAnimation* m_animation = nullptr;
    int m_step = 1;
    int m_frame = 0;
    int m_frameLengthMs = 1;
    int m_timeLeftMs = 1;
};
