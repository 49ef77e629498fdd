// Measures the carrom table as the physics world plays it and prints one JSON line per
// measurement: sliding friction and distance against start speed, restitution between pieces and
// against the rails, the throw of a cut, the striker's follow-through, board runs of a maximum stroke, a
// break of the rack, pocket entry up to hard-break speeds, a puck flying off the table, and time to rest.
//
// Usage: table_calibration_bench [--linear-damping RATE] [--smoothness VALUE]
//                                [--piece-on-piece-friction VALUE]
//   RATE: the pieces' velocity-proportional loss in 1/s (default: the game's, 0).
//   --smoothness: the board smoothness setting, the board's friction coefficient (default 0.5).
//   --piece-on-piece-friction: the friction where two pieces meet (default: the game's, 0.01).
// Every run is deterministic: the same arguments print the same lines.
//
// Sections: helpers; sliding; restitution and follow-through; board runs; break; pockets; off the
// table; main.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "table_calibration_scene.hpp"

namespace {

using namespace table_calibration;
using nlohmann::json;

constexpr float kGravity = 98.1f;  // units/s^2
constexpr int kStepsPerSecond = 50;
// The player's hardest stroke equals the opponent's hardest opening shot: a momentum of
// 0.01 x S x 9500, S = 1 at the default smoothness.
constexpr float kHardestMomentum = 95.0f;

struct Settings {
  float linearDamping = kLinearDamping;
  float smoothness = kBoardSmoothness;
  float pieceOnPieceFriction = kPieceOnPieceFriction;
};

void Print(const json& line) {
  std::printf("%s\n", line.dump().c_str());
}

// Rounded to a step, as a double so the printed figure is short.
double Round(float value, double step = 1e-4) {
  return std::round(static_cast<double>(value) / step) * step;
}

// The start speed that leaves a sliding piece with `arrival` after `distance`, under the board's
// friction (deceleration a) and a velocity-proportional loss k: with k > 0 the distance from speed
// u down to w is ((u - w) - (a / k) ln((a + k u) / (a + k w))) / k, solved for u by bisection.
float StartSpeedFor(float arrival, float distance, float a, float k) {
  if (k <= 0.0f) {
    return std::sqrt(arrival * arrival + 2.0f * a * distance);
  }
  const auto travelled = [&](float u) {
    return ((u - arrival) - (a / k) * std::log((a + k * u) / (a + k * arrival))) / k;
  };
  float low = arrival;
  float high = arrival + 1000.0f;
  for (int i = 0; i < 60; ++i) {
    const float middle = 0.5f * (low + high);
    (travelled(middle) < distance ? low : high) = middle;
  }
  return 0.5f * (low + high);
}

// A world holding the table, its pieces made with the chosen damping and smoothness.
struct Bench {
  explicit Bench(const Settings& chosen) : settings(chosen) {
    table = BuildTable(*world);
    world->SetFriction(table.boardMaterial, settings.smoothness);
    world->SetPairFriction(table.pieceMaterial, table.pieceMaterial, settings.pieceOnPieceFriction);
  }
  BodyId Puck(glm::vec3 position, Constraints constraints = Constraints::kFree) {
    return Tune(AddPuck(*world, table, position, constraints));
  }
  BodyId Striker(glm::vec3 position, Constraints constraints = Constraints::kFree) {
    return Tune(AddStriker(*world, table, position, constraints));
  }
  BodyId Tune(BodyId body) {
    world->SetDamping(body, settings.linearDamping, kAngularDamping);
    return body;
  }
  [[nodiscard]] float Rest() const { return table.dimensions.RestHeight(); }
  [[nodiscard]] float Half() const { return 0.5f * table.dimensions.surfaceSize; }

