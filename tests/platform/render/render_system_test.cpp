#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

#include "render_fixture.hpp"

namespace platform::render {
namespace {

using testing_support::Rgb;
using RenderSystemTest = testing_support::RenderFixture;

TEST_F(RenderSystemTest, RedCubeInFrontOfTheCameraIsRedAtTheCentreOnTheRoomColour) {
  AddCamera();
  AddMesh("cube", {0, 0, 4}, {1, 0, 0, 1});
  const ImageRgba image = Draw("red_cube");
  const Rgb centre = Centre(image);
  EXPECT_GT(centre.r, 120) << centre;
  EXPECT_LT(centre.g, 30) << centre;
  EXPECT_LT(centre.b, 30) << centre;
  EXPECT_TRUE(IsRoom(At(image, 2, 2))) << At(image, 2, 2);
  EXPECT_GE(renderer->LastFrame().drawCalls, 1);
  EXPECT_GE(renderer->LastFrame().triangles, 12);
  EXPECT_GT(renderer->LastFrame().submitMilliseconds, 0.0);
  EXPECT_GE(renderer->LastFrame().wallMilliseconds, renderer->LastFrame().submitMilliseconds * 0.5);
}

// The camera's own right (+x) is the right of the picture and its up the top, however it is turned.
TEST_F(RenderSystemTest, WhatIsToTheCamerasRightAndAboveItShowsOnTheRightAndAtTheTop) {
  struct Case {
    const char* name;
    glm::vec3 euler;     // the camera's turn
    glm::vec3 position;  // the cube's world position
    bool right;          // expected on the right half (else the left)
    bool top;            // expected in the top half (else the bottom)
  };
  const std::vector<Case> cases = {
      {"ahead_right_up", {0, 0, 0}, {1.5f, 1.0f, 5}, true, true},
      {"ahead_left_down", {0, 0, 0}, {-1.5f, -1.0f, 5}, false, false},
      // Turned to look along +x: its right is world −z.
      {"turned_right", {0, 90, 0}, {5, 1.0f, -1.5f}, true, true},
      // Looking straight down: its right is still +x, its up is +z.
      {"looking_down", {90, 0, 0}, {1.5f, -5, 1.0f}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine2;
    RenderSystem renderer2(*window_, assets, quality);
    engine2.AddSubsystem(renderer2);
    Scene& s = engine2.CurrentScene();
    Object& cameraObject = s.CreateObject("Camera");
    cameraObject.GetTransform().SetEulerAngles(c.euler);
    cameraObject.AddComponent<Camera>();
    Object& cube = s.CreateObject("cube");
    cube.GetTransform().SetPosition(c.position);
    auto& mesh = cube.AddComponent<MeshRenderer>();
    mesh.mesh = "cube";
    engine2.RunFrame(1.0f / 60.0f);
    const ImageRgba image = window_->ReadPixels();
    Save(image, std::string("handedness_") + c.name);
    // Where the bright cube is: the mean of its pixels.
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (At(image, x, y).Sum() > 150) {
          sumX += x;
          sumY += y;
          ++count;
        }
      }
    }
    ASSERT_GT(count, 20) << "the cube is not in the picture";
    EXPECT_EQ(sumX / count > image.width / 2.0, c.right);
    EXPECT_EQ(sumY / count < image.height / 2.0, c.top);
  }
}

// A floor under a floating box, lit slantwise: the box's shadow falls beside it.
TEST_F(RenderSystemTest, ShadowsDarkenReceiversUnderAnOccluderOnlyWhenBothSidesTakePart) {
  struct Case {
    const char* name;
    bool receive;
    bool cast;
    bool shadowed;
  };
  for (const Case& c : {Case{"shadow", true, true, true}, Case{"receiver_opted_out", false, true, false},
                        Case{"caster_opted_out", true, false, false}}) {
    SCOPED_TRACE(c.name);
    Engine engine2;
    RenderSystem renderer2(*window_, assets, quality);
    engine2.AddSubsystem(renderer2);
    Scene& s = engine2.CurrentScene();
    Object& cameraObject = s.CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0, 10, 0});
    cameraObject.GetTransform().SetEulerAngles({90, 0, 0});
    Camera& camera = cameraObject.AddComponent<Camera>();
    Object& sun = s.CreateObject("Sun");
    // Travelling down and towards +x at 45 degrees: a box 2 above the floor throws its shadow 2 to +x.
    sun.GetTransform().SetRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(1, -1, 0)), glm::vec3(0, 1, 0)));
    sun.AddComponent<DirectionalLight>();
    Object& floor = s.CreateObject("Floor");
    floor.GetTransform().SetLocalScale({10, 0.2f, 10});
    floor.GetTransform().SetPosition({0, -0.1f, 0});
    auto& floorMesh = floor.AddComponent<MeshRenderer>();
    floorMesh.mesh = "cube";
    floorMesh.receiveShadows = c.receive;
    Object& box = s.CreateObject("Box");
    box.GetTransform().SetPosition({0, 2, 0});
    auto& boxMesh = box.AddComponent<MeshRenderer>();
    boxMesh.mesh = "cube";
    boxMesh.castShadows = c.cast;
    engine2.RunFrame(1.0f / 60.0f);
    const ImageRgba image = window_->ReadPixels();
    Save(image, std::string("shadow_") + c.name);
    const Rgb inShadow = AtWorld(image, camera, {2.0f, 0.0f, 0.0f});
    const Rgb outside = AtWorld(image, camera, {-2.5f, 0.0f, 0.0f});
    if (c.shadowed) {
      EXPECT_LT(inShadow.Sum(), outside.Sum() * 0.7) << inShadow << " vs " << outside;
    } else {
      EXPECT_NEAR(inShadow.Sum(), outside.Sum(), 12) << inShadow << " vs " << outside;
    }
  }
}

