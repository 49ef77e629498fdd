// The renderer: each frame it gathers the scene's mesh and line renderers, draws the shadow map of
// the directional light, then the picture (opaque meshes, then blended meshes and lines back to
// front) into a multisampled target that is resolved into the window.
//
// Index: frame set-up (shaders, camera, light) · gathering the draws · the shadow pass ·
// the picture · RenderSystem.

#include "platform/render/render_system.hpp"

#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_set>

#include "platform/core/object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/internal/gl_program.hpp"
#include "platform/render/internal/gpu_mesh_cache.hpp"
#include "platform/render/internal/gpu_texture_cache.hpp"
#include "platform/render/internal/line_ribbon.hpp"
#include "platform/render/internal/msaa_target.hpp"
#include "platform/render/internal/shader_sources.hpp"
#include "platform/render/internal/shadow_fit.hpp"
#include "platform/render/internal/shadow_map.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace platform::render {

namespace {

using internal::SurfaceVariant;

// The clear colour: a dim room around the table (sRGB, as written to the picture).
constexpr glm::vec4 kRoomColor{0.06f, 0.055f, 0.05f, 1.0f};
// Floats per vertex of the line ribbons, the same layout as meshes: position, normal, uv, colour.
constexpr int kLineFloatsPerVertex = 12;
// The surface programs: unlit, aim-arrow, then lit once for each shadow filter grid (0: unshadowed,
// 1 .. kMaxShadowGrid samples a side), each compiled with its grid fixed.
constexpr size_t kLitPrograms = internal::kMaxShadowGrid + 1;
constexpr size_t kProgramCount = 2 + kLitPrograms;

size_t ProgramSlot(SurfaceVariant variant, int shadowGrid) {
  switch (variant) {
    case SurfaceVariant::kUnlit:
      return 0;
    case SurfaceVariant::kAimArrow:
      return 1;
    case SurfaceVariant::kLit:
      break;
  }
  return 2 + static_cast<size_t>(std::clamp(shadowGrid, 0, internal::kMaxShadowGrid));
}
// A triangle's front is the side its cross(b - a, c - a) points to (counter-clockwise by the
// right-hand rule); the world is left-handed, so on the screen that front turns clockwise.
constexpr GLenum kFrontFace = GL_CW;

// The calling thread's own CPU clock (a software GL's worker threads and waits do not count).
double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

float SrgbToLinear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

glm::vec3 SrgbToLinear(glm::vec3 c) {
  return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b)};
}

// Back faces are culled only for closed meshes (MeshData::closed); every other mesh shows from both
// sides. `culling` is the state set last, so that a run of meshes of one kind changes nothing.
void SetCulling(bool cull, bool& culling) {
  if (cull == culling)
    return;
  if (cull) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
  culling = cull;
}

struct SurfaceUniforms {
  int model = -1, normalMatrix = -1, viewProjection = -1, tiling = -1, baseColor = -1, albedo = -1;
  int cameraPosition = -1, lightDirection = -1, lightColor = -1, skyColor = -1, groundColor = -1, shine = -1;
  int lightViewProjection = -1, shadowMap = -1, shadowTexel = -1, shadowStrength = -1;
  int shadowNormalOffset = -1, arrowTiling = -1, arrowOutline = -1;

  void Find(const internal::GlProgram& program) {
    model = program.Uniform("uModel");
    normalMatrix = program.Uniform("uNormalMatrix");
    viewProjection = program.Uniform("uViewProjection");
    tiling = program.Uniform("uTiling");
    baseColor = program.Uniform("uBaseColor");
    albedo = program.Uniform("uAlbedo");
    cameraPosition = program.Uniform("uCameraPosition");
    lightDirection = program.Uniform("uLightDirection");
    lightColor = program.Uniform("uLightColor");
    skyColor = program.Uniform("uSkyColor");
    groundColor = program.Uniform("uGroundColor");
    shine = program.Uniform("uShine");
    lightViewProjection = program.Uniform("uLightViewProjection");
    shadowMap = program.Uniform("uShadowMap");
    shadowTexel = program.Uniform("uShadowTexel");
    shadowStrength = program.Uniform("uShadowStrength");
    shadowNormalOffset = program.Uniform("uShadowNormalOffset");
    arrowTiling = program.Uniform("uArrowTiling");
    arrowOutline = program.Uniform("uArrowOutline");
  }
};

