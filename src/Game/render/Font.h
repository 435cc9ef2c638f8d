#pragma once

#include "render/GL.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <unordered_map>
#include <vector>

class IGLTexGenerator;

// Where one character's image sits in the glyph texture and how it moves the pen.
// Positions are pixels of the texture with y counted up from its first row.
struct GlyphInfo
{
    float u = 0.0f; // corner of the image: x / texture size
    float v = 0.0f; // y / texture size
    float width = 0.0f;
    float height = 0.0f;
    int left = 0; // pen to the image's left edge
    int top = 0;  // baseline up to the image's top row
    int advanceX = 0;
    int advanceY = 0;
};

// One font file rendered at one size: every character of the face's character
// map packed into a single alpha texture, with a glyph record per character.
// Text is bytes: each byte is one character code, no multi-byte decoding.
//
// Loading runs on whichever thread fills the font manager and makes no GL call:
// the texture comes from the generator. Drawing, binding, mipmapping and
// unloading belong to the main thread.
class CFont
{
public:
    CFont() = default;
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // --- loading ------------------------------------------------------------
    // Opens the face of an aliased file name ("ROOT:Data/fonts/DejaVuSans.ttf")
    // and renders every character of its character map at size pixels. The
    // game's own faces are written with maps narrowed to the codes a byte of
    // text can name (tools/fontmap). On failure the font stays invalid; glyphs
    // that do not fit into the generator's largest texture are left out with
    // one log line, those of codes above a byte's first.
    void Load(const std::string& path, float size, FT_Library library, IGLTexGenerator& generator,
              bool mipmaps);
    // Load in two halves, for a loader thread that hands the font over to the
    // main thread together with its texture, in one wait instead of two.
    // Render does all but the texture: the glyph pixels, laid out within
    // maxTextureSize, are kept until UploadPending makes the texture of them
    // through the generator and lets them go. Until then the font is not valid.
    void Render(const std::string& path, float size, FT_Library library, int maxTextureSize, bool mipmaps);
    void UploadPending(IGLTexGenerator& generator);
    // Face, texture and texture size all present.
    bool IsValid() const { return m_face != nullptr && m_texture != 0 && m_textureSize != 0; }
    // Back to empty: texture deleted, face closed, glyphs dropped. Main thread.
    void Unload();
    // Exchanges everything loaded with another font, so a font reloaded into a
    // fresh object can take the place of this one without moving this object.
    void Swap(CFont& other);
    // Code `to` draws the image of code `from` (when `from` has a record).
    void Remap(int from, int to);

    // The window size decides whether new glyph textures are mipmapped: a window
    // smaller than 1024 x 720 shrinks text, so it gets smooth minification. The
    // application sets it at start-up and on every video-mode switch.
    static void SetWindowSize(int width, int height);
    static bool IsSmallWindow();

    // Fonts built in code rather than from a file (test fonts with exact metrics).
    void AddGlyph(int code, const GlyphInfo& glyph) { m_glyphs[code] = glyph; }
    void SetMetrics(int lineHeight, unsigned int textureSize);

    // --- queries --------------------------------------------------------------
    int GetLineHeight() const { return m_lineHeight; }
    GLuint GetTexture() const { return m_texture; }
    unsigned int GetTextureSize() const { return m_textureSize; }
    const GlyphInfo* FindGlyph(int code) const;
    size_t GetGlyphCount() const { return m_glyphs.size(); }
    // Byte taken as unsigned; 0 without a record.
    float GetGlyphWidth(unsigned char byte) const;
    float GetGlyphAdvance(unsigned char byte) const;
    // Width of the widest line as a sum of advances; a newline ends a line and
    // then counts like any byte. Bytes of 0x80 and above are taken as signed
    // and so never match.
    int MeasureWidth(const char* text) const;

    // One character's quad for a vertex buffer: four vertices (x, y, u, v), lower
    // left, upper left, upper right, lower right. Advances the pen; a newline moves
    // it to the next line. False when nothing was written.
    bool BuildGlyphQuad(unsigned char byte, int& penX, int& penY, float* quad) const;

    // --- GL (main thread) -----------------------------------------------------
    void BindTexture() const;
    void EnableMipmaps();
    // Immediate mode at the current origin, first baseline at y 0, lines running
    // down; wraps per glyph at wrapWidth (0 or less: never). Returns the height
    // drawn. Bytes of 0x80 and above are taken as signed and skipped.
    int DrawText(const char* text, int wrapWidth) const;
    // Diagnostic view of the whole glyph texture at its pixel size.
    void DrawGlyphTexture() const;

private:
    // The glyph's four vertices (x, y, u, v) with the pen at (penX, penY).
    void WriteQuad(const GlyphInfo& glyph, int penX, int penY, float* quad) const;

    unsigned int m_textureSize = 0;
    GLuint m_texture = 0;
    // Rendered glyph pixels waiting for their texture (Render to UploadPending).
    std::vector<unsigned char> m_pendingPixels;
    bool m_pendingMipmaps = false;
    FT_Face m_face = nullptr;
    // The face file's bytes: FreeType reads them while the face is open.
    std::string m_faceData;
    int m_lineHeight = 0;
    std::unordered_map<int, GlyphInfo> m_glyphs;
};
