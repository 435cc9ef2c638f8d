#include "render/TextMesh.h"

#include "render/Font.h"
#include "render/FontManager.h"

#include <algorithm>
#include <atomic>

CTextMesh::CTextMesh(CFont* font, const std::string& text, int wrapWidth)
{
    SetTextWithFont(font, text, wrapWidth);
}

CTextMesh::CTextMesh(const std::string& fontId, const std::string& text, int wrapWidth)
{
    SetText(fontId, text, wrapWidth);
}

namespace
{
// Relaxed: a statistic, and text is laid out on the main thread only.
std::atomic<uint64_t> s_layoutCount{0};
} // namespace

uint64_t CTextMesh::GetLayoutCount()
{
    return s_layoutCount.load(std::memory_order_relaxed);
}

void CTextMesh::SetTextWithFont(CFont* font, const std::string& text, int wrapWidth)
{
    s_layoutCount.fetch_add(1, std::memory_order_relaxed);
    m_text = text;
    m_bounds = rectf();
    m_font = font;
    m_quadCount = 0;
    m_lineStarts.assign(1, 0);
    const int length = static_cast<int>(text.size());
    if (m_capacity < length)
    {
        m_quads.assign(static_cast<size_t>(length) * kFloatsPerQuad, 0.0f);
        m_capacity = length;
    }
    if (!m_text.empty() && m_font)
        Layout(wrapWidth);
}

void CTextMesh::SetText(const std::string& fontId, const std::string& text, int wrapWidth)
{
    SetTextWithFont(CFontManager::GetInstance().GetFont(fontId), text, wrapWidth);
}

void CTextMesh::SetText(const std::string& text, int wrapWidth)
{
    if (m_font)
        SetTextWithFont(m_font, text, wrapWidth);
}

void CTextMesh::MoveQuads(int first, int end, float dx, float dy)
{
    for (int q = first; q < end; ++q)
    {
        float* quad = &m_quads[static_cast<size_t>(q) * kFloatsPerQuad];
        for (int v = 0; v < 4; ++v)
        {
            quad[v * kFloatsPerVertex] += dx;
            quad[v * kFloatsPerVertex + 1] += dy;
        }
    }
}

void CTextMesh::Layout(int wrapWidth)
{
    const int lineHeight = m_font->GetLineHeight();
    int penX = 0;
    int penY = -lineHeight;
    m_quadCount = 0;
    // Where in the text each quad's character stands, so that a wrapped line
    // knows where it starts.
    std::vector<int> byteOfQuad;
    byteOfQuad.reserve(m_text.size());
    // The current line's first quad, and the first quad after its last space with
    // the pen x there. A break is usable only while it lies inside the line.
    int lineStart = 0;
    int breakQuad = 0;
    int breakX = 0;

    for (size_t at = 0; at < m_text.size(); ++at)
    {
        const unsigned char byte = static_cast<unsigned char>(m_text[at]);
        if (byte == '\n')
        {
            penY -= lineHeight;
            penX = 0;
            m_lineStarts.push_back(static_cast<int>(at) + 1);
            // A break remembered on the line above must never pull glyphs of this one.
            lineStart = breakQuad = m_quadCount;
            breakX = 0;
            continue;
        }
        const int penBefore = penX;
        if (!m_font->BuildGlyphQuad(byte, penX, penY,
                                    &m_quads[static_cast<size_t>(m_quadCount) * kFloatsPerQuad]))
            continue;
        const int advance = penX - penBefore;
        byteOfQuad.push_back(static_cast<int>(at));
        ++m_quadCount;
        if (byte == ' ')
        {
            // A space never wraps; the line may break after it.
            breakQuad = m_quadCount;
            breakX = penX;
            continue;
        }
        while (wrapWidth > 0 && penX > wrapWidth)
        {
            const int last = m_quadCount - 1;
            int first = 0;
            int shift = 0;
            if (breakQuad > lineStart)
            {
                // The word that crossed the width starts the next line.
                first = breakQuad;
                shift = breakX;
            }
            else if (last > lineStart)
            {
                // The word fills the whole line: break it before this glyph.
                first = last;
                shift = penX - advance;
            }
            else
                break; // one glyph wider than the line: it stays, alone
            penY -= lineHeight;
            penX -= shift;
            MoveQuads(first, m_quadCount, static_cast<float>(-shift), static_cast<float>(-lineHeight));
            m_lineStarts.push_back(byteOfQuad[first]);
            lineStart = breakQuad = first;
            breakX = 0;
        }
    }

    for (int q = 0; q < m_quadCount; ++q)
    {
        const float* quad = &m_quads[static_cast<size_t>(q) * kFloatsPerQuad];
        const float x0 = quad[0], y0 = quad[1], x1 = quad[8], y1 = quad[9];
        if (q == 0)
            m_bounds = rectf(x0, x1, y0, y1);
        m_bounds.minX = std::min(m_bounds.minX, std::min(x0, x1));
        m_bounds.maxX = std::max(m_bounds.maxX, std::max(x0, x1));
        m_bounds.minY = std::min(m_bounds.minY, std::min(y0, y1));
        m_bounds.maxY = std::max(m_bounds.maxY, std::max(y0, y1));
    }

    m_indices.resize(static_cast<size_t>(m_quadCount) * 6);
    for (int q = 0; q < m_quadCount; ++q)
    {
        const uint32_t base = static_cast<uint32_t>(q) * 4;
        uint32_t* out = &m_indices[static_cast<size_t>(q) * 6];
        out[0] = base;
        out[1] = base + 1;
        out[2] = base + 2;
        out[3] = base;
        out[4] = base + 3;
        out[5] = base + 2;
    }
    m_dirty = true;
}

rectf CTextMesh::GetGlyphRect(int index) const
{
    if (index < 0 || index >= m_quadCount)
        return rectf();
    const float* quad = &m_quads[static_cast<size_t>(index) * kFloatsPerQuad];
    return rectf(quad[0], quad[8], quad[1], quad[9]);
}
