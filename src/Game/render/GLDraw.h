#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "render/GL.h"

#include <string>

// Untextured 2D primitives in immediate mode, drawn in whatever model-view
// transform is current: lengths are world units in a level and pixels in the
// UI. Each binds texture 0 first. Circles and rings take their directions from
// unit-circle tables filled on first use, so no trigonometry runs per frame
// (the segmented rings are the exception: their segments move with the count).
// Main thread only. "Transparent" below is (0, 0, 0, 0).

// Filled quad, or a line loop when not filled, in the current colour.
void DrawRect(const rectf& rect, bool filled);
// A frame of the given thickness outside the rectangle (> 0) or inside it (<= 0).
void DrawRectFrame(const rectf& rect, float thickness);
// About the origin: a fan from the centre, or a line loop.
void DrawCircle(float radius, bool filled);
// The band from radius to radius + width, in the current colour.
void DrawRingBand(float radius, float width);
// The band between the radii in the colour (which stays current afterwards).
void DrawColouredRing(float innerRadius, float outerRadius, const CColour& colour);
// A band radius .. radius + width whose edges fade to transparent over feather.
void DrawSoftRing(float radius, float width, float feather, const CColour& colour);
// Centre colour at the origin blending to the edge colour at radius, then fading
// out by radius + fadeWidth; innerFraction places the halfway colour.
void DrawGlowDisc(float radius, float fadeWidth, const CColour& centre, const CColour& edge,
                  float innerFraction);
// n separated segments starting at the top: the first fullCount full, segment
// fullCount blended by partial, the rest empty; each edge feathered.
void DrawSegmentedRing(float innerRadius, float outerRadius, float feather, int segments, float gapFraction,
                       int fullCount, float partial, const CColour& full, const CColour& empty);
void DrawSegmentedRingFraction(float innerRadius, float outerRadius, float feather, int segments,
                               float gapFraction, float fillFraction, const CColour& full,
                               const CColour& empty);
// Unfeathered, whole segments only.
void DrawSegmentedRingCount(float innerRadius, float outerRadius, int segments, float gapFraction,
                            int fullCount, const CColour& full, const CColour& empty);
void DrawSegmentedRingRounded(float innerRadius, float outerRadius, int segments, float gapFraction,
                              float fillFraction, const CColour& full, const CColour& empty);
// One vertex inside an open glBegin.
void EmitVertex(const vect2f& point);
// Reads and clears one pending GL error; returns its code and writes its name.
// Loop until it returns 0 to drain every pending error.
GLenum GetGLError(std::string& name);
// The name GetGLError gives a code ("UNKNOWN" outside the table).
const char* GetGLErrorName(GLenum code);
