#pragma once

// The millisecond countdowns of entities and the world: a value kept between 0
// and a maximum. A countdown calls Add(-elapsed) each update; true means it ran
// out (or, counting up, filled), and the owner usually refills it.
class CClampedCounter
{
public:
    CClampedCounter() = default;
    explicit CClampedCounter(int maximum) : m_maximum(maximum), m_value(maximum) {}
    CClampedCounter(int maximum, int value) : m_maximum(maximum), m_value(value) {}

    void Reset(int maximum)
    {
        m_maximum = maximum;
        m_value = maximum;
    }
    // Stored as given, not clamped (an ignition may run longer than the maximum).
    void SetValue(int value) { m_value = value; }
    // The value stays as it is.
    void SetMaximum(int maximum) { m_maximum = maximum; }
    int GetValue() const { return m_value; }
    int GetMaximum() const { return m_maximum; }
    bool IsZero() const { return m_value == 0; }

    // True when the step drove the value onto 0 (going down) or the maximum
    // (going up); a step of 0 never does.
    bool Add(int step)
    {
        // Summed wide: a script may leave the value at either end of an int
        // (a negative invulnerability, a huge share of hit points), and the
        // step then lands on its bound instead of wrapping.
        const long long sum = static_cast<long long>(m_value) + step;
        int value;
        bool reached = false;
        if (sum <= 0 && step < 0)
        {
            value = 0;
            reached = true;
        }
        else if (sum >= m_maximum && step > 0)
        {
            value = m_maximum;
            reached = true;
        }
        else
        {
            value = static_cast<int>(sum);
        }
        // A countdown resting on 0 is the common case in a crowd: leaving its
        // memory unwritten spares the cache line that worker threads read
        // beside it.
        if (value != m_value)
            m_value = value;
        return reached;
    }

    // Add with a step of maximum x factor, truncated toward zero: the share of
    // a full count that a timer of this length gains.
    bool AddFraction(float factor) { return Add(static_cast<int>(static_cast<float>(m_maximum) * factor)); }

private:
    int m_maximum = 0;
    int m_value = 0;
};
