#pragma once

#include "world/core/EntityFactory.h"

// Keeps a copy of the process's entity factory (entity makers, service
// makers, script classes and types) and puts it back when it goes, so that a
// test that swaps in makers of its own, or takes out the game's, leaves the
// factory to the next test of the same process exactly as it found it. The
// ctest runs hide such a leak: there each test has a process of its own.
class CEntityFactoryScope
{
public:
    CEntityFactoryScope() : m_saved(CEntityFactory::GetInstance()) {}
    ~CEntityFactoryScope() { CEntityFactory::GetInstance() = m_saved; }
    CEntityFactoryScope(const CEntityFactoryScope&) = delete;
    CEntityFactoryScope& operator=(const CEntityFactoryScope&) = delete;

private:
    CEntityFactory m_saved;
};
