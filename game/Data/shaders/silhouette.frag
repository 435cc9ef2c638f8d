#version 120
// The sprite's shape in one flat colour: only the texel's coverage survives.
// Colours are premultiplied, so scaling the whole colour by coverage is right.
uniform sampler2D s_texture;
uniform vec4 u_colour;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = u_colour * texture2D(s_texture, v_texCoord).a;
}
