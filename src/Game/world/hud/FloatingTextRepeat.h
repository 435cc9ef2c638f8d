#pragma once

#include "engine/Vect2f.h"

// A recently shown floating text of a repeating kind (5, 6 or 7): while it
// lasts, texts of the same kind closer than its radius are held back, so a
// stream of "REFLECT"s off one shield does not pile up on screen.
struct FloatingTextRepeat
{
    static constexpr float kRadius = 15.0f;
    static constexpr int kDurationMs = 5000;

    int kind = 0;
    vect2f pos;
    float radius = kRadius;
    int duration = kDurationMs;
    int remaining = kDurationMs;
};