// One mesh or line to draw this frame.
struct DrawItem {
  const internal::GpuMesh* mesh = nullptr;  // null: line ribbon number `ribbon`
  int ribbon = -1;
  glm::mat4 model{1.0f};
  const Material* material = nullptr;
  SurfaceVariant variant = SurfaceVariant::kLit;
  bool castShadows = true;
  bool receiveShadows = true;
  float depth = 0.0f;  // world units in front of the camera, for sorting
};

// What the shadow map shows: when a frame's is the same as the last one drawn, the map stands.
struct ShadowContent {
  struct Caster {
    uint64_t meshUpload = 0;
    glm::mat4 model{1.0f};
    bool operator==(const Caster&) const = default;
  };
  int mapGeneration = -1;
  glm::mat4 viewProjection{1.0f};
  std::vector<Caster> casters;
  bool operator==(const ShadowContent&) const = default;
};

// The light of this frame in the shaders' terms.
struct FrameLight {
  glm::vec3 toLight{0.0f, 1.0f, 0.0f};
  glm::vec3 color{1.0f};  // linear, times the intensity
  glm::vec3 sky{0.2f};
  glm::vec3 ground{0.1f};
  bool shadows = false;
  float shadowStrength = 0.0f;
  glm::mat4 viewProjection{1.0f};
  float normalOffset = 0.0f;  // world units
};

}  // namespace

struct RenderSystem::Impl {
  Impl(Window& w, const AssetLibrary& a, const GraphicsQuality& q) : window(w), assets(a), quality(q) {}
  ~Impl() {
    if (lineVertexArray != 0)
      glDeleteVertexArrays(1, &lineVertexArray);
    if (lineBuffer != 0)
      glDeleteBuffers(1, &lineBuffer);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  bool EnsureShaders();
  void SetUpLineBuffer();
  Camera* FindMainCamera(Scene& scene);
  FrameLight GatherLight(Scene& scene, const QualityLevel& level);
  SurfaceVariant VariantOf(const Material& material);
  void Gather(Scene& scene, const glm::vec3& cameraPosition, const glm::vec3& cameraForward);
  void DrawShadowPass(const FrameLight& light);
  void SetFrameUniforms(const glm::mat4& viewProjection, const glm::vec3& cameraPosition,
                        const FrameLight& light, int shadowGrid);
  void DrawItems(const std::vector<DrawItem>& items, int shadowGrid);
  void Frame(Engine& engine);

  Window& window;
  const AssetLibrary& assets;
  const GraphicsQuality& quality;
  DirectionalLightSettings defaultLight;
  RenderStats stats;

  bool shadersTried = false;
  bool shadersReady = false;
  std::array<internal::GlProgram, kProgramCount> surfacePrograms;  // by ProgramSlot
  std::array<SurfaceUniforms, kProgramCount> surfaceUniforms;
  internal::GlProgram shadowProgram;
  int shadowModel = -1;
  int shadowViewProjection = -1;

  internal::GpuMeshCache meshes;
  internal::GpuTextureCache textures;
  internal::ShadowMap shadowMap;
  internal::MsaaTarget msaa;
  unsigned lineVertexArray = 0;
  unsigned lineBuffer = 0;

  Material defaultMeshMaterial;  // white, lit
  Material defaultLineMaterial;  // white, unlit
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> blended;
  std::vector<float> lineVertices;
  ShadowContent shadowDrawn;                 // what the map holds
  ShadowContent shadowWanted;                // what this frame needs
  std::unordered_set<std::string> reported;  // one message per problem
};

// ---- Frame set-up ----

bool RenderSystem::Impl::EnsureShaders() {
  if (shadersTried)
    return shadersReady;
  shadersTried = true;
  using internal::ShaderDialect;
  using internal::ShaderStage;
  for (size_t slot = 0; slot < kProgramCount; ++slot) {
    const SurfaceVariant variant =
        slot == 0 ? SurfaceVariant::kUnlit : (slot == 1 ? SurfaceVariant::kAimArrow : SurfaceVariant::kLit);
    const int grid = slot < 2 ? 0 : static_cast<int>(slot - 2);
    std::string error;
    if (!surfacePrograms[slot].Build(
            internal::SurfaceShaderSource(ShaderDialect::kDesktop330, variant, ShaderStage::kVertex, grid),
            internal::SurfaceShaderSource(ShaderDialect::kDesktop330, variant, ShaderStage::kFragment, grid),
            &error)) {
      spdlog::error("renderer: a surface shader does not build, so the scene is not drawn: {}", error);
      return false;
    }
    surfaceUniforms[slot].Find(surfacePrograms[slot]);
  }
  std::string error;
  if (!shadowProgram.Build(internal::ShadowShaderSource(ShaderDialect::kDesktop330, ShaderStage::kVertex),
                           internal::ShadowShaderSource(ShaderDialect::kDesktop330, ShaderStage::kFragment),
                           &error)) {
    spdlog::error("renderer: the shadow shader does not build, so the scene is not drawn: {}", error);
    return false;
  }
  shadowModel = shadowProgram.Uniform("uModel");
  shadowViewProjection = shadowProgram.Uniform("uLightViewProjection");
  SetUpLineBuffer();
  defaultLineMaterial.shader = kUnlitShader;
  shadersReady = true;
  return true;
}

void RenderSystem::Impl::SetUpLineBuffer() {
  glGenVertexArrays(1, &lineVertexArray);
  glBindVertexArray(lineVertexArray);
  glGenBuffers(1, &lineBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
  const GLsizei stride = kLineFloatsPerVertex * sizeof(float);
  auto attribute = [stride](GLuint slot, GLint size, size_t firstFloat) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(firstFloat * sizeof(float)));
  };
  attribute(internal::kAttribPosition, 3, 0);
  attribute(internal::kAttribNormal, 3, 3);
  attribute(internal::kAttribUv, 2, 6);
  attribute(internal::kAttribColor, 4, 8);
  glBindVertexArray(0);
}

