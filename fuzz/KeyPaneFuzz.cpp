// The list of bindable actions the options screen shows: whatever the file
// holds, reading it never fails badly, and every row it gives can be looked
// up and bound in a store of bindings.
#include "FuzzScratch.h"

#include "engine/KeyBindings.h"
#include "frontend/KeyPaneList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("keybinds.xml", data, size);
    std::vector<KeyPaneEntry> entries;
    ReadKeyPaneEntries("DATA:keybinds.xml", entries);
    CKeyBindings bindings(nullptr);
    int32_t key = 'a';
    for (const KeyPaneEntry& entry : entries)
    {
        if (entry.isHeading)
            continue;
        const KeyPaneAction& row = entry.action;
        const int32_t old =
            row.Message.empty() ? bindings.GetKeyForId(row.ID) : bindings.GetKeyForEvent(row.Message);
        bindings.RemoveBinding(old, row.ID, row.Message, row.Context);
        bindings.AddBinding(key, row.ID, row.Message, row.Context, row.repeat);
        key = key == 'z' ? 'a' : key + 1;
    }
    return 0;
}
