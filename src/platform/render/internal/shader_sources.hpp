#pragma once

#include <string>

namespace platform::render::internal {

/// Which GLSL the sources are written out for. The bodies are the same; only the preamble (the
/// version line and default precisions) differs, so the desktop shaders stay GLSL ES 3.00-clean.
enum class ShaderDialect { kDesktop330, kEs300 };

/// The surface shaders the materials name.
enum class SurfaceVariant { kLit, kUnlit, kAimArrow };

enum class ShaderStage { kVertex, kFragment };

/// The vertex attribute slots every mesh and the line ribbon use.
inline constexpr unsigned kAttribPosition = 0;
inline constexpr unsigned kAttribNormal = 1;
inline constexpr unsigned kAttribUv = 2;
inline constexpr unsigned kAttribColor = 3;

/// The texture units the surface shaders read.
inline constexpr int kAlbedoUnit = 0;
inline constexpr int kShadowUnit = 1;

/// The most shadow-filter samples the lit shader takes per pixel, and the widest grid they form.
inline constexpr int kMaxShadowTaps = 16;
inline constexpr int kMaxShadowGrid = 4;

/// The complete source of one stage of a surface shader. The lit fragment shader's shadow filter is
/// a grid of `shadowGrid` × `shadowGrid` samples (0: the surface is not shadowed), fixed when it is
/// compiled: each size is a program of its own, since a loop bounded by a uniform costs a software
/// GL as much as the rest of the shader. The other variants take no shadow and ignore it.
[[nodiscard]] std::string SurfaceShaderSource(ShaderDialect dialect, SurfaceVariant variant,
                                              ShaderStage stage, int shadowGrid = 0);
/// The complete source of one stage of the depth-only shader that draws the shadow map.
[[nodiscard]] std::string ShadowShaderSource(ShaderDialect dialect, ShaderStage stage);

}  // namespace platform::render::internal
