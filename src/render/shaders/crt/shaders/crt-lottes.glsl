// CRT simulation after Timothy Lottes: each output pixel is lit by the three
// nearest scanlines, each a Gaussian beam across and a Gaussian blur along the
// line, in linear light; a wide, soft copy of the same adds bloom, the screen
// bulges slightly (warp) and a shadow mask tints the output pixels.
#version 130

#pragma parameter hardScan "Lottes scanline hardness" -8.0 -20.0 0.0 1.0
#pragma parameter hardPix "Lottes pixel hardness" -3.0 -20.0 0.0 1.0
#pragma parameter warpX "Lottes horizontal warp" 0.031 0.0 0.125 0.01
#pragma parameter warpY "Lottes vertical warp" 0.041 0.0 0.125 0.01
#pragma parameter maskDark "Lottes dark mask colour" 0.5 0.0 2.0 0.1
#pragma parameter maskLight "Lottes light mask colour" 1.5 0.0 2.0 0.1
#pragma parameter scaleInLinearGamma "Lottes filter in linear light" 1.0 0.0 1.0 1.0
#pragma parameter shadowMask "Lottes mask: 0 none, 1 TV, 2 grille, 3 stretched VGA, 4 VGA" 3.0 0.0 4.0 1.0
#pragma parameter brightBoost "Lottes brightness" 1.0 0.0 2.0 0.05
#pragma parameter hardBloomPix "Lottes bloom hardness along lines" -1.5 -2.0 -0.5 0.1
#pragma parameter hardBloomScan "Lottes bloom hardness across lines" -2.0 -4.0 -1.0 0.1
#pragma parameter bloomAmount "Lottes bloom amount" 0.15 0.0 1.0 0.05
#pragma parameter shape "Lottes beam shape (2 = Gaussian)" 2.0 0.0 10.0 0.05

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
in vec2 vTexCoord;
out vec4 FragColor;

#ifdef PARAMETER_UNIFORM
uniform float hardScan;
uniform float hardPix;
uniform float warpX;
uniform float warpY;
uniform float maskDark;
uniform float maskLight;
uniform float scaleInLinearGamma;
uniform float shadowMask;
uniform float brightBoost;
uniform float hardBloomPix;
uniform float hardBloomScan;
uniform float bloomAmount;
uniform float shape;
#else
#define hardScan -8.0
#define hardPix -3.0
#define warpX 0.031
#define warpY 0.041
#define maskDark 0.5
#define maskLight 1.5
#define scaleInLinearGamma 1.0
#define shadowMask 3.0
#define brightBoost 1.0
#define hardBloomPix -1.5
#define hardBloomScan -2.0
#define bloomAmount 0.15
#define shape 2.0
#endif

float toLinear1(float c) {
    if (scaleInLinearGamma < 0.5) return c;
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

vec3 toLinear(vec3 c) { return vec3(toLinear1(c.r), toLinear1(c.g), toLinear1(c.b)); }

float toSrgb1(float c) {
    if (scaleInLinearGamma < 0.5) return c;
    return c < 0.0031308 ? c * 12.92 : 1.055 * pow(c, 0.41666) - 0.055;
}

vec3 toSrgb(vec3 c) { return vec3(toSrgb1(c.r), toSrgb1(c.g), toSrgb1(c.b)); }

// The source pixel at a whole-pixel offset from the one that holds pos (in pixels).
vec3 fetch(vec2 pos, vec2 offset) {
    vec2 p = floor(pos + offset) + 0.5;
    return toLinear(brightBoost * texture(Texture, p / TextureSize).rgb);
}

// How far pos is from the centre of the pixel that holds it.
vec2 fromCentre(vec2 pos) { return fract(pos) - 0.5; }

float gauss(float x, float hardness) { return exp2(hardness * pow(abs(x), shape)); }

// One scanline, `line` lines from the one that holds pos, blurred along
// itself over 3 pixels (the picture) or 5 and 7 (the bloom).
vec3 horizontal3(vec2 pos, float line) {
    vec3 b = fetch(pos, vec2(-1.0, line)), c = fetch(pos, vec2(0.0, line)), d = fetch(pos, vec2(1.0, line));
    float dst = fromCentre(pos).x;
    float wb = gauss(dst + 1.0, hardPix), wc = gauss(dst, hardPix), wd = gauss(dst - 1.0, hardPix);
    return (b * wb + c * wc + d * wd) / (wb + wc + wd);
}

vec3 horizontalWide(vec2 pos, float line, int reach) {
    float dst = fromCentre(pos).x;
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int i = -reach; i <= reach; ++i) {
        float w = gauss(dst - float(i), hardBloomPix);
        sum += fetch(pos, vec2(float(i), line)) * w;
        total += w;
    }
    return sum / total;
}

