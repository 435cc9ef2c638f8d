// Draws in an order the language fixes: none of them may be reported.
#include "engine/RandomGenerator.h"

#include <algorithm>

struct CSparkler
{
    // Its members' draws, one per line.
    void Burst()
    {
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        const float radius = random.GetRange(0.0f, 2.0f);
        const float angle = random.GetRange(0.0f, TWO_PI);
        m_offset = MakePolar(radius, angle);
        // Nested: the argument is drawn before the call it feeds.
        m_size = random.GetRange(0.0f, random.GetRange(1.0f, 2.0f));
        // Left to right by the language itself.
        if (random.GetBool(0.5f) && random.GetBool(0.5f))
            m_size = 0.0f;
        m_size = random.GetCoinFlip() ? random.GetRange(0.0f, 1.0f) : random.GetRange(1.0f, 2.0f);
        m_sizes[random.GetRangeInt(0, 3)] = random.GetRange(0.0f, 1.0f);
        m_offset = vect2f{random.GetRange(0.0f, 1.0f), random.GetRange(0.0f, 1.0f)};
        for (int i = random.GetRangeInt(0, 2); i < random.GetRangeInt(3, 5); ++i)
            m_size += 1.0f;
        m_log << random.GetRangeInt(0, 9) << random.GetRangeInt(0, 9);
        // One draw in the lambda's body, one beside it: the body runs later.
        Visit([&random] { return random.GetBool(0.5f); }, random.GetBool(0.5f));
        // A weapon's range is no draw, nor are draws in comments and strings:
        // Aim(random.GetRange(0, 1), random.GetRange(0, 1));
        m_reach = std::max(m_weapon->GetRange(), m_other->GetRange());
        Say("random.GetRange(0, 1) + random.GetRange(0, 1)");
    }

    vect2f m_offset;
    float m_size = 0.0f;
    float m_sizes[4] = {};
    float m_reach = 0.0f;
};
