#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// The folder one fuzzing (or replaying) process writes its inputs to. DATA,
// ROOT and USER all name it, so every reader loads the input exactly as the
// game loads a player's file: through the path aliases and the data-file
// reader, never from a buffer the harness prepared.
class CFuzzScratch
{
public:
    static CFuzzScratch& Get();

    // Writes the input as a file of the folder and returns its full path.
    // Everything the previous input left behind (cached records, aliases a
    // reader changed) is reset first.
    std::string Write(const std::string& name, const uint8_t* data, size_t size);
    const std::string& GetFolder() const { return m_folder; }
    // The aliases back to the folder and the data-file reader's cache empty.
    void Reset();
    // Writes the input as DATA:name and parses it the way the game parses a
    // data file; the root element, or null when there is none.
    const TiXmlElement* ParseDataFile(const std::string& name, const uint8_t* data, size_t size,
                                      TiXmlDocument& document);

private:
    CFuzzScratch();

    std::string m_folder;
};