// The shadow map is kept while nothing that casts changes; every change must still show.
TEST_F(RenderSystemTest, ShadowsFollowEveryChangeOfTheirCastersFromFrameToFrame) {
  Camera& camera = AddCamera({0, 10, 0}, {90, 0, 0});
  Object& sun = scene().CreateObject("Sun");
  sun.GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(1, -1, 0)), glm::vec3(0, 1, 0)));
  sun.AddComponent<DirectionalLight>();
  auto& floor = AddMesh("cube", {0, -0.1f, 0});
  floor.GetTransform().SetLocalScale({10, 0.2f, 10});
  auto& box = AddMesh("cube", {0, 2, 0});
  const glm::vec3 first(2, 0, 0);   // where the box's shadow falls
  const glm::vec3 second(2, 0, 2);  // and after it moves 2 along z
  auto shadowed = [&](const ImageRgba& image, glm::vec3 at) {
    return AtWorld(image, camera, at).Sum() < AtWorld(image, camera, {-2.5f, 0, -2.5f}).Sum() * 0.7;
  };
  ImageRgba image = Draw("shadow_cache_first");
  EXPECT_TRUE(shadowed(image, first));
  image = Draw("shadow_cache_still");
  EXPECT_TRUE(shadowed(image, first)) << "a frame with nothing changed keeps its shadow";
  box.GetTransform().SetPosition({0, 2, 2});
  image = Draw("shadow_cache_moved");
  EXPECT_FALSE(shadowed(image, first));
  EXPECT_TRUE(shadowed(image, second));
  box.castShadows = false;
  EXPECT_FALSE(shadowed(Draw("shadow_cache_not_casting"), second));
  box.castShadows = true;
  EXPECT_TRUE(shadowed(Draw("shadow_cache_casting_again"), second));
  assets.AddMesh("cube", testing_support::Box(glm::vec3(0.05f)));  // the same index count, much smaller
  image = Draw("shadow_cache_new_mesh");
  EXPECT_FALSE(shadowed(image, second + glm::vec3(0.35f, 0, 0.35f))) << "the smaller mesh's shadow";
  box.GetObject().SetActive(false);
  EXPECT_FALSE(shadowed(Draw("shadow_cache_inactive"), second));
}

