#pragma once

#include "engine/Vect2f.h"
#include "map/BezierSegment.h"
#include "map/Polygon.h"

#include <string>
#include <vector>

class TiXmlElement;

// Readers of a "path" element's data ("d") with its own "transform", in three
// forms, in the grammar Inkscape writes and our drawings are saved in: tokens
// split at single spaces, the commands M, L and C (relative in lower case),
// each a token of its own, and coordinate pairs written x,y. Every other token
// is skipped (Z, H, V, S, Q, T, A, lone numbers); a number reads as atof
// reads it. Curves are flattened with steps below maxStep.

// Flattening is bounded, so that a few bytes of enormous curves cannot ask for
// millions of points: a curve longer than its step allows takes longer steps
// to stay within kMaxFlattenedCurvePoints, and one path gives at most
// kMaxFlattenedPathPoints, the rest dropped. Both are logged.
constexpr size_t kMaxFlattenedCurvePoints = 4096;
constexpr size_t kMaxFlattenedPathPoints = size_t(1) << 18;

// Appends the points of every subpath, joined into one outline, transformed;
// points already in `out` are transformed too. A last point equal to the first
// is dropped.
void ReadSVGPathPoints(const TiXmlElement* element, std::vector<vect2f>& out, float maxStep);
// Appends one segment per line (as a degenerate cubic) and per curve; nothing
// for moves. Every segment in `out` is transformed.
void ReadSVGPathSegments(const TiXmlElement* element, std::vector<CBezierSegment>& out);
// Replaces `out` by one point list per move command, preceded by the list of
// whatever came before the first move (empty for well-formed data). Nothing
// is dropped at the ends.
void ReadSVGPathSubpaths(const TiXmlElement* element, std::vector<std::vector<vect2f>>& out, float maxStep);

// Every "path" child of the first "g" of the document's "svg" element, each
// read with CPolygon::ReadSVGPath, from an aliased data file ("DATA:...")
// through the data-file reader. A file cut short is read as far as it parsed;
// a missing or unreadable file, or one without that structure, gives an
// empty list.
std::vector<CPolygon> LoadPolygonsFromSVG(const std::string& path);
// The same from SVG text already in memory.
std::vector<CPolygon> LoadPolygonsFromSVGText(const std::string& text);
