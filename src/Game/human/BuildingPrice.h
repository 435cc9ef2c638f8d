#pragma once

class CBuildFunds;
class IEntityWorld;

// What a building costs in build points and whether a payment of it is still
// out, owned by the building (CHumanBuilding::GetPrice). The price comes back
// once per payment however the site or building ends (a ruin, recycling, an
// abandoned site), so a ruin that is then recycled pays back nothing more.
// A new building counts as paid, since a level may place it already built.
// Main thread.
class CBuildingPrice
{
public:
    explicit CBuildingPrice(int buildPoints) : m_buildPoints(buildPoints) {}

    // Whether the level's funds cover the price; false without funds.
    bool GetIsAffordable(const CBuildFunds* funds) const;
    // Spends the price: the next ending refunds it.
    void Pay(CBuildFunds& funds);
    // Refunds a payment still out to the level's funds (if it has any); the
    // payment counts as settled even without them.
    void RefundOnce(IEntityWorld* world);

    int GetBuildPoints() const { return m_buildPoints; }
    bool GetIsRefunded() const { return m_refunded; }

private:
    int m_buildPoints;
    bool m_refunded = false;
};
