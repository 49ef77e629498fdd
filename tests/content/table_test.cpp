// The assembled table: the objects, tags and order the game's lookups rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/common/game_services.hpp"
#include "controls/tutorial_script2.hpp"
#include "match/board_features.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "record/pref_keys.hpp"

namespace {

namespace tags = match::tags;
using platform::Object;

// Loads the main scene for a chosen board, striker and puck set. Build must come first in a test,
// because engine() and scene() reach through setup.services, which is empty until then.
class Table : public ::testing::Test {
 protected:
  void Build(int board = 0, int striker = 0, int puckSet = 0) {
    app::CommonOptions options;
    setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
    ASSERT_TRUE(setup.services) << setup.error;
    // The choices are stored before the scene loads, so that whatever reads them during loading or
    // in the first frame finds them already set.
    record::SetPref(*setup.services->prefs, record::kMyCarromBoard, board);
    record::SetPref(*setup.services->prefs, record::kMyStriker, striker);
    record::SetPref(*setup.services->prefs, record::kMyPuckSet, puckSet);
    engine().LoadScene(content::kMainSceneIndex);
    engine().RunFrame(1.0f / 60.0f);
  }
  platform::Engine& engine() { return *setup.services->engine; }
  platform::Scene& scene() { return engine().CurrentScene(); }

  app::GameSetup setup;
};

TEST_F(Table, TheBoardHasItsPartsInOrder) {
  Build();
  Object* board = scene().FindWithTag(tags::kFullBoard);
  ASSERT_NE(board, nullptr);
  EXPECT_NE(board->GetComponent<match::BoardFeatures>(), nullptr);
  EXPECT_NEAR(board->GetTransform().Position().y, 2.661f, 1e-6f);
  for (std::string_view tag :
       {tags::kPlayingSurface, tags::kBoardThickness, tags::kPlayerRegion, tags::kBotRegion,
        tags::kBoundaries, tags::kDummyPockets, tags::kCameraControls}) {
    // Finding the tag is not enough: the part must also hang under the board object, so a part of
    // the same tag elsewhere in the scene fails here.
    Object* part = scene().FindWithTag(tag);
    ASSERT_NE(part, nullptr) << tag;
    EXPECT_TRUE(board->IsSelfOrAncestorOf(*part)) << tag;
  }
  // The baseline's two ends in depth-first order, the smaller x first.
  Object* ends = scene().FindWithTag(tags::kBoundaries);
  // Stops the test before Child(1) is asked for if an end is missing.
  ASSERT_EQ(ends->ChildCount(), 2u);
  EXPECT_LT(ends->Child(0).GetTransform().Position().x, ends->Child(1).GetTransform().Position().x);
  // The end circles' centres of a 47 cm baseline 3.18 cm wide.
  EXPECT_NEAR(ends->Child(1).GetTransform().Position().x - ends->Child(0).GetTransform().Position().x,
              4.7f - 0.318f, 1e-4f);
  // Opposite x values put the baseline's middle at x = 0; with the 4.382 between them, the ends
  // lie at about -2.191 and 2.191.
  EXPECT_NEAR(ends->Child(0).GetTransform().Position().x, -ends->Child(1).GetTransform().Position().x, 1e-5f);
  // Four pockets in every form the game looks them up by.
  EXPECT_EQ(scene().FindAllWithTag(tags::kPocket).size(), 4u);
  // The dummy pockets are counted as children of one tagged parent, while the real pockets above
  // each carry their own tag.
  EXPECT_EQ(scene().FindWithTag(tags::kDummyPockets)->ChildCount(), 4u);
  EXPECT_EQ(scene().FindAllWithTag(tags::kBoardBorder).size(), 4u);
  EXPECT_EQ(scene().FindAllWithTag(tags::kBoardBottom).size(), 1u);
  EXPECT_GE(scene().FindWithTag(tags::kCameraControls)->ChildCount(), 5u);
}

TEST_F(Table, StrikerLookupsNeverFindTheDummy) {
  Build();
  engine().RunFrame(1.0f / 60.0f);  // the dummy's stripped parts are removed at the end of a frame
  const auto strikers = scene().FindAllWithTag(tags::kStriker);
  // Exactly one match means that the dummy no longer answers to the striker's tag, so a lookup by
  // tag cannot pick the wrong one.
  ASSERT_EQ(strikers.size(), 1u);
  // The tag sits on the collider's object, while the game's components sit with the rigid body,
  // which is searched for from there upwards.
  auto* body = strikers[0]->GetComponentInParent<platform::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->GetObject().GetComponent<match::GameManager>(), nullptr);
  EXPECT_NE(body->GetObject().GetComponent<controls::TutorialScript2>(), nullptr);
  // The striker's collider: its world bounds' x size is the diameter.
  EXPECT_NEAR(strikers[0]->GetComponent<platform::Collider>()->Bounds().Size().x, 0.42f, 2e-3f);

