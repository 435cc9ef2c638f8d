#version 120
// Sprites, silhouettes and text: a textured quad under the caller's matrices.
uniform mat4 u_mvMatrix;
uniform mat4 u_pMatrix;
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;

void main()
{
    v_texCoord = a_texCoord;
    gl_Position = u_pMatrix * u_mvMatrix * vec4(a_position, 0.0, 1.0);
}
