#version 120
// Decal layers: one buffer of coloured, textured quads in world units.
uniform mat4 u_mvMatrix;
uniform mat4 u_pMatrix;
attribute vec2 a_position;
attribute vec4 a_colour;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
varying vec4 v_colour;

void main()
{
    v_texCoord = a_texCoord;
    v_colour = a_colour;
    gl_Position = u_pMatrix * u_mvMatrix * vec4(a_position, 0.0, 1.0);
}
