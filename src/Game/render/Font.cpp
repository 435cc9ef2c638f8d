#include "render/Font.h"
#include "engine/WindowSize.h"

#include "engine/FileHashChecker.h"
#include "engine/Log.h"
#include "render/GLTexGenerator.h"
#include "render/RectPacker.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace
{
// Text is bytes: these are the only codes a string can name. When the texture
// cannot hold the whole map, the glyphs of other codes give way first.
constexpr FT_ULong kByteCodes = 256;
// 0 until the application reports its window: unknown counts as large.
std::atomic<int> g_windowWidth{0};
std::atomic<int> g_windowHeight{0};

// One glyph bitmap waiting for its place in the texture. It keeps its rendered
// rows (width bytes each, top row first, as FreeType gives them) and metrics,
// so each glyph is rendered once, not again when it is copied in.
struct GlyphRequest : PackRect
{
    FT_ULong code = 0;
    std::vector<unsigned char> rows;
    int left = 0;
    int top = 0;
    int advanceX = 0;
    int advanceY = 0;
};
} // namespace

CFont::~CFont()
{
    Unload();
}

void CFont::SetWindowSize(int width, int height)
{
    g_windowWidth = width;
    g_windowHeight = height;
}

bool CFont::IsSmallWindow()
{
    const int width = g_windowWidth;
    const int height = g_windowHeight;
    if (width <= 0 || height <= 0)
        return false;
    return ::IsSmallWindow(width, height);
}

void CFont::SetMetrics(int lineHeight, unsigned int textureSize)
{
    m_lineHeight = lineHeight;
    m_textureSize = textureSize;
}

void CFont::Load(const std::string& path, float size, FT_Library library, IGLTexGenerator& generator,
                 bool mipmaps)
{
    Render(path, size, library, generator.GetMaxTextureSize(), mipmaps);
    UploadPending(generator);
}

void CFont::UploadPending(IGLTexGenerator& generator)
{
    if (m_pendingPixels.empty())
        return;
    m_texture = generator.Generate(m_pendingMipmaps || IsSmallWindow(), GL_REPEAT, GL_REPEAT, GL_ALPHA8,
                                   GL_ALPHA, -1.0f, static_cast<int>(m_textureSize),
                                   static_cast<int>(m_textureSize), m_pendingPixels.data());
    std::vector<unsigned char>().swap(m_pendingPixels);
}

