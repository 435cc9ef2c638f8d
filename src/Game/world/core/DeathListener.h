#pragma once

class IEntityWorld;

// Registered with its world for its whole life. Nothing in the game
// broadcasts deaths yet; the interface and the world's empty broadcast stay
// for the units that will want it.
class CDeathListener
{
public:
    explicit CDeathListener(IEntityWorld* world);
    virtual ~CDeathListener();
    CDeathListener(const CDeathListener&) = delete;
    CDeathListener& operator=(const CDeathListener&) = delete;

    virtual void OnDeath(int first, int second) = 0;

protected:
    IEntityWorld* m_world;
};
