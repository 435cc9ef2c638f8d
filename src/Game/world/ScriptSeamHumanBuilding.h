#pragma once

#include "world/Entity.h"

#include <string>

namespace seam
{
// Stand-in for the human building until the game has one (see
// ScriptSeamEntities.h): what scripts see of it today, its note name, which
// its tostring shows.
class CHumanBuilding : public CEntity
{
public:
    using CEntity::CEntity;

    const std::string& GetNoteName() const { return m_noteName; }
    void SetNoteName(const std::string& name) { m_noteName = name; }

private:
    std::string m_noteName;
};
} // namespace seam
