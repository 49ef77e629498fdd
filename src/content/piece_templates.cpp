#include "content/piece_templates.hpp"

#include "bot/computer_opponent.hpp"
#include "content/board_template.hpp"
#include "content/mode_table.hpp"
#include "content/piece_sizes.hpp"
#include "content/visuals/visual_looks.hpp"
#include "content/visuals/visual_names.hpp"
#include "controls/aim_guide.hpp"
#include "controls/touch_controls.hpp"
#include "match/puck_features.hpp"
#include "match/rack.hpp"
#include "match/striker_features.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {

using platform::Object;
namespace physics = platform::physics;
namespace tags = match::tags;

namespace {

void BuildStriker(Object& root, const StrikerSpec& entry, int index, const TableMaterials& materials) {
  platform::Scene& scene = root.GetScene();
  auto& body = root.AddComponent<platform::RigidBody>();
  body.mass = kStrikerMass;
  body.linearDamping = kPieceLinearDamping;
  body.angularDamping = kPieceAngularDamping;
  root.AddComponent<match::StrikerFeatures>().img = "striker:" + std::to_string(index);
  auto& sound = root.AddComponent<platform::audio::AudioSource>();
  sound.clip = "stroke";
  sound.mixerGroup = "ClickSound";
  visuals::AddStrikerLook(root, entry, index);
  // The match controllers, all disabled: the menu enables the chosen mode's.
  AddModeControllers(root);
  // The computer opponent that the controllers' opponent operations hand their work to.
  root.AddComponent<bot::ComputerOpponent>();
  // The player's controls, which every controller on the striker reaches through its operations.
  root.AddComponent<controls::TouchControls>();

  Object& collider = scene.CreateObject("StrikerCollider", &root);
  collider.SetTag(std::string(tags::kStriker));
  auto& shape = collider.AddComponent<platform::Collider>();
  shape.shape = physics::CylinderShape{.radius = kStrikerRadius, .halfHeight = kStrikerHalfThickness};
  shape.material = materials.piece;

  // The aim line: its own x axis along world x, its own y axis along world z.
  Object& aim = scene.CreateObject("AimLine", &root);
  aim.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  auto& line = aim.AddComponent<platform::render::LineRenderer>();
  line.points = {glm::vec3(0.0f), glm::vec3(0.0f, 5.0f, 0.0f)};
  visuals::AddAimLineLook(line);
  // The controllers set the arrow's tiling on this material when a match begins.
  for (auto* controller : root.GetComponents<match::GameManager>())
    controller->movingArrow = line.material;
  aim.SetActive(false);

  // The aim guide (off unless the player turns it on): a translucent disc of the striker's shape
  // and a short line, both hidden; no collider, so the physics never meets them. Under the aim
  // line, so that they are never drawn without it (the stroke hides it at once).
  auto& guide = root.AddComponent<controls::AimGuide>();
  Object& ghost = scene.CreateObject("AimGuideGhost", &aim);
  auto& disc = ghost.AddComponent<platform::render::MeshRenderer>();
  disc.mesh = visuals::StrikerName(index);
  // The striker's own face, lit like it, tinted pale blue and half see-through: it shows on light
  // boards and dark, and reads as this striker.
  disc.material = std::make_shared<platform::render::Material>();
  disc.material->shader = platform::render::kLitShader;
  disc.material->texture = visuals::StrikerFaceName(index);
  disc.material->color = {0.55f, 0.8f, 1.0f, 0.55f};
  disc.material->SetVector(platform::render::kShineProperty, glm::vec4(0.0f));
  disc.material->SetVector(platform::render::kTilingProperty, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
  disc.castShadows = false;
  disc.receiveShadows = false;
  ghost.SetActive(false);
  Object& heading = scene.CreateObject("AimGuideHeading", &aim);
  auto& headingLine = heading.AddComponent<platform::render::LineRenderer>();
  headingLine.useWorldSpace = true;
  headingLine.width = 0.07f;
  headingLine.material = std::make_shared<platform::render::Material>();
  headingLine.material->shader = platform::render::kUnlitShader;
  headingLine.material->color = {1.0f, 0.85f, 0.2f, 1.0f};
  heading.SetActive(false);
  guide.ghost = ghost.SelfRef();
  guide.heading = heading.SelfRef();
}

void BuildPuckSet(Object& root, const PuckSetSpec& entry, int index, const TableMaterials& materials) {
  platform::Scene& scene = root.GetScene();
  root.SetTag(std::string(tags::kAllPucks));
  auto& features = root.AddComponent<match::PuckFeatures>();
  const std::string set = std::to_string(index);
  features.whitePuck = "puck-white:" + set;
  features.blackPuck = "puck-black:" + set;
  features.redPuck = "puck-red:" + set;
  const auto& names = PuckNamesInRackOrder();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const std::string tag = name.substr(0, name.find_first_of("0123456789"));
    Object& puck = scene.CreateObject(name, &root);
    puck.SetTag(tag);
    puck.GetTransform().SetLocalPosition(match::RackPlace(i));
    auto& body = puck.AddComponent<platform::RigidBody>();
    body.mass = kPuckMass;
    body.linearDamping = kPieceLinearDamping;
    body.angularDamping = kPieceAngularDamping;
    body.constraints = physics::Constraints::kUpright;
    using visuals::PuckColour;
    visuals::AddPuckLook(puck, entry, index,
                         tag == tags::kRedPuck     ? PuckColour::kRed
                         : tag == tags::kWhitePuck ? PuckColour::kWhite
                                                   : PuckColour::kBlack);
    Object& collider = scene.CreateObject(name + "Collider", &puck);
    collider.SetTag(tag);
    auto& shape = collider.AddComponent<platform::Collider>();
    shape.shape = physics::CylinderShape{.radius = kPuckRadius, .halfHeight = kPuckHalfThickness};
    shape.material = materials.piece;
  }
}

}  // namespace

const std::array<std::string, 19>& PuckNamesInRackOrder() {
  // The red takes the centre; around it the colours alternate place by place.
  static const std::array<std::string, 19> names = [] {
    std::array<std::string, 19> order;
    order[0] = "RedPuck";
    int white = 0;
    int black = 0;
    for (size_t i = 1; i < order.size(); ++i) {
      order[i] = i % 2 == 1 ? "WhitePuck" + std::to_string(++white) : "BlackPuck" + std::to_string(++black);
    }
    return order;
  }();
  return names;
}

platform::Template MakeStrikerTemplate(const StrikerSpec& entry, int index, const TableMaterials& materials) {
  platform::Template striker;
  striker.name = "Striker" + std::to_string(index);
  striker.position = PlayerSpot();
  striker.build = [entry, index, materials](Object& root) { BuildStriker(root, entry, index, materials); };
  return striker;
}

platform::Template MakePuckSetTemplate(const PuckSetSpec& entry, int index, const TableMaterials& materials) {
  platform::Template pucks;
  pucks.name = "PuckSet" + std::to_string(index);
  pucks.position = {0.0f, match::kRestHeight, 0.0f};
  pucks.build = [entry, index, materials](Object& root) { BuildPuckSet(root, entry, index, materials); };
  return pucks;
}

}  // namespace content
