/*
 * Turns key presses and releases into texts for an event sink, using a multimap from key code to
 * binding that is filled from XML or by single edits. A press marks at most one binding as down
 * and counts its id as held; that mark then drives both the repeats and the release. Every text
 * leaves through Send, which compares the generation counter before and after, because the sink
 * may edit the bindings from inside its callback. Loading, adding and removing bump that counter,
 * and the loops that send stop once it has moved.
 */
#include "engine/KeyBindings.h"

#include "engine/KeyNames.h"
#include "engine/Log.h"
#include "engine/XmlFile.h"
#include "engine/XmlValue.h"
#include "engine/KeyEventSink.h"

#include <tinyxml.h>

namespace
{
std::string TextAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}
} // namespace

CKeyBindings::CKeyBindings(IKeyEventSink* owner) : m_owner(owner) {}

void CKeyBindings::Load(const TiXmlElement* element)
{
    if (!element)
        return;
    m_bindings.clear();
    ++m_generation;
    for (const TiXmlElement* in = element->FirstChildElement("InEvent"); in;
         in = in->NextSiblingElement("InEvent"))
    {
        const char* keyName = in->Attribute("key");
        if (!keyName)
            continue;
        const int32_t keyCode = KeyNameToCode(keyName);
        // Kept as key 0 so that saving gives the entry back, but the player
        // should learn why the key does nothing.
        if (keyCode == 0)
            CLog::GetInstance().Printf("CKeyBindings: unknown key name '%s'", keyName);
        for (const TiXmlElement* out = in->FirstChildElement("OutEvent"); out;
             out = out->NextSiblingElement("OutEvent"))
        {
            CKeyBinding binding;
            binding.id = TextAttribute(out, "id");
            binding.onstart = TextAttribute(out, "onstart");
            binding.onend = TextAttribute(out, "onend");
            // A missing attribute and an empty one differ: without it the binding may fire at any
            // time, while an empty context leaves contextFree false and lets it fire only when no
            // context is active.
            if (const char* context = out->Attribute("context"))
            {
                binding.context = context;
                binding.contextFree = false;
            }
            binding.repeat = XmlBoolAttribute(out, "repeat", binding.repeat);
            // An entry with nothing to send and no id to hold would have no effect, so it is
            // dropped even if it names a context.
            if (binding.id.empty() && binding.onstart.empty() && binding.onend.empty())
                continue;
            m_bindings.emplace(keyCode, std::make_pair(uint16_t(0), binding));
        }
    }
}

bool CKeyBindings::LoadFile(const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFile(path, document))
    {
        CLog::GetInstance().Printf("CKeyBindings: cannot load %s: %s", path.c_str(), document.ErrorDesc());
        return false;
    }
    // Load copies the texts it keeps, so the document may go away on return.
    Load(document.RootElement());
    return true;
}

std::unique_ptr<TiXmlElement> CKeyBindings::Save() const
{
    std::unique_ptr<TiXmlElement> root(new TiXmlElement("KeyBindings"));
    TiXmlElement* in = nullptr;
    const Bindings::value_type* previous = nullptr;
    for (const auto& entry : m_bindings)
    {
        // Entries of one key are adjacent in the multimap, so comparing with the previous one is
        // enough to gather them under a single InEvent.
        if (!previous || previous->first != entry.first || previous->second.first != entry.second.first)
        {
            in = new TiXmlElement("InEvent");
            in->SetAttribute("key", KeyCodeToName(entry.first));
            // The parent owns a linked child from here on, so deleting root frees the whole tree.
            root->LinkEndChild(in);
        }
        previous = &entry;
        const CKeyBinding& binding = entry.second.second;
        TiXmlElement* out = new TiXmlElement("OutEvent");
        if (!binding.id.empty())
            out->SetAttribute("id", binding.id);
        if (!binding.onstart.empty())
            out->SetAttribute("onstart", binding.onstart);
        if (!binding.onend.empty())
            out->SetAttribute("onend", binding.onend);
        // Written even when empty, since leaving it out would load back as context-free.
        if (!binding.contextFree)
            out->SetAttribute("context", binding.context);
        out->SetAttribute("repeat", binding.repeat ? "true" : "false");
        in->LinkEndChild(out);
    }
    return root;
}

bool CKeyBindings::IsEligible(const CKeyBinding& binding) const
{
    if (binding.contextFree)
        return true;
    if (binding.context.empty())
        return m_activeContexts.empty();
    return m_activeContexts.count(binding.context) != 0;
}

