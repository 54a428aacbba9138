// CRT simulation of a curved tube: the picture is laid on a sphere seen from
// a distance (optionally tilted), with rounded corners; every output pixel is
// lit by the two nearest scanlines, whose beams widen as they brighten, in
// the tube's gamma; a dot mask alternates magenta and green pixels. An
// interlaced picture (400 lines or more, when asked for) shows its two fields
// in turn.
#version 130

#pragma parameter CRTgamma "Geom target gamma" 2.4 0.1 5.0 0.1
#pragma parameter monitorgamma "Geom monitor gamma" 2.2 0.1 5.0 0.1
#pragma parameter d "Geom viewing distance" 1.5 0.1 3.0 0.1
#pragma parameter CURVATURE "Geom curvature on" 1.0 0.0 1.0 1.0
#pragma parameter R "Geom curvature radius" 2.0 0.1 10.0 0.1
#pragma parameter cornersize "Geom corner size" 0.03 0.001 1.0 0.005
#pragma parameter cornersmooth "Geom corner sharpness" 1000.0 80.0 2000.0 100.0
#pragma parameter x_tilt "Geom horizontal tilt" 0.0 -0.5 0.5 0.05
#pragma parameter y_tilt "Geom vertical tilt" 0.0 -0.5 0.5 0.05
#pragma parameter overscan_x "Geom horizontal overscan %" 100.0 -125.0 125.0 1.0
#pragma parameter overscan_y "Geom vertical overscan %" 100.0 -125.0 125.0 1.0
#pragma parameter DOTMASK "Geom dot mask strength" 0.3 0.0 1.0 0.05
#pragma parameter SHARPER "Geom sharpness" 1.0 1.0 3.0 1.0
#pragma parameter scanline_weight "Geom scanline width" 0.3 0.1 0.5 0.05
#pragma parameter lum "Geom luminance" 0.0 0.0 1.0 0.01
#pragma parameter interlace_detect "Geom interlacing" 0.0 0.0 1.0 1.0
#pragma parameter SATURATION "Geom saturation" 1.0 0.0 2.0 0.05
#pragma parameter invert_aspect "Geom upright tube" 0.0 0.0 1.0 1.0

#if defined(VERTEX)

uniform mat4 MVPMatrix;
in vec4 VertexCoord;
in vec4 TexCoord;
out vec2 vTexCoord;

void main() {
    gl_Position = MVPMatrix * VertexCoord;
    vTexCoord = TexCoord.xy;
}

#elif defined(FRAGMENT)

uniform sampler2D Texture;
uniform vec2 TextureSize;
uniform vec2 InputSize;
uniform vec2 OutputSize;
uniform int FrameCount;
in vec2 vTexCoord;
out vec4 FragColor;

#ifdef PARAMETER_UNIFORM
uniform float CRTgamma;
uniform float monitorgamma;
uniform float d;
uniform float CURVATURE;
uniform float R;
uniform float cornersize;
uniform float cornersmooth;
uniform float x_tilt;
uniform float y_tilt;
uniform float overscan_x;
uniform float overscan_y;
uniform float DOTMASK;
uniform float SHARPER;
uniform float scanline_weight;
uniform float lum;
uniform float interlace_detect;
uniform float SATURATION;
uniform float invert_aspect;
#else
#define CRTgamma 2.4
#define monitorgamma 2.2
#define d 1.5
#define CURVATURE 1.0
#define R 2.0
#define cornersize 0.03
#define cornersmooth 1000.0
#define x_tilt 0.0
#define y_tilt 0.0
#define overscan_x 100.0
#define overscan_y 100.0
#define DOTMASK 0.3
#define SHARPER 1.0
#define scanline_weight 0.3
#define lum 0.0
#define interlace_detect 0.0
#define SATURATION 1.0
#define invert_aspect 0.0
#endif

const float kPi = 3.14159265;

// The screen's half extent with the width 1: 4:3, or 3:4 for an upright tube.
vec2 halfExtent() {
    vec2 a = vec2(1.0, InputSize.y / InputSize.x);
    return 0.5 * (invert_aspect > 0.5 ? a.yx : a);
}

mat3 tilt() {
    vec2 s = sin(vec2(x_tilt, y_tilt));
    vec2 c = cos(vec2(x_tilt, y_tilt));
    mat3 aroundY = mat3(c.x, 0.0, -s.x, 0.0, 1.0, 0.0, s.x, 0.0, c.x);
    mat3 aroundX = mat3(1.0, 0.0, 0.0, 0.0, c.y, s.y, 0.0, -s.y, c.y);
    return aroundX * aroundY;
}

// Where the ray from the eye through the flat point q (same units as
// halfExtent) meets the sphere, as arc lengths from the sphere's front point.
// The eye is d in front of that point, the sphere's centre R behind it.
vec2 onSphere(vec2 q, mat3 turn) {
    vec3 eye = vec3(0.0, 0.0, -d);
    vec3 ray = normalize(vec3(q, d));
    vec3 centre = vec3(0.0, 0.0, R);
    // Tilting the tube is turning the sphere about its centre: the eye and the
    // ray turn the other way instead.
    vec3 o = transpose(turn) * (eye - centre);
    vec3 r = transpose(turn) * ray;
    float b = dot(o, r);
    float disc = max(b * b - (dot(o, o) - R * R), 0.0);
    vec3 hit = o + r * (-b - sqrt(disc));
    // Angles from the front point (0, 0, -R) around the centre.
    return R * vec2(atan(hit.x, -hit.z), atan(hit.y, -hit.z));
}