Camera* RenderSystem::Impl::FindMainCamera(Scene& scene) {
  for (Camera* camera : scene.FindComponents<Camera>()) {
    if (camera->isMain && camera->IsActiveAndEnabled())
      return camera;
  }
  if (reported.insert("no camera").second) {
    // A scene of UI only is fine, hence not a warning.
    spdlog::info(
        "renderer: scene '{}' has no active main camera (a Camera with isMain on an active object); "
        "drawing the room colour only",
        scene.Name());
  }
  return nullptr;
}

FrameLight RenderSystem::Impl::GatherLight(Scene& scene, const QualityLevel& level) {
  const DirectionalLightSettings* settings = &defaultLight;
  glm::vec3 forward = kDefaultLightForward;
  for (DirectionalLight* light : scene.FindComponents<DirectionalLight>()) {
    if (!light->IsActiveAndEnabled())
      continue;
    settings = light;
    forward = light->GetTransform().Forward();
    break;
  }
  FrameLight frame;
  frame.toLight = glm::length(forward) > 1e-6f ? -glm::normalize(forward) : glm::vec3(0.0f, 1.0f, 0.0f);
  frame.color = SrgbToLinear(settings->color) * std::max(settings->intensity, 0.0f);
  frame.sky = SrgbToLinear(settings->ambientColor);
  frame.ground = SrgbToLinear(settings->groundColor);
  frame.shadows = settings->castShadows && level.shadowMapSize > 0;
  frame.shadowStrength = std::clamp(settings->shadowStrength, 0.0f, 1.0f);
  const glm::vec3 low = glm::min(settings->shadowRegionMin, settings->shadowRegionMax);
  const glm::vec3 high = glm::max(settings->shadowRegionMin, settings->shadowRegionMax);
  frame.viewProjection = internal::FitShadowProjection(forward, low, high);
  // About one and a half texels of the map, in world units: lifts a surface clear of its own shadow.
  frame.normalOffset = 1.5f * glm::length(high - low) / static_cast<float>(std::max(level.shadowMapSize, 1));
  return frame;
}

SurfaceVariant RenderSystem::Impl::VariantOf(const Material& material) {
  if (material.shader == kLitShader)
    return SurfaceVariant::kLit;
  if (material.shader == kUnlitShader)
    return SurfaceVariant::kUnlit;
  if (material.shader == kAimArrowShader)
    return SurfaceVariant::kAimArrow;
  if (reported.insert("shader " + material.shader).second) {
    spdlog::warn(
        "renderer: there is no shader '{}' (the shaders are lit, unlit and aim-arrow); drawing it lit",
        material.shader);
  }
  return SurfaceVariant::kLit;
}