  Object* dummy = scene().FindWithTag(tags::kDummyStriker);
  ASSERT_NE(dummy, nullptr);
  EXPECT_NEAR(glm::distance(dummy->GetTransform().Position(), glm::vec3(0, 5, 0)), 0.0f, 1e-6f);
  // Passing true takes in inactive objects too, so a component that was merely switched off with
  // its object would still be counted.
  EXPECT_EQ(dummy->GetComponentsInChildren<match::GameManager>(true).size(), 0u);
  EXPECT_EQ(dummy->GetComponentsInChildren<controls::TutorialScript2>(true).size(), 0u)
      << "the tutorial stayed";
  EXPECT_EQ(dummy->GetComponentsInChildren<platform::render::MeshRenderer>(true).size(), 0u);
  EXPECT_EQ(dummy->GetComponentsInChildren<platform::audio::AudioSource>(true).size(), 0u);
  EXPECT_EQ(dummy->GetComponent<platform::RigidBody>()->Constraints(),
            platform::physics::Constraints::kFrozen);
  // A tag left on any of the dummy's colliders would bring it back into the lookups by tag, so
  // each one is checked, inactive ones included.
  for (auto* collider : dummy->GetComponentsInChildren<platform::Collider>(true)) {
    EXPECT_EQ(collider->GetObject().Tag(), tags::kUntagged);
  }
}

TEST_F(Table, ThePuckSetHasNineteenNamedPucksTaggedOnBodyAndCollider) {
  Build(0, 0, 1);
  Object* pucks = scene().FindWithTag(tags::kAllPucks);
  ASSERT_NE(pucks, nullptr);
  const auto bodies = pucks->GetComponentsInChildren<platform::RigidBody>(true);
  ASSERT_EQ(bodies.size(), 19u);
  // The red puck has to come first in the set's order, resting on the surface at the centre: 2.661
  // + 0.035 = 2.696.
  EXPECT_EQ(bodies[0]->GetObject().Name(), "RedPuck");
  EXPECT_NEAR(glm::length(bodies[0]->GetTransform().Position() - glm::vec3(0, 2.696f, 0)), 0.0f, 1e-5f);
  int white = 0;
  int black = 0;
  for (auto* body : bodies) {
    const std::string& tag = body->GetObject().Tag();
    white += tag == tags::kWhitePuck;
    black += tag == tags::kBlackPuck;
    auto* collider = body->GetObject().GetComponentInChildren<platform::Collider>(true);
    ASSERT_NE(collider, nullptr);
    // Body and collider may be separate objects, and code that starts from either must read the
    // same colour.
    EXPECT_EQ(collider->GetObject().Tag(), tag);
  }
  EXPECT_EQ(white, 9);
  EXPECT_EQ(black, 9);
  // A pocketed (inactive) puck is unseen by active-only lookups.
  bodies[5]->GetObject().SetActive(false);
  EXPECT_EQ(pucks->GetComponentsInChildren<platform::RigidBody>().size(), 18u);
}

