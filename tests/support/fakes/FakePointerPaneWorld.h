#pragma once

#include "engine/Vect2f.h"
#include "ui/PointerPaneWorld.h"

#include <map>
#include <utility>
#include <vector>

// A level seen one world unit to one pixel: entities by key, the halt flag
// and the clicks that reached it. Its entities are only keys (Make), as the
// pane knows them.
class CFakePointerPaneWorld : public IPointerPaneWorld
{
public:
    struct Thing
    {
        vect2f position;
        float radius;
    };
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

    // An entity standing there under that key; the key, as the world would
    // hand it to the pane.
    int Make(int key, const vect2f& position, float radius = 0.0f)
    {
        things[key] = Thing{position, radius};
        return key;
    }
    // The entity is gone (dead or removed): its key finds nothing any more.
    void Forget(int key) { things.erase(key); }
    std::map<int, Thing> things;
    bool halted = false;
    std::vector<std::pair<int, vect2f>> focused;
};
