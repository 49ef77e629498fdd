// The GLSL of the renderer. The bodies use nothing beyond GLSL ES 3.00 (explicit in/out, layout
// locations, no implicit int/float conversions, no geometry shaders or texture gather); the version
// line and the default precisions are added in Preamble() and nowhere else.

#include "platform/render/internal/shader_sources.hpp"

#include <algorithm>

namespace platform::render::internal {

namespace {

std::string Preamble(ShaderDialect dialect, ShaderStage stage) {
  if (dialect == ShaderDialect::kEs300) {
    std::string text = "#version 300 es\n";
    if (stage == ShaderStage::kFragment) {
      text += "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    }
    return text;
  }
  return "#version 330 core\n";
}

constexpr const char* kSurfaceVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec2 uTiling;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec2 vShapeUv;
out vec4 vColor;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uTiling;
  vShapeUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)glsl";

// What every surface variant shares: the inputs, sRGB conversions and the surface's own colour.
constexpr const char* kSurfaceFragmentCommon = R"glsl(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec2 vShapeUv;
in vec4 vColor;

layout(location = 0) out vec4 fragColor;

uniform vec4 uBaseColor;  // linear rgb
uniform sampler2D uAlbedo;  // an sRGB texture: it samples as linear

vec3 SrgbToLinear(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}

vec3 LinearToSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

vec4 SurfaceColor() {
  return uBaseColor * texture(uAlbedo, vUv) * vec4(SrgbToLinear(vColor.rgb), vColor.a);
}
)glsl";

constexpr const char* kLitFragment = R"glsl(
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;  // unit, from the surface towards the light
uniform vec3 uLightColor;      // linear, times the intensity
uniform vec3 uSkyColor;        // linear ambient from above
uniform vec3 uGroundColor;     // linear ambient from below
uniform float uShine;          // 0 matte ... 1 glossy
uniform mat4 uLightViewProjection;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;     // one texel of the shadow map, in its coordinates
uniform float uShadowStrength;
uniform float uShadowNormalOffset;  // world units

// SHADOW_GRID (defined before this text) is the filter's samples a side; 0: no shadow here.
float ShadowFactor(vec3 n) {
#if SHADOW_GRID <= 0
  return 1.0;
#else
  vec4 p = uLightViewProjection * vec4(vWorldPosition + n * uShadowNormalOffset, 1.0);
  vec3 c = p.xyz / p.w * 0.5 + 0.5;
  if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) return 1.0;
  // A grid of hardware-filtered (2 x 2) comparisons, 1.5 texels apart: the soft edge.
  float first = -0.5 * float(SHADOW_GRID - 1);
  float sum = 0.0;
  for (int i = 0; i < SHADOW_GRID; ++i) {
    for (int j = 0; j < SHADOW_GRID; ++j) {
      vec2 offset = vec2(first + float(i), first + float(j)) * 1.5 * uShadowTexel;
      sum += texture(uShadowMap, vec3(c.xy + offset, c.z));
    }
  }
  return sum / float(SHADOW_GRID * SHADOW_GRID);
#endif
}

void main() {
  vec4 surface = SurfaceColor();
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPosition - vWorldPosition);
  vec3 l = uLightDirection;
  float nDotL = max(dot(n, l), 0.0);
  // Surfaces turned away from the light get no direct light to shadow: no need to filter.
  float lit = nDotL > 0.0 ? mix(1.0, ShadowFactor(n), uShadowStrength) : 1.0;
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  // Blinn-Phong, normalised so that a tighter highlight is brighter rather than dimmer.
  float exponent = mix(4.0, 256.0, uShine * uShine);
  vec3 h = normalize(l + v);
  float specular = uShine * pow(max(dot(n, h), 0.0), exponent) * (exponent + 8.0) / 25.13 * nDotL;
  vec3 color = surface.rgb * (ambient + uLightColor * (nDotL * lit)) + uLightColor * (specular * lit);
  fragColor = vec4(LinearToSrgb(color), surface.a);
}
)glsl";

constexpr const char* kUnlitFragment = R"glsl(
void main() {
  vec4 surface = SurfaceColor();
  fragColor = vec4(LinearToSrgb(surface.rgb), surface.a);
}
)glsl";

constexpr const char* kAimArrowFragment = R"glsl(
uniform vec2 uArrowTiling;  // arrows along and across the ribbon; x <= 0: a plain line
uniform vec4 uArrowOutline;  // rgb: the rim's linear colour; a: its width in pixels, 0 for none

