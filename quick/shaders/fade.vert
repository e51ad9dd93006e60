#version 440
// The button's rectangle; `pixel` carries device pixel coordinates within it to the fragments.
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 devicePixel;
layout(location = 0) out vec2 pixel;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float firstTick;
    float ticks;
    float unused;
    vec4 sizes;
    vec4 corners;
    vec4 rects[18];
    vec4 factors[18];
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    pixel = devicePixel;
    gl_Position = qt_Matrix * position;
}
