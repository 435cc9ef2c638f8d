/*
 * Moves an atlas image from its raw file through memory into a GL texture and back out again. Load
 * fills the pixels, the first Bind uploads them, and Tick releases the GL name once the texture
 * has gone unbound long enough, after which the next Bind uploads again. Textures that cache keep
 * their pixels across this cycle, while the others read the file at each upload and drop the
 * pixels straight after. Reduction replaces the pixels in memory and releases the GL texture so
 * that the new size gets uploaded.
 */
#include "render/Texture.h"

#include "engine/Log.h"
#include "render/RawTextureFile.h"

#include <limits>
#include <vector>

CTexture::~CTexture()
{
    Release();
}

CTexture* CTexture::GetEmpty()
{
    // Never destroyed: callers keep the pointer for the life of the process.
    static CTexture* s_empty = new CTexture();
    return s_empty;
}

// Clears the view and both possible owners together, so m_pixels never outlives its memory. The
// cut flag goes too, since it describes the mapping being dropped.
void CTexture::DropPixels()
{
    m_pixels = nullptr;
    m_mappedPixels.reset();
    m_ownedPixels.reset();
    m_cutReported = false;
}

void CTexture::Load(const std::string& path)
{
    // Makes no GL call while the texture has no GL name, which is what lets a first load run off
    // the main thread.
    Release();
    DropPixels();
    m_path = path;
    ReadFile(!m_doNotCache);
}

void CTexture::Reload()
{
    Load(m_path);
}

