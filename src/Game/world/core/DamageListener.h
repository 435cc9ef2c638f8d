#pragma once

class CEntity;
class IEntityWorld;

// Learns of every hit in its world that the damage model does not refuse,
// healing included. Not registered until Register; the destructor unregisters.
class CDamageListener
{
public:
    explicit CDamageListener(IEntityWorld* world) : m_world(world) {}
    virtual ~CDamageListener();
    CDamageListener(const CDamageListener&) = delete;
    CDamageListener& operator=(const CDamageListener&) = delete;

    virtual void OnDamage(CEntity* victim, int amount, int type, int attackerKey) = 0;

    // Both do nothing when already in that state.
    void Register();
    void Unregister();
    bool GetIsRegistered() const { return m_registered; }

protected:
    IEntityWorld* m_world;

private:
    bool m_registered = false;
};
