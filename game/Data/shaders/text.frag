#version 120
// Glyph textures hold coverage only: it scales the text colour's alpha.
uniform sampler2D s_texture;
uniform vec4 u_colour;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(u_colour.rgb, u_colour.a * texture2D(s_texture, v_texCoord).a);
}