// The beam of the scanline `line` lines away, at this distance. Not
// normalised: between two lines the light really is weaker.
float scan(vec2 pos, float line, float hardness) { return gauss(fromCentre(pos).y - line, hardness); }

vec3 scanlines(vec2 pos) {
    return horizontal3(pos, -1.0) * scan(pos, -1.0, hardScan) + horizontal3(pos, 0.0) * scan(pos, 0.0, hardScan) +
           horizontal3(pos, 1.0) * scan(pos, 1.0, hardScan);
}

vec3 bloom(vec2 pos) {
    return horizontalWide(pos, -2.0, 2) * scan(pos, -2.0, hardBloomScan) +
           horizontalWide(pos, -1.0, 3) * scan(pos, -1.0, hardBloomScan) +
           horizontalWide(pos, 0.0, 3) * scan(pos, 0.0, hardBloomScan) +
           horizontalWide(pos, 1.0, 3) * scan(pos, 1.0, hardBloomScan) +
           horizontalWide(pos, 2.0, 2) * scan(pos, 2.0, hardBloomScan);
}

// The bulge of the tube: coordinates move outwards the more the farther
// they are from the centre along the other axis.
vec2 warp(vec2 uv) {
    vec2 c = uv * 2.0 - 1.0;
    c *= vec2(1.0 + c.y * c.y * warpX, 1.0 + c.x * c.x * warpY);
    return c * 0.5 + 0.5;
}

// Red, green or blue lit in turn along x.
vec3 triad(float x) {
    vec3 m = vec3(maskDark);
    if (x < 0.333) m.r = maskLight;
    else if (x < 0.666) m.g = maskLight;
    else m.b = maskLight;
    return m;
}

vec3 mask(vec2 pixel) {
    if (shadowMask > 0.5 && shadowMask < 1.5) {
        // TV: triads, every other row dark, moved by half a triad in turn.
        float odd = fract(pixel.x / 6.0) < 0.5 ? 1.0 : 0.0;
        float line = fract((pixel.y + odd) / 2.0) < 0.5 ? maskDark : maskLight;
        return triad(fract(pixel.x / 3.0)) * line;
    }
    if (shadowMask > 1.5 && shadowMask < 2.5) return triad(fract(pixel.x / 3.0));  // aperture grille
    if (shadowMask > 2.5 && shadowMask < 3.5) return triad(fract((pixel.x + pixel.y * 3.0) / 6.0));  // stretched VGA
    if (shadowMask > 3.5) {
        // VGA: triads on a grid of pixel pairs.
        vec2 p = floor(pixel * vec2(1.0, 0.5));
        return triad(fract((p.x + p.y * 3.0) / 6.0));
    }
    return vec3(1.0);
}

void main() {
    vec2 uv = warp(vTexCoord);
    float rowsPerLine = OutputSize.y / InputSize.y;
    // Beams are put where output rows fall on their centres; otherwise 480
    // lines at twice their height would light every output row alike.
    vec2 phase = vec2(0.0, 0.5 - 0.5 / max(rowsPerLine, 1.0));
    vec2 pos = uv * InputSize + phase;

    vec3 colour;
    if (rowsPerLine >= 3.0) {
        colour = scanlines(pos);
    } else {
        // With fewer than three output rows per line, warped beams would beat
        // against the rows in broad bands: the lines stay straight along the
        // output rows then, over the warped picture.
        float above = floor(pos.y - 0.5) - floor(pos.y);
        float below = fract(pos.y - 0.5);
        vec3 content = mix(horizontal3(pos, above), horizontal3(pos, above + 1.0), below);
        vec2 rows = vTexCoord * InputSize + phase;
        colour = content * (scan(rows, -1.0, hardScan) + scan(rows, 0.0, hardScan) + scan(rows, 1.0, hardScan));
    }
    colour += bloomAmount * bloom(pos);
    colour *= mask(floor(gl_FragCoord.xy));
    // Outside the bulged picture the tube is black.
    vec2 inside = step(vec2(0.0), uv) * step(uv, vec2(1.0));
    FragColor = vec4(toSrgb(colour) * inside.x * inside.y, 1.0);
}

#endif