bool CKeyBindings::Send(const std::string& text)
{
    const unsigned generation = m_generation;
    if (m_owner)
        m_owner->OnKeyEvent(text);
    return generation == m_generation;
}

void CKeyBindings::HandleKey(int32_t keyCode, uint16_t modifiers, bool pressed)
{
    (void)modifiers;
    const auto range = m_bindings.equal_range(keyCode);
    if (pressed)
    {
        for (auto it = range.first; it != range.second; ++it)
        {
            CKeyBinding& binding = it->second.second;
            if (!IsEligible(binding))
                continue;
            // The sink hears of the press before the id counts as held, so IsEventHeld asked from
            // inside that call does not include it yet. If the sink changed the bindings, this one
            // may be gone and is not touched again.
            if (!binding.onstart.empty() && !Send(binding.onstart))
                return;
            if (!binding.id.empty())
                ++m_heldCounts[binding.id];
            if (binding.repeat)
                binding.repeatTimer.Reset(kFirstRepeatMs);
            binding.down = true;
            return;
        }
        return;
    }
    // Release ignores the context and looks only at down: a binding pressed in context Build still
    // sends its onend after Build was switched off.
    for (auto it = range.first; it != range.second; ++it)
    {
        CKeyBinding& binding = it->second.second;
        if (!binding.down)
            continue;
        if (!binding.id.empty())
            --m_heldCounts[binding.id];
        // Settled before sending, because the binding may no longer exist afterwards.
        binding.down = false;
        if (!binding.onend.empty() && !Send(binding.onend))
            return;
    }
}

void CKeyBindings::UpdateRepeat(int elapsedMs)
{
    for (auto& entry : m_bindings)
    {
        CKeyBinding& binding = entry.second.second;
        if (!binding.repeat || !binding.down)
            continue;
        // At most one repeat per binding goes out in a call, however large elapsedMs is.
        if (binding.repeatTimer.Add(-elapsedMs))
        {
            binding.repeatTimer.Reset(kRepeatIntervalMs);
            if (!Send(binding.onstart))
                return;
        }
    }
}

void CKeyBindings::SetContextActive(const std::string& context, bool active)
{
    if (active)
        m_activeContexts.insert(context);
    else
        m_activeContexts.erase(context);
}

bool CKeyBindings::IsEventHeld(const std::string& id) const
{
    const auto found = m_heldCounts.find(id);
    // A released id stays in the map with count 0, so finding it is not enough.
    return found != m_heldCounts.end() && found->second > 0;
}

int32_t CKeyBindings::GetKeyForEvent(const std::string& text) const
{
    for (const auto& entry : m_bindings)
    {
        const CKeyBinding& binding = entry.second.second;
        if (binding.onstart == text || binding.onend == text)
            return entry.first;
    }
    return 0;
}

int32_t CKeyBindings::GetKeyForId(const std::string& id) const
{
    for (const auto& entry : m_bindings)
    {
        if (entry.second.second.id == id)
            return entry.first;
    }
    return 0;
}

void CKeyBindings::AddBinding(int32_t keyCode, const std::string& id, const std::string& onstart,
                              const std::string& context, bool repeat)
{
    CKeyBinding binding;
    binding.id = id;
    binding.onstart = onstart;
    binding.context = context;
    binding.contextFree = context.empty();
    binding.repeat = repeat;
    m_bindings.emplace(keyCode, std::make_pair(uint16_t(0), binding));
    ++m_generation;
}

void CKeyBindings::RemoveBinding(int32_t keyCode, const std::string& idText, const std::string& onstartText,
                                 const std::string& contextText)
{
    // Callers pass texts straight from GetBindings(), which may belong to the
    // very binding erased below; copies outlive it.
    const std::string id = idText;
    const std::string onstart = onstartText;
    const std::string context = contextText;
    const auto range = m_bindings.equal_range(keyCode);
    for (auto it = range.first; it != range.second;)
    {
        const CKeyBinding& binding = it->second.second;
        // contextFree is not compared, so a context-free binding and one with an explicit empty
        // context both match; onend plays no part either.
        if (binding.id == id && binding.onstart == onstart && binding.context == context)
        {
            // erase returns the next entry and leaves range.second valid, so duplicates go in the
            // same pass.
            it = m_bindings.erase(it);
            ++m_generation;
        }
        else
        {
            ++it;
        }
    }
}