TEST_F(RenderSystemTest, TheLightComesAlongItsObjectsForwardInItsColour) {
  AddCamera({0, 10, 0}, {90, 0, 0});
  Object& sun = scene().CreateObject("Sun");
  auto& light = sun.AddComponent<DirectionalLight>();
  light.color = {1, 0, 0};
  light.ambientColor = light.groundColor = glm::vec3(0.0f);
  auto& floor = AddMesh("quad", {0, 0, 0});
  // The quad faces −z; turned to face up (+y) it lies on the floor.
  floor.GetTransform().SetEulerAngles({90, 0, 0});
  floor.GetTransform().SetLocalScale(glm::vec3(8.0f));
  sun.GetTransform().SetEulerAngles({90, 0, 0});  // forward straight down: onto the floor
  const Rgb lit = Centre(Draw("light_red_from_above"));
  EXPECT_GT(lit.r, 200) << lit;
  EXPECT_LT(lit.g + lit.b, 20) << lit;
  sun.GetTransform().SetEulerAngles({-90, 0, 0});  // forward straight up: from under the floor
  const Rgb dark = Centre(Draw("light_from_below"));
  EXPECT_LT(dark.Sum(), 15) << dark;
}

TEST_F(RenderSystemTest, WithoutALightTheSceneIsLitFromAbove) {
  AddCamera({0, 10, 0}, {90, 0, 0});
  auto& floor = AddMesh("quad", {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
  floor.GetTransform().SetEulerAngles({90, 0, 0});
  floor.GetTransform().SetLocalScale(glm::vec3(8.0f));
  const Rgb top = Centre(Draw("default_light_top"));
  floor.GetTransform().SetEulerAngles({-90, 0, 0});  // facing down: only the ground's ambient reaches it
  const Rgb bottom = Centre(Draw("default_light_bottom"));
  EXPECT_GT(top.Sum(), bottom.Sum() + 150) << top << " vs " << bottom;
}

TEST_F(RenderSystemTest, UnlitColoursComeOutAsTheirSrgbValues) {
  AddCamera();
  AddMesh("quad", {0, 0, 2}, {0.5f, 0.25f, 0.75f, 1}, "unlit");
  const Rgb c = Centre(Draw("unlit_srgb"));
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_NEAR(c.g, 64, 2);
  EXPECT_NEAR(c.b, 191, 2);
}

TEST_F(RenderSystemTest, TexturesTintTheColourTileAndAreUploadedAgainWhenReplaced) {
  AddCamera();
  ImageRgba halves = testing_support::Solid(8, 255, 255, 255);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = halves.pixels.data() + (y * 8 + x) * 4;
      p[1] = p[2] = 0;  // the left half red
    }
  }
  assets.AddTexture("halves", halves);
  auto& quad = AddMesh("quad", {0, 0, 2}, {1, 1, 1, 1}, "unlit");
  quad.GetTransform().SetLocalScale(glm::vec3(3.0f));
  quad.material->texture = "halves";
  ImageRgba image = Draw("texture_halves");
  const int y = image.height / 2;
  EXPECT_GT(At(image, image.width / 2 - 20, y).r, 200);
  EXPECT_LT(At(image, image.width / 2 - 20, y).g, 40) << "the left half is red";
  EXPECT_GT(At(image, image.width / 2 + 20, y).g, 200) << "the right half is white";
  // Tiled twice: red, white, red, white across the quad.
  quad.material->SetVector("Tiling", {2, 2, 0, 0});
  image = Draw("texture_tiled");
  const int quarter = 20;  // the quad spans about ±42 pixels here
  EXPECT_LT(At(image, image.width / 2 + quarter, y).g, 40) << "the second tile starts red";
  quad.material->SetVector("Tiling", {1, 1, 0, 0});
  assets.AddTexture("halves", testing_support::Solid(4, 0, 0, 255));
  image = Draw("texture_replaced");
  EXPECT_GT(At(image, image.width / 2 - 20, y).b, 200) << "the new picture is drawn";
  EXPECT_LT(At(image, image.width / 2 - 20, y).r, 40);
}

