#include "engine/Version.h"

#include <algorithm>
#include <cctype>
#include <vector>

const char* const kSupportAddress = "support@ostrelwick.example";

std::string GetVersionString()
{
    return kVersionText;
}

namespace
{
std::vector<unsigned long> VersionParts(const std::string& text)
{
    std::vector<unsigned long> parts;
    size_t at = 0;
    while (at <= text.size())
    {
        const size_t dot = text.find('.', at);
        const std::string part = text.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        unsigned long value = 0;
        for (char c : part)
        {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                break;
            // Saturates rather than wrapping on an absurd part.
            value = value > 100000000UL ? value : value * 10 + static_cast<unsigned long>(c - '0');
        }
        parts.push_back(value);
        if (dot == std::string::npos)
            break;
        at = dot + 1;
    }
    return parts;
}
} // namespace

int CompareVersionTexts(const std::string& a, const std::string& b)
{
    const std::vector<unsigned long> left = VersionParts(a);
    const std::vector<unsigned long> right = VersionParts(b);
    const size_t count = std::max(left.size(), right.size());
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned long l = i < left.size() ? left[i] : 0;
        const unsigned long r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}
