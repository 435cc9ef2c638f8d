#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of the options screen's key pane: a bindable action and the key
// the screen's copy of the bindings gives it.
struct KeyPaneAction
{
    std::string ID;      // the binding id
    std::string Message; // the start event of the binding; may be empty
    std::string Name;    // shown in the left column
    std::string Context; // empty: the binding applies in every context
    int32_t key = 0;     // SDL key code, 0 for none
    bool repeat = false;
};

// One entry of the list of bindable actions, in file order: a heading or an
// action row.
struct KeyPaneEntry
{
    bool isHeading = false;
    std::string heading;
    KeyPaneAction action;
};

// Reads the list of bindable actions ("DATA:keybinds.xml"): the root
// element's "Separator" children are headings (their text), its "Action"
// children rows (child elements Name, Message, ID, Context, Repeat; a missing
// one reads as empty, Repeat is on only for exactly "true"); other elements
// are skipped. False, with a log line, when the file cannot be read or parsed
// or holds no child elements; entries are then empty. The file is data a
// player may edit, so nothing in it is trusted beyond being text.
bool ReadKeyPaneEntries(const std::string& aliasedFile, std::vector<KeyPaneEntry>& entries);
