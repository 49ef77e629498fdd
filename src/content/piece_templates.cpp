#include "content/piece_templates.hpp"

#include "audio/collision_sounds.hpp"
#include "audio/sound_clips.hpp"
#include "bot/computer_opponent.hpp"
#include "content/board_template.hpp"
#include "content/mode_table.hpp"
#include "content/piece_sizes.hpp"
#include "content/visuals/visual_looks.hpp"
#include "content/visuals/visual_names.hpp"
#include "controls/aim_guide.hpp"
#include "controls/touch_controls.hpp"
#include "controls/tutorial_script2.hpp"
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
  sound.clip = audio::kStrokeClip;
  sound.mixerGroup = "ClickSound";
  sound.spatial = true;
  // Its contacts with the rails and the pockets' bottom (those with pucks sound from the puck).
  root.AddComponent<audio::StrikerSound>();
  visuals::AddStrikerLook(root, entry, index);
  // The match controllers and the tutorial, all disabled: the menu enables the chosen one.
  AddModeControllers(root);
  root.AddComponent<controls::TutorialScript2>().SetEnabled(false);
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
  root.GetComponent<controls::TutorialScript2>()->movingArrow = line.material;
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
    // The clack of this puck's contacts with other pieces, and the component that sounds them.
    auto& clack = puck.AddComponent<platform::audio::AudioSource>();
    clack.clip = audio::kClackClip;
    clack.mixerGroup = "ClickSound";
    clack.spatial = true;
    puck.AddComponent<audio::PuckScript>();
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

const std::array<char, 19>& RackColours() {
  // Set as players set it: the red in the middle; the inner six alternate white and black; the
  // outer twelve alternate too, the whites on the six places in line with an inner puck (0.64 out)
  // and the blacks between them (0.554 out). So every inner white has an outer white behind it and
  // the three pairs make the whites' Y, one arm (places 12 and 3) pointing at the player's baseline
  // (−z), the other two (16 and 8, 13 and 7) at the far corners.
  //                                      0    1    2    3    4    5    6    7    8    9
  static const std::array<char, 19> colours{'R', 'B', 'B', 'W', 'B', 'W', 'W', 'W', 'W', 'W',
                                            // 10   11   12   13   14   15   16   17   18
                                            'B', 'B', 'W', 'W', 'B', 'B', 'W', 'B', 'B'};
  return colours;
}

const std::array<std::string, 19>& PuckNamesInRackOrder() {
  static const std::array<std::string, 19> names = [] {
    std::array<std::string, 19> order;
    int white = 0;
    int black = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      const char colour = RackColours()[i];
      order[i] = colour == 'R'   ? std::string("RedPuck")
                 : colour == 'W' ? "WhitePuck" + std::to_string(++white)
                                 : "BlackPuck" + std::to_string(++black);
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
