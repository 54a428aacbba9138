// ScaleFX, pass 3 of 0 to 4: edge levels. Each cut corner becomes a 45-degree cut,
// or a flat or steep one when the other region goes on along one side only
// and the neighbour on that side cuts its matching corner too, so that the
// two halves make one longer line. Square corners of solid shapes are left
// square unless SFX_SCN asks for them to be cut.
// Per corner (top left, top right, bottom left, bottom right), in 255ths:
// 0 none, 1 diagonal, 2 flat, 3 steep.
#version 130

#pragma parameter SFX_SCN "ScaleFX cut square corners" 0.0 0.0 1.0 1.0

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

uniform sampler2D Texture;  // the cuts of pass 2
uniform vec2 TextureSize;
in vec2 vTexCoord;
out vec4 FragColor;

#ifdef PARAMETER_UNIFORM
uniform float SFX_SCN;
#else
#define SFX_SCN 0.0
#endif

ivec2 cell;

// 0 no cut, else 1 + 2 * along the row + 4 * along the column.
int cutAt(ivec2 offset, int corner) {
    vec4 c = texelFetch(Texture, clamp(cell + offset, ivec2(0), textureSize(Texture, 0) - 1), 0) * 255.0 + 0.5;
    return int(corner == 0 ? c.x : corner == 1 ? c.y : corner == 2 ? c.z : c.w);
}

float level(int sx, int sy) {
    int own = (sy < 0 ? 0 : 2) + (sx < 0 ? 0 : 1);
    int cut = cutAt(ivec2(0), own);
    if (cut == 0) return 0.0;
    bool alongRow = (cut & 2) != 0;
    bool alongColumn = (cut & 4) != 0;
    if (alongRow && alongColumn) return SFX_SCN > 0.5 ? 1.0 / 255.0 : 0.0;
    // The other half of a flat line is the horizontal neighbour's opposite
    // corner, that of a steep line the vertical neighbour's.
    if (alongRow && cutAt(ivec2(sx, 0), own ^ 3) != 0) return 2.0 / 255.0;
    if (alongColumn && cutAt(ivec2(0, sy), own ^ 3) != 0) return 3.0 / 255.0;
    return 1.0 / 255.0;
}

void main() {
    cell = ivec2(floor(vTexCoord * TextureSize));
    FragColor = vec4(level(-1, -1), level(1, -1), level(-1, 1), level(1, 1));
}

#endif
