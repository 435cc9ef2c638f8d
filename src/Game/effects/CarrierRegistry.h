#pragma once

#include <set>
#include <utility>

class CEntity;
class CEntityHandleTable;

// The entities that carry one kind of clinging effect, by their world's
// handle table and key: asking whether an entity carries it is one lookup,
// and two worlds alive at once (tests, a level loading behind another) never
// mix their keys. Each effect class keeps one for the whole process.
// Main thread.
class CCarrierRegistry
{
public:
    using Entry = std::pair<const CEntityHandleTable*, int>;

    static Entry EntryOf(const CEntity* entity);

    // False when the entity is in already (or has no world to be found in).
    bool Add(const Entry& entry);
    void Remove(const Entry& entry) { m_entries.erase(entry); }
    bool Contains(const CEntity* entity) const;

private:
    std::set<Entry> m_entries;
};
