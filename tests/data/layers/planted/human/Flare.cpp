/*
 * Opens and closes one GL batch without vertices; needs a current context.
 */
#include "render/GL.h"
#include <GL/glu.h>
void DrawFlare() { glBegin(0); glEnd(); }
