#pragma once

#include "world/Entity.h"

#include <string>

namespace seam
{
// Stand-in for the human building until the game builds it: what level
// scripts see of it today, its note name, which its tostring shows. It lives
// in the namespace seam so that the real class can take its plain name. The
// real class replaces this one in the registration in HumanScriptClasses.cpp
// and this file goes.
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
