// Sharp bilinear: the picture is first thought enlarged by the largest whole
// factor that fits, with hard pixel edges, and then filtered bilinearly to the
// output, so that pixels stay sharp and of one width at any factor.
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

void main() {
    vec2 texel = vTexCoord * TextureSize;
    vec2 prescale = max(floor(OutputSize / InputSize), vec2(1.0));
    // Of each enlarged pixel only a rim one output pixel wide is blended with
    // its neighbour; inside the rim the bilinear tap sits on the texel centre.
    vec2 rim = 0.5 - 0.5 / prescale;
    vec2 fromCentre = fract(texel) - 0.5;
    vec2 tap = floor(texel) + 0.5 + (fromCentre - clamp(fromCentre, -rim, rim)) * prescale;
    FragColor = vec4(texture(Texture, tap / TextureSize).rgb, 1.0);
}

#endif