TEST_F(RenderSystemTest, MissingMeshesDrawNothingAndMissingTexturesDrawWhiteEachNamedOnce) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  spdlog::default_logger()->sinks().push_back(sink);
  AddCamera();
  AddMesh("no-such-mesh", {0, 0, 4}, {1, 0, 0, 1});
  auto& textured = AddMesh("cube", {1.2f, 0, 4}, {1, 0, 0, 1}, "unlit");
  textured.material->texture = "no-such-texture";
  Draw("missing_assets");
  const ImageRgba image = Draw("missing_assets");
  spdlog::default_logger()->sinks().pop_back();
  EXPECT_TRUE(IsRoom(Centre(image))) << Centre(image);
  const Rgb tinted = AtWorld(image, *scene().FindComponents<Camera>()[0], {1.2f, 0, 3.5f});
  EXPECT_GT(tinted.r, 240) << "white texture × red colour: " << tinted;
  EXPECT_LT(tinted.g, 15) << tinted;
  int meshMessages = 0;
  int textureMessages = 0;
  for (const std::string& line : sink->last_formatted()) {
    meshMessages += line.find("no-such-mesh") != std::string::npos ? 1 : 0;
    textureMessages += line.find("no-such-texture") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(meshMessages, 1);
  EXPECT_EQ(textureMessages, 1);
}

TEST_F(RenderSystemTest, AMalformedMeshDrawsNothingAndAReplacedMeshIsUploadedAgain) {
  Camera& camera = AddCamera();
  MeshData broken = testing_support::Box(glm::vec3(0.5f));
  broken.indices.back() = 999;
  assets.AddMesh("broken", broken);
  AddMesh("broken", {0, 0, 4}, {1, 0, 0, 1}, "unlit");
  EXPECT_TRUE(IsRoom(Centre(Draw("malformed_mesh"))));
  AddMesh("cube", {1.5f, 0, 4}, {0, 1, 0, 1}, "unlit");
  const glm::vec3 edge(1.5f + 0.4f, 0, 3.5f);  // inside the unit cube, outside a half-size one
  EXPECT_GT(AtWorld(Draw("mesh_before"), camera, edge).g, 200);
  assets.AddMesh("cube", testing_support::Box(glm::vec3(0.25f)));
  EXPECT_TRUE(IsRoom(AtWorld(Draw("mesh_replaced"), camera, edge))) << "the smaller cube is drawn";
}

// A line's points are in its object's coordinates unless it says world space.
TEST_F(RenderSystemTest, LinePointsFollowTheirObjectUnlessInWorldSpace) {
  for (bool world : {false, true}) {
    SCOPED_TRACE(world ? "world space" : "object space");
    Engine engine2;
    RenderSystem renderer2(*window_, assets, quality);
    engine2.AddSubsystem(renderer2);
    Object& cameraObject = engine2.CurrentScene().CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0, 4, 0});
    cameraObject.GetTransform().SetEulerAngles({90, 0, 0});
    Camera& camera = cameraObject.AddComponent<Camera>();
    Object& lineObject = engine2.CurrentScene().CreateObject("Line");
    lineObject.GetTransform().SetPosition({0, 0, 1});  // moved 1 towards the top of the picture
    auto& line = lineObject.AddComponent<LineRenderer>();
    line.points = {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0)};
    line.width = 0.3f;
    line.useWorldSpace = world;
    engine2.RunFrame(1.0f / 60.0f);
    const ImageRgba image = window_->ReadPixels();
    Save(image, std::string("line_") + (world ? "world" : "object"));
    EXPECT_EQ(AtWorld(image, camera, {0, 0, 1}).Sum() > 300, !world);
    EXPECT_EQ(AtWorld(image, camera, {0, 0, 0}).Sum() > 300, world);
  }
}

