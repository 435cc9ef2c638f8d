#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/PointerHandle.h"

#include <deque>
#include <vector>

class CSprite;

// A stream of short-lived lights running along a path on the floor: the
// tremor wave an announced alien attack lays from its spawn point to its
// target, or the arrows a level script lays along the way marines would
// take. The head runs from the path's last point to its first at 160 units
// a second and starts over, leaving a light every 16 ms; each light grows
// and brightens, then darkens again over its life.
//
// The attack's lights keep going while the attackers they announce (their
// holders) live, and stop when the last one has died; stopped lights end
// once their last light has faded. Main thread.
class CPathLights : public CEntity
{
public:
    struct Light
    {
        float size = 0.0f;
        vect2f position;
        float angle = 0.0f; // degrees
        int total = 0;      // ms
        int remaining = 0;  // ms
        CColour colour;
    };

    // Copies the points; the position is the last one. Fewer than two points
    // give no way to run along: the lights end at once (logged).
    CPathLights(IEntityWorld* world, const std::vector<vect2f>& path);

    // A sprite of the texture manager (an unknown name draws nothing).
    CPathLights* SetSprite(const char* name);
    // Each light takes a random blend of the two.
    CPathLights* SetColours(const CColour& first, const CColour& second);
    // How far from the running head a light may land; 0 puts each on it.
    CPathLights* SetSpread(float spread);
    // An edge pointer ("NoticeAlienAttention") towards the lights, until the
    // first holder arrives.
    void ShowPointer();
    // An entity whose life keeps the lights running; the first one also
    // takes the pointer down, since the attack itself is now in sight.
    void AddHolder(CEntity* holder);
    bool HasHolders() const { return !m_holders.empty(); }
    // No new lights; the entity goes when the last one has faded.
    void Stop() { m_emitting = false; }

    void Update(int dt) override;
    // Drawn whenever a sprite is set, the empty sprite of a missing name too.
    // Killed lights leave their edge pointer to the pane, which lets a
    // pointer go once its entity is no longer found.
    void Draw() override;

    bool IsEmitting() const { return m_emitting; }
    const std::deque<Light>& GetLights() const { return m_lights; }
    // Where the running head is now.
    const vect2f& GetHead() const { return m_head; }

private:
    void StepHead(int dt);
    void EmitLight();

    const CSprite* m_sprite = nullptr;
    CColour m_first;
    CColour m_second;
    std::deque<Light> m_lights;
    float m_spread = 5.0f;
    int m_interval = 16;
    int m_timer = 0;
    bool m_emitting = true;
    std::vector<vect2f> m_path;
    int m_segment = 0;
    float m_fraction = 0.0f;
    std::vector<EHandle<>> m_holders;
    PointerHandle m_pointer;
    vect2f m_head;
    float m_heading = 0.0f; // degrees
};
