// hqx, first pass: for every pixel, which of its eight neighbours differ from
// it in YUV beyond the thresholds (one bit each), and for each corner whether
// the two neighbours beside that corner differ from each other. The second
// pass looks both up in the hq2x or hq4x table.
#version 130

#pragma parameter trY "hqx Y threshold (levels)" 48.0 0.0 255.0 1.0
#pragma parameter trU "hqx U threshold (levels)" 7.0 0.0 255.0 1.0
#pragma parameter trV "hqx V threshold (levels)" 6.0 0.0 255.0 1.0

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

#ifdef PARAMETER_UNIFORM
uniform float trY;
uniform float trU;
uniform float trV;
#else
#define trY 48.0
#define trU 7.0
#define trV 6.0
#endif

const mat3 kToYuv = mat3(0.299, -0.169, 0.500,
                         0.587, -0.331, -0.419,
                         0.114, 0.500, -0.081);

vec3 yuvAt(vec2 centre, vec2 offset) {
    return kToYuv * texture(Texture, (centre + offset) / TextureSize).rgb;
}

bool differ(vec3 a, vec3 b) {
    return any(greaterThan(abs(a - b), vec3(trY, trU, trV) / 255.0));
}

void main() {
    vec2 centre = floor(vTexCoord * TextureSize) + 0.5;
    // w1 w2 w3 / w4 w5 w6 / w7 w8 w9, rows downwards through the picture.
    vec3 w1 = yuvAt(centre, vec2(-1.0, -1.0));
    vec3 w2 = yuvAt(centre, vec2(0.0, -1.0));
    vec3 w3 = yuvAt(centre, vec2(1.0, -1.0));
    vec3 w4 = yuvAt(centre, vec2(-1.0, 0.0));
    vec3 w5 = yuvAt(centre, vec2(0.0, 0.0));
    vec3 w6 = yuvAt(centre, vec2(1.0, 0.0));
    vec3 w7 = yuvAt(centre, vec2(-1.0, 1.0));
    vec3 w8 = yuvAt(centre, vec2(0.0, 1.0));
    vec3 w9 = yuvAt(centre, vec2(1.0, 1.0));

    float pattern = 0.0;
    if (differ(w5, w1)) pattern += 1.0;
    if (differ(w5, w2)) pattern += 2.0;
    if (differ(w5, w3)) pattern += 4.0;
    if (differ(w5, w4)) pattern += 8.0;
    if (differ(w5, w6)) pattern += 16.0;
    if (differ(w5, w7)) pattern += 32.0;
    if (differ(w5, w8)) pattern += 64.0;
    if (differ(w5, w9)) pattern += 128.0;

    // Corners in the order top left, top right, bottom left, bottom right.
    float cross = 0.0;
    if (differ(w4, w2)) cross += 1.0;
    if (differ(w2, w6)) cross += 2.0;
    if (differ(w8, w4)) cross += 4.0;
    if (differ(w6, w8)) cross += 8.0;

    // Whole numbers over 255 survive an 8-bit texture exactly.
    FragColor = vec4(pattern / 255.0, cross / 255.0, 0.0, 1.0);
}

#endif
