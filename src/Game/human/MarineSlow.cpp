/*
 * Keeps the slow as milliseconds left to run and derives the fraction from it: 750 of 1500 is 0.5.
 */
#include "human/MarineSlow.h"

#include <algorithm>

void CMarineSlow::ApplyTowSlow(float fraction)
{
    if (fraction > GetSlowFraction())
        m_slow.SetValue(static_cast<int>(fraction * static_cast<float>(m_slow.GetMaximum())));
}

void CMarineSlow::RevealFor(int ms)
{
    if (ms > m_revealTimer.GetValue())
        m_revealTimer.Reset(ms);
}

void CMarineSlow::AddHitSlow()
{
    // 1500 / 5 adds 300, so five hits from zero reach the full slow.
    m_slow.SetValue(std::min(m_slow.GetMaximum(), m_slow.GetValue() + m_slow.GetMaximum() / 5));
}

float CMarineSlow::GetSlowFraction() const
{
    return static_cast<float>(m_slow.GetValue()) / static_cast<float>(m_slow.GetMaximum());
}