void CFont::Render(const std::string& path, float size, FT_Library library, int maxTextureSize, bool mipmaps)
{
    if (m_face || m_texture)
        Unload();
    if (!library)
        return;
    // Read through the data-file reader by aliased name like every other
    // file; FreeType reads the face from our buffer for as long as it lives.
    std::string data;
    if (!FileHashChecker::ReadFile(path, data))
        return;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                           static_cast<FT_Long>(data.size()), 0, &face) != 0)
        return;
    // 26.6 fixed point at 72 dpi, so one point is one pixel.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0f), 72, 0) != 0)
    {
        FT_Done_Face(face);
        return;
    }
    m_face = face;
    m_faceData = std::move(data);

    // First pass: every character of the map. Each bitmap is kept, so the
    // glyph is rendered once: loading it again by its code would give the
    // same bitmap and metrics.
    std::vector<std::unique_ptr<GlyphRequest>> requests;
    CRectPacker packer;
    bool hasSpace = false;
    FT_UInt glyphIndex = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyphIndex); glyphIndex != 0;
         code = FT_Get_Next_Char(face, code, &glyphIndex))
    {
        if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        auto request = std::make_unique<GlyphRequest>();
        request->width = static_cast<int>(bitmap.width);
        request->height = static_cast<int>(bitmap.rows);
        request->code = code;
        request->rows.resize(static_cast<size_t>(request->width) * request->height);
        for (int r = 0; r < request->height; ++r)
            std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch, request->width,
                        request->rows.begin() + static_cast<ptrdiff_t>(r) * request->width);
        request->left = slot->bitmap_left;
        request->top = slot->bitmap_top;
        request->advanceX = static_cast<int>(slot->advance.x >> 6);
        request->advanceY = static_cast<int>(slot->advance.y >> 6);
        packer.AddRect(request.get());
        requests.push_back(std::move(request));
        if (code == 32)
            hasSpace = true;
    }

    // A one-pixel margin inside the texture and between glyphs keeps filtering
    // from bleeding a neighbour into a glyph's edge.
    const int maxSize = maxTextureSize;
    packer.AddFreeRect(PackRect(1, 1, maxSize - 2, maxSize - 2));
    unsigned int textureSize = 0;
    if (packer.Pack(1, CRectPacker::SORT_BY_AREA))
        textureSize = static_cast<unsigned int>(packer.GetSize());
    else
    {
        // Not all fit: the characters a text can name are packed again alone.
        CRectPacker bytesOnly;
        for (const auto& request : requests)
        {
            request->placed = false;
            if (request->code < kByteCodes)
                bytesOnly.AddRect(request.get());
        }
        bytesOnly.AddFreeRect(PackRect(1, 1, maxSize - 2, maxSize - 2));
        bytesOnly.Pack(1, CRectPacker::SORT_BY_AREA);
        textureSize = static_cast<unsigned int>(bytesOnly.GetSize());
    }
    const size_t bufferSize = static_cast<size_t>(textureSize) * textureSize;
    std::vector<unsigned char> buffer(bufferSize, 0);

    // Second pass: copy each placed bitmap in, rows reversed so the image is
    // upright for a y axis that points up.
    int dropped = 0;
    for (const auto& request : requests)
    {
        if (!request->placed)
        {
            // A glyph without a place would be copied over the texture's corner.
            ++dropped;
            continue;
        }
        const int rows = request->height;
        const int width = request->width;
        for (int r = 0; r < rows; ++r)
        {
            const unsigned char* source = request->rows.data() + static_cast<ptrdiff_t>(r) * width;
            for (int c = 0; c < width; ++c)
            {
                const size_t index =
                    static_cast<size_t>(request->y + rows - 1 - r) * textureSize + request->x + c;
                if (index < bufferSize)
                    buffer[index] = source[c];
            }
        }
        GlyphInfo& glyph = m_glyphs[static_cast<int>(request->code)];
        glyph.u = static_cast<float>(request->x) / textureSize;
        glyph.v = static_cast<float>(request->y) / textureSize;
        glyph.width = static_cast<float>(width);
        glyph.height = static_cast<float>(rows);
        glyph.left = request->left;
        glyph.top = request->top;
        glyph.advanceX = request->advanceX;
        glyph.advanceY = request->advanceY;
    }
    if (dropped > 0)
        CLog::GetInstance().Printf("Font %s at %g px: %d glyphs did not fit a %d texture and were left out",
                                   path.c_str(), size, dropped, maxSize);

    if (!hasSpace)
    {
        GlyphInfo space;
        space.advanceX = static_cast<int>(size * 0.5f);
        m_glyphs[32] = space;
    }

    m_textureSize = textureSize;
    // No glyph at all leaves nothing to upload; the font stays invalid.
    if (textureSize > 0)
    {
        m_pendingPixels = std::move(buffer);
        m_pendingMipmaps = mipmaps;
    }
    m_lineHeight = static_cast<int>(face->size->metrics.height >> 6);
}