  Settings settings;
  std::unique_ptr<World> world = std::make_unique<World>();
  Table table;
};

bool AtRest(const World& world, BodyId body) {
  return glm::length(world.GetLinearVelocity(body)) < 1e-5f;
}

// ---- Sliding --------------------------------------------------------------------------------------
// On a long flat board of the same material (the table is too short for fast slides): how far a
// piece slides from each start speed, the deceleration that implies, and the speed the opponent's
// strength curve would give for that distance, 0.02 x (353.8 + 305.4 d - 17.3 d^2).

void MeasureSliding(const Settings& settings) {
  for (const char* piece : {"puck", "striker"}) {
    for (float speed : {0.5f, 1.0f, 2.0f, 4.0f, 7.0f, 10.0f, 15.0f, 20.0f, 30.0f, 45.0f, 63.3f}) {
      World world;
      const MaterialId board = world.CreateMaterial(kBoardMaterial);
      world.SetFriction(board, settings.smoothness);
      const MaterialId pieceMaterial = world.CreateMaterial(kPieceMaterial);
      // A level grid of evenly sized triangles, 420 units long.
      TriangleMeshShape mesh;
      const int cells = 60;
      const float cell = 7.0f;
      for (int row = 0; row <= 2; ++row) {
        for (int col = 0; col <= cells; ++col) {
          mesh.vertices.push_back(
              {-10.0f + cell * static_cast<float>(col), 0.0f, cell * static_cast<float>(row - 1)});
        }
      }
      for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < cells; ++col) {
          const auto at = [&](int r, int c) { return static_cast<std::uint32_t>(r * (cells + 1) + c); };
          mesh.indices.insert(mesh.indices.end(), {at(row, col), at(row + 1, col), at(row + 1, col + 1)});
          mesh.indices.insert(mesh.indices.end(), {at(row, col), at(row + 1, col + 1), at(row, col + 1)});
        }
      }
      const BodyId ground = world.CreateBody({.type = BodyType::kStatic});
      world.CreateCollider(ground, {.shape = mesh, .material = board});
      const bool striker = std::strcmp(piece, "striker") == 0;
      const float radius = striker ? 0.21f : 0.16f;
      const BodyId body = world.CreateBody({.pose = {{0, 0.035f, 0}},
                                            .mass = striker ? kStrikerMass : kPuckMass,
                                            .linearDamping = settings.linearDamping,
                                            .angularDamping = kAngularDamping});
      world.CreateCollider(body, {.shape = CylinderShape{radius, 0.035f}, .material = pieceMaterial});
      world.Step();
      world.SetLinearVelocity(body, {speed, 0, 0});
      int steps = 0;
      while (!AtRest(world, body) && steps < 60 * kStepsPerSecond) {
        world.Step();
        ++steps;
      }
      const float distance = world.GetPose(body).position.x;
      const float curve = 0.02f * (353.8427f + 305.3547f * distance - 17.33918f * distance * distance);
      Print({{"measure", "slide"},
             {"piece", piece},
             {"start_speed", speed},
             {"distance", Round(distance)},
             {"seconds", Round(static_cast<float>(steps) / kStepsPerSecond, 0.02)},
             {"deceleration", Round(speed * speed / (2.0f * distance), 0.01)},
             {"effective_friction", Round(speed * speed / (2.0f * distance * kGravity))},
             {"speed_per_unit", Round(speed / distance, 0.01)},
             {"curve_speed_for_distance", Round(curve, 0.01)}});
    }
  }
}

// ---- Restitution and follow-through --------------------------------------------------------------

