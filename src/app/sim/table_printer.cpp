#include "app/sim/table_printer.hpp"

#include <nlohmann/json.hpp>

#include "content/game_content.hpp"
#include "meta/pref_keys.hpp"
#include "platform/core/scene.hpp"

namespace app {

namespace {

bool InRange(int index, size_t size, const char* what, std::ostream& err) {
  if (index >= 0 && static_cast<size_t>(index) < size) return true;
  err << "carrom-sim: " << what << " " << index << " is not in the catalogue: choose 0 to " << size - 1 << '\n';
  return false;
}

void Print(const platform::Object& object, std::ostream& out) {
  const glm::vec3 at = object.GetTransform().Position();
  const platform::Object* parent = object.Parent();
  out << nlohmann::json{{"name", object.Name()},
                        {"tag", object.Tag()},
                        {"active", object.ActiveInHierarchy()},
                        {"parent", parent != nullptr ? nlohmann::json(parent->Name()) : nlohmann::json(nullptr)},
                        {"position", {at.x, at.y, at.z}}}
             .dump()
      << '\n';
  for (size_t i = 0; i < object.ChildCount(); ++i) Print(object.Child(i), out);
}

}  // namespace

int PrintTable(GameServices& services, int board, int striker, int puckSet, std::ostream& out, std::ostream& err) {
  const content::GameContent& content = *services.content;
  if (!InRange(board, content.boards.size(), "--board", err) ||
      !InRange(striker, content.strikers.size(), "--striker", err) ||
      !InRange(puckSet, content.puckSets.size(), "--puck-set", err)) {
    return 2;
  }
  meta::SetPref(*services.prefs, meta::kMyCarromBoard, board);
  meta::SetPref(*services.prefs, meta::kMyStriker, striker);
  meta::SetPref(*services.prefs, meta::kMyPuckSet, puckSet);
  platform::Engine& engine = *services.engine;
  engine.LoadScene(content::kMainSceneIndex);
  engine.RunFrame(1.0f / 60.0f);  // the menu side assembles the table when the scene comes up
  platform::Scene& scene = engine.CurrentScene();
  for (size_t i = 0; i < scene.RootCount(); ++i) {
    platform::Object& root = scene.Root(i);
    // The table's own objects: the board, the striker, the dummy striker and the pucks.
    if (root.Tag() == "FullBoard" || root.Tag() == "AllPucks" || root.Tag() == "DummyStriker" ||
        root.FindDescendant("StrikerCollider") != nullptr) {
      Print(root, out);
    }
  }
  return 0;
}

}  // namespace app
