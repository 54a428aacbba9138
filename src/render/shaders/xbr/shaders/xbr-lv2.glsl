// xBR level 2, at whatever size the output has: at each corner of a pixel the
// colour differences on both sides of the two diagonals decide whether an edge
// runs across that corner; if so the corner is painted with the neighbour's
// colour beyond a 45-degree line, or beyond a flatter or steeper line when the
// edge goes on over two pixels (level 2), anti-aliased over one output pixel.
#version 130

#pragma parameter XBR_Y_WEIGHT "xBR luma weight" 48.0 0.0 100.0 1.0
#pragma parameter XBR_EQ_THRESHOLD "xBR equal-colour threshold" 15.0 0.0 50.0 1.0
#pragma parameter XBR_CORNER_WEIGHT "xBR weight of the crossing diagonal" 4.0 1.0 8.0 0.5
#pragma parameter XBR_LV2_COEFFICIENT "xBR level-2 slope factor" 2.0 1.0 3.0 0.1
#pragma parameter XBR_SMOOTH_CORNERS "xBR round L-shaped corners" 0.0 0.0 1.0 1.0
#pragma parameter XBR_EDGE_SHARPNESS "xBR edge sharpness" 1.0 0.5 4.0 0.1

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
uniform float XBR_Y_WEIGHT;
uniform float XBR_EQ_THRESHOLD;
uniform float XBR_CORNER_WEIGHT;
uniform float XBR_LV2_COEFFICIENT;
uniform float XBR_SMOOTH_CORNERS;
uniform float XBR_EDGE_SHARPNESS;
#else
#define XBR_Y_WEIGHT 48.0
#define XBR_EQ_THRESHOLD 15.0
#define XBR_CORNER_WEIGHT 4.0
#define XBR_LV2_COEFFICIENT 2.0
#define XBR_SMOOTH_CORNERS 0.0
#define XBR_EDGE_SHARPNESS 1.0
#endif

const mat3 kToYuv = mat3(0.299, -0.169, 0.500,
                         0.587, -0.331, -0.419,
                         0.114, 0.500, -0.081);

// The 5x5 neighbourhood of the pixel (corners unused), row by row.
vec3 rgb[25];
vec3 yuv[25];

// Offsets are mirrored so that every corner is worked on as the bottom right one.
ivec2 mirror;

int at(int x, int y) {
    return (y * mirror.y + 2) * 5 + (x * mirror.x + 2);
}

// In levels: black against white is 255 at the default luma weight.
float dist(int a, int b) {
    vec3 d = abs(yuv[a] - yuv[b]);
    return (255.0 / 48.0) * (XBR_Y_WEIGHT * d.x + 7.0 * d.y + 6.0 * d.z);
}

bool eq(int a, int b) { return dist(a, b) < XBR_EQ_THRESHOLD; }

// Returns how much of the output pixel at p (from the pixel centre, mirrored)
// the bottom right corner's neighbour covers, and that neighbour's colour.
float corner(vec2 p, float footprint, out vec3 colour) {
    int A = at(-1, -1), B = at(0, -1), C = at(1, -1);
    int D = at(-1, 0), E = at(0, 0), F = at(1, 0);
    int G = at(-1, 1), H = at(0, 1), I = at(1, 1);
    int C4 = at(2, -1), F4 = at(2, 0), I4 = at(2, 1);
    int G5 = at(-1, 2), H5 = at(0, 2), I5 = at(1, 2);

    colour = dist(E, F) <= dist(E, H) ? rgb[F] : rgb[H];
    if (eq(E, F) || eq(E, H)) return 0.0;

    // Differences along the edge F-H against those along the diagonal E-I.
    float alongFH = dist(E, C) + dist(E, G) + dist(I, F4) + dist(I, H5) + XBR_CORNER_WEIGHT * dist(H, F);
    float alongEI = dist(H, D) + dist(H, I5) + dist(F, I4) + dist(F, B) + XBR_CORNER_WEIGHT * dist(E, I);
    if (alongFH >= alongEI) return 0.0;

    // E in the inner corner of an L (F goes on up, H goes on left) keeps its
    // corner unless the lines around it are broken.
    bool keepsShape = (!eq(F, B) && !eq(H, D)) || (eq(E, I) && !eq(F, I4) && !eq(H, I5)) || eq(E, G) || eq(E, C);
    if (!keepsShape && XBR_SMOOTH_CORNERS < 0.5) return 0.0;

    bool shallow = XBR_LV2_COEFFICIENT * dist(F, G) <= dist(H, C) && !eq(E, G) && !eq(D, G);
    bool steep = dist(F, G) >= XBR_LV2_COEFFICIENT * dist(H, C) && !eq(E, C) && !eq(B, C);
    float beyond = (p.x + p.y - 0.5) * 0.70710678;
    if (shallow) beyond = max(beyond, (p.x + 2.0 * p.y - 0.5) * 0.4472136);
    if (steep) beyond = max(beyond, (2.0 * p.x + p.y - 0.5) * 0.4472136);
    return clamp(beyond / footprint + 0.5, 0.0, 1.0);
}

void main() {
    vec2 position = vTexCoord * TextureSize;
    vec2 centre = floor(position) + 0.5;
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            vec3 c = texture(Texture, (centre + vec2(x, y)) / TextureSize).rgb;
            rgb[(y + 2) * 5 + x + 2] = c;
            yuv[(y + 2) * 5 + x + 2] = kToYuv * c;
        }
    }

    // One output pixel, measured in source pixels: the width of the anti-aliasing.
    float footprint = max(InputSize.x / OutputSize.x, InputSize.y / OutputSize.y) / XBR_EDGE_SHARPNESS;
    vec2 fromCentre = position - centre;
    vec3 colour = rgb[12];
    for (int i = 0; i < 4; ++i) {
        mirror = ivec2(i == 1 || i == 3 ? -1 : 1, i >= 2 ? -1 : 1);
        vec3 neighbour;
        float cover = corner(fromCentre * vec2(mirror), footprint, neighbour);
        colour = mix(colour, neighbour, cover);
    }
    FragColor = vec4(colour, 1.0);
}

#endif
