#pragma once

#include "engine/SameBits.h"

// How dangerous an entity looks to target searches: a base threat plus a part
// that grows with the closeness term t the searcher passes in. Only notable
// entities are targets at all, and only they show status overlays.
class CThreatCalc
{
public:
    float GetThreat(float t) const { return m_baseThreat + (m_threatScale + m_addedThreatScale) * t; }
    // Aliens set both every update, mostly to what they were; an unchanged
    // value is not written, because these share the entity's first cache
    // line with its position, which every neighbour query of the worker
    // threads reads. Compared bit for bit, so -0 and NaN are stored as given.
    void SetBaseThreat(float threat) { StoreIfChanged(m_baseThreat, threat); }
    void SetThreatScale(float scale) { StoreIfChanged(m_threatScale, scale); }
    // Upgrades and mutations add to the class's own scale.
    void AddThreatScale(float scale) { m_addedThreatScale += scale; }
    void SetNotable(bool notable) { m_notable = notable; }
    bool GetNotable() const { return m_notable; }

private:
    bool m_notable = false;
    float m_baseThreat = 0.0f;
    float m_threatScale = 0.0f;
    float m_addedThreatScale = 0.0f;
};
