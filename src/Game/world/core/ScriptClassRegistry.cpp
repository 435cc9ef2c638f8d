#include "world/core/ScriptClassRegistry.h"

#include "engine/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
bool SameName(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

// True when the class of derived is the class of base or derives from it.
bool DerivesFrom(const ScriptEntityClass& derived, const ScriptEntityClass& base)
{
    return base.catchesPointerOf(derived.throwPointer);
}
} // namespace

bool CScriptClassRegistry::Register(const ScriptEntityClass& entry)
{
    if (!entry.name || !*entry.name || !entry.cast || !entry.push || !entry.bind || !entry.throwPointer ||
        !entry.catchesPointerOf)
    {
        CLog::GetInstance().Printf(
            "CScriptClassRegistry: refused a script class without a name or its functions");
        return false;
    }
    if (SameName(entry.name, "CEntity"))
    {
        CLog::GetInstance().Printf("CScriptClassRegistry: CEntity is the script API's own base class");
        return false;
    }
    for (const ScriptEntityClass& known : m_classes)
    {
        if (SameName(known.name, entry.name) || SameName(known.castName, entry.castName))
        {
            CLog::GetInstance().Printf("CScriptClassRegistry: the script class %s (cast %s) clashes with %s",
                                       entry.name, entry.castName ? entry.castName : "none", known.name);
            return false;
        }
        if (DerivesFrom(entry, known) && DerivesFrom(known, entry))
        {
            CLog::GetInstance().Printf("CScriptClassRegistry: %s binds the class already bound as %s",
                                       entry.name, known.name);
            return false;
        }
    }
    m_classes.push_back(entry);
    Order();
    return true;
}

void CScriptClassRegistry::Unregister(const char* name)
{
    m_classes.erase(std::remove_if(m_classes.begin(), m_classes.end(),
                                   [name](const ScriptEntityClass& known)
                                   { return SameName(known.name, name); }),
                    m_classes.end());
    Order();
}

const ScriptEntityClass* CScriptClassRegistry::FindClassOf(CEntity* entity) const
{
    if (!entity)
        return nullptr;
    for (const ScriptEntityClass& known : m_classes)
        if (known.cast(entity))
            return &known;
    return nullptr;
}

void CScriptClassRegistry::Order()
{
    // A class's depth is the number of other registered classes it derives
    // from. A derived class counts its base and every registered base of that
    // base, so it is always deeper than any of them: sorting deepest first puts
    // it ahead, whatever the order of registration.
    std::vector<std::pair<size_t, ScriptEntityClass>> ranked;
    for (const ScriptEntityClass& entry : m_classes)
    {
        size_t depth = 0;
        for (const ScriptEntityClass& other : m_classes)
            if (&other != &entry && DerivesFrom(entry, other))
                ++depth;
        ranked.emplace_back(depth, entry);
    }
    std::sort(ranked.begin(), ranked.end(),
              [](const std::pair<size_t, ScriptEntityClass>& a, const std::pair<size_t, ScriptEntityClass>& b)
              {
                  if (a.first != b.first)
                      return a.first > b.first;
                  return std::strcmp(a.second.name, b.second.name) < 0;
              });
    for (size_t i = 0; i < ranked.size(); ++i)
        m_classes[i] = ranked[i].second;
}
