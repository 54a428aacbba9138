// hqx, second pass: each output pixel is one of SCALE x SCALE parts of a source
// pixel; the table row for that part and the first pass's codes gives how much
// of the horizontal and the vertical neighbour on that part's side is mixed in.
// Table: x = the neighbour bits, y = part * 16 + the corner bits; red and green
// are the two weights in 255ths.
#version 130

#pragma parameter SCALE "hqx scale (2 or 4)" 2.0 2.0 4.0 2.0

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

uniform sampler2D Texture;      // the first pass's codes
uniform vec2 TextureSize;
uniform sampler2D PassPrev2Texture;  // the pixels the first pass looked at
uniform sampler2D LUT;
in vec2 vTexCoord;
out vec4 FragColor;

#ifdef PARAMETER_UNIFORM
uniform float SCALE;
#else
#define SCALE 2.0
#endif

vec3 pixelAt(ivec2 p) {
    return texelFetch(PassPrev2Texture, clamp(p, ivec2(0), ivec2(TextureSize) - 1), 0).rgb;
}

void main() {
    vec2 position = vTexCoord * TextureSize;
    ivec2 cell = clamp(ivec2(floor(position)), ivec2(0), ivec2(TextureSize) - 1);
    int scale = int(clamp(floor(SCALE + 0.5), 1.0, 4.0));
    ivec2 part = min(ivec2(fract(position) * float(scale)), ivec2(scale - 1));

    ivec2 code = ivec2(texelFetch(Texture, cell, 0).rg * 255.0 + 0.5);
    vec2 weight = texelFetch(LUT, ivec2(code.x, (part.y * scale + part.x) * 16 + code.y), 0).rg;

    // The neighbours on the side of the part: left or right, above or below.
    ivec2 side = ivec2(2 * part.x < scale - 1 ? -1 : 1, 2 * part.y < scale - 1 ? -1 : 1);
    vec3 centre = pixelAt(cell);
    vec3 across = pixelAt(cell + ivec2(side.x, 0));
    vec3 along = pixelAt(cell + ivec2(0, side.y));
    FragColor = vec4(centre * (1.0 - weight.x - weight.y) + across * weight.x + along * weight.y, 1.0);
}

#endif