// No material: white and lit. An unknown shader name: lit, with a message naming it.
TEST_F(RenderSystemTest, AMissingMaterialOrUnknownShaderDrawsLit) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  spdlog::default_logger()->sinks().push_back(sink);
  Camera& camera = AddCamera({0, 10, 0}, {90, 0, 0});
  auto& bare = AddMesh("cube", {-1.5f, 0, 0});
  bare.material.reset();
  AddMesh("cube", {1.5f, 0, 0}, {1, 1, 1, 1}, "no-such-shader");
  const ImageRgba image = Draw("no_material");
  spdlog::default_logger()->sinks().pop_back();
  for (glm::vec3 top : {glm::vec3(-1.5f, 0.5f, 0), glm::vec3(1.5f, 0.5f, 0)}) {
    const Rgb c = AtWorld(image, camera, top);
    EXPECT_GT(c.Sum(), 600) << "white, lit from above: " << c;
    EXPECT_LT(std::abs(c.r - c.b), 40) << c;
  }
  int messages = 0;
  for (const std::string& line : sink->last_formatted())
    messages += line.find("no-such-shader") != std::string::npos;
  EXPECT_EQ(messages, 1);
}

TEST_F(RenderSystemTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
  AddCamera();
  auto& hidden = AddMesh("cube", {0, 0, 4}, {1, 0, 0, 1});
  hidden.GetObject().SetActive(false);
  auto& disabled = AddMesh("cube", {0, 0, 4}, {0, 1, 0, 1});
  disabled.SetEnabled(false);
  EXPECT_TRUE(IsRoom(Centre(Draw("nothing_active"))));
  EXPECT_EQ(renderer->LastFrame().drawCalls, 0);
}

// The box of the fixture with every triangle wound so that its cross product points out of the box
// (the front the renderer takes), as a closed mesh must be.
MeshData OutwardBox() {
  MeshData mesh = testing_support::Box(glm::vec3(0.5f));
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const glm::vec3& a = mesh.positions[mesh.indices[i]];
    const glm::vec3 face =
        glm::cross(mesh.positions[mesh.indices[i + 1]] - a, mesh.positions[mesh.indices[i + 2]] - a);
    if (glm::dot(face, mesh.normals[mesh.indices[i]]) < 0.0f)
      std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
  }
  return mesh;
}

