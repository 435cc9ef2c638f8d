#pragma once

class CEntity;

// The last word in a target search: offered each candidate that passed the
// searcher's own tests, with its squared distance and a threat weight.
class IEntityFilter
{
public:
    virtual ~IEntityFilter() = default;
    virtual bool Accept(CEntity* candidate, float distanceSq, float value) = 0;
};
