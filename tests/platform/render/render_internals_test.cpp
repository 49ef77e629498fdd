// The renderer's pure geometry (line ribbons, the shadow map's fit) and its shaders built as
// OpenGL ES 3.0 shaders, which the phone builds need.

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/internal/gl_program.hpp"
#include "platform/render/internal/line_ribbon.hpp"
#include "platform/render/internal/shader_sources.hpp"
#include "platform/render/internal/shadow_fit.hpp"
#include "support/offscreen_gl.hpp"

namespace platform::render::internal {
namespace {

constexpr glm::vec3 kRight{1, 0, 0};
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kForward{0, 0, 1};

TEST(LineRibbonTest, LiesInTheObjectsFlattestPlaneOrFacesTheCameraWhenStanding) {
  struct Case {
    const char* name;
    glm::vec3 start, end;
    std::array<glm::vec3, 3> axes;
    glm::vec3 camera;
    glm::vec3 normal;  // expected ribbon normal
  };
  const std::vector<Case> cases = {
      // An aim line on the table seen from the player's raised view: flat on the table.
      {"on_table_upright_object", {0, 0, 0}, {0, 0, 3}, {kRight, kUp, kForward}, {0, 13, -12}, kUp},
      {"on_table_seen_low", {-1, 0, 0}, {2, 0, 0}, {kRight, kUp, kForward}, {0, 1, -12}, kUp},
      // An object turned so that its own z is vertical: the ribbon lies in its x-y plane, flat too.
      {"object_z_vertical", {0, 0, 0}, {3, 0, 0}, {kRight, -kForward, kUp}, {1, 10, 1}, kUp},
      // Seen from the side at table height it still lies flat: it does not turn to the camera.
      {"on_table_seen_edge_on", {-2, 0, 4}, {2, 0, 4}, {kRight, kUp, kForward}, {0, 0, 0}, kUp},
      // A standing line has no flat plane: it faces the camera.
      {"standing_faces_camera", {0, 0, 0}, {0, 2, 0}, {kRight, kUp, kForward}, {0, 1, -5}, -kForward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<RibbonVertex, 4> corners;
    ASSERT_TRUE(BuildLineRibbon(c.start, c.end, 0.2f, c.axes, c.camera, corners));
    for (const RibbonVertex& v : corners) {
      EXPECT_NEAR(glm::dot(v.normal, c.normal), 1.0f, 1e-4f);
      // Square to the normal: every corner is in the plane through the line.
      EXPECT_NEAR(glm::dot(v.position - c.start, c.normal), 0.0f, 1e-4f);
    }
    EXPECT_NEAR(glm::distance(corners[0].position, corners[1].position), 0.2f, 1e-5f) << "the width";
    EXPECT_NEAR(glm::length((corners[0].position + corners[1].position) * 0.5f - c.start), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length((corners[2].position + corners[3].position) * 0.5f - c.end), 0.0f, 1e-5f);
    EXPECT_EQ(corners[0].uv, glm::vec2(0, 0));
    EXPECT_EQ(corners[3].uv, glm::vec2(1, 1));
  }
}

TEST(LineRibbonTest, DegenerateLinesGiveNoRibbonAndAnAxisAlongTheLineIsPassedOver) {
  std::array<RibbonVertex, 4> corners;
  EXPECT_FALSE(BuildLineRibbon({1, 0, 0}, {1, 0, 0}, 0.2f, {kRight, kUp, kForward}, {0, 5, 0}, corners));
  EXPECT_FALSE(BuildLineRibbon({0, 0, 0}, {1, 0, 0}, 0.0f, {kRight, kUp, kForward}, {0, 5, 0}, corners));
  // A vertical line seen from above along it: the only choices are vertical planes; still a ribbon.
  ASSERT_TRUE(BuildLineRibbon({0, 0, 0}, {0, 1, 0}, 0.2f, {kRight, kUp, kForward}, {0, 5, 0}, corners));
  EXPECT_NEAR(std::abs(corners[0].normal.y), 0.0f, 1e-5f);
}

TEST(ShadowFitTest, TheRegionFillsTheMapAndDepthGrowsAlongTheLight) {
  const glm::vec3 low(-6, 0, -6);
  const glm::vec3 high(6, 4, 6);
  for (glm::vec3 forward :
       {glm::vec3(0.25f, -1, 0.4f), glm::vec3(0, -1, 0), glm::vec3(1, -1, 0), glm::vec3(0, 0, 0)}) {
    SCOPED_TRACE(forward.x + forward.z * 10);
    const glm::mat4 fit = FitShadowProjection(forward, low, high);
    glm::vec3 reachLow(10.0f);
    glm::vec3 reachHigh(-10.0f);
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                        (corner & 4) ? high.z : low.z);
      const glm::vec4 clip = fit * glm::vec4(p, 1.0f);
      reachLow = glm::min(reachLow, glm::vec3(clip) / clip.w);
      reachHigh = glm::max(reachHigh, glm::vec3(clip) / clip.w);
    }
    // The box just fits across (x, y reach ±1) and inside the depth range.
    EXPECT_NEAR(reachLow.x, -1.0f, 1e-4f);
    EXPECT_NEAR(reachHigh.x, 1.0f, 1e-4f);
    EXPECT_NEAR(reachLow.y, -1.0f, 1e-4f);
    EXPECT_NEAR(reachHigh.y, 1.0f, 1e-4f);
    EXPECT_GT(reachLow.z, -1.0f);
    EXPECT_LT(reachHigh.z, 1.0f);
    const glm::vec3 direction = glm::length(forward) > 0.0f ? glm::normalize(forward) : glm::vec3(0, -1, 0);
    const glm::vec3 centre(0, 2, 0);
    const float nearer = (fit * glm::vec4(centre - direction, 1.0f)).z;
    const float farther = (fit * glm::vec4(centre + direction, 1.0f)).z;
    EXPECT_LT(nearer, farther);
  }
}

// The shaders again, under GLSL ES 3.00 in an OpenGL ES 3.0 context: what the desktop uses must
// also build on phones.
TEST(ShaderSourcesTest, EveryShaderBuildsAsGlslEs300) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("DISPLAY");
  testing_support::KeepGlLibraryLoaded();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  SDL_GL_ResetAttributes();
  if (context == nullptr) {
    if (window != nullptr)
      SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no OpenGL ES 3.0 context on this machine";
  }
  SDL_GL_MakeCurrent(window, context);
  ASSERT_FALSE(epoxy_is_desktop_gl());
  {
    const ShaderDialect es = ShaderDialect::kEs300;
    for (SurfaceVariant variant : {SurfaceVariant::kLit, SurfaceVariant::kUnlit, SurfaceVariant::kAimArrow}) {
      // The lit shader once for each shadow filter grid, none included.
      for (int grid = 0; grid <= (variant == SurfaceVariant::kLit ? kMaxShadowGrid : 0); ++grid) {
        GlProgram program;
        std::string error;
        EXPECT_TRUE(program.Build(SurfaceShaderSource(es, variant, ShaderStage::kVertex, grid),
                                  SurfaceShaderSource(es, variant, ShaderStage::kFragment, grid), &error))
            << static_cast<int>(variant) << ", grid " << grid << ": " << error;
      }
    }
    GlProgram shadow;
    std::string error;
    EXPECT_TRUE(shadow.Build(ShadowShaderSource(es, ShaderStage::kVertex),
                             ShadowShaderSource(es, ShaderStage::kFragment), &error))
        << error;
    // A broken source reports the compiler's words rather than passing.
    GlProgram broken;
    EXPECT_FALSE(broken.Build("#version 300 es\nvoid main() { undefined(); }\n",
                              ShadowShaderSource(es, ShaderStage::kFragment), &error));
    EXPECT_NE(error.find("vertex"), std::string::npos) << error;
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace platform::render::internal
