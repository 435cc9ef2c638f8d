#pragma once

#include "world/core/Entity.h"
#include "world/core/PointerHandle.h"

// An invisible stand for an edge pointer: something that is gone (a fallen
// marine) still needs a place for the HUD to point at. It lives exactly as
// long as its pointer notice and keeps the plain entity drawing.
// Main thread.
class CWarningMarker : public CEntity
{
public:
    // kind: the pointer's kind (PointerTypes.h).
    CWarningMarker(IEntityWorld* world, float x, float y, int kind);

    void Update(int dt) override;

    const PointerHandle& GetPointer() const { return m_pointer; }

private:
    PointerHandle m_pointer;
};
