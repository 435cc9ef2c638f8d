#pragma once

#include "engine/Vect2f.h"

// The visual effects a capture makes: rings that spread from the point.
class ICaptureEffects
{
public:
    virtual ~ICaptureEffects() = default;
    virtual void AddCaptureWave(const vect2f& position, float radius, int durationMs) = 0;
};
