#pragma once

#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <string>
#include <vector>

// Ogg Vorbis through vorbisfile, always as signed 16-bit little-endian PCM with
// interleaved channels, which is what OpenAL's 16-bit formats take as they are.
// Every failure is logged here with the decoder's own words; the player never
// sees them.

// The most one read asks of the decoder, and the least one music chunk holds.
constexpr int kOggReadBytes = 32768;

// Opens an aliased file name ("ROOT:Data/sounds/shot.ogg") for reading and
// vorbisfile on it. On failure logs why, closes the
// file and returns false; on success the decoder owns the file (ov_clear
// closes it).
bool OpenOggFile(const std::string& path, OggVorbis_File* decoder);

// AL_FORMAT_MONO16 for one channel, AL_FORMAT_STEREO16 for anything else.
ALenum GetOggFormat(OggVorbis_File* decoder);
int GetOggRate(OggVorbis_File* decoder);

// One read of up to `size` bytes: the count read, 0 at the end, or a negative
// vorbisfile code (already logged when it is one we have words for).
long ReadOggBytes(OggVorbis_File* decoder, char* out, int size);

// Decodes a whole file. False (logged) when it cannot be opened; a file of
// headers alone gives no bytes, and a damaged spot ends the sound there
// (logged) with what came before it kept.
bool DecodeOggFile(const std::string& path, std::vector<char>& bytes, ALenum& format, int& rate);