// ---- Gathering the draws ----

void RenderSystem::Impl::Gather(Scene& scene, const glm::vec3& cameraPosition,
                                const glm::vec3& cameraForward) {
  opaque.clear();
  blended.clear();
  lineVertices.clear();
  for (MeshRenderer* renderer : scene.FindComponents<MeshRenderer>()) {
    if (!renderer->IsActiveAndEnabled())
      continue;
    const internal::GpuMesh* mesh = meshes.Find(renderer->mesh, assets);
    if (mesh == nullptr)
      continue;
    DrawItem item;
    item.mesh = mesh;
    item.model = renderer->GetTransform().LocalToWorld();
    item.material = renderer->material ? renderer->material.get() : &defaultMeshMaterial;
    item.variant = VariantOf(*item.material);
    item.castShadows = renderer->castShadows;
    item.receiveShadows = renderer->receiveShadows;
    const glm::vec3 centre =
        glm::vec3(item.model * glm::vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1.0f));
    item.depth = glm::dot(centre - cameraPosition, cameraForward);
    (item.material->color.a < 1.0f ? blended : opaque).push_back(item);
  }
  int ribbons = 0;
  for (LineRenderer* line : scene.FindComponents<LineRenderer>()) {
    if (!line->IsActiveAndEnabled())
      continue;
    const Transform& transform = line->GetTransform();
    glm::vec3 start = line->points[0];
    glm::vec3 end = line->points[1];
    if (!line->useWorldSpace) {
      start = transform.TransformPoint(start);
      end = transform.TransformPoint(end);
    }
    std::array<internal::RibbonVertex, 4> corners;
    if (!internal::BuildLineRibbon(start, end, line->width,
                                   {transform.Right(), transform.Up(), transform.Forward()}, cameraPosition,
                                   corners)) {
      continue;
    }
    for (unsigned index : internal::kRibbonIndices) {
      const internal::RibbonVertex& v = corners[index];
      lineVertices.insert(lineVertices.end(),
                          {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                           v.uv.x, v.uv.y, 1.0f, 1.0f, 1.0f, 1.0f});
    }
    DrawItem item;
    item.ribbon = ribbons++;
    item.material = line->material ? line->material.get() : &defaultLineMaterial;
    item.variant = VariantOf(*item.material);
    item.castShadows = false;
    item.depth = glm::dot((start + end) * 0.5f - cameraPosition, cameraForward);
    blended.push_back(item);
  }
  // Opaque: grouped by shader, then mesh, to spare state changes. Blended: farthest first.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.variant != b.variant)
      return a.variant < b.variant;
    if (a.receiveShadows != b.receiveShadows)
      return a.receiveShadows;
    return a.mesh < b.mesh;
  });
  std::stable_sort(blended.begin(), blended.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

// ---- The shadow pass ----

void RenderSystem::Impl::DrawShadowPass(const FrameLight& light) {
  // Between shots nothing moves: the map of the last frame is still right.
  shadowWanted.mapGeneration = shadowMap.Generation();
  shadowWanted.viewProjection = light.viewProjection;
  shadowWanted.casters.clear();
  for (const DrawItem& item : opaque) {
    if (item.castShadows)
      shadowWanted.casters.push_back({item.mesh->upload, item.model});
  }
  if (shadowWanted == shadowDrawn)
    return;
  std::swap(shadowDrawn, shadowWanted);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.Framebuffer());
  glViewport(0, 0, shadowMap.Size(), shadowMap.Size());
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Slope-scaled bias against the surfaces shadowing themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadowProgram.Id());
  glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(light.viewProjection));
  // Both faces of every caster, closed or not: the map keeps the depth nearest the light either way,
  // but at a caster's rim the faces turned away decide some of its texels.
  for (const DrawItem& item : opaque) {
    if (!item.castShadows)
      continue;
    glUniformMatrix4fv(shadowModel, 1, GL_FALSE, glm::value_ptr(item.model));
    glBindVertexArray(item.mesh->vertexArray);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += item.mesh->indexCount / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// ---- The picture ----

void RenderSystem::Impl::SetFrameUniforms(const glm::mat4& viewProjection, const glm::vec3& cameraPosition,
                                          const FrameLight& light, int shadowGrid) {
  const glm::vec2 texel(1.0f / static_cast<float>(std::max(shadowMap.Size(), 1)));
  // Only the programs this frame draws with: the lit one of the frame's filter grid and the one
  // without shadow (DrawItems picks between them by the surface; without a filter they are the
  // same, set twice), the unlit and the aim arrow's.
  const std::array<size_t, 4> slots{
      ProgramSlot(SurfaceVariant::kUnlit, 0), ProgramSlot(SurfaceVariant::kAimArrow, 0),
      ProgramSlot(SurfaceVariant::kLit, 0), ProgramSlot(SurfaceVariant::kLit, shadowGrid)};
  for (const size_t i : slots) {
    const SurfaceUniforms& u = surfaceUniforms[i];
    glUseProgram(surfacePrograms[i].Id());
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(u.albedo, internal::kAlbedoUnit);
    glUniform1i(u.shadowMap, internal::kShadowUnit);
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(cameraPosition));
    glUniform3fv(u.lightDirection, 1, glm::value_ptr(light.toLight));
    glUniform3fv(u.lightColor, 1, glm::value_ptr(light.color));
    glUniform3fv(u.skyColor, 1, glm::value_ptr(light.sky));
    glUniform3fv(u.groundColor, 1, glm::value_ptr(light.ground));
    glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(light.viewProjection));
    glUniform2fv(u.shadowTexel, 1, glm::value_ptr(texel));
    glUniform1f(u.shadowStrength, shadowGrid > 0 ? light.shadowStrength : 0.0f);
    glUniform1f(u.shadowNormalOffset, light.normalOffset);
  }
}

