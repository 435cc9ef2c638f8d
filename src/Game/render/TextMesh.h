#pragma once

#include "engine/Rectf.h"

#include "render/GL.h"

#include <cstdint>
#include <string>
#include <vector>

class CFont;

// A text laid out once into one quad per glyph and drawn many times from a
// vertex buffer in one draw through the "Text" program. Coordinates are pixels
// of the current model-view space, y up; the origin is the top of the text: the
// first baseline lies one line height below it. Main thread only; not copied.
class CTextMesh
{
public:
    // Floats per vertex (x, y, u, v) and per quad (four vertices).
    static constexpr int kFloatsPerVertex = 4;
    static constexpr int kFloatsPerQuad = 16;

    CTextMesh() = default;
    CTextMesh(CFont* font, const std::string& text, int wrapWidth);
    CTextMesh(const std::string& fontId, const std::string& text, int wrapWidth);
    ~CTextMesh();
    CTextMesh(const CTextMesh&) = delete;
    CTextMesh& operator=(const CTextMesh&) = delete;

    // Lays the text out with the font (not owned). A wrap width of 0 or less never
    // wraps; otherwise a line breaks at its last space before the word that passes
    // the width, and a word wider than the width is broken before the glyph that
    // passes it.
    void SetTextWithFont(CFont* font, const std::string& text, int wrapWidth);
    // With the font manager's font for the id (its empty default font for an unknown id).
    void SetText(const std::string& fontId, const std::string& text, int wrapWidth);
    // Keeps the current font; does nothing while there is none.
    void SetText(const std::string& text, int wrapWidth);

    // At the current origin, in the current GL colour, with the current matrices.
    void Draw();
    // The "Text" program is looked up on the first draw and kept; after the
    // shader programs were loaded anew (a new GL context) it must be looked up again.
    static void ForgetProgram();
    // How many layouts have run in the process: callers that promise to lay
    // text out only when it changes (the UI's idle frames) are checked with it.
    static uint64_t GetLayoutCount();

    rectf GetBounds() const { return m_bounds; }
    CFont* GetFont() const { return m_font; }
    const std::string& GetText() const { return m_text; }
    int GetQuadCount() const { return m_quadCount; }
    // Where in the text each laid-out line begins, first line first (at 0): a
    // line begins after a line break, or at the word (or glyph) wrapping
    // moved down. One entry for an empty text.
    const std::vector<int>& GetLineStarts() const { return m_lineStarts; }
    int GetCapacity() const { return m_capacity; }
    // Quad i's rectangle; all zero for an index outside the laid-out quads.
    rectf GetGlyphRect(int index) const;
    const float* GetQuads() const { return m_quads.data(); }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }

private:
    void Layout(int wrapWidth);
    void MoveQuads(int first, int end, float dx, float dy);
    void Upload();

    std::string m_text;
    CFont* m_font = nullptr;
    std::vector<float> m_quads; // m_capacity quads
    int m_capacity = 0;
    int m_quadCount = 0;
    std::vector<uint32_t> m_indices;
    std::vector<int> m_lineStarts{0};
    bool m_dirty = false;
    GLuint m_buffer = 0;
    rectf m_bounds;
};
