#pragma once

#include <string>
#include <vector>

// Texts with numeric thresholds, from a "ThresholdStrings" XML file, kept in
// ascending order; collects every text whose threshold a value has reached.
class CThresholdStrings
{
public:
    // Replaces the table from an aliased file ("DATA:..."). A file that
    // cannot be read, is malformed or holds no "ThresholdStrings" element
    // leaves it empty and is reported: false and one log line.
    bool LoadFile(const std::string& name);
    // Appends (never clears) the texts with threshold <= value, in table order.
    void GetStrings(float value, std::vector<std::string>& out) const;

    size_t GetCount() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::string text;
        float threshold;
    };
    std::vector<Entry> m_entries;
};