void RenderSystem::Impl::DrawItems(const std::vector<DrawItem>& items, int shadowGrid) {
  int currentProgram = -1;
  unsigned currentTexture = 0;
  bool culling = false;
  glDisable(GL_CULL_FACE);
  for (const DrawItem& item : items) {
    const size_t slot = ProgramSlot(item.variant, item.receiveShadows ? shadowGrid : 0);
    const SurfaceUniforms& u = surfaceUniforms[slot];
    if (static_cast<int>(slot) != currentProgram) {
      glUseProgram(surfacePrograms[slot].Id());
      currentProgram = static_cast<int>(slot);
    }
    const Material& material = *item.material;
    const unsigned texture = textures.Find(material.texture, assets);
    if (texture != currentTexture) {
      glActiveTexture(GL_TEXTURE0 + internal::kAlbedoUnit);
      glBindTexture(GL_TEXTURE_2D, texture);
      currentTexture = texture;
    }
    const glm::vec4 color(SrgbToLinear(glm::vec3(material.color)), std::clamp(material.color.a, 0.0f, 1.0f));
    glUniform4fv(u.baseColor, 1, glm::value_ptr(color));
    const glm::vec2 tiling = glm::vec2(material.GetVector(kTilingProperty, glm::vec4(1.0f)));
    glUniform2fv(u.tiling, 1, glm::value_ptr(tiling));
    glUniform1f(u.shine, std::clamp(material.GetVector(kShineProperty).x, 0.0f, 1.0f));
    if (item.variant == SurfaceVariant::kAimArrow) {
      glm::vec2 arrows(0.0f);
      if (material.IsKeywordEnabled(kAimArrowTiling)) {
        arrows = glm::vec2(material.GetVector(kAimArrowTiling, glm::vec4(1.0f)));
        if (arrows.y <= 0.0f)
          arrows.y = 1.0f;
      }
      glUniform2fv(u.arrowTiling, 1, glm::value_ptr(arrows));
      const glm::vec4 rim = material.GetVector(kAimOutlineProperty);
      const glm::vec4 outline(SrgbToLinear(glm::vec3(rim)), std::max(rim.w, 0.0f));
      glUniform4fv(u.arrowOutline, 1, glm::value_ptr(outline));
    }
    SetCulling(item.mesh != nullptr && item.mesh->closed, culling);
    if (item.mesh != nullptr) {
      glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item.model));
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
      glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
      glBindVertexArray(item.mesh->vertexArray);
      glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
      stats.triangles += item.mesh->indexCount / 3;
    } else {
      // Ribbons are in world space already; drawn a little towards the camera so that a line lying
      // on a surface wins over it.
      const glm::mat4 identity(1.0f);
      const glm::mat3 identity3(1.0f);
      glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(identity));
      glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -4.0f);
      glBindVertexArray(lineVertexArray);
      glDrawArrays(GL_TRIANGLES, item.ribbon * static_cast<int>(internal::kRibbonIndices.size()),
                   static_cast<int>(internal::kRibbonIndices.size()));
      glDisable(GL_POLYGON_OFFSET_FILL);
      stats.triangles += 2;
    }
    ++stats.drawCalls;
  }
  glDisable(GL_CULL_FACE);
}