void CTexture::ReadFile(bool withPixels)
{
    DropPixels();
    if (m_path.empty())
    {
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    // A missing file is quietly an image without pixels; a malformed one is
    // logged by the reader and treated the same way.
    CRawTextureFile::ReadResult result = CRawTextureFile::RTF_CANNOT_MAP;
    if (withPixels)
        result = CRawTextureFile::Map(m_path, width, height, m_mappedPixels);
    // Reached when mapping failed or when only the header is wanted. A file that was mapped but
    // found malformed is not read a second time.
    if (result == CRawTextureFile::RTF_CANNOT_MAP)
        result = CRawTextureFile::Read(m_path, width, height, withPixels ? &m_ownedPixels : nullptr);
    if (result != CRawTextureFile::RTF_OK)
    {
        return;
    }
    if (m_mappedPixels)
        m_pixels = m_mappedPixels->GetData() + CRawTextureFile::kHeaderBytes;
    else
        m_pixels = m_ownedPixels.get();
    m_width = width;
    m_height = height;
    m_fileWidth = width;
    m_fileHeight = height;
}

void CTexture::Bind()
{
    // Without pixels and with caching on there is nothing to upload, so name 0 is bound and no
    // file is touched.
    if (m_glName == 0 && (m_pixels || m_doNotCache))
    {
        Upload();
    }
    // Needed even after an upload, which returns before binding when it finds no pixels.
    glBindTexture(GL_TEXTURE_2D, m_glName);
    m_idleMs = 0;
}

void CTexture::Upload()
{
    glGenTextures(1, &m_glName);
    if (m_glName == 0)
    {
        return;
    }
    if (!m_pixels && m_doNotCache)
    {
        ReadFile(true);
    }
    if (!m_pixels)
    {
        // Keeps the name without an image; a release lets a later bind try again.
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_glName);
    glEnable(GL_TEXTURE_2D);
    // Without mipmaps the minification filter must not be a mipmapped one, GL's default, or the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(m_wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(m_wrapT));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(m_internalFormat), m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_pixels);
    // Checked after glTexImage2D because that call is what reads the mapped pages.
    if (m_mappedPixels && m_mappedPixels->WasCut() && !m_cutReported)
    {
        m_cutReported = true;
        CLog::GetInstance().Printf(
            "Atlas image \"%s\" was cut short while the game ran; what is gone draws blank", m_path.c_str());
    }
    if (m_mipmaps && glGenerateMipmapEXT != nullptr)
    {
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    }
    if (m_priority >= 0.0f)
    {
        glPrioritizeTextures(1, &m_glName, &m_priority);
    }
    if (m_doNotCache)
    {
        DropPixels();
    }
}

void CTexture::Release()
{
    if (m_glName != 0)
    {
        glDeleteTextures(1, &m_glName);
        m_glName = 0;
    }
    if (m_doNotCache)
    {
        DropPixels();
    }
}

void CTexture::Tick(int elapsedMs)
{
    // Saturates: a texture nobody binds for weeks must not wrap round to "just used".
    m_idleMs = elapsedMs > std::numeric_limits<int32_t>::max() - m_idleMs
                   ? std::numeric_limits<int32_t>::max()
                   : m_idleMs + elapsedMs;
    // Strictly greater: with ticks of 16 ms, the eighth reaches 128 and keeps the texture, the
    // ninth reaches 144 and releases it.
    if (m_glName != 0 && m_idleMs > kIdleReleaseMs)
    {
        Release();
    }
}

void CTexture::Reduce(float factor)
{
    // The negated comparison also turns away NaN, along with zero and negative factors.
    if (factor == 1.0f || !(factor > 0.0f))
    {
        return;
    }
    // A texture that keeps no pixels has nothing to reduce: it uploads its
    // file as it is.
    if (!m_pixels)
    {
        return;
    }
    ReducePixels(factor);
    // The GL texture holds the old size; the next bind uploads the new one.
    Release();
}

// Averages, for each target pixel, the source pixels its box touches. Boxes may overlap when the
// factor is not whole: 6 columns at 1.5 give 4, where target 0 averages columns 0 and 1, and
// target 1 averages columns 1 and 2.
void CTexture::ReducePixels(float factor)
{
    // Truncates, so leftover source pixels at the far edge can drop out: 5 columns at factor 2
    // give 2, and column 4 is not used.
    const int newWidth = int(float(m_width) / factor);
    const int newHeight = int(float(m_height) / factor);
    std::unique_ptr<uint8_t[]> reduced(new uint8_t[size_t(newWidth) * size_t(newHeight) * 4 + 1]);
    for (int y = 0; y < newHeight; ++y)
    {
        const int rowBegin = int(float(y) * factor);
        const float rowEnd = float(y + 1) * factor;
        for (int x = 0; x < newWidth; ++x)
        {
            const int columnBegin = int(float(x) * factor);
            const float columnEnd = float(x + 1) * factor;
            uint32_t sum[4] = {0, 0, 0, 0};
            uint32_t count = 0;
            // The bound on the height keeps a box whose end was rounded up from reading past the
            // last row; the column loop does the same with the width.
            for (int r = rowBegin; float(r) < rowEnd && r < m_height; ++r)
            {
                const uint8_t* source = m_pixels + (size_t(r) * size_t(m_width) + size_t(columnBegin)) * 4;
                for (int c = columnBegin; float(c) < columnEnd && c < m_width; ++c, source += 4)
                {
                    sum[0] += source[0];
                    sum[1] += source[1];
                    sum[2] += source[2];
                    sum[3] += source[3];
                    ++count;
                }
            }
            uint8_t* target = reduced.get() + (size_t(y) * size_t(newWidth) + size_t(x)) * 4;
            for (int channel = 0; channel < 4; ++channel)
            {
                target[channel] = uint8_t(count > 0 ? sum[channel] / count : 0);
            }
        }
    }
    // Only now may the old pixels go, as the loops above read from them. The file size stays as it
    // was, so sprite texture coordinates still divide by the original dimensions.
    DropPixels();
    m_ownedPixels = std::move(reduced);
    m_pixels = m_ownedPixels.get();
    m_width = newWidth;
    m_height = newHeight;
}

void CTexture::EnableMipmaps()
{
    // With no GL texture yet, or with mipmaps already on, setting the flag is enough: Upload reads
    // it when it picks the filter.
    if (m_glName == 0 || m_mipmaps)
    {
        m_mipmaps = true;
        return;
    }
    m_mipmaps = true;
    glBindTexture(GL_TEXTURE_2D, m_glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (glGenerateMipmapEXT != nullptr)
    {
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    }
}
