// The nesting check against the parser it guards: for any text, the depth
// the check measures is the depth of the tree TinyXML builds from it. The
// parser keeps every element it went into, even when it stops at a fault, so
// the tree's depth is how deep it recursed. A check that measured less would
// let through text that overflows the stack of every XML reader.
#include "platform/XmlNesting.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

namespace
{
// Small enough that the parser's recursion over any such text fits the
// stack, so it can be parsed unchecked.
constexpr size_t kMaxText = 8192;

int ElementDepth(const TiXmlNode& document)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlElement*, int>> pending;
    for (const TiXmlElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
        pending.emplace_back(e, 1);
    while (!pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        if (depth > deepest)
            deepest = depth;
        for (const TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
            pending.emplace_back(e, depth + 1);
    }
    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxText)
        return 0;
    // As the game hands text to the parser: up to its first NUL byte, with
    // NUL bytes after it.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(strlen(text.c_str()));
    const int measured = MeasureXmlNesting(text.data(), text.size(), INT_MAX);
    text.append(16, '\0');
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    const int parsed = ElementDepth(document);
    if (parsed != measured)
    {
        fprintf(stderr, "the parser went %d elements deep, the check measured %d\n", parsed, measured);
        abort();
    }
    return 0;
}
