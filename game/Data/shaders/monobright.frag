#version 120
// Marine variants: the art turned to a lifted grey scale and tinted, so a hero
// or an infested marine reads apart from the squad at a glance.
uniform sampler2D s_texture;
uniform vec4 u_colour;
varying vec2 v_texCoord;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);
const float kLift = 1.35;

void main()
{
    vec4 texel = texture2D(s_texture, v_texCoord);
    // Texels are premultiplied: brightness may not exceed coverage.
    float grey = min(dot(texel.rgb, kLuma) * kLift, texel.a);
    gl_FragColor = vec4(vec3(grey) * u_colour.rgb, texel.a) * u_colour.a;
}
