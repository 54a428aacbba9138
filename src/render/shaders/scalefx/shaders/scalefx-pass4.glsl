// ScaleFX, pass 4, the last of five: the output, three times as large. Each source pixel
// becomes 3x3 pixels of its own colour; a cut corner gives its corner pixel
// the colour of the neighbours beyond the cut, and a flat or steep cut also
// the middle pixel of the side along which the line runs. No colours are
// mixed, so the picture keeps its palette.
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

uniform sampler2D Texture;           // the edge levels of pass 3
uniform vec2 TextureSize;
uniform sampler2D PassPrev5Texture;  // the pixels pass 0 measured
in vec2 vTexCoord;
out vec4 FragColor;

ivec2 cell;

vec3 pixelAt(ivec2 offset) {
    return texelFetch(PassPrev5Texture, clamp(cell + offset, ivec2(0), textureSize(PassPrev5Texture, 0) - 1), 0).rgb;
}

void main() {
    vec2 position = vTexCoord * TextureSize;
    cell = clamp(ivec2(floor(position)), ivec2(0), ivec2(TextureSize) - 1);
    // Top left, top right, bottom left, bottom right: 0 none, 1 diagonal, 2 flat, 3 steep.
    ivec4 level = ivec4(texelFetch(Texture, cell, 0) * 255.0 + 0.5);
    ivec2 part = min(ivec2(fract(position) * 3.0), ivec2(2));

    vec3 colour = pixelAt(ivec2(0));
    if (part == ivec2(0, 0)) {
        if (level.x != 0) colour = pixelAt(level.x == 3 ? ivec2(-1, 0) : ivec2(0, -1));
    } else if (part == ivec2(2, 0)) {
        if (level.y != 0) colour = pixelAt(level.y == 3 ? ivec2(1, 0) : ivec2(0, -1));
    } else if (part == ivec2(0, 2)) {
        if (level.z != 0) colour = pixelAt(level.z == 3 ? ivec2(-1, 0) : ivec2(0, 1));
    } else if (part == ivec2(2, 2)) {
        if (level.w != 0) colour = pixelAt(level.w == 3 ? ivec2(1, 0) : ivec2(0, 1));
    } else if (part == ivec2(1, 0)) {
        if (level.x == 2 || level.y == 2) colour = pixelAt(ivec2(0, -1));
    } else if (part == ivec2(1, 2)) {
        if (level.z == 2 || level.w == 2) colour = pixelAt(ivec2(0, 1));
    } else if (part == ivec2(0, 1)) {
        if (level.x == 3 || level.z == 3) colour = pixelAt(ivec2(-1, 0));
    } else if (part == ivec2(2, 1)) {
        if (level.y == 3 || level.w == 3) colour = pixelAt(ivec2(1, 0));
    }
    FragColor = vec4(colour, 1.0);
}

#endif
