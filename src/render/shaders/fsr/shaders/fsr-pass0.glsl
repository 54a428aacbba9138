// FidelityFX Super Resolution 1, first pass: EASU, edge-adaptive spatial
// upsampling. From the 12 source pixels around the output position it finds
// the local edge direction and how sharp the edge is, then filters with a
// Lanczos-like kernel that is stretched along the edge and narrowed across it,
// and clamps the result to the four nearest pixels so that no halo rings.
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
in vec2 vTexCoord;
out vec4 FragColor;

// Taps by name, around the 2x2 pixels f g / j k nearest to the position:
//     b c
//   e f g h
//   i j k l
//     n o
vec3 tapAt(vec2 base, vec2 offset) {
    return texture(Texture, (base + offset + 0.5) / TextureSize).rgb;
}

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Direction and edge sharpness from the cross around one of f, g, j, k,
// weighted by how close the position is to it.
void analyse(inout vec2 dir, inout float len, inout float steepness, float w, float left, float centre, float right,
             float up, float down) {
    float dx = right - left;
    float sx = abs(dx) / max(max(abs(centre - left), abs(right - centre)), 1.0 / 65536.0);
    float dy = down - up;
    float sy = abs(dy) / max(max(abs(centre - up), abs(down - centre)), 1.0 / 65536.0);
    dir += vec2(dx, dy) * w;
    steepness += length(vec2(dx, dy)) * w;
    sx = clamp(sx, 0.0, 1.0);
    sy = clamp(sy, 0.0, 1.0);
    len += (sx * sx + sy * sy) * w;
}

void accumulate(inout vec3 colour, inout float total, vec2 offset, vec2 dir, vec2 stretch, float lobe, float clip, vec3 c) {
    // Into the edge's frame: x along the gradient (across the edge), y along the edge.
    vec2 v = vec2(offset.x * dir.x + offset.y * dir.y, -offset.x * dir.y + offset.y * dir.x) * stretch;
    float d2 = min(dot(v, v), clip);
    // Lanczos 2 approximated by polynomials: window (25/16 (2/5 x^2 - 1)^2 - 9/16)
    // times the base (lobe x^2 - 1)^2, whose lobe sets how strongly it rings.
    float window = 0.4 * d2 - 1.0;
    float base = lobe * d2 - 1.0;
    float w = (1.5625 * window * window - 0.5625) * (base * base);
    colour += c * w;
    total += w;
}

void main() {
    vec2 position = vTexCoord * TextureSize - 0.5;
    vec2 base = floor(position);
    vec2 fr = position - base;

    vec3 b = tapAt(base, vec2(0.0, -1.0)), c = tapAt(base, vec2(1.0, -1.0));
    vec3 e = tapAt(base, vec2(-1.0, 0.0)), f = tapAt(base, vec2(0.0, 0.0));
    vec3 g = tapAt(base, vec2(1.0, 0.0)), h = tapAt(base, vec2(2.0, 0.0));
    vec3 i = tapAt(base, vec2(-1.0, 1.0)), j = tapAt(base, vec2(0.0, 1.0));
    vec3 k = tapAt(base, vec2(1.0, 1.0)), l = tapAt(base, vec2(2.0, 1.0));
    vec3 n = tapAt(base, vec2(0.0, 2.0)), o = tapAt(base, vec2(1.0, 2.0));

    float lb = luma(b), lc = luma(c), le = luma(e), lf = luma(f), lg = luma(g), lh = luma(h);
    float li = luma(i), lj = luma(j), lk = luma(k), ll = luma(l), ln = luma(n), lo = luma(o);

    vec2 dir = vec2(0.0);
    float len = 0.0;
    float steepness = 0.0;
    analyse(dir, len, steepness, (1.0 - fr.x) * (1.0 - fr.y), le, lf, lg, lb, lj);
    analyse(dir, len, steepness, fr.x * (1.0 - fr.y), lf, lg, lh, lc, lk);
    analyse(dir, len, steepness, (1.0 - fr.x) * fr.y, li, lj, lk, lf, ln);
    analyse(dir, len, steepness, fr.x * fr.y, lj, lk, ll, lg, lo);

    float dir2 = dot(dir, dir);
    // Where the four gradients disagree (a corner where four areas meet) no
    // direction holds: the kernel stays round there instead of flipping
    // between directions from one output pixel to the next.
    float agreement = sqrt(dir2) / max(steepness, 1.0 / 65536.0);
    dir = dir2 < 1.0 / 32768.0 ? vec2(1.0, 0.0) : dir * inversesqrt(dir2);
    // len is 0 on flat ground and near 1 on a clean edge; shaped to favour edges.
    len = len * 0.5 * agreement;
    len *= len;
    // Diagonal directions reach farther in the square tap grid.
    float diagonal = dot(dir, dir) / max(abs(dir.x), abs(dir.y));
    vec2 stretch = vec2(1.0 + (diagonal - 1.0) * len, 1.0 - 0.5 * len);
    float lobe = 0.5 - 0.29 * len;
    float clip = 1.0 / lobe;

    vec3 colour = vec3(0.0);
    float total = 0.0;
    accumulate(colour, total, vec2(0.0, -1.0) - fr, dir, stretch, lobe, clip, b);
    accumulate(colour, total, vec2(1.0, -1.0) - fr, dir, stretch, lobe, clip, c);
    accumulate(colour, total, vec2(-1.0, 0.0) - fr, dir, stretch, lobe, clip, e);
    accumulate(colour, total, vec2(0.0, 0.0) - fr, dir, stretch, lobe, clip, f);
    accumulate(colour, total, vec2(1.0, 0.0) - fr, dir, stretch, lobe, clip, g);
    accumulate(colour, total, vec2(2.0, 0.0) - fr, dir, stretch, lobe, clip, h);
    accumulate(colour, total, vec2(-1.0, 1.0) - fr, dir, stretch, lobe, clip, i);
    accumulate(colour, total, vec2(0.0, 1.0) - fr, dir, stretch, lobe, clip, j);
    accumulate(colour, total, vec2(1.0, 1.0) - fr, dir, stretch, lobe, clip, k);
    accumulate(colour, total, vec2(2.0, 1.0) - fr, dir, stretch, lobe, clip, l);
    accumulate(colour, total, vec2(0.0, 2.0) - fr, dir, stretch, lobe, clip, n);
    accumulate(colour, total, vec2(1.0, 2.0) - fr, dir, stretch, lobe, clip, o);

    vec3 low = min(min(f, g), min(j, k));
    vec3 high = max(max(f, g), max(j, k));
    FragColor = vec4(clamp(colour / total, low, high), 1.0);
}

#endif
