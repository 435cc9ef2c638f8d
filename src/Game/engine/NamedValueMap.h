#pragma once

#include "engine/Vect2f.h"

#include <map>
#include <string>

// A map from name to value text with typed lookups: the representation shared
// by the tweakable constants, the level parameter and rule tables and the
// parameter maps of game states. Texts are stored as given and parsed again on
// every lookup. A lookup never reports a miss: a missing name, an empty text or
// a text that does not read as the wanted type gives the caller's default.
//
// Accepted forms: numbers as stream extraction reads them (12, -3, 0.75,
// 1.5e3; text after the number is ignored, so 7.9 as an integer is 7);
// booleans "true" and "false" only; vectors as v(x,y).
class CNamedValueMap
{
public:
    using Values = std::map<std::string, std::string>;

    // True and out written when the name holds a readable value; otherwise
    // false and out untouched.
    bool TryGetFloat(const std::string& name, float& out) const;
    bool TryGetInt(const std::string& name, int& out) const;
    bool TryGetBool(const std::string& name, bool& out) const;
    // v(x,y); v(3) gives (3, 0) and a third component is ignored.
    bool TryGetVect2f(const std::string& name, vect2f& out) const;

    float GetFloat(const std::string& name, float defaultValue) const;
    int GetInt(const std::string& name, int defaultValue) const;
    bool GetBool(const std::string& name, bool defaultValue) const;
    vect2f GetVect2f(const std::string& name, const vect2f& defaultValue) const;
    // The stored text, also when it is empty; the default only when missing.
    std::string GetString(const std::string& name, const std::string& defaultValue) const;

    // Inserts or replaces.
    void SetString(const std::string& name, const std::string& value) { m_values[name] = value; }
    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    void Clear() { m_values.clear(); }

    // In ascending byte order of the names.
    const Values& GetValues() const { return m_values; }

    // The text a number from a script is stored as: integral values exactly
    // (2500000, never 2.5e+06, so that the integer lookup reads them back),
    // others with six significant digits as a stream writes them.
    static std::string NumberToText(double value);

protected:
    // The stored text when present and not empty, else null.
    const std::string* FindValue(const std::string& name) const;

    Values m_values;
};
