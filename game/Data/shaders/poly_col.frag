#version 120
uniform vec4 u_colour;
varying float v_alpha;

void main()
{
    // Premultiplied colour: the fade scales every channel.
    gl_FragColor = u_colour * v_alpha;
}
