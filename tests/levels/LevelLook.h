#pragma once

class CGLTestContext;

// What a drawn level looks like at a glance: its average colour over a grid
// of samples 16 pixels apart, and the percent of samples that are not the
// clear colour (near black).
struct LevelLook
{
    double r = 0.0, g = 0.0, b = 0.0;
    int lit = 0;
};

LevelLook SampleLevelLook(CGLTestContext& gl, int width, int height);
