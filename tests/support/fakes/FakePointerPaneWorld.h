#pragma once

#include "engine/Vect2f.h"
#include "ui/PointerPaneWorld.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// A level seen one world unit to one pixel: entities by key, the halt flag
// and the clicks that reached it. Its entities are stand-ins (Make): the pane
// only ever uses their addresses.
class CFakePointerPaneWorld : public IPointerPaneWorld
{
public:
    struct Thing
    {
        vect2f position;
        float radius;
    };
    int GetEntityKey(CEntity* entity) const override
    {
        auto it = keys.find(entity);
        return it != keys.end() ? it->second : 0;
    }
    bool LocateEntity(int key, vect2f& position, float& radius) const override
    {
        auto it = things.find(key);
        if (it == things.end())
        {
            return false;
        }
        position = it->second.position;
        radius = it->second.radius;
        return true;
    }
    vect2f WorldToScreen(const vect2f& point) const override { return point; }
    float WorldToScreenLength(float length) const override { return length; }
    bool IsHalted() const override { return halted; }
    void FocusOn(int key, const vect2f& position) override { focused.emplace_back(key, position); }

    // A stand-in entity under that key: an address never dereferenced.
    CEntity* Make(int key, const vect2f& position, float radius = 0.0f)
    {
        CEntity* entity = reinterpret_cast<CEntity*>(static_cast<uintptr_t>(0x1000 + key * 16));
        keys[entity] = key;
        things[key] = Thing{position, radius};
        return entity;
    }
    // The entity is gone (dead or removed): its key finds nothing any more.
    void Forget(CEntity* entity)
    {
        auto it = keys.find(entity);
        if (it != keys.end())
            things.erase(it->second);
    }
    std::map<CEntity*, int> keys;
    std::map<int, Thing> things;
    bool halted = false;
    std::vector<std::pair<int, vect2f>> focused;
};