// The parameter is the puck set's index, so both sets have to meet the same rack rules.
class RackedTable : public Table, public testing::WithParamInterface<int> {};

// Sorts the pucks by distance from the set's root: under 0.01 is the red, under 0.4 the inner
// ring, the rest the outer ring. The sizes must come to 1 + 6 + 12 = 19 before the colours are
// compared.
TEST_P(RackedTable, ThePucksAreRackedAsPlayersSetThem) {
  Build(0, 0, GetParam());
  Object* pucks = scene().FindWithTag(tags::kAllPucks);
  Object* player = scene().FindWithTag(tags::kPlayerRegion);
  ASSERT_NE(pucks, nullptr);
  ASSERT_NE(player, nullptr);
  struct Placed {
    glm::vec2 at;  // relative to the set's root, (x, z)
    std::string tag;
  };
  std::vector<Placed> inner;
  std::vector<Placed> outer;
  for (auto* body : pucks->GetComponentsInChildren<platform::RigidBody>(true)) {
    const glm::vec3 local = body->GetTransform().LocalPosition();
    const Placed placed{{local.x, local.z}, body->GetObject().Tag()};
    const float out = glm::length(placed.at);
    if (out < 0.01f)
      EXPECT_EQ(placed.tag, tags::kRedPuck);
    else
      (out < 0.4f ? inner : outer).push_back(placed);
  }
  ASSERT_EQ(inner.size(), 6u);
  ASSERT_EQ(outer.size(), 12u);
  // Round each ring in order of angle: the colours alternate, white and black, in both.
  for (std::vector<Placed>* ring : {&inner, &outer}) {
    // The angle is measured from the z axis, since at.y holds z. Where the order starts does not
    // matter, because the check below treats the ring as closed.
    std::sort(ring->begin(), ring->end(), [](const Placed& a, const Placed& b) {
      return std::atan2(a.at.x, a.at.y) < std::atan2(b.at.x, b.at.y);
    });
    for (size_t i = 0; i < ring->size(); ++i) {
      const std::string& here = (*ring)[i].tag;
      // The remainder joins the last place to the first: in the inner ring, place 5 is compared
      // with place 0.
      const std::string& next = (*ring)[(i + 1) % ring->size()].tag;
      EXPECT_TRUE(here == tags::kWhitePuck || here == tags::kBlackPuck) << here;
      EXPECT_NE(here, next) << "places " << i << " and " << (i + 1) % ring->size() << " of a ring";
    }
  }
  // The Y: behind every inner white, in line with the red, an outer white; one arm points at the
  // player's baseline.
  const glm::vec2 towardPlayer = glm::normalize(glm::vec2(0.0f, player->GetTransform().Position().z));
  int arms = 0;
  int armsAtPlayer = 0;
  for (const Placed& in : inner) {
    if (in.tag != tags::kWhitePuck)
      continue;
    // Doubling the offset from the red gives the place directly behind. An inner puck at (0.0,
    // -0.3), for instance, needs an outer one within 0.001 of (0.0, -0.6).
    const auto behind = std::find_if(outer.begin(), outer.end(), [&](const Placed& out) {
      return glm::length(out.at - 2.0f * in.at) < 1e-3f;
    });
    ASSERT_NE(behind, outer.end()) << "no outer place behind the inner white at " << in.at.x << ", "
                                   << in.at.y;
    EXPECT_EQ(behind->tag, tags::kWhitePuck);
    ++arms;
    // Both vectors have length 1, so the dot product is the cosine of the angle between them;
    // above 0.999 means within about 2.6 degrees of the player's direction.
    armsAtPlayer += glm::dot(glm::normalize(in.at), towardPlayer) > 0.999f;
  }
  EXPECT_EQ(arms, 3);
  // One arm exactly: a rack turned so that a black puck faces the player would still alternate and
  // have three arms, but would count 0 here.
  EXPECT_EQ(armsAtPlayer, 1);
}

INSTANTIATE_TEST_SUITE_P(PuckSets, RackedTable, testing::Values(0, 1));

}  // namespace