void MeasureCollisions(const Settings& settings) {
  // Puck into a resting puck, head on: with equal masses e = (v2' - v1') / v1.
  for (float speed : {2.0f, 10.0f, 40.0f, 84.0f}) {
    Bench bench(settings);
    const BodyId moving = bench.Puck({0, bench.Rest(), 0.4f});
    const BodyId target = bench.Puck({0, bench.Rest(), 0.0f});
    bench.world->Step();
    bench.world->SetLinearVelocity(moving, {0, 0, -speed});
    glm::vec3 before{0.0f};
    for (int i = 0; i < 40; ++i) {
      const glm::vec3 approach = bench.world->GetLinearVelocity(moving);
      bench.world->Step();
      if (glm::length(bench.world->GetLinearVelocity(target)) > 0.01f) {
        before = approach;
        break;
      }
    }
    // Speeds right after the step of the hit (the board's friction acts on both alike).
    const float v1 = -bench.world->GetLinearVelocity(moving).z;
    const float v2 = -bench.world->GetLinearVelocity(target).z;
    Print({{"measure", "restitution"},
           {"pair", "puck-puck"},
           {"approach_speed", Round(-before.z, 0.01)},
           {"restitution", Round((v2 - v1) / -before.z, 0.001)}});
  }
  // Puck into a rail at right angles, and at 45 degrees (the normal part is what bounces).
  for (float speed : {2.0f, 10.0f, 40.0f, 84.0f}) {
    for (float angle : {0.0f, 45.0f}) {
      Bench bench(settings);
      const float radians = angle * 3.14159265f / 180.0f;
      const BodyId puck = bench.Puck({-1.0f, bench.Rest(), bench.Half() - 0.3f});
      bench.world->Step();
      bench.world->SetLinearVelocity(puck, {speed * std::sin(radians), 0, speed * std::cos(radians)});
      float approach = 0.0f;
      float rebound = 0.0f;
      for (int i = 0; i < 60; ++i) {
        const float vz = bench.world->GetLinearVelocity(puck).z;
        bench.world->Step();
        if (bench.world->GetLinearVelocity(puck).z < 0 && vz > 0) {
          approach = vz;
          rebound = -bench.world->GetLinearVelocity(puck).z;
          break;
        }
      }
      Print({{"measure", "restitution"},
             {"pair", "puck-rail"},
             {"angle_degrees", angle},
             {"approach_normal_speed", Round(approach, 0.01)},
             {"restitution", Round(rebound / approach, 0.001)}});
    }
  }
  // The throw of a cut: the striker meets a resting puck off centre, and friction between the two
  // turns the puck from the line of centres toward the striker's travel (degrees).
  for (float speed : {10.0f, 40.0f}) {
    for (float cut : {5.0f, 15.0f, 30.0f, 45.0f, 60.0f}) {
      Bench bench(settings);
      const float reach =
          0.5f * (bench.table.dimensions.strikerDiameter + bench.table.dimensions.puckDiameter);
      const float offset = reach * std::sin(cut * 3.14159265f / 180.0f);
      const BodyId striker = bench.Striker({offset, bench.Rest(), 0.6f}, Constraints::kUpright);
      const BodyId puck = bench.Puck({0, bench.Rest(), 0.0f}, Constraints::kUpright);
      const float throwDegrees = CutThrowDegrees(*bench.world, striker, puck, speed, offset, reach);
      Print({{"measure", "cut_throw"},
             {"striker_speed", speed},
             {"cut_degrees", cut},
             {"throw_degrees", Round(throwDegrees, 0.01)}});
    }
  }
  // The striker's full hit on a resting puck: it follows through, at (M - e m) / (M + m) of its speed.
  for (float speed : {5.0f, 20.0f, 63.3f}) {
    Bench bench(settings);
    const BodyId striker = bench.Striker({0, bench.Rest(), 0.45f});
    const BodyId puck = bench.Puck({0, bench.Rest(), 0.0f});
    bench.world->Step();
    bench.world->SetLinearVelocity(striker, {0, 0, -speed});
    float approach = 0.0f;
    for (int i = 0; i < 40; ++i) {
      approach = -bench.world->GetLinearVelocity(striker).z;
      bench.world->Step();
      if (glm::length(bench.world->GetLinearVelocity(puck)) > 0.01f) {
        break;
      }
    }
    const float after = -bench.world->GetLinearVelocity(striker).z;
    const float puckAfter = -bench.world->GetLinearVelocity(puck).z;
    Print({{"measure", "follow_through"},
           {"approach_speed", Round(approach, 0.01)},
           {"striker_after", Round(after, 0.01)},
           {"puck_after", Round(puckAfter, 0.01)},
           {"follow_share", Round(after / approach, 0.001)},
           {"restitution", Round((puckAfter - after) / approach, 0.001)}});
  }
}

// ---- Board runs -----------------------------------------------------------------------------------
// The board-speed test: a stroke of the greatest strength from the baseline straight across; a run
// is one crossing of the striker's centre between the rails.

void MeasureRuns(const Settings& settings) {
  for (float smoothnessFactor : {1.0f, 1.5f}) {
    Bench bench(settings);
    const glm::vec3 start = bench.table.geometry.playerSpot + glm::vec3(0.8f, 0, 0);
    const BodyId striker = bench.Striker(start);
    bench.world->Step();
    const float momentum = kHardestMomentum * smoothnessFactor;
    bench.world->AddForce(striker, {0, 0, momentum / kFixedStep});
    float path = 0.0f;
    glm::vec3 last = start;
    int steps = 0;
    bool restArmed = false;
    while (steps < 30 * kStepsPerSecond) {
      bench.world->Step();
      ++steps;
      const glm::vec3 now = bench.world->GetPose(striker).position;
      path += glm::length(glm::vec2(now.x - last.x, now.z - last.z));
      last = now;
      restArmed = restArmed || !AtRest(*bench.world, striker);
      if (restArmed && AtRest(*bench.world, striker)) {
        break;
      }
    }
    const float run = bench.table.dimensions.surfaceSize - bench.table.dimensions.strikerDiameter;
    const float firstRun = bench.Half() - 0.5f * bench.table.dimensions.strikerDiameter - start.z;
    Print({{"measure", "board_runs"},
           {"smoothness_factor", smoothnessFactor},
           {"momentum", momentum},
           {"start_speed", Round(momentum / kStrikerMass, 0.01)},
           {"path", Round(path, 0.01)},
           {"runs", Round(path < firstRun ? path / run : 1.0f + (path - firstRun) / run, 0.01)},
           {"seconds", Round(static_cast<float>(steps) / kStepsPerSecond, 0.02)}});
  }
}

