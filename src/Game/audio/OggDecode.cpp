#include "audio/OggDecode.h"

#include "engine/Log.h"
#include "engine/PathAliases.h"

namespace
{
void LogOpenError(int code, const std::string& path)
{
    const char* text = nullptr;
    switch (code)
    {
    case OV_EVERSION:
        text = "OggVorbis: Vorbis version mismatch. (File = %s)";
        break;
    case OV_EBADHEADER:
        text = "OggVorbis: Invalid Vorbis bitstream header. (File = %s)";
        break;
    case OV_ENOTVORBIS:
        text = "OggVorbis: Bitstream is not Vorbis data. (File = %s)";
        break;
    case OV_EFAULT:
        text = "OggVorbis: Internal logic fault; indicates a bug or heap/stack corruption. (File = %s)";
        break;
    case OV_EREAD:
        text = "OggVorbis: A read from media returned an error. (File = %s)";
        break;
    default:
        break;
    }
    if (text)
        CLog::GetInstance().Printf(text, path.c_str());
}

void LogReadError(long code)
{
    if (code == OV_EBADLINK)
        CLog::GetInstance().Write("OggVorbis: Invalid stream section or requested link is corrupt.");
    else if (code == OV_HOLE)
        CLog::GetInstance().Write("OggVorbis: Interruption in data.");
}
} // namespace

bool OpenOggFile(const std::string& path, OggVorbis_File* decoder)
{
    // The decoder's own C file, opened through the aliases: vorbisfile reads
    // it through stdio as it goes (music streams, so the file is not read
    // whole) and closes it in ov_clear.
    FILE* file = CPathAliases::GetInstance().OpenFile(path, "rb");
    if (!file)
    {
        CLog::GetInstance().Printf("OggVorbis: Unable to open file \"%s.\"", path.c_str());
        return false;
    }
    const int result = ov_open_callbacks(file, decoder, nullptr, 0, OV_CALLBACKS_DEFAULT);
    if (result < 0)
    {
        LogOpenError(result, path);
        // vorbisfile leaves the file to us when the open fails.
        fclose(file);
        return false;
    }
    return true;
}

ALenum GetOggFormat(OggVorbis_File* decoder)
{
    const vorbis_info* info = ov_info(decoder, -1);
    return (info && info->channels == 1) ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

int GetOggRate(OggVorbis_File* decoder)
{
    const vorbis_info* info = ov_info(decoder, -1);
    return info ? static_cast<int>(info->rate) : 0;
}

long ReadOggBytes(OggVorbis_File* decoder, char* out, int size)
{
    int section = 0;
    // Little-endian, 16-bit, signed.
    const long result = ov_read(decoder, out, size, 0, 2, 1, &section);
    if (result < 0)
        LogReadError(result);
    return result;
}

bool DecodeOggFile(const std::string& path, std::vector<char>& bytes, ALenum& format, int& rate)
{
    OggVorbis_File decoder;
    if (!OpenOggFile(path, &decoder))
        return false;
    format = GetOggFormat(&decoder);
    rate = GetOggRate(&decoder);

    bytes.clear();
    std::vector<char> chunk(kOggReadBytes);
    long result = 0;
    while ((result = ReadOggBytes(&decoder, chunk.data(), kOggReadBytes)) > 0)
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + result);
    ov_clear(&decoder);
    // Headers but no sound (cut short after them, or damaged before the first
    // sample) still open: the sound is an empty buffer that plays silence.
    if (bytes.empty())
        CLog::GetInstance().Printf("OggVorbis: No sound decoded. (File = %s)", path.c_str());
    return true;
}
