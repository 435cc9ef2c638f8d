// Conversation files of speech pages: every page and line read, and the text
// each line would draw built.
#include "FuzzScratch.h"

#include "frontend/SpeechPageSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("speech.xml", data, size);
    SpeechPageSet pages;
    if (!pages.LoadFile("DATA:speech.xml"))
        return 0;
    size_t drawn = 0;
    for (const auto& page : pages.GetPages())
        for (const auto& line : page->GetLines())
            drawn += line->GetDrawnText().size();
    pages.Clear();
    return drawn == static_cast<size_t>(-1);
}