// Source position (0..1) for the output position (0..1), or outside 0..1
// where the tube shows no picture.
vec2 sourcePosition(vec2 uv) {
    vec2 extent = halfExtent();
    vec2 q = (uv - 0.5) * 2.0 * extent;
    vec2 source = q;
    if (CURVATURE > 0.5) {
        mat3 turn = tilt();
        // Scaled so that the middle of each edge of the output shows the edge of the picture.
        vec2 edge = vec2(onSphere(vec2(extent.x, 0.0), mat3(1.0)).x, onSphere(vec2(0.0, extent.y), mat3(1.0)).y);
        source = onSphere(q, turn) * extent / edge;
    }
    source /= vec2(overscan_x, overscan_y) / 100.0;
    return source / (2.0 * extent) + 0.5;
}

// The tube's rounded corners: 1 inside, falling to 0 over the edge.
float cornerFade(vec2 source) {
    vec2 extent = halfExtent();
    vec2 p = abs(source - 0.5) * 2.0 * extent;
    vec2 q = max(p - (extent - cornersize), 0.0);
    float outside = length(q) - cornersize;
    return clamp(0.5 - outside * cornersmooth, 0.0, 1.0);
}

vec3 linearAt(vec2 pixel) {
    vec3 c = texture(Texture, (pixel + 0.5) / TextureSize).rgb;
    return pow(c, vec3(CRTgamma));
}

// One scanline at the horizontal position x (in pixels): a 4-tap Lanczos
// filter along the line, narrowed by SHARPER.
vec3 lineAt(float x, float line) {
    float base = floor(x - 0.5);
    float f = x - 0.5 - base;
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int i = -1; i <= 2; ++i) {
        float t = (float(i) - f) * SHARPER;
        float w = abs(t) < 1e-4 ? 1.0 : (abs(t) >= 2.0 ? 0.0 : 2.0 * sin(kPi * t) * sin(kPi * t * 0.5) / (kPi * kPi * t * t));
        sum += linearAt(vec2(base + float(i), line)) * w;
        total += w;
    }
    return max(sum / total, 0.0);
}

// A beam's light at this distance from its centre (in lines); a bright beam
// is wider, so bright lines merge and dark ones show gaps. The peak is above
// 1 so that the gaps do not darken the picture as a whole.
vec3 beam(float away, vec3 colour) {
    vec3 width = scanline_weight * (1.0 + 0.6 * colour);
    return (1.4 + lum) * exp(-(away / width) * (away / width));
}

void main() {
    vec2 source = sourcePosition(vTexCoord);

    // Interlaced pictures are two fields of every other line, shown in turn.
    bool interlaced = interlace_detect > 0.5 && InputSize.y >= 400.0;
    float pitch = interlaced ? 2.0 : 1.0;
    float field = interlaced ? float(FrameCount % 2) : 0.0;
    float rowsPerLine = OutputSize.y / (InputSize.y / pitch);
    // Beams are put where output rows fall on their centres; otherwise 480
    // lines at twice their height would light every output row alike.
    float phase = 0.5 - 0.5 / max(rowsPerLine, 1.0);

    // Position in lines, line k centred on k + 0.5.
    float t = (source.y * InputSize.y - field - 0.5) / pitch + 0.5 + phase;
    float first = floor(t - 0.5);
    float below = t - 0.5 - first;
    float x = source.x * InputSize.x;
    vec3 upper = lineAt(x, first * pitch + field);
    vec3 lower = lineAt(x, (first + 1.0) * pitch + field);

    vec3 colour;
    if (rowsPerLine >= 3.0) {
        colour = upper * beam(below, upper) + lower * beam(1.0 - below, lower);
    } else {
        // With fewer than three output rows per line, curved beams would beat
        // against the rows in broad bands: the lines stay straight along the
        // output rows then, over the curved picture.
        float straight = (vTexCoord.y * InputSize.y - field - 0.5) / pitch + 0.5 + phase;
        float gap = fract(straight - 0.5);
        vec3 content = mix(upper, lower, below);
        colour = content * (beam(gap, content) + beam(1.0 - gap, content));
    }

    float grey = dot(colour, vec3(0.299, 0.587, 0.114));
    colour = max(mix(vec3(grey), colour, SATURATION), 0.0);

    // Magenta and green output pixels in turn, as the phosphor dots.
    float odd = mod(floor(gl_FragCoord.x), 2.0);
    colour *= mix(vec3(1.0, 1.0 - DOTMASK, 1.0), vec3(1.0 - DOTMASK, 1.0, 1.0 - DOTMASK), odd);

    vec2 inside = step(vec2(0.0), source) * step(source, vec2(1.0));
    colour *= cornerFade(source) * inside.x * inside.y;
    FragColor = vec4(pow(colour, vec3(1.0 / monitorgamma)), 1.0);
}

#endif
