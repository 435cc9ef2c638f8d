#pragma once

#include "platform/MappedFile.h"
#include "render/GL.h"

#include <cstdint>
#include <memory>
#include <string>

// One atlas image. It remembers the raw file it came from, keeps the pixels in
// memory unless told not to (mapped from the file as loaded, so that loading
// copies nothing and only the pixels a bind uploads are ever read; in memory
// of our own once reduced, or when the file cannot be mapped), uploads them to
// GL on the first bind and gives the GL texture back after it has been
// unbound for a while, so that menus do not hold every atlas in video memory.
// A file cut short under its mapping while the game runs stops nothing: what
// was cut away reads as zeros (see CMappedFile), with one log line. Loading touches no GL, so the resource
// loader may load textures on its own thread; binding, ticking and releasing
// belong to the main thread.
class CTexture
{
public:
    // A texture unbound for longer than this gives its GL texture back.
    static constexpr int kIdleReleaseMs = 128;

    CTexture() = default;
    ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // The shared texture that failed lookups return; binds name 0, never reads a file.
    static CTexture* GetEmpty();

    // --- loading (any thread; no GL) ---------------------------------------
    // Forgets any GL texture and pixels, remembers the aliased name and reads the file:
    // the header only when the texture does not cache its pixels.
    void Load(const std::string& path);
    // Load with its own path (after a change of the detail setting).
    void Reload();
    // Box-filters the pixels in memory down by the factor (1 changes nothing).
    // A texture that keeps no pixels is left as it is: it uploads its file
    // unreduced.
    void Reduce(float factor);

    void SetMipmaps(bool on) { m_mipmaps = on; }
    void SetReducible(bool on) { m_reducible = on; }
    void SetDoNotCache(bool on) { m_doNotCache = on; }
    void SetWrap(GLenum wrapS, GLenum wrapT)
    {
        m_wrapS = wrapS;
        m_wrapT = wrapT;
    }
    void SetInternalFormat(GLenum format) { m_internalFormat = format; }
    // Negative: no residency priority is set on upload.
    void SetPriority(float priority) { m_priority = priority; }

    // --- GL (main thread) ------------------------------------------------
    // Uploads first when needed, then binds to GL_TEXTURE_2D and resets the idle time.
    void Bind();
    // Gives the GL texture back; a texture that does not cache drops its pixels too.
    void Release();
    // Adds to the idle time and releases once it passes kIdleReleaseMs.
    void Tick(int elapsedMs);
    // Mipmapped minification from now on: at once when uploaded, else on next upload.
    void EnableMipmaps();

    // --- queries -----------------------------------------------------------
    // The size read from the file: the divisor of sprite texture coordinates,
    // unchanged by reduction.
    int GetWidth() const { return m_fileWidth; }
    int GetHeight() const { return m_fileHeight; }
    // The size of the pixels held (after any reduction).
    int GetPixelWidth() const { return m_width; }
    int GetPixelHeight() const { return m_height; }
    const uint8_t* GetPixels() const { return m_pixels; }
    bool HasPixels() const { return m_pixels != nullptr; }
    bool IsUploaded() const { return m_glName != 0; }
    GLuint GetGLName() const { return m_glName; }
    bool IsReducible() const { return m_reducible; }
    bool GetMipmaps() const { return m_mipmaps; }
    bool GetDoNotCache() const { return m_doNotCache; }
    GLenum GetWrapS() const { return m_wrapS; }
    GLenum GetWrapT() const { return m_wrapT; }
    GLenum GetInternalFormat() const { return m_internalFormat; }
    float GetPriority() const { return m_priority; }
    int GetIdleTime() const { return m_idleMs; }
    const std::string& GetPath() const { return m_path; }

private:
    void ReadFile(bool withPixels);
    void DropPixels();
    // The box filter of Reduce on the pixels held, without touching GL.
    void ReducePixels(float factor);
    void Upload();

    std::string m_path;
    int32_t m_idleMs = 0;
    GLuint m_glName = 0;
    // The pixels held, if any: those of the mapped file as loaded, or the
    // owned buffer a reduction (or a file that gives no mapping) made.
    // m_pixels points into whichever is held.
    std::unique_ptr<CMappedFile> m_mappedPixels;
    std::unique_ptr<uint8_t[]> m_ownedPixels;
    const uint8_t* m_pixels = nullptr;
    // The file was found cut short under the mapping, and the log says so.
    bool m_cutReported = false;
    bool m_mipmaps = false;
    bool m_reducible = false;
    bool m_doNotCache = false;
    GLenum m_wrapS = GL_CLAMP;
    GLenum m_wrapT = GL_CLAMP;
    GLenum m_internalFormat = GL_RGBA;
    float m_priority = -1.0f;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_fileWidth = 0;
    int32_t m_fileHeight = 0;
};
