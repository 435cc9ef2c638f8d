/*
 * Ages a queue of tremor rings and draws them as fading sprites whose size and brightness both
 * follow from the share of time left.
 */
#include "alien/TremorWave.h"

#include "engine/ColourManager.h"
#include "render/GL.h"
#include "render/ShaderProgram.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>

void StepTremorWaves(std::deque<CTremorWave>& waves, int dt)
{
    for (CTremorWave& wave : waves)
        wave.timeLeft = std::max(0, wave.timeLeft - dt);
    // A finished wave behind a longer one stays queued at 0, which is harmless because its fade is
    // then 0 and it draws invisibly.
    while (!waves.empty() && waves.front().timeLeft == 0)
        waves.pop_front();
}

CColour TremorColour(float c)
{
    const CColourManager& table = CColourManager::GetInstance();
    const CColour& first = table.GetColour("TremorWaveEffect1");
    const CColour& second = table.GetColour("TremorWaveEffect2");
    // c is not clamped, so callers keep it in 0..1; 0.25 gives a quarter of the second colour and
    // three quarters of the first.
    return CColour(second.r * c + first.r * (1.0f - c), second.g * c + first.g * (1.0f - c),
                   second.b * c + first.b * (1.0f - c), second.a * c + first.a * (1.0f - c));
}

void DrawTremorWaves(const std::deque<CTremorWave>& waves, const vect2f& centre, bool grow)
{
    CSprite* sprite = CTextureManager::GetInstance().GetSprite("TremorWave");
    if (!sprite || waves.empty())
        return;
    CShaderProgram::UseNone();
    for (const CTremorWave& wave : waves)
    {
        // Guards the division below.
        if (wave.maxTime <= 0)
            continue;
        const float p = static_cast<float>(wave.timeLeft) / static_cast<float>(wave.maxTime);
        const float half = (grow ? 1.0f - p : p) * wave.size;
        // Peaks at half time: with 750 of 1000 ms left p is 0.75, a growing ring has a quarter of
        // its size, and fade is 0.5.
        const float fade = 1.0f - 2.0f * std::fabs(0.5f - (1.0f - p));
        CColour colour(wave.colour.r * fade, wave.colour.g * fade, wave.colour.b * fade,
                       wave.colour.a * fade);
        glPushMatrix();
        glTranslatef(centre.x + wave.offset.x, centre.y + wave.offset.y, 0.0f);
        colour.ApplyGL();
        sprite->DrawQuad(-half, half, -half, half);
        glPopMatrix();
    }
}
