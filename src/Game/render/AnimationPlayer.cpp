/*
 * Steps a frame index through a borrowed animation by a millisecond countdown. Update runs the
 * countdown and calls Advance when it reaches an end; Advance picks the next frame and decides
 * whether the time is refilled. IsFinished and GetProgress read only the state these leave behind.
 */
#include "render/AnimationPlayer.h"

#include "render/Animation.h"
#include "render/Sprite.h"

#include <algorithm>

void CAnimationPlayer::SetAnimation(CAnimation* animation)
{
    m_animation = animation;
    m_frame = 0;
    // The length is copied, so a later SetFrameLength on the animation takes effect only at the
    // next SetAnimation.
    m_frameLengthMs = animation ? animation->GetFrameLength() : 1;
    m_timeLeftMs = m_frameLengthMs;
}

void CAnimationPlayer::Update(int elapsedMs)
{
    if (m_animation == nullptr)
    {
        return;
    }
    m_timeLeftMs -= elapsedMs;
    if (elapsedMs > 0)
    {
        if (m_timeLeftMs > 0)
        {
            return;
        }
        m_timeLeftMs = 0;
        Advance();
    }
    else if (elapsedMs < 0)
    {
        if (m_timeLeftMs < m_frameLengthMs)
        {
            return;
        }
        m_timeLeftMs = m_frameLengthMs;
        Advance();
    }
}

void CAnimationPlayer::Advance()
{
    const int count = m_animation->GetFrameCount();
    const bool loop = m_animation->GetLoop();
    m_frame += m_step;
    if (m_frame >= count)
    {
        m_frame = loop ? 0 : count - 1;
    }
    if (m_frame < 0)
    {
        // An animation without frames stays on frame 0.
        m_frame = (loop && count > 0) ? count - 1 : 0;
    }
    // A one-shot reaching its last frame keeps the zero set by Update, which IsFinished tests:
    // with three frames it finishes on arriving at frame 2.
    if (loop || m_frame < count - 1)
    {
        m_timeLeftMs = m_frameLengthMs;
    }
}

CSprite* CAnimationPlayer::GetCurrentSprite() const
{
    return m_animation ? m_animation->GetFrame(m_frame) : nullptr;
}

void CAnimationPlayer::DrawScaled(float scale) const
{
    if (const CSprite* sprite = GetCurrentSprite())
    {
        sprite->DrawScaled(scale);
    }
}

void CAnimationPlayer::DrawPixelAligned() const
{
    if (const CSprite* sprite = GetCurrentSprite())
    {
        sprite->DrawPixelAligned();
    }
}

bool CAnimationPlayer::HasFrames() const
{
    return m_animation != nullptr && m_animation->HasFrames();
}

bool CAnimationPlayer::IsFinished() const
{
    if (m_animation == nullptr)
    {
        return true;
    }
    return !m_animation->GetLoop() && m_step > 0 && m_frame >= m_animation->GetFrameCount() - 1 &&
           m_timeLeftMs == 0;
}

void CAnimationPlayer::JumpToEnd()
{
    if (m_animation != nullptr)
    {
        m_frame = std::max(0, m_animation->GetFrameCount() - 1);
    }
    // With its time full again, a one-shot is not finished until a later Update runs it out.
    m_timeLeftMs = m_frameLengthMs;
}

void CAnimationPlayer::Restart()
{
    m_frame = 0;
    m_timeLeftMs = m_frameLengthMs;
}

float CAnimationPlayer::GetProgress() const
{
    if (m_animation == nullptr || m_animation->GetFrameCount() == 0 || m_frameLengthMs == 0)
    {
        return 0.0f;
    }
    // With four 40 ms frames, frame 1 with 10 ms left gives (1 + 0.75) / 4 = 0.4375.
    const float withinFrame = 1.0f - float(m_timeLeftMs) / float(m_frameLengthMs);
    return (float(m_frame) + withinFrame) / float(m_animation->GetFrameCount());
}

void CAnimationPlayer::SetProgress(float fraction)
{
    if (m_animation != nullptr)
    {
        const int count = m_animation->GetFrameCount();
        // Fractions below 0 would select no frame; they start the animation instead.
        const int wanted = fraction > 0.0f ? int(float(count) * fraction) : 0;
        // Of four frames, 0.6 picks frame 2 and 1.0 is clamped from 4 to 3; without frames the
        // outer max gives 0.
        m_frame = std::max(0, std::min(count - 1, wanted));
    }
    m_timeLeftMs = m_frameLengthMs;
}
