#include "app/sim/table_printer.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "content/game_content.hpp"
#include "match/equipment_choice.hpp"
#include "match/game_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "record/pref_keys.hpp"

namespace app {

namespace {

bool InRange(int index, size_t size, const char* what, std::ostream& err) {
  if (index >= 0 && static_cast<size_t>(index) < size)
    return true;
  err << "carrom-sim: " << what << " " << index << " is not in the catalogue: choose 0 to " << size - 1
      << '\n';
  return false;
}

void Print(const platform::Object& object, std::ostream& out) {
  const glm::vec3 at = object.GetTransform().Position();
  const platform::Object* parent = object.Parent();
  out << nlohmann::json{{"name", object.Name()},
                        {"tag", object.Tag()},
                        {"active", object.ActiveInHierarchy()},
                        {"parent",
                         parent != nullptr ? nlohmann::json(parent->Name()) : nlohmann::json(nullptr)},
                        {"position", {at.x, at.y, at.z}}}
             .dump()
      << '\n';
  for (size_t i = 0; i < object.ChildCount(); ++i)
    Print(object.Child(i), out);
}

}  // namespace

int PrintTable(GameServices& services, int board, int striker, int puckSet, std::ostream& out,
               std::ostream& err) {
  const content::GameContent& content = *services.content;
  if (!InRange(board, content.boards.size(), "--board", err) ||
      !InRange(striker, content.strikers.size(), "--striker", err) ||
      !InRange(puckSet, content.puckSets.size(), "--puck-set", err)) {
    return 2;
  }
  // The table asked for, built without writing the player's stored choice.
  match::EquipmentChoice equipment{board, striker, puckSet};
  platform::Engine& engine = *services.engine;
  engine.ProvideService<match::EquipmentChoice>(&equipment);
  engine.LoadScene(content::kMainSceneIndex);
  engine.RunFrame(1.0f / 60.0f);  // the menu side assembles the table when the scene comes up
  engine.ProvideService<match::EquipmentChoice>(nullptr);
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

namespace app {

std::string DrawTable(match::GameManager& manager) {
  // One character per 0.2 world units of the 7.4-unit playing surface; +z (the far side) at the top.
  constexpr int kCells = 37;
  constexpr float kCell = content::kPlayingSurfaceSize / kCells;
  constexpr float kHalf = content::kPlayingSurfaceSize * 0.5f;
  std::vector<std::string> rows(kCells, std::string(kCells, '.'));
  for (int corner = 0; corner < 4; ++corner) {
    rows[corner < 2 ? 0 : kCells - 1][corner % 2 == 0 ? 0 : kCells - 1] = 'O';
  }
  auto plot = [&](glm::vec3 at, char mark) {
    const int column = static_cast<int>(std::floor((at.x + kHalf) / kCell));
    const int row = kCells - 1 - static_cast<int>(std::floor((at.z + kHalf) / kCell));
    if (column >= 0 && column < kCells && row >= 0 && row < kCells)
      rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = mark;
  };
  for (platform::RigidBody* puck : manager.PuckBodies(false)) {
    const platform::Object& object = puck->GetObject();
    const char mark = object.Name().starts_with("White")   ? 'W'
                      : object.Name().starts_with("Black") ? 'B'
                                                           : 'R';
    plot(object.GetTransform().Position(), mark);
  }
  if (platform::RigidBody* striker = manager.StrikerBody();
      striker != nullptr && striker->GetObject().ActiveInHierarchy()) {
    plot(striker->GetTransform().Position(), 'S');
  }
  std::string picture;
  picture += '+' + std::string(kCells, '-') + "+\n";
  for (const std::string& row : rows)
    picture += '|' + row + "|\n";
  picture += '+' + std::string(kCells, '-') + "+\n";
  return picture;
}

}  // namespace app