// A closed mesh loses only the faces turned away from the camera: a square marked closed shows from
// its front and not from its back, and a closed box looks exactly as it does drawn whole; a mesh
// not marked closed shows from both sides.
TEST_F(RenderSystemTest, ClosedMeshesSkipOnlyTheFacesTurnedAwayFromTheCamera) {
  struct Case {
    const char* name;
    bool closed;
    bool frontToCamera;  // its cross product points at the camera
    bool shows;
  };
  const Case cases[] = {
      {"open_front", false, true, true},
      {"open_back", false, false, true},
      {"closed_front", true, true, true},
      {"closed_back", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshData square;
    square.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    square.normals.assign(4, glm::vec3(0, 0, -1));
    // (0, 1, 2) turns its cross product to +z, away from a camera at the origin looking along +z.
    square.indices =
        c.frontToCamera ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
    square.closed = c.closed;
    const std::string name = std::string("square_") + c.name;
    assets.AddMesh(name, square);
    Engine engine2;
    RenderSystem renderer2(*window_, assets, quality);
    engine2.AddSubsystem(renderer2);
    engine2.CurrentScene().CreateObject("Camera").AddComponent<Camera>();
    Object& object = engine2.CurrentScene().CreateObject("Square");
    object.GetTransform().SetPosition({0, 0, 3});
    auto& mesh = object.AddComponent<MeshRenderer>();
    mesh.mesh = name;
    mesh.material = std::make_shared<Material>();
    mesh.material->shader = kUnlitShader;
    mesh.material->color = {1, 0, 0, 1};
    engine2.RunFrame(1.0f / 60.0f);
    const ImageRgba image = window_->ReadPixels();
    Save(image, "closed_" + name);
    EXPECT_EQ(IsRoom(Centre(image)), !c.shows) << Centre(image);
  }

  // Turned so that three faces show, two of them on the box's negative sides, lit.
  ImageRgba whole;
  for (const bool closed : {false, true}) {
    MeshData box = OutwardBox();
    box.closed = closed;
    assets.AddMesh("outward_box", box);
    Engine engine2;
    RenderSystem renderer2(*window_, assets, quality);
    engine2.AddSubsystem(renderer2);
    engine2.CurrentScene().CreateObject("Camera").AddComponent<Camera>();
    engine2.CurrentScene().CreateObject("Sun").AddComponent<DirectionalLight>();
    Object& object = engine2.CurrentScene().CreateObject("Box");
    object.GetTransform().SetPosition({0, 0, 2.5f});
    object.GetTransform().SetEulerAngles({-35, 40, 0});
    object.AddComponent<MeshRenderer>().mesh = "outward_box";
    engine2.RunFrame(1.0f / 60.0f);
    const ImageRgba image = window_->ReadPixels();
    Save(image, closed ? "closed_box" : "open_box");
    if (!closed) {
      whole = image;
      EXPECT_FALSE(IsRoom(Centre(image)));
    } else {
      EXPECT_TRUE(image.pixels == whole.pixels) << "culling changed what the box shows";
    }
  }
}

TEST_F(RenderSystemTest, NoMainCameraDrawsTheRoomColourOnly) {
  Camera& camera = AddCamera();
  camera.isMain = false;
  AddMesh("cube", {0, 0, 4}, {1, 0, 0, 1});
  EXPECT_TRUE(IsRoom(Centre(Draw("no_camera"))));
}

// A half-transparent quad in front of others mixes with what is behind it; two of them blend
// farthest first, whatever order they were made in.
TEST_F(RenderSystemTest, TransparentMeshesBlendBackToFrontAfterTheOpaqueOnes) {
  AddCamera();
  AddMesh("quad", {0, 0, 2}, {1, 0, 0, 0.5f}, "unlit");            // near, red, made first
  AddMesh("quad", {0, 0, 3}, {0, 1, 0, 0.5f}, "unlit");            // farther, green
  auto& back = AddMesh("quad", {0, 0, 5}, {0, 0, 1, 1}, "unlit");  // opaque blue wall behind
  back.GetTransform().SetLocalScale(glm::vec3(10.0f));
  const Rgb c = Centre(Draw("blending"));
  // Blue, then green over it, then red over that: red 1/2, green 1/4, blue 1/4 (of 255).
  EXPECT_NEAR(c.r, 128, 6) << c;
  EXPECT_NEAR(c.g, 64, 6) << c;
  EXPECT_NEAR(c.b, 64, 6) << c;
}

// A line on the floor across the picture, seen from above, drawn with the aim-arrow shader: with
// the keyword its centre row is broken into arrows; without it the same material draws a plain line.
TEST_F(RenderSystemTest, AimArrowsAppearOnlyWhileTheKeywordIsOn) {
  AddCamera({0, 4, 0}, {90, 0, 0});
  Object& lineObject = scene().CreateObject("Aim");
  auto& line = lineObject.AddComponent<LineRenderer>();
  line.points = {glm::vec3(-2, 0, 0), glm::vec3(2, 0, 0)};
  line.width = 0.6f;
  line.material = std::make_shared<Material>();
  line.material->shader = "aim-arrow";
  line.material->color = {1, 1, 0, 1};
  line.material->SetVector("Vector2_e77b53755d144db08dcb9aa1afaaa78a", {8, 1, 0, 0});
  struct Count {
    int lit = 0;
    int gaps = 0;
  };
  auto countRow = [&](const ImageRgba& image) {
    Count count;
    const int y = image.height / 2;
    for (int x = 35; x < image.width - 35; ++x) {  // inside the line's ends (28 to 132)
      (At(image, x, y).Sum() > 300 ? count.lit : count.gaps) += 1;
    }
    return count;
  };
  const Count plain = countRow(Draw("aim_line_plain"));
  EXPECT_EQ(plain.gaps, 0) << "a plain line covers its whole length";
  line.material->EnableKeyword("Vector2_e77b53755d144db08dcb9aa1afaaa78a");
  const ImageRgba arrows = Draw("aim_line_arrows");
  const Count withArrows = countRow(arrows);
  EXPECT_GT(withArrows.lit, 8) << "arrow pixels";
  EXPECT_GT(withArrows.gaps, 20) << "gaps between the arrows";
  // Eight arrows: as many runs of lit pixels along the centre row.
  int runs = 0;
  bool inRun = false;
  for (int x = 0; x < arrows.width; ++x) {
    const bool litPixel = At(arrows, x, arrows.height / 2).Sum() > 300;
    if (litPixel && !inRun)
      ++runs;
    inRun = litPixel;
  }
  EXPECT_EQ(runs, 8);
  line.material->DisableKeyword("Vector2_e77b53755d144db08dcb9aa1afaaa78a");
  EXPECT_EQ(countRow(Draw("aim_line_plain_again")).gaps, 0);
}

// The same line over a grey floor with a black rim (AimOutline): each arrow on the centre row is a
// run of lit pixels with dark pixels on both sides, and the plain line gets dark edges round its lit
// middle. Without the property nothing on the row is dark.
TEST_F(RenderSystemTest, AimOutlineRimsEachArrowAndThePlainLinesEdges) {
  AddCamera({0, 4, 0}, {90, 0, 0});
  AddMesh("cube", {0, -1, 0}, {0.5f, 0.5f, 0.5f, 1}, "unlit").GetTransform().SetLocalScale({20, 1, 20});
  Object& lineObject = scene().CreateObject("Aim");
  auto& line = lineObject.AddComponent<LineRenderer>();
  line.points = {glm::vec3(-2, 0, 0), glm::vec3(2, 0, 0)};
  line.width = 0.6f;
  line.material = std::make_shared<Material>();
  line.material->shader = kAimArrowShader;
  line.material->SetVector(kAimArrowTiling, {8, 1, 0, 0});
  line.material->EnableKeyword(kAimArrowTiling);
  const auto lit = [](Rgb c) { return c.Sum() > 600; };
  const auto dark = [](Rgb c) { return c.Sum() < 200; };
  const auto darkOnRow = [&](const ImageRgba& image) {
    int count = 0;
    for (int x = 35; x < image.width - 35; ++x)
      count += dark(At(image, x, image.height / 2)) ? 1 : 0;
    return count;
  };
  EXPECT_EQ(darkOnRow(Draw("aim_rim_none")), 0) << "no rim without the property";

  line.material->SetVector(kAimOutlineProperty, {0, 0, 0, 2});
  const ImageRgba arrows = Draw("aim_rim_arrows");
  const int y = arrows.height / 2;
  int runs = 0;
  int rimmed = 0;
  for (int x = 1; x + 1 < arrows.width; ++x) {
    if (!lit(At(arrows, x, y)) || lit(At(arrows, x - 1, y)))
      continue;  // not the start of a run
    ++runs;
    int end = x;
    while (end + 1 < arrows.width && lit(At(arrows, end + 1, y)))
      ++end;
    // Dark within two pixels before the run and after it.
    const bool before = dark(At(arrows, x - 1, y)) || (x >= 2 && dark(At(arrows, x - 2, y)));
    const bool after =
        end + 2 < arrows.width && (dark(At(arrows, end + 1, y)) || dark(At(arrows, end + 2, y)));
    rimmed += before && after ? 1 : 0;
  }
  EXPECT_EQ(runs, 8) << "the rim keeps the eight arrows apart";
  EXPECT_EQ(rimmed, 8) << "every arrow has its rim on both sides";

  line.material->DisableKeyword(kAimArrowTiling);
  const ImageRgba plain = Draw("aim_rim_plain");
  const int x = plain.width / 2;
  EXPECT_TRUE(lit(At(plain, x, plain.height / 2))) << "the plain line's middle is its own colour";
  // Up the column from the middle: lit, then dark at the edge, then the grey floor.
  int row = plain.height / 2;
  while (row > 0 && lit(At(plain, x, row)))
    --row;
  EXPECT_TRUE(dark(At(plain, x, row)) || dark(At(plain, x, row - 1))) << "a dark edge along the line";
}

TEST_F(RenderSystemTest, EveryQualityLevelDrawsAndAntiAliasingFollowsTheLevelFromTheNextFrame) {
  AddCamera();
  auto& tilted = AddMesh("quad", {0, 0, 3}, {1, 0, 0, 1}, "unlit");
  tilted.GetTransform().SetEulerAngles({0, 0, 20});
  // Everything else a frame can hold, off to the side, so that each level runs every pass.
  scene().CreateObject("Sun").AddComponent<DirectionalLight>();
  AddMesh("cube", {-3, -1.5f, 6}, {0.5f, 0.5f, 0.5f, 1});
  AddMesh("cube", {3, -1.5f, 6}, {0, 0, 1, 0.5f});
  auto& line = scene().CreateObject("Line").AddComponent<LineRenderer>();
  line.points = {glm::vec3(-3, 1.5f, 6), glm::vec3(3, 1.5f, 6)};
  while (glGetError() != GL_NO_ERROR) {
  }
  // Pixels neither room colour nor full red around the tilted quad (the other things stay outside
  // this box): the blended edges that multisampling gives.
  auto edgePixels = [](const ImageRgba& image) {
    int count = 0;
    for (int y = 40; y < 80; ++y) {
      for (int x = 50; x < 110; ++x) {
        const Rgb c = At(image, x, y);
        count += c.r > 40 && c.r < 220 ? 1 : 0;
      }
    }
    return count;
  };
  for (int level = 0; level < static_cast<int>(quality.Levels().size()); ++level) {
    const QualityLevel& info = quality.Levels()[static_cast<size_t>(level)];
    SCOPED_TRACE(info.name);
    quality.SetLevel(level);
    const ImageRgba image = Draw("quality_" + info.name);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(Centre(image).r, 240);
    if (info.msaaSamples > 1) {
      EXPECT_GT(edgePixels(image), 20) << "multisampled edges";
    } else {
      EXPECT_EQ(edgePixels(image), 0) << "hard edges";
    }
  }
}

TEST(GraphicsQualityTest, HasNamedLevelsAndRefusesAnUnknownIndex) {
  GraphicsQuality quality;
  for (const char* name : {"Low", "Medium", "High"})
    EXPECT_GE(quality.FindLevel(name), 0) << name;
  EXPECT_EQ(quality.FindLevel("Extreme"), -1);
  const std::vector<QualityLevel>& levels = quality.Levels();
  for (size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(levels[i].shadowMapSize, levels[i - 1].shadowMapSize);
    EXPECT_GE(levels[i].shadowFilterTaps, levels[i - 1].shadowFilterTaps);
    EXPECT_GE(levels[i].msaaSamples, levels[i - 1].msaaSamples);
  }
  quality.SetLevel(0);
  for (int bad : {-1, static_cast<int>(levels.size())}) {
    quality.SetLevel(bad);
    EXPECT_EQ(quality.CurrentLevel(), 0);
  }
}

}  // namespace
}  // namespace platform::render
