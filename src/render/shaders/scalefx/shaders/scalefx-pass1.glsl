// ScaleFX, pass 1 of 0 to 4: corner strengths. A corner of a pixel is a candidate
// for a cut when the two neighbours beside it are alike and the pixel differs
// from both; the strength says by how much. Each corner also carries whether
// the other region goes on along the row or the column beyond the corner,
// which later tells flat and steep edges from 45-degree ones.
// Per corner (top left, top right, bottom left, bottom right):
// strength (below 1) + 2 * goes on along the row + 4 * goes on along the column.
#version 130

#pragma parameter SFX_CLR "ScaleFX colour threshold" 0.35 0.01 1.0 0.01
#pragma parameter SFX_SAA "ScaleFX leave anti-aliased edges alone" 1.0 0.0 1.0 1.0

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

uniform sampler2D Texture;           // the distances of pass 0
uniform vec2 TextureSize;
uniform sampler2D PassPrev2Texture;  // the pixels pass 0 measured
in vec2 vTexCoord;
out vec4 FragColor;

#ifdef PARAMETER_UNIFORM
uniform float SFX_CLR;
uniform float SFX_SAA;
#else
#define SFX_CLR 0.35
#define SFX_SAA 1.0
#endif

ivec2 cell;

vec4 metricAt(ivec2 offset) {
    return texelFetch(Texture, clamp(cell + offset, ivec2(0), textureSize(Texture, 0) - 1), 0);
}

vec3 pixelAt(ivec2 offset) {
    return texelFetch(PassPrev2Texture, clamp(cell + offset, ivec2(0), textureSize(PassPrev2Texture, 0) - 1), 0).rgb;
}

float dist(vec3 a, vec3 b) {
    float redMean = 0.5 * (a.r + b.r);
    vec3 d = a - b;
    return sqrt((2.0 + redMean) * d.r * d.r + 4.0 * d.g * d.g + (3.0 - redMean) * d.b * d.b) / 3.0;
}

// The pixel's colour lies on the way from one neighbour to the opposite one,
// as on an edge that is anti-aliased already.
bool between(vec3 e, ivec2 side) {
    vec3 a = pixelAt(side);
    vec3 b = pixelAt(-side);
    float across = dist(a, b);
    float ea = dist(e, a);
    float eb = dist(e, b);
    return across >= SFX_CLR && min(ea, eb) > 0.15 * across && ea + eb < 1.1 * across;
}

// The corner towards (sx, sy); all distances come from pass 0 (pixel: its own
// top left, top, top right and right).
float corner(int sx, int sy, vec3 e) {
    ivec2 h = ivec2(sx, 0);
    ivec2 v = ivec2(0, sy);
    vec4 mE = metricAt(ivec2(0));
    float eh = sx < 0 ? metricAt(h).w : mE.w;
    float ev = sy < 0 ? mE.y : metricAt(v).y;
    // Between the two neighbours beside the corner: the lower one of them holds it.
    float hv = sy < 0 ? (sx < 0 ? metricAt(h).z : metricAt(h).x) : (sx < 0 ? metricAt(v).x : metricAt(v).z);
    if (hv >= SFX_CLR || eh < SFX_CLR || ev < SFX_CLR) return 0.0;
    if (SFX_SAA > 0.5 && (between(e, h) || between(e, v))) return 0.0;

    // Beyond the vertical neighbour along its row, beyond the horizontal one along its column.
    float alongRow = dist(e, pixelAt(ivec2(-sx, sy))) >= SFX_CLR ? 1.0 : 0.0;
    float alongColumn = dist(e, pixelAt(ivec2(sx, -sy))) >= SFX_CLR ? 1.0 : 0.0;
    float strength = min(min(eh, ev) - hv, 0.999);
    return strength + 2.0 * alongRow + 4.0 * alongColumn;
}

void main() {
    cell = ivec2(floor(vTexCoord * TextureSize));
    vec3 e = pixelAt(ivec2(0));
    FragColor = vec4(corner(-1, -1, e), corner(1, -1, e), corner(-1, 1, e), corner(1, 1, e));
}

#endif
