/*
 * Swaps one alias in the shared CPathAliases for a lifetime; nested scopes on the same alias must
 * end in reverse order.
 */
#include "support/AliasScope.h"

#include "engine/PathAliases.h"

CAliasScope::CAliasScope(const std::string& alias, const boost::filesystem::path& folder) : m_alias(alias)
{
    CPathAliases& aliases = CPathAliases::GetInstance();
    m_had = aliases.HasAlias(alias);
    // Read the old path before SetAlias below replaces it.
    if (m_had)
        m_previous = aliases.GetAliasPath(alias, "");
    aliases.SetAlias(alias, folder);
}

CAliasScope::~CAliasScope()
{
    CPathAliases& aliases = CPathAliases::GetInstance();
    if (m_had)
        aliases.SetAlias(m_alias, m_previous);
    else
        aliases.RemoveAlias(m_alias);
}