void RenderSystem::Impl::Frame(Engine& engine) {
  const glm::ivec2 size = window.DrawableSize();
  if (size.x <= 0 || size.y <= 0)
    return;
  const QualityLevel& level = quality.Current();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!EnsureShaders()) {
    glViewport(0, 0, size.x, size.y);
    glClearColor(kRoomColor.r, kRoomColor.g, kRoomColor.b, kRoomColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  glFrontFace(kFrontFace);
  glCullFace(GL_BACK);
  Scene& scene = engine.CurrentScene();
  Camera* camera = FindMainCamera(scene);
  const FrameLight light = GatherLight(scene, level);

  bool multisampled = false;
  if (level.msaaSamples > 1) {
    multisampled = msaa.Ensure(size, level.msaaSamples);
    if (!multisampled && reported.insert("msaa").second) {
      spdlog::warn("renderer: no {}-sample framebuffer of {} × {}; drawing without anti-aliasing",
                   level.msaaSamples, size.x, size.y);
    }
  } else {
    msaa.Release();
  }

  int shadowGrid = 0;
  glm::vec3 cameraPosition(0.0f);
  glm::mat4 viewProjection(1.0f);
  if (camera != nullptr) {
    const Transform& cameraTransform = camera->GetTransform();
    cameraPosition = cameraTransform.Position();
    viewProjection = ProjectionMatrix(*camera, static_cast<float>(size.x) / static_cast<float>(size.y)) *
                     ViewMatrix(camera->GetObject());
    Gather(scene, cameraPosition, cameraTransform.Forward());
    // A map of at least one texel always stands bound, so the shadow sampler is never incomplete.
    const bool mapReady = shadowMap.Ensure(light.shadows ? level.shadowMapSize : 1);
    if (light.shadows && mapReady) {
      DrawShadowPass(light);
      shadowGrid =
          std::clamp(static_cast<int>(std::sqrt(static_cast<float>(std::max(level.shadowFilterTaps, 1)))), 1,
                     internal::kMaxShadowGrid);
    } else if (light.shadows && reported.insert("shadow map").second) {
      spdlog::warn("renderer: no shadow map of {} texels; drawing without shadows", level.shadowMapSize);
    }
  }

  glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msaa.Framebuffer() : 0);
  glViewport(0, 0, size.x, size.y);
  glDepthMask(GL_TRUE);
  glClearColor(kRoomColor.r, kRoomColor.g, kRoomColor.b, kRoomColor.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera != nullptr) {
    // Culling is off but for closed meshes (DrawItems): a mesh wound either way still shows, and the
    // table's thin parts are seen from both sides.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0 + internal::kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap.Texture());
    SetFrameUniforms(viewProjection, cameraPosition, light, shadowGrid);
    DrawItems(opaque, shadowGrid);
    if (!blended.empty()) {
      glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices.size() * sizeof(float)),
                   lineVertices.data(), GL_STREAM_DRAW);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      DrawItems(blended, shadowGrid);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }
  if (multisampled)
    msaa.ResolveToDefault();
  // Leave the state the UI's drawing expects: the window's framebuffer, nothing bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
}

// ---- RenderSystem ----

RenderSystem::RenderSystem(Window& window, const AssetLibrary& assets, const GraphicsQuality& quality)
    : impl_(std::make_unique<Impl>(window, assets, quality)) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::Render(Engine& engine) {
  const auto started = std::chrono::steady_clock::now();
  const double cpuStarted = ThreadCpuMilliseconds();
  impl_->stats = RenderStats{};
  impl_->Frame(engine);
  impl_->stats.submitMilliseconds = ThreadCpuMilliseconds() - cpuStarted;
  impl_->stats.wallMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

const RenderStats& RenderSystem::LastFrame() const {
  return impl_->stats;
}

void RenderSystem::WaitForGpu() const {
  glFinish();
}

DirectionalLightSettings& RenderSystem::DefaultLight() {
  return impl_->defaultLight;
}

}  // namespace platform::render
