#pragma once

#include "engine/NamedValueMap.h"

#include <cstdio>
#include <string>

class StateParamVisitor;
class TiXmlElement;

// The named text values a game state is launched with, and the messages
// states send up the stack. A value type: each state owns its copy. Besides
// the typed lookups of CNamedValueMap it travels as the replay header (binary
// form) and as a campaign entry's GameParams element (XML form).
//
// Binary form: pair count (4 bytes, little-endian), then per pair in key order
// the key, a 0 byte, the value, a 0 byte; then one 0x0A byte.
class CParamMap : public CNamedValueMap
{
public:
    CParamMap() = default;

    bool HasParam(const std::string& key) const { return Has(key); }
    // The value, or "" when the key is missing; never inserts.
    std::string GetParam(const std::string& key) const { return GetString(key, ""); }
    void SetParam(const std::string& key, const std::string& value) { SetString(key, value); }
    // The key gets source's value, becoming present (empty) even when source
    // lacks it.
    void CopyParam(const std::string& key, const CParamMap& source) { SetParam(key, source.GetParam(key)); }

    // Each child element becomes a pair (its name, its text); pairs not named
    // by a child stay.
    void LoadXML(const TiXmlElement* element);
    // Writes the binary form at the file's position and flushes; false when a
    // write failed.
    bool Save(FILE* file) const;
    // Replaces the pairs by those of the binary form at the file's position,
    // leaving the position behind the end byte. Stops quietly at end of file:
    // the pairs read before stay, a half-read pair is dropped.
    void Load(FILE* file);

    // VisitParam once per pair, in ascending key order.
    void Visit(StateParamVisitor& visitor) const;
};
