// Debanding: each pixel takes the average of the taps around it that differ
// from it by less than a threshold, so that the steps of a shallow gradient
// (16-bit colour has only 32 or 64 of them) melt into a slope while real
// edges, being above the threshold, stay; a little grain hides what is left.
#version 130

#pragma parameter DEBAND_THRESHOLD "Deband threshold (levels)" 10.0 1.0 64.0 1.0
#pragma parameter DEBAND_RANGE "Deband range (pixels)" 16.0 1.0 64.0 1.0
#pragma parameter DEBAND_ITERATIONS "Deband rings of taps" 2.0 1.0 8.0 1.0
#pragma parameter DEBAND_GRAIN "Deband grain (levels)" 1.0 0.0 16.0 0.5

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
uniform float DEBAND_THRESHOLD;
uniform float DEBAND_RANGE;
uniform float DEBAND_ITERATIONS;
uniform float DEBAND_GRAIN;
#else
#define DEBAND_THRESHOLD 10.0
#define DEBAND_RANGE 16.0
#define DEBAND_ITERATIONS 2.0
#define DEBAND_GRAIN 1.0
#endif

// A fixed pattern per pixel: the picture does not shimmer while it stands still.
uint state;

float random() {
    state ^= state >> 16u;
    state *= 0x7feb352du;
    state ^= state >> 15u;
    state *= 0x846ca68bu;
    state ^= state >> 16u;
    return float(state >> 8u) * (1.0 / 16777216.0);
}

vec3 tap(vec2 pixel) {
    // Taps stay inside the picture: the pass's black border would darken the rim.
    vec2 inside = clamp(pixel, vec2(0.5), TextureSize - 0.5);
    return texture(Texture, inside / TextureSize).rgb;
}

void main() {
    vec2 pixel = vTexCoord * TextureSize;
    ivec2 cell = ivec2(floor(pixel));
    state = uint(cell.x) * 1597334677u ^ uint(cell.y) * 3812015801u ^ 0x9e3779b9u;

    // Rings of taps out to the range, each ring four opposite pairs spread
    // over its width and around the circle (random single taps would leave as
    // much noise as the bands). Only taps close to the pixel in every channel
    // count, so that no edge is ever averaged across.
    vec3 centre = tap(pixel);
    vec3 limit = vec3(DEBAND_THRESHOLD / 255.0);
    vec3 sum = centre;
    float count = 1.0;
    int rings = int(clamp(DEBAND_ITERATIONS, 1.0, 8.0));
    for (int i = 0; i < rings; ++i) {
        float turn = 6.2831853 * random();
        for (int j = 0; j < 4; ++j) {
            float r = DEBAND_RANGE * (float(i) + (float(j) + random()) * 0.25) / float(rings);
            float angle = turn + 0.7853982 * float(j);
            vec2 a = r * vec2(cos(angle), sin(angle));
            vec3 t1 = tap(pixel + a);
            vec3 t2 = tap(pixel - a);
            if (all(lessThan(abs(t1 - centre), limit))) { sum += t1; count += 1.0; }
            if (all(lessThan(abs(t2 - centre), limit))) { sum += t2; count += 1.0; }
        }
    }
    vec3 colour = sum / count;
    colour += (random() - 0.5) * (DEBAND_GRAIN / 255.0);
    FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}

#endif
