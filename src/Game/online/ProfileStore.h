#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class TiXmlDocument;

// The profiles in the Steam cloud: "profile1.xml" to "profile99.xml". A cloud
// file is a profile when its name begins with "profile" and ends with ".xml".
// The marker file "dummy.txt" says that profiles an older build kept in the
// user folder were copied into the cloud once.

constexpr const char* kProfileRootElement = "Profile";
constexpr int kMaxProfileNumber = 99;
constexpr int kMaxImportedProfiles = 5;
// Our profiles are a few kilobytes (names, key bindings, the campaign's log);
// a file far larger, in the cloud or in the user folder, is not read.
constexpr int64_t kMaxProfileBytes = int64_t(1) << 20;
// Names are typed into a field a few dozen characters wide. One read from a
// file is cut to this many bytes (whole UTF-8 characters), so that no screen
// lays out megabytes of it.
constexpr size_t kMaxProfileNameBytes = 128;

bool IsProfileFileName(const std::string& name);
// Fills files (file name to player name) with the cloud's profiles and
// returns the cloud's file count. The folder is listed once; of a cloud
// holding more profiles than the store has names for, kMaxProfileNumber are
// read, the store's own names ("profileN.xml") first. The first call on an
// empty cloud copies the local profiles in and writes the marker.
int ListProfiles(std::map<std::string, std::string>& files);
// A new profile under the lowest free name; that name, or "" when every name
// is taken or the write failed (logged).
std::string CreateProfile(const std::string& playerName);
bool DeleteProfile(const std::string& fileName);
// Copies local profiles into free cloud names, while fewer than five profiles
// are in the cloud. The number copied.
int ImportLocalProfiles();
// The player name in a cloud profile, "" when it cannot be read.
std::string ReadCloudProfileName(const std::string& fileName);
// The "Name" text of a document whose root is "Profile", cut to
// kMaxProfileNameBytes; "" otherwise.
std::string ReadProfileName(const TiXmlDocument& document);
// A random name-based UUID in its 36-character lower-case form; two profiles
// of the same name get different ones.
std::string GenerateProfileUUID(const std::string& playerName);
// The whole cloud file in text; false for a missing or short file, and for
// one larger than kMaxProfileBytes (logged).
bool ReadCloudFile(const std::string& fileName, std::string& text);
// The document as profiles are stored: four-blank indent, "\n" line ends.
std::string PrintProfileDocument(const TiXmlDocument& document);
