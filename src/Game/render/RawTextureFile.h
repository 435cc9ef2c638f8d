#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CMappedFile;

// Reader and writer of the game's raw texture files: a little-endian signed
// 32-bit width and height, then width x height RGBA pixels, first row first.
// The reader trusts nothing in the header: the game folder is the player's to
// edit, and a wrong size must not turn into a huge allocation or a read past
// the end of the file.
class CRawTextureFile
{
public:
    // The largest side we accept; far beyond any atlas the game ships, and
    // small enough that width x height x 4 cannot overflow.
    static constexpr int32_t kMaxSide = 16384;

    enum ReadResult
    {
        RTF_OK,
        RTF_CANNOT_OPEN,  // missing or unreadable: the caller stays silent
        RTF_BAD_HEADER,   // short, negative or absurd sizes: logged here
        RTF_SHORT_PIXELS, // fewer pixel bytes than the header promises: logged here
        RTF_CANNOT_MAP,   // Map only: the file gives no view (empty, not a plain file, ...)
    };

    // Reads the header and, when pixels is not null, the pixels as well, of a
    // file by aliased name ("ROOT:Data/atlases/page0.raw"). On any result but
    // RTF_OK the outputs are left untouched.
    static ReadResult Read(const std::string& path, int32_t& width, int32_t& height,
                           std::unique_ptr<uint8_t[]>* pixels);
    // Read with the pixels, mapped instead of copied: they start kHeaderBytes
    // into the mapping and come from the file as they are first touched. The
    // same checks and log lines as Read. RTF_CANNOT_MAP, silently, when the
    // file opens but cannot be mapped: Read then says what is wrong with it,
    // or reads it. The outputs are left untouched on any result but RTF_OK.
    static ReadResult Map(const std::string& path, int32_t& width, int32_t& height,
                          std::unique_ptr<CMappedFile>& mapping);
    static constexpr size_t kHeaderBytes = 8;

    // Writes a file by full path (the asset tool, which runs before there are
    // aliases, and tests use it); false with a log line on failure.
    static bool Write(const std::string& path, int32_t width, int32_t height, const uint8_t* pixels);
};
