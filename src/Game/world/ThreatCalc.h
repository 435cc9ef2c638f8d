#pragma once

// How dangerous an entity looks to target searches: a base threat plus a part
// that grows with the closeness term t the searcher passes in. Only notable
// entities are targets at all, and only they show status overlays.
class CThreatCalc
{
public:
    float GetThreat(float t) const { return m_baseThreat + (m_threatScale + m_addedThreatScale) * t; }
    void SetBaseThreat(float threat) { m_baseThreat = threat; }
    void SetThreatScale(float scale) { m_threatScale = scale; }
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
