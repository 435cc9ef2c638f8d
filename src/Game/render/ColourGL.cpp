#include "engine/Colour.h"

#include "render/GL.h"

// The colour is an engine value, but setting it as the GL colour is drawing,
// so it lives with the rest of the GL code.
void CColour::ApplyGL() const
{
    glColor4f(r, g, b, a);
}