void CFont::Unload()
{
    if (m_texture)
    {
        glDeleteTextures(1, &m_texture);
        m_texture = 0;
    }
    if (m_face)
    {
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
    m_faceData.clear();
    m_glyphs.clear();
    std::vector<unsigned char>().swap(m_pendingPixels);
    m_textureSize = 0;
    m_lineHeight = 0;
}

void CFont::Swap(CFont& other)
{
    std::swap(m_textureSize, other.m_textureSize);
    std::swap(m_texture, other.m_texture);
    std::swap(m_face, other.m_face);
    m_faceData.swap(other.m_faceData);
    std::swap(m_lineHeight, other.m_lineHeight);
    m_glyphs.swap(other.m_glyphs);
    m_pendingPixels.swap(other.m_pendingPixels);
    std::swap(m_pendingMipmaps, other.m_pendingMipmaps);
}

void CFont::Remap(int from, int to)
{
    const auto it = m_glyphs.find(from);
    if (it == m_glyphs.end())
        return;
    const GlyphInfo copy = it->second;
    m_glyphs[to] = copy;
}

const GlyphInfo* CFont::FindGlyph(int code) const
{
    const auto it = m_glyphs.find(code);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

float CFont::GetGlyphWidth(unsigned char byte) const
{
    const GlyphInfo* glyph = FindGlyph(byte);
    return glyph ? glyph->width : 0.0f;
}

float CFont::GetGlyphAdvance(unsigned char byte) const
{
    const GlyphInfo* glyph = FindGlyph(byte);
    return glyph ? static_cast<float>(glyph->advanceX) : 0.0f;
}

int CFont::MeasureWidth(const char* text) const
{
    int current = 0;
    int widest = 0;
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\n')
        {
            widest = std::max(widest, current);
            current = 0;
        }
        // The newline is looked up like any byte: a font that has a record
        // for it advances by it. Signed on purpose: bytes of 0x80 and above
        // never match a record here.
        if (const GlyphInfo* glyph = FindGlyph(static_cast<signed char>(*p)))
            current += glyph->advanceX;
    }
    return std::max(widest, current);
}

bool CFont::BuildGlyphQuad(unsigned char byte, int& penX, int& penY, float* quad) const
{
    if (byte == '\n')
    {
        penY -= m_lineHeight;
        penX = 0;
        return false;
    }
    const GlyphInfo* glyph = FindGlyph(byte);
    if (!glyph)
        return false;
    WriteQuad(*glyph, penX, penY, quad);
    penX += glyph->advanceX;
    penY += glyph->advanceY;
    return true;
}

void CFont::WriteQuad(const GlyphInfo& glyph, int penX, int penY, float* quad) const
{
    const float size = static_cast<float>(m_textureSize);
    const float du = size > 0.0f ? glyph.width / size : 0.0f;
    const float dv = size > 0.0f ? glyph.height / size : 0.0f;
    const float x0 = static_cast<float>(penX + glyph.left);
    const float x1 = x0 + glyph.width;
    const float y1 = static_cast<float>(penY + glyph.top);
    const float y0 = y1 - glyph.height;
    const float vertices[16] = {x0, y0, glyph.u,      glyph.v,      x0, y1, glyph.u,      glyph.v + dv,
                                x1, y1, glyph.u + du, glyph.v + dv, x1, y0, glyph.u + du, glyph.v};
    std::copy(vertices, vertices + 16, quad);
}

void CFont::BindTexture() const
{
    glBindTexture(GL_TEXTURE_2D, m_texture);
}

void CFont::EnableMipmaps()
{
    BindTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (m_texture && GLEW_EXT_framebuffer_object)
        glGenerateMipmapEXT(GL_TEXTURE_2D);
}

int CFont::DrawText(const char* text, int wrapWidth) const
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BindTexture();
    glBegin(GL_QUADS);
    int penX = 0;
    int penY = 0;
    int total = m_lineHeight;
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\n')
        {
            penY -= m_lineHeight;
            penX = 0;
            total += m_lineHeight;
        }
        // The newline too is looked up: a font with a record for it draws it.
        const GlyphInfo* glyph = FindGlyph(static_cast<signed char>(*p));
        if (!glyph)
            continue;
        // Per glyph: the glyph that would cross the width starts the next line.
        if (wrapWidth > 0 && static_cast<float>(wrapWidth) < penX + glyph->left + glyph->width)
        {
            penY -= m_lineHeight;
            penX = 0;
            total += m_lineHeight;
        }
        float quad[16];
        WriteQuad(*glyph, penX, penY, quad);
        for (int i = 0; i < 4; ++i)
        {
            glTexCoord2f(quad[i * 4 + 2], quad[i * 4 + 3]);
            glVertex2f(quad[i * 4], quad[i * 4 + 1]);
        }
        penX += glyph->advanceX;
        penY += glyph->advanceY;
    }
    glEnd();
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return total;
}

void CFont::DrawGlyphTexture() const
{
    const float size = static_cast<float>(m_textureSize);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_LINE_LOOP);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(size, 0.0f);
    glVertex2f(size, size);
    glVertex2f(0.0f, size);
    glEnd();
    BindTexture();
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, size);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(size, size);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(size, 0.0f);
    glEnd();
}
