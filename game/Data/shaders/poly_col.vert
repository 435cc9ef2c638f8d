#version 120
// Polygon and widget fills: one colour, faded per vertex for soft edges.
uniform mat4 u_mvMatrix;
uniform mat4 u_pMatrix;
attribute vec2 a_position;
attribute float a_alpha;
varying float v_alpha;

void main()
{
    v_alpha = a_alpha;
    gl_Position = u_pMatrix * u_mvMatrix * vec4(a_position, 0.0, 1.0);
}
