// xBRZ at any scale, in one pass: for each corner of a pixel the 4x4 block
// around that corner decides whether an edge cuts it (and whether that edge
// dominates); an edge cut is then drawn as a 45-degree, flat or steep line or
// only as a rounded corner, depending on the colours along it, and blended by
// how much of the output pixel lies beyond it.
#version 130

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

const float kLumaWeight = 1.0;
const float kEqualColour = 30.0 / 255.0;
const float kDominantDirection = 3.6;
const float kSteepDirection = 2.2;

const int kNone = 0;
const int kNormal = 1;
const int kDominant = 2;

// The 5x5 neighbourhood of the pixel, row by row.
vec3 rgb[25];

int at(ivec2 mirror, int x, int y) {
    return (y * mirror.y + 2) * 5 + (x * mirror.x + 2);
}

// Distance in YCbCr (BT.601), where the eye is most sensitive to luma.
float dist(int a, int b) {
    vec3 d = rgb[a] - rgb[b];
    float y = dot(d, vec3(0.299, 0.587, 0.114));
    float cb = 0.5 / (1.0 - 0.114) * (d.b - y);
    float cr = 0.5 / (1.0 - 0.299) * (d.r - y);
    return sqrt(kLumaWeight * kLumaWeight * y * y + cb * cb + cr * cr);
}

bool eq(int a, int b) { return dist(a, b) < kEqualColour; }

bool same(int a, int b) { return all(equal(rgb[a], rgb[b])); }

// How the pixel's corner in the mirrored bottom right direction is blended,
// judged on the 4x4 block around that corner:
//   - b c -
//   e f g h      f is the pixel itself
//   i j k l
//   - n o -
int blendType(ivec2 m) {
    int b = at(m, 0, -1), c = at(m, 1, -1);
    int e = at(m, -1, 0), f = at(m, 0, 0), g = at(m, 1, 0), h = at(m, 2, 0);
    int i = at(m, -1, 1), j = at(m, 0, 1), k = at(m, 1, 1), l = at(m, 2, 1);
    int n = at(m, 0, 2), o = at(m, 1, 2);

    // Straight horizontal or vertical edges are no corner.
    if ((same(f, g) && same(j, k)) || (same(f, j) && same(g, k))) return kNone;

    float jg = dist(i, f) + dist(f, c) + dist(n, k) + dist(k, h) + 4.0 * dist(j, g);
    float fk = dist(e, j) + dist(j, o) + dist(b, g) + dist(g, l) + 4.0 * dist(f, k);
    if (jg < fk && !same(f, g) && !same(f, j)) return kDominantDirection * jg < fk ? kDominant : kNormal;
    return kNone;
}

void main() {
    vec2 position = vTexCoord * TextureSize;
    vec2 centre = floor(position) + 0.5;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            rgb[(y + 2) * 5 + x + 2] = texture(Texture, (centre + vec2(x, y)) / TextureSize).rgb;

    // Corners in the order bottom right, bottom left, top right, top left.
    ivec2 mirrors[4] = ivec2[4](ivec2(1, 1), ivec2(-1, 1), ivec2(1, -1), ivec2(-1, -1));
    int blend[4];
    for (int q = 0; q < 4; ++q) blend[q] = blendType(mirrors[q]);

    float footprint = max(InputSize.x / OutputSize.x, InputSize.y / OutputSize.y);
    vec2 fromCentre = position - centre;
    vec3 colour = rgb[12];
    for (int q = 0; q < 4; ++q) {
        if (blend[q] == kNone) continue;
        ivec2 m = mirrors[q];
        int b = at(m, 0, -1), c = at(m, 1, -1);
        int d = at(m, -1, 0), e = at(m, 0, 0), f = at(m, 1, 0);
        int g = at(m, -1, 1), h = at(m, 0, 1), i = at(m, 1, 1);
        // The corners that share a side with this one: above it and left of it.
        int above = q ^ 2;
        int left = q ^ 1;

        bool line = blend[q] == kDominant;
        if (!line) {
            // A second blend next to this one means a lone pixel or a thin
            // feature (eyes, dots): only the corner is rounded then.
            line = !(blend[above] != kNone && !eq(e, g)) && !(blend[left] != kNone && !eq(e, c))
                // no full line for the inside of an L either
                && !(!eq(e, i) && eq(g, h) && eq(h, i) && eq(i, f) && eq(f, c));
        }

        vec3 neighbour = dist(e, f) <= dist(e, h) ? rgb[f] : rgb[h];
        vec2 p = fromCentre * vec2(m);
        float beyond;
        if (line) {
            float fg = dist(f, g);
            float hc = dist(h, c);
            bool shallow = kSteepDirection * fg <= hc && !eq(e, g) && !eq(d, g);
            bool steep = kSteepDirection * hc <= fg && !eq(e, c) && !eq(b, c);
            beyond = (p.x + p.y - 0.5) * 0.70710678;
            if (shallow) beyond = max(beyond, (p.x + 2.0 * p.y - 0.5) * 0.4472136);
            if (steep) beyond = max(beyond, (2.0 * p.x + p.y - 0.5) * 0.4472136);
        } else {
            // A rounded corner: the line is moved towards the corner.
            beyond = (p.x + p.y - 0.7) * 0.70710678;
        }
        colour = mix(colour, neighbour, clamp(beyond / footprint + 0.5, 0.0, 1.0));
    }
    FragColor = vec4(colour, 1.0);
}

#endif
