// ScaleFX, pass 0, the first of five: colour distances. Each pixel stores how far it is from
// its neighbours top left, top, top right and right; the other four distances
// are stored by those neighbours, so every distance is worked out once.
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

vec3 pixelAt(ivec2 p) {
    return texelFetch(Texture, clamp(p, ivec2(0), textureSize(Texture, 0) - 1), 0).rgb;
}

// A weighted RGB distance that follows the eye (red weighs more in bright
// reds, blue in dark ones); 0 for equal colours, 1 for black against white.
float dist(vec3 a, vec3 b) {
    float redMean = 0.5 * (a.r + b.r);
    vec3 d = a - b;
    return sqrt((2.0 + redMean) * d.r * d.r + 4.0 * d.g * d.g + (3.0 - redMean) * d.b * d.b) / 3.0;
}

void main() {
    ivec2 p = ivec2(floor(vTexCoord * TextureSize));
    vec3 e = pixelAt(p);
    FragColor = vec4(dist(e, pixelAt(p + ivec2(-1, -1))), dist(e, pixelAt(p + ivec2(0, -1))),
                     dist(e, pixelAt(p + ivec2(1, -1))), dist(e, pixelAt(p + ivec2(1, 0))));
}

#endif
