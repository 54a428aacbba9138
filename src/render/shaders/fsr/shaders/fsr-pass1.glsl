// FidelityFX Super Resolution 1, second pass: RCAS, robust contrast-adaptive
// sharpening. Each pixel is sharpened against its four neighbours with the
// strongest negative lobe that cannot push any channel out of the range those
// five pixels span, so edges get crisper without halos or clipping.
#version 130

#pragma parameter FSR_SHARPENING "FSR sharpening in stops (0 = strongest)" 0.2 0.0 2.0 0.1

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
uniform float FSR_SHARPENING;
#else
#define FSR_SHARPENING 0.2
#endif

// The lobe's limit: -(1/4 - 1/16) keeps the filter from going unstable.
const float kLobeLimit = -0.1875;

vec3 tapAt(vec2 centre, vec2 offset) {
    return texture(Texture, (centre + offset) / TextureSize).rgb;
}

void main() {
    vec2 centre = floor(vTexCoord * TextureSize) + 0.5;
    vec3 up = tapAt(centre, vec2(0.0, -1.0));
    vec3 left = tapAt(centre, vec2(-1.0, 0.0));
    vec3 mid = tapAt(centre, vec2(0.0, 0.0));
    vec3 right = tapAt(centre, vec2(1.0, 0.0));
    vec3 down = tapAt(centre, vec2(0.0, 1.0));

    vec3 low = min(min(up, left), min(right, down));
    vec3 high = max(max(up, left), max(right, down));
    // The lobe at which the darkest or the brightest result would just reach 0 or 1.
    vec3 toZero = min(low, mid) / max(4.0 * high, vec3(1.0 / 65536.0));
    vec3 toOne = (1.0 - max(high, mid)) / min(4.0 * low - 4.0, vec3(-1.0 / 65536.0));
    vec3 limit = max(-toZero, toOne);
    float lobe = max(kLobeLimit, min(max(limit.r, max(limit.g, limit.b)), 0.0)) * exp2(-FSR_SHARPENING);

    vec3 colour = (lobe * (up + left + right + down) + mid) / (4.0 * lobe + 1.0);
    FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}

#endif
