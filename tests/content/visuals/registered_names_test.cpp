// Everything the templates and the UI ask the asset library for is there, for every catalogue entry.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/common/game_services.hpp"
#include "match/puck_features.hpp"
#include "match/striker_features.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/directional_light.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace {

TEST(RegisteredLook, EveryMeshTextureAndSpriteTheTemplatesNameIsInTheServicesLibrary) {
  app::CommonOptions options;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
  ASSERT_TRUE(setup.services) << setup.error;
  app::GameServices& services = *setup.services;
  const auto* library = services.engine->FindService<platform::render::AssetLibrary>();
  ASSERT_NE(library, nullptr) << "the asset library is an engine service";
  ASSERT_EQ(library, services.assets.get());

  platform::Scene& scene = services.engine->CurrentScene();
  const content::GameContent& content = *services.content;
  std::vector<platform::Object*> roots;
  for (const auto* templates : {&content.boards, &content.strikers, &content.puckSets}) {
    for (const platform::Template& entry : *templates)
      roots.push_back(&scene.Clone(entry));
  }
  ASSERT_EQ(roots.size(), 21u);

  std::set<std::string> meshes;
  int lights = 0;
  for (platform::Object* root : roots) {
    SCOPED_TRACE(root->Name());
    const auto renderers = root->GetComponentsInChildren<platform::render::MeshRenderer>(true);
    EXPECT_FALSE(renderers.empty());
    for (const platform::render::MeshRenderer* renderer : renderers) {
      SCOPED_TRACE(renderer->GetObject().Name());
      meshes.insert(renderer->mesh);
      EXPECT_NE(library->FindMesh(renderer->mesh), nullptr) << "mesh '" << renderer->mesh << "'";
      ASSERT_NE(renderer->material, nullptr);
      EXPECT_EQ(renderer->material->shader, "lit");
      EXPECT_NE(library->FindTexture(renderer->material->texture), nullptr)
          << "texture '" << renderer->material->texture << "'";
      const float shine = renderer->material->GetVector("Shine", glm::vec4(-1.0f)).x;
      EXPECT_GE(shine, 0.0f);
      EXPECT_LE(shine, 1.0f);
    }
    for (const auto* striker : root->GetComponentsInChildren<match::StrikerFeatures>(true)) {
      EXPECT_NE(library->FindTexture(striker->img), nullptr) << "sprite '" << striker->img << "'";
    }
    for (const auto* set : root->GetComponentsInChildren<match::PuckFeatures>(true)) {
      for (const std::string& sprite : {set->whitePuck, set->blackPuck, set->redPuck}) {
        EXPECT_NE(library->FindTexture(sprite), nullptr) << "sprite '" << sprite << "'";
      }
    }
    lights +=
        static_cast<int>(root->GetComponentsInChildren<platform::render::DirectionalLight>(true).size());
  }
  // Per board: surface, body, four rails, a net; the floor; 9 strikers; 3 pucks a set.
  EXPECT_EQ(meshes.size(), 10u * 7u + 1u + 9u + 6u);
  EXPECT_EQ(lights, 10) << "each board brings its own light";
  for (const char* shape : {"ui-round", "ui-panel", "ui-button"})
    EXPECT_NE(library->FindTexture(shape), nullptr) << shape;
}

}  // namespace