// Chevrons pointing from the line's first point to its second: in each cell the tip is 0.7 along
// on the centre line, the wings reach back to 0.3 at the edges.
float ArrowMask(vec2 uv) {
  vec2 cell = fract(uv * uArrowTiling);
  float across = abs(cell.y - 0.5) * 2.0;
  float centre = 0.7 - 0.4 * across;
  float distanceAlong = abs(cell.x - centre);
  float blur = fwidth(uv.x * uArrowTiling.x) + 1e-4;
  return 1.0 - smoothstep(0.13 - blur, 0.13 + blur, distanceAlong);
}

// With a rim: x is how much of the pixel the arrow's fill covers, y how much the fill and its rim
// do. Distances are measured in pixels across the stroke, so the rim keeps its width on screen
// however far the line runs; a stroke never gets thinner than about two pixels.
vec2 OutlinedCover(vec2 uv, float rimPixels) {
  bool arrows = uArrowTiling.x > 0.0;
  vec2 tiling = arrows ? uArrowTiling : vec2(1.0);
  vec2 scaled = uv * tiling;
  vec2 cell = fract(scaled);
  float side = cell.y < 0.5 ? -1.0 : 1.0;
  float across = abs(cell.y - 0.5) * 2.0;
  vec2 alongStep = vec2(dFdx(scaled.x), dFdy(scaled.x));
  vec2 acrossStep = 2.0 * side * vec2(dFdx(scaled.y), dFdy(scaled.y));
  // The ribbon's long edges get the rim too.
  float toEdge = (1.0 - across) / max(length(acrossStep), 1e-6);
  float edgeFill = smoothstep(rimPixels - 0.5, rimPixels + 0.5, toEdge);
  if (!arrows) return vec2(edgeFill, 1.0);
  float cellsPerPixel = max(length(alongStep + 0.4 * acrossStep), 1e-6);
  float fromCentre = abs(cell.x - (0.7 - 0.4 * across)) / cellsPerPixel;
  // Room in a cell: fill and rim stay within the 0.3 of a cell either side of the stroke's centre.
  float room = 0.3 / cellsPerPixel;
  float halfWidth = min(max(0.13 / cellsPerPixel, 1.0), 0.5 * room);
  float rim = min(rimPixels, room - halfWidth);
  float fill = (1.0 - smoothstep(halfWidth - 0.5, halfWidth + 0.5, fromCentre)) * edgeFill;
  float outer = 1.0 - smoothstep(halfWidth + rim - 0.5, halfWidth + rim + 0.5, fromCentre);
  return vec2(fill, max(outer, fill));
}

void main() {
  vec4 surface = SurfaceColor();
  vec3 color = surface.rgb;
  float mask = 1.0;
  if (uArrowOutline.a > 0.0) {
    vec2 cover = OutlinedCover(vShapeUv, uArrowOutline.a);
    color = mix(uArrowOutline.rgb, surface.rgb, cover.y > 0.0 ? cover.x / cover.y : 1.0);
    mask = cover.y;
  } else if (uArrowTiling.x > 0.0) {
    mask = ArrowMask(vShapeUv);
  }
  float alpha = surface.a * mask;
  if (alpha < 0.004) discard;
  fragColor = vec4(LinearToSrgb(color), alpha);
}
)glsl";

constexpr const char* kShadowVertex = R"glsl(
layout(location = 0) in vec3 aPosition;

uniform mat4 uModel;
uniform mat4 uLightViewProjection;

void main() {
  gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0));
}
)glsl";

constexpr const char* kShadowFragment = R"glsl(
void main() {}
)glsl";

}  // namespace

std::string SurfaceShaderSource(ShaderDialect dialect, SurfaceVariant variant, ShaderStage stage,
                                int shadowGrid) {
  std::string text = Preamble(dialect, stage);
  if (stage == ShaderStage::kVertex)
    return text + kSurfaceVertex;
  text += kSurfaceFragmentCommon;
  switch (variant) {
    case SurfaceVariant::kLit:
      return text + "#define SHADOW_GRID " + std::to_string(std::clamp(shadowGrid, 0, kMaxShadowGrid)) +
             "\n" + kLitFragment;
    case SurfaceVariant::kUnlit:
      return text + kUnlitFragment;
    case SurfaceVariant::kAimArrow:
      return text + kAimArrowFragment;
  }
  return text + kUnlitFragment;
}

std::string ShadowShaderSource(ShaderDialect dialect, ShaderStage stage) {
  return Preamble(dialect, stage) + (stage == ShaderStage::kVertex ? kShadowVertex : kShadowFragment);
}

}  // namespace platform::render::internal
