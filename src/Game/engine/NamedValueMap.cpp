/*
 * Turns stored text into typed values at the moment of the lookup. The Try getters fetch the text
 * through FindValue, which gives null for both a missing name and an empty text, and convert it
 * with ReadValue. The Get getters pass their default as the output of the Try form, so it survives
 * a miss. GetString goes to the map directly, since an empty text counts as a value there.
 */
#include "engine/NamedValueMap.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace
{
template <typename T> bool ReadValue(const std::string& text, T& out, bool alphabetic = false)
{
    // Building a stream costs more than the extraction itself (locale set-up),
    // so each thread keeps one and only resets it; the loader threads read
    // constants while the main thread does.
    thread_local std::istringstream stream = [] {
        std::istringstream s;
        // The classic locale keeps '.' as the decimal point, whatever the global locale is.
        s.imbue(std::locale::classic());
        return s;
    }();
    // Drops the fail and end-of-file bits of the previous read. str() replaces the text but not
    // the bits, and with them set the next extraction would fail at once.
    stream.clear();
    stream.str(text);
    if (alphabetic)
        stream >> std::boolalpha;
    else
        stream >> std::noboolalpha;
    // A failed extraction may store 0 in its target, so it works on a local and out stays
    // untouched.
    T value;
    stream >> value;
    if (stream.fail())
        return false;
    out = value;
    return true;
}
} // namespace

const std::string* CNamedValueMap::FindValue(const std::string& name) const
{
    const auto found = m_values.find(name);
    if (found == m_values.end() || found->second.empty())
        return nullptr;
    return &found->second;
}

bool CNamedValueMap::TryGetFloat(const std::string& name, float& out) const
{
    const std::string* text = FindValue(name);
    return text && ReadValue(*text, out);
}

bool CNamedValueMap::TryGetInt(const std::string& name, int& out) const
{
    const std::string* text = FindValue(name);
    return text && ReadValue(*text, out);
}

bool CNamedValueMap::TryGetBool(const std::string& name, bool& out) const
{
    const std::string* text = FindValue(name);
    return text && ReadValue(*text, out, true);
}

bool CNamedValueMap::TryGetVect2f(const std::string& name, vect2f& out) const
{
    const std::string* found = FindValue(name);
    if (!found)
        return false;
    const std::string& text = *found;
    if (text.size() < 3 || text[0] != 'v' || text[1] != '(' || text.back() != ')')
        return false;

    vect2f value;
    size_t start = 2;
    for (int component = 0; component < 2; ++component)
    {
        // For "v(3,4)" the comma at 3 ends "3" and start moves to 4; the bracket at 5 ends "4".
        // For "v(3)" the bracket at 3 ends the loop after x.
        const size_t end = text.find_first_of(",)", start);
        float number;
        if (!ReadValue(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                       number))
            return false;
        (component == 0 ? value.x : value.y) = number;
        if (end == std::string::npos || text[end] == ')')
            break;
        start = end + 1;
    }
    // Reached only when no component failed, so "v(3,x)" does not leave a half-written vector in
    // out.
    out = value;
    return true;
}

float CNamedValueMap::GetFloat(const std::string& name, float defaultValue) const
{
    TryGetFloat(name, defaultValue);
    return defaultValue;
}

int CNamedValueMap::GetInt(const std::string& name, int defaultValue) const
{
    TryGetInt(name, defaultValue);
    return defaultValue;
}

bool CNamedValueMap::GetBool(const std::string& name, bool defaultValue) const
{
    TryGetBool(name, defaultValue);
    return defaultValue;
}

vect2f CNamedValueMap::GetVect2f(const std::string& name, const vect2f& defaultValue) const
{
    vect2f value = defaultValue;
    TryGetVect2f(name, value);
    return value;
}

std::string CNamedValueMap::GetString(const std::string& name, const std::string& defaultValue) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? defaultValue : found->second;
}

std::string CNamedValueMap::NumberToText(double value)
{
    // Scripts hand over doubles; the store works in 32-bit floats.
    const float number = static_cast<float>(value);
    // Ample for the integral form: below 2^53 it needs a sign, sixteen digits and the terminating
    // 0.
    char text[64];
    // Beyond 2^53 a float still "is" integral but the digits would claim a
    // precision it does not have; the stream form is honest there.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9007199254740992.0f)
        snprintf(text, sizeof text, "%.0f", number);
    else
        snprintf(text, sizeof text, "%g", number);
    return text;
}
