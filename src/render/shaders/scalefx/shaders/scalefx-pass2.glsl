// ScaleFX, pass 2 of 0 to 4: ambiguity. The four pixels around a corner point can
// be cut along one diagonal or the other, never both: a pixel's candidate cut
// stands when no pixel of the other diagonal wants one, or when the two
// neighbours it joins are closer to each other than the two it separates.
// Per corner (top left, top right, bottom left, bottom right), in 255ths:
// 0 = no cut, else 1 + 2 * goes on along the row + 4 * goes on along the column.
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

uniform sampler2D Texture;           // the corner strengths of pass 1
uniform vec2 TextureSize;
uniform sampler2D PassPrev2Texture;  // the distances of pass 0
in vec2 vTexCoord;
out vec4 FragColor;

ivec2 cell;

vec4 strengthAt(ivec2 offset) {
    return texelFetch(Texture, clamp(cell + offset, ivec2(0), textureSize(Texture, 0) - 1), 0);
}

vec4 metricAt(ivec2 offset) {
    return texelFetch(PassPrev2Texture, clamp(cell + offset, ivec2(0), textureSize(PassPrev2Texture, 0) - 1), 0);
}

// Distance from the pixel at p to its neighbour dx to the side or dy up or down.
float across(ivec2 p, int dx) { return dx > 0 ? metricAt(p).w : metricAt(p + ivec2(-1, 0)).w; }
float upDown(ivec2 p, int dy) { return dy < 0 ? metricAt(p).y : metricAt(p + ivec2(0, 1)).y; }

// The pixel at p is closer to its neighbours away from its corner (sx, sy)
// than to those beside the corner.
bool outside(ivec2 p, int sx, int sy) { return across(p, -sx) < across(p, sx) && upDown(p, -sy) < upDown(p, sy); }

// Corner index: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
float strengthOf(vec4 s, int corner) {
    return corner == 0 ? s.x : corner == 1 ? s.y : corner == 2 ? s.z : s.w;
}

float resolve(int sx, int sy) {
    int own = (sy < 0 ? 0 : 2) + (sx < 0 ? 0 : 1);
    float mine = strengthOf(strengthAt(ivec2(0)), own);
    if (mine <= 0.0) return 0.0;

    ivec2 h = ivec2(sx, 0);
    ivec2 v = ivec2(0, sy);
    // The horizontal neighbour's and the vertical neighbour's corners at the
    // same point would join this pixel with its diagonal neighbour instead.
    float rivalH = strengthOf(strengthAt(h), own ^ 1);
    float rivalV = strengthOf(strengthAt(v), own ^ 2);
    if (rivalH > 0.0 || rivalV > 0.0) {
        vec4 mE = metricAt(ivec2(0));
        float joined = sy < 0 ? (sx < 0 ? metricAt(h).z : metricAt(h).x) : (sx < 0 ? metricAt(v).x : metricAt(v).z);
        float diagonal = sy < 0 ? (sx < 0 ? mE.x : mE.z) : (sx < 0 ? metricAt(ivec2(sx, sy)).z : metricAt(ivec2(sx, sy)).x);
        if (joined > diagonal - 1e-4) {
            // A tie: two thin lines cross. The pixel that lies outside the
            // line through the corner's neighbours joins that line; in a
            // checkerboard no pixel does.
            bool tie = joined < diagonal + 1e-4;
            bool rivalOutside = (rivalH > 0.0 && outside(h, -sx, sy)) || (rivalV > 0.0 && outside(v, sx, -sy));
            if (!tie || !outside(ivec2(0), sx, sy) || rivalOutside) return 0.0;
        }
    }
    float bits = floor(mine * 0.5);
    return (1.0 + 2.0 * bits) / 255.0;
}

void main() {
    cell = ivec2(floor(vTexCoord * TextureSize));
    FragColor = vec4(resolve(-1, -1), resolve(1, -1), resolve(-1, 1), resolve(1, 1));
}

#endif
