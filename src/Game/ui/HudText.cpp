/*
 * Gates HUD texts by size alone, logging each refusal.
 */
#include "ui/HudText.h"

#include "engine/Log.h"

bool TakesHudText(const std::string& text, const char* what)
{
    // Counts bytes, not characters: 4096 passes, 4097 is refused.
    if (text.size() <= kMaxHudTextBytes)
        return true;
    CLog::GetInstance().Printf("%s: a text of %zu bytes is longer than the HUD shows (%zu); not shown", what,
                               text.size(), kMaxHudTextBytes);
    return false;
}
