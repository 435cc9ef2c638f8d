#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"

#include <deque>

// One ring of a tremor: the ground heaving where something alien digs or
// gathers (a burrowing hive's wave pool, a charging necronode). It lives
// timeLeft of maxTime ms, fading in over the first half and out over the
// second.
struct CTremorWave
{
    float size = 1.0f;
    vect2f offset; // from its owner's position
    int maxTime = 0;
    int timeLeft = 0;
    CColour colour;
};

// Every wave's time falls by dt (not below 0); finished waves leave from the
// front of the queue until the front one still runs.
void StepTremorWaves(std::deque<CTremorWave>& waves, int dt);
// A blend of the two tremor colours, c of the second.
CColour TremorColour(float c);
// Draws the "TremorWave" sprite for each wave around the centre: rings that
// spread (grow) or converge on the centre (shrink). Nothing without the sprite.
void DrawTremorWaves(const std::deque<CTremorWave>& waves, const vect2f& centre, bool grow);