// ---- The break ------------------------------------------------------------------------------------

void MeasureBreak(const Settings& settings) {
  for (Constraints constraints : {Constraints::kUpright, Constraints::kFree}) {
    Bench bench(settings);
    std::vector<BodyId> pucks;
    std::vector<glm::vec2> places = RackPlaces(bench.table.dimensions);
    for (const glm::vec2& place : places) {
      pucks.push_back(bench.Puck({place.x, bench.Rest(), place.y}, constraints));
    }
    const BodyId striker =
        bench.Striker(bench.table.geometry.playerSpot + glm::vec3(0.05f, 0, 0), constraints);
    bench.world->Step();
    bench.world->AddForce(striker, {0, 0, kHardestMomentum / kFixedStep});
    std::vector<BodyId> all = pucks;
    all.push_back(striker);
    std::vector<int> slowSince(all.size(), -1);
    int longestCreep = 0;
    int steps = 0;
    int restStep = -1;
    int pocketed = 0;
    for (; steps < 20 * kStepsPerSecond; ++steps) {
      bench.world->Step();
      for (const ContactEvent& event : bench.world->ContactEvents()) {
        for (ColliderId sensor : bench.table.sensors) {
          pocketed += event.self.collider == sensor || event.other.collider == sensor ? 1 : 0;
        }
      }
      bool allAtRest = true;
      for (std::size_t i = 0; i < all.size(); ++i) {
        const float speed = glm::length(bench.world->GetLinearVelocity(all[i]));
        if (speed >= 0.01f || speed < 1e-5f) {
          slowSince[i] = -1;
        } else if (slowSince[i] < 0) {
          slowSince[i] = steps;
        } else {
          longestCreep = std::max(longestCreep, steps - slowSince[i]);
        }
        allAtRest = allAtRest && speed < 1e-5f;
      }
      if (allAtRest && steps > 5) {
        restStep = steps;
        break;
      }
    }
    float moved = 0.0f;
    float farthest = 0.0f;
    int scattered = 0;
    int offBoard = 0;
    for (std::size_t i = 0; i < pucks.size(); ++i) {
      const glm::vec3 p = bench.world->GetPose(pucks[i]).position;
      const float distance = glm::length(glm::vec2(p.x - places[i].x, p.z - places[i].y));
      moved += distance;
      farthest = std::max(farthest, distance);
      scattered += distance > 0.5f ? 1 : 0;
      offBoard += p.y < bench.table.dimensions.surfaceTop - 0.5f ? 1 : 0;
    }
    Print({{"measure", "break"},
           {"constraints", constraints == Constraints::kUpright ? "upright" : "free"},
           {"momentum", kHardestMomentum},
           {"pucks_moved_over_half_a_unit", scattered},
           {"mean_displacement", Round(moved / static_cast<float>(pucks.size()), 0.01)},
           {"largest_displacement", Round(farthest, 0.01)},
           {"sensor_touches", pocketed},
           {"below_the_surface", offBoard},
           {"seconds_to_rest",
            restStep < 0 ? -1.0 : Round(static_cast<float>(restStep) / kStepsPerSecond, 0.02)},
           {"longest_creep_seconds", Round(static_cast<float>(longestCreep) / kStepsPerSecond, 0.02)}});
  }
}

// ---- Pockets --------------------------------------------------------------------------------------
// A puck sent at a pocket along the diagonal and off it, from 1.5 units away with the start speed
// that brings it to the pocket's mouth at the given speed: does it fall, touch the sensor exactly
// once, and end up in the pocket?

