// Key binding files (the defaults and the player's own): loading, saving and
// removing every binding with texts taken straight from the binding list.
#include "FuzzScratch.h"

#include "engine/KeyBindings.h"

#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("keybinds.xml", data, size);
    CKeyBindings bindings(nullptr);
    if (!bindings.LoadFile("DATA:keybinds.xml"))
        return 0;
    const std::unique_ptr<TiXmlElement> saved = bindings.Save();
    CKeyBindings reloaded(nullptr);
    reloaded.Load(saved.get());

    for (const auto& entry : bindings.GetBindings())
    {
        bindings.HandleKey(entry.first, 0, true);
        break;
    }
    bindings.UpdateRepeat(1000);
    // The options screen removes a binding by the texts it shows, which are
    // the binding's own.
    while (!bindings.GetBindings().empty())
    {
        const auto& entry = *bindings.GetBindings().begin();
        const CKeyBinding& binding = entry.second.second;
        bindings.RemoveBinding(entry.first, binding.id, binding.onstart, binding.context);
    }
    return 0;
}
