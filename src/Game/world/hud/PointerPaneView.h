#pragma once

#include "ui/PointerPaneWorld.h"

#include <functional>

class CEntity;
class CWorldCamera;
class IEntityWorld;
class IHudInput;

// The level as the HUD's pointer pane sees it: entities found by their
// handle keys (a dead or removed entity is gone), the camera's projection,
// the halt of pause or game menu, and a click on a pointer handed to the
// player's input. Owned by the HUD; the world's parts outlive it. Main thread.
class CPointerPaneView : public IPointerPaneWorld
{
public:
    CPointerPaneView(IEntityWorld& world, const CWorldCamera& camera, IHudInput& input,
                     std::function<bool()> halted);

    bool LocateEntity(int key, vect2f& position, float& radius) const override;
    vect2f WorldToScreen(const vect2f& point) const override;
    float WorldToScreenLength(float length) const override;
    bool IsHalted() const override;
    void FocusOn(int key, const vect2f& position) override;

private:
    CEntity* Find(int key) const;

    IEntityWorld& m_world;
    const CWorldCamera& m_camera;
    IHudInput& m_input;
    std::function<bool()> m_halted;
};
