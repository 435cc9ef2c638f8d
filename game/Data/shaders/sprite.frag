#version 120
// The same result as fixed-function modulation: texel times the current colour.
uniform sampler2D s_texture;
uniform vec4 u_colour;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(s_texture, v_texCoord) * u_colour;
}
