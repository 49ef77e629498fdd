#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/platform_core.hpp"

using platform::Engine;
using platform::Object;

namespace {

class Named : public platform::Component {
 public:
  explicit Named(std::string text) : label(std::move(text)) {}
  std::string label;
};
class Special : public Named {
 public:
  using Named::Named;
};

std::vector<std::string> Labels(const std::vector<Named*>& found) {
  std::vector<std::string> labels;
  for (const Named* named : found)
    labels.push_back(named->label);
  return labels;
}

// root
// ├── a            (tag "Marker")
// │   ├── a1       (inactive, tag "Marker")
// │   │   └── a1x
// │   └── a2
// └── b            (tag "Marker")
class LookupTest : public ::testing::Test {
 protected:
  LookupTest() {
    platform::Scene& scene = engine.CurrentScene();
    root = &scene.CreateObject("root");
    a = &scene.CreateObject("a", root);
    a1 = &scene.CreateObject("a1", a);
    a1x = &scene.CreateObject("a1x", a1);
    a2 = &scene.CreateObject("a2", a);
    b = &scene.CreateObject("b", root);
    for (Object* object : {root, a, a1, a1x, a2, b})
      object->AddComponent<Named>(object->Name());
    a->SetTag("Marker");
    a1->SetTag("Marker");
    b->SetTag("Marker");
    a1->SetActive(false);
  }
  Engine engine;
  Object* root;
  Object* a;
  Object* a1;
  Object* a1x;
  Object* a2;
  Object* b;
};

TEST_F(LookupTest, DescendantsDepthFirstSelfFirst) {
  EXPECT_EQ(Labels(root->GetComponentsInChildren<Named>()),
            (std::vector<std::string>{"root", "a", "a2", "b"}));
  EXPECT_EQ(Labels(root->GetComponentsInChildren<Named>(true)),
            (std::vector<std::string>{"root", "a", "a1", "a1x", "a2", "b"}));
  // Asked of an inactive object, active-only finds nothing, with inactive ones its own subtree.
  EXPECT_TRUE(a1->GetComponentsInChildren<Named>().empty());
  EXPECT_EQ(Labels(a1->GetComponentsInChildren<Named>(true)), (std::vector<std::string>{"a1", "a1x"}));
}

TEST_F(LookupTest, NearestComponentOnOrAbove) {
  a->AddComponent<Special>("special-a");
  EXPECT_EQ(a1x->GetComponentInParent<Special>()->label, "special-a");  // through an inactive parent too
  EXPECT_EQ(a->GetComponentInParent<Special>()->label, "special-a");
  EXPECT_EQ(b->GetComponentInParent<Special>(), nullptr);
  EXPECT_EQ(a1x->GetComponentInParent<Named>()->label, "a1x");  // its own comes first
}

TEST_F(LookupTest, TagLookupSeesOnlyActiveObjectsInOrder) {
  platform::Scene& scene = engine.CurrentScene();
  EXPECT_EQ(scene.FindWithTag("Marker"), a);
  a->SetActive(false);
  EXPECT_EQ(scene.FindWithTag("Marker"), b);  // a1 is inactive too
  a1->SetActive(true);
  EXPECT_EQ(scene.FindWithTag("Marker"), b);  // active itself, but under an inactive parent
  a->SetActive(true);
  EXPECT_EQ(scene.FindAllWithTag("Marker"), (std::vector<Object*>{a, a1, b}));
  EXPECT_EQ(scene.FindWithTag("Nothing"), nullptr);
}

TEST_F(LookupTest, HandlesReadEmptyOnceTheTargetIsGone) {
  const auto objectHandle = a->SelfRef();
  const auto childHandle = a1x->SelfRef();
  const auto componentHandle = a2->GetComponent<Named>()->SelfRef<Named>();
  a->Remove();
  engine.ApplyRemovals();
  EXPECT_FALSE(objectHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(componentHandle);
  // A new object may reuse the slot; the old handle still reads empty.
  Object& fresh = engine.CurrentScene().CreateObject("fresh");
  EXPECT_FALSE(objectHandle);
  EXPECT_NE(objectHandle, fresh.SelfRef());
  EXPECT_EQ(Labels(root->GetComponentsInChildren<Named>()), (std::vector<std::string>{"root", "b"}));
}

TEST_F(LookupTest, ReparentingKeepsTheWorldPoseAndAppends) {
  a->GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
  b->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
  b->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  const glm::vec3 before = a2->GetTransform().Position();
  a2->SetParent(b);
  EXPECT_EQ(a2->Parent(), b);
  EXPECT_NEAR(glm::distance(a2->GetTransform().Position(), before), 0.0f, 1e-5f);
  EXPECT_EQ(Labels(root->GetComponentsInChildren<Named>()),
            (std::vector<std::string>{"root", "a", "b", "a2"}));
  // A cycle is refused.
  root->SetParent(a2);
  EXPECT_EQ(root->Parent(), nullptr);
}

// Lookups by type keep each component's last few cast answers: asked for more types than it keeps,
// in changing orders, a component still answers every type as dynamic_cast does.
class Extra : public platform::Component {};
class Other : public platform::Component {};
class Fourth : public Special {
 public:
  using Special::Special;
};

TEST(LookupByType, AnswersEveryTypeAsTheCastDoesWhateverTheOrderOfAsking) {
  Engine engine;
  Object& object = engine.CurrentScene().CreateObject("o");
  object.AddComponent<Named>("named");
  object.AddComponent<Fourth>("fourth");
  object.AddComponent<Extra>();
  const auto ask = [&](int type) -> std::vector<platform::Component*> {
    std::vector<platform::Component*> found;
    const auto add = [&found](const auto& list) { found.insert(found.end(), list.begin(), list.end()); };
    switch (type) {
      case 0:
        add(object.GetComponents<Named>());
        break;
      case 1:
        add(object.GetComponents<Special>());
        break;
      case 2:
        add(object.GetComponents<Fourth>());
        break;
      case 3:
        add(object.GetComponents<Extra>());
        break;
      case 4:
        add(object.GetComponents<Other>());
        break;
      default:
        add(object.GetComponents<platform::Component>());
        break;
    }
    return found;
  };
  // What each type finds, in the components' order: Named finds both labelled ones.
  const std::vector<std::size_t> expected = {2, 1, 1, 1, 0, 3};
  const int orders[][8] = {{0, 1, 2, 3, 4, 5, 0, 1}, {5, 4, 3, 2, 1, 0, 5, 4}, {4, 0, 4, 1, 4, 2, 4, 3}};
  for (const auto& order : orders) {
    for (const int type : order) {
      const std::vector<platform::Component*> found = ask(type);
      ASSERT_EQ(found.size(), expected[static_cast<std::size_t>(type)]) << "type " << type;
    }
  }
  EXPECT_EQ(object.GetComponent<Special>()->label, "fourth");
  EXPECT_EQ(object.GetComponent<Named>()->label, "named");
  EXPECT_EQ(object.GetComponent<Other>(), nullptr);
}

}  // namespace
