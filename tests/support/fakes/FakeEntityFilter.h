/*
 * The verdict is fixed at construction, whatever the arguments; each Accept call appends them to a
 * public list, in call order, refused ones included.
 */
#pragma once

#include "world/core/EntityFilter.h"

#include <vector>

class CEntity;

// Accepts everything it is offered, or nothing, and remembers the offers.
class CFakeEntityFilter : public IEntityFilter
{
public:
    explicit CFakeEntityFilter(bool accept = true) : m_accept(accept) {}
    bool Accept(CEntity* candidate, float distanceSq, float value) override
    {
        offers.push_back({candidate, distanceSq, value});
        return m_accept;
    }
    struct Offer
    {
        // A bare pointer: the record does not keep the entity alive.
        CEntity* candidate;
        float distanceSq;
        float value;
    };
    std::vector<Offer> offers;

private:
    bool m_accept;
};
