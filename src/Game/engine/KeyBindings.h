#pragma once

#include "engine/KeyBinding.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

class IKeyEventSink;
class TiXmlElement;

// Turns key presses into UI event texts sent to an owner, the same texts HUD
// buttons send, so a key and a button raise one command. The game world feeds
// it every key that reaches the level; the options screen keeps its own copy to
// show and edit the bindings.
//
// Format ("KeyBindings" in the profile, "def_keybinds.xml" for defaults):
//   <KeyBindings>
//     <InEvent key="SDLK_a">
//       <OutEvent id="..." onstart="..." onend="..." context="Build" repeat="true"/>
//
// A press fires the first binding of its key whose context allows it: a
// context-free one always, one with an empty context only while no context
// is active, any other while its context is active. A held repeating binding
// sends onstart again 600 ms after the press, then every 80 ms.
//
// Main thread only.
class CKeyBindings
{
public:
    static constexpr int kFirstRepeatMs = 600;
    static constexpr int kRepeatIntervalMs = 80;

    // owner receives the events; not owned, may be null (events dropped).
    explicit CKeyBindings(IKeyEventSink* owner);

    // --- loading and saving ------------------------------------------------------
    // Replaces every binding by those of the element (its name is not checked).
    // Active contexts and held counts stay.
    void Load(const TiXmlElement* element);
    // Load of an aliased file's root ("DATA:def_keybinds.xml"); a missing or
    // malformed file changes nothing. False then, with a log line.
    bool LoadFile(const std::string& name);
    // A new "KeyBindings" element holding every binding, for the profile.
    std::unique_ptr<TiXmlElement> Save() const;

    // --- input -------------------------------------------------------------------
    // One key going down or up. The modifier mask takes no part in matching.
    void HandleKey(int32_t keyCode, uint16_t modifiers, bool pressed);
    // Advances the repeat timers of held repeating bindings; call once per
    // update after that update's keys were handled.
    void UpdateRepeat(int elapsedMs);
    void SetContextActive(const std::string& context, bool active);
    // True while a binding with this id is held down.
    bool IsEventHeld(const std::string& id) const;

    // --- queries and editing -----------------------------------------------------
    // The smallest key code with a binding whose onstart or onend is the text;
    // 0 when none.
    int32_t GetKeyForEvent(const std::string& text) const;
    // The smallest key code with a binding of this id; 0 when none.
    int32_t GetKeyForId(const std::string& id) const;
    // A binding without onend; context-free exactly when context is empty.
    void AddBinding(int32_t keyCode, const std::string& id, const std::string& onstart,
                    const std::string& context, bool repeat);
    // Removes every binding of the key with these id, onstart and context
    // (a context-free binding has the empty context).
    void RemoveBinding(int32_t keyCode, const std::string& id, const std::string& onstart,
                       const std::string& context);

    using Bindings = std::multimap<int32_t, std::pair<uint16_t, CKeyBinding>>;
    // In key-code order, bindings of one key in insertion order.
    const Bindings& GetBindings() const { return m_bindings; }

private:
    bool IsEligible(const CKeyBinding& binding) const;
    // Sends a text to the owner; false when the owner changed the bindings
    // meanwhile, so the caller must not touch its iterators again.
    bool Send(const std::string& text);

    IKeyEventSink* m_owner;
    Bindings m_bindings;
    std::set<std::string> m_activeContexts;
    std::map<std::string, int> m_heldCounts;
    // Bumped whenever the binding list changes, so that an owner reacting to
    // an event by rebinding keys cannot leave a loop on a dead binding.
    unsigned m_generation = 0;
};
