#version 440
// One frame of the hover fade as the core blends it on the CPU: from the look it fades from, each tick since
// `firstTick` draws the whole hover look, nearest-sampled into that tick's rectangle, with the core's rounded
// constant-alpha "over" of 8-bit channels. Every value is a small integer held exactly in a float, so the
// result is the CPU's to the bit.
layout(location = 0) in vec2 pixel;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float firstTick;  // the tick whose result `base` shows
    float ticks;      // ticks blended so far
    float unused;
    vec4 sizes;       // device sizes: base (xy), hover (zw)
    vec4 corners;     // the device columns and rows inside the rounded corners: left, right, top, bottom
    vec4 rects[18];   // each tick's device rectangle: left, top, width, height
    vec4 factors[18]; // each tick's blend factor (x), the opacity as a fraction of 256
};

layout(binding = 1) uniform sampler2D base;
layout(binding = 2) uniform sampler2D hover;

// floor(q / d) for integers q >= 0, d > 0, whatever the division's last bit.
float quotient(float q, float d)
{
    float k = floor(q / d);
    if ((k + 1.0) * d <= q) k += 1.0;
    else if (k * d > q) k -= 1.0;
    return k;
}

vec3 texel(sampler2D image, vec2 at, vec2 size)
{
    return floor(texture(image, (at + 0.5) / size).rgb * 255.0 + 0.5);
}

void main()
{
    vec2 p = floor(pixel);
    bool cornerColumn = p.x < corners.x || p.x >= corners.y;
    bool cornerRow = p.y < corners.z || p.y >= corners.w;
    if (cornerColumn && cornerRow) {
        fragColor = vec4(0.0);
        return;
    }
    vec3 d = texel(base, p, sizes.xy);
    for (int i = 0; i < 18; ++i) {
        float tick = float(i);
        if (tick >= ticks) break;
        vec4 r = rects[i];
        if (tick < firstTick || p.x < r.x || p.y < r.y || p.x >= r.x + r.z || p.y >= r.y + r.w) continue;
        vec2 from = vec2(quotient((2.0 * (p.x - r.x) + 1.0) * sizes.z, 2.0 * r.z),
                         quotient((2.0 * (p.y - r.y) + 1.0) * sizes.w, 2.0 * r.w));
        vec3 s = texel(hover, from, sizes.zw);
        d += floor(((s - d) * 128.0 * factors[i].x + 16384.0) / 32768.0);
    }
    fragColor = vec4(d / 255.0, 1.0) * qt_Opacity;
}
