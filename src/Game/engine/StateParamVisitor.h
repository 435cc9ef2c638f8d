#pragma once

#include <string>

// Receives the pairs of a parameter map one by one (CParamMap::Visit). Every
// game state is one; the base ignores the pairs.
class StateParamVisitor
{
public:
    virtual void VisitParam(const std::string& key, const std::string& value)
    {
        (void)key;
        (void)value;
    }
    virtual ~StateParamVisitor() = default;
};