void MeasurePockets(const Settings& settings) {
  for (Constraints constraints : {Constraints::kFree, Constraints::kUpright}) {
    for (float offAngle : {0.0f, 25.0f, -40.0f}) {
      for (float speed : {0.5f, 2.0f, 5.0f, 10.0f, 30.0f, 60.0f, 90.0f, 125.0f}) {
        Bench bench(settings);
        const content::BoardPocket& pocket = bench.table.geometry.pockets[3];  // (+x, +z)
        const float radians = (45.0f + offAngle) * 3.14159265f / 180.0f;
        const glm::vec3 heading{std::sin(radians), 0, std::cos(radians)};
        const glm::vec3 start = glm::vec3(pocket.centre.x, bench.Rest(), pocket.centre.z) - heading * 1.5f;
        const BodyId puck = bench.Puck(start, constraints);
        bench.world->Step();
        const float friction = settings.smoothness * kPieceMaterial.friction;
        const float mouth = 1.5f - 0.5f * bench.table.dimensions.pocketDiameter;
        bench.world->SetLinearVelocity(
            puck, heading * StartSpeedFor(speed, mouth, friction * kGravity, settings.linearDamping));
        int touches = 0;
        int bottomTouches = 0;
        for (int i = 0; i < 4 * kStepsPerSecond; ++i) {
          bench.world->Step();
          for (const ContactEvent& event : bench.world->ContactEvents()) {
            const auto involves = [&](ColliderId collider) {
              return event.self.collider == collider || event.other.collider == collider;
            };
            touches += involves(bench.table.sensors[3]) ? 1 : 0;
            bottomTouches += involves(bench.table.bottom) ? 1 : 0;
          }
        }
        const glm::vec3 end = bench.world->GetPose(puck).position;
        // In the hole and well below the surface (lying flat on the bottom, or leaning on the wall).
        const bool inPocket =
            glm::length(glm::vec2(end.x - pocket.centre.x, end.z - pocket.centre.z)) <
                0.5f * bench.table.dimensions.pocketDiameter &&
            end.y < bench.table.dimensions.surfaceTop - bench.table.dimensions.pieceThickness;
        Print({{"measure", "pocket_entry"},
               {"constraints", constraints == Constraints::kUpright ? "upright" : "free"},
               {"degrees_off_diagonal", offAngle},
               {"speed_at_mouth", speed},
               {"fell_in", inPocket},
               {"sensor_touches", touches},
               {"bottom_touches", bottomTouches},
               {"end", {Round(end.x, 0.001), Round(end.y, 0.001), Round(end.z, 0.001)}}});
      }
    }
  }
}

// ---- Off the table --------------------------------------------------------------------------------

void MeasureOffTable(const Settings& settings) {
  Bench bench(settings);
  // Knocked up over the -x rail, as a puck is that rides up on another in a hard hit.
  const BodyId puck = bench.Puck({-bench.Half() + 0.3f, bench.Rest() + 0.35f, 0.0f});
  bench.world->Step();
  bench.world->SetLinearVelocity(puck, {-8.0f, 6.0f, 0.0f});
  int floorTouches = 0;
  int steps = 0;
  for (; steps < 5 * kStepsPerSecond; ++steps) {
    bench.world->Step();
    for (const ContactEvent& event : bench.world->ContactEvents()) {
      floorTouches +=
          event.self.collider == bench.table.floor || event.other.collider == bench.table.floor ? 1 : 0;
    }
  }
  const glm::vec3 end = bench.world->GetPose(puck).position;
  // A free puck may go on rolling on its edge across the floor; the game freezes it on landing.
  Print({{"measure", "off_table"},
         {"floor_touches", floorTouches},
         {"end", {Round(end.x, 0.001), Round(end.y, 0.001), Round(end.z, 0.001)}},
         {"on_the_floor", end.y < bench.table.dimensions.floorTop + 0.2f}});
}

}  // namespace

// ---- main -----------------------------------------------------------------------------------------

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if ((option == "--linear-damping" || option == "--smoothness" || option == "--piece-on-piece-friction") &&
        i + 1 < argc) {
      char* end = nullptr;
      const float value = std::strtof(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || !(value >= 0.0f)) {
        std::fprintf(stderr, "table_calibration_bench: %s needs a number of 0 or more, got '%s'\n",
                     option.c_str(), argv[i]);
        return 2;
      }
      (option == "--linear-damping" ? settings.linearDamping
       : option == "--smoothness"   ? settings.smoothness
                                    : settings.pieceOnPieceFriction) = value;
    } else {
      std::fprintf(stderr,
                   "usage: table_calibration_bench [--linear-damping RATE] [--smoothness VALUE] "
                   "[--piece-on-piece-friction VALUE]\n");
      return 2;
    }
  }
  Print({{"measure", "settings"},
         {"linear_damping", settings.linearDamping},
         {"angular_damping", kAngularDamping},
         {"board_smoothness", settings.smoothness},
         {"piece_friction", kPieceMaterial.friction},
         {"piece_on_piece_friction", settings.pieceOnPieceFriction},
         {"piece_restitution", kPieceMaterial.restitution},
         {"rail_restitution", kRailMaterial.restitution},
         {"puck_mass", kPuckMass},
         {"striker_mass", kStrikerMass}});
  MeasureSliding(settings);
  MeasureCollisions(settings);
  MeasureRuns(settings);
  MeasureBreak(settings);
  MeasurePockets(settings);
  MeasureOffTable(settings);
  return 0;
}
