#pragma once

// The equipment catalogue: the boards, strikers and puck sets the player chooses from, in the order the
// equipment screen shows them. Entry 0 of each list is what a new player starts with. The values live
// in hand-edited JSON files in the game's assets (catalogue/boards.json, strikers.json,
// puck_sets.json) and are read once at start-up. A file that breaks any rule below is refused as a
// whole, with a message per fault naming the file, the line and the field to fix; the game never runs
// on a half-read catalogue.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

/// The game's world is built at 1 world unit = 10 cm.
inline constexpr float kCentimetresPerWorldUnit = 10.0f;

/// Every board's square playing surface, inside its frame: 74 cm a side (7.4 world units).
inline constexpr float kPlayingSurfaceCm = 74.0f;
inline constexpr float kPlayingSurfaceSize = kPlayingSurfaceCm / kCentimetresPerWorldUnit;

/// Every striker: 4.2 cm across, 0.7 cm thick, 15 g. Every puck: 3.2 cm across, 0.7 cm thick, 6 g.
inline constexpr float kStrikerDiameterCm = 4.2f;
inline constexpr float kStrikerThicknessCm = 0.7f;
inline constexpr float kStrikerMassGrams = 15.0f;
inline constexpr float kPuckDiameterCm = 3.2f;
inline constexpr float kPuckThicknessCm = 0.7f;
inline constexpr float kPuckMassGrams = 6.0f;

/// How many entries each file must hold.
inline constexpr std::size_t kBoardCount = 10;
inline constexpr std::size_t kStrikerCount = 9;
inline constexpr std::size_t kPuckSetCount = 2;

/// The files, in the catalogue folder.
inline constexpr std::string_view kBoardsFile = "boards.json";
inline constexpr std::string_view kStrikersFile = "strikers.json";
inline constexpr std::string_view kPuckSetsFile = "puck_sets.json";

// Colours below are as written in the files ("#rrggbb", sRGB), each channel scaled to 0..1.

/// The inlay inside the centre circle of a board. In the files: "plain", "rings", "star", "rose",
/// "lotus", "compass".
enum class CentreDesign { kPlain, kRings, kStar, kRose, kLotus, kCompass };

/// What the renderer needs to draw a board unlike the others.
struct BoardLook {
  glm::vec3 surfaceColour{0.93f, 0.86f, 0.71f};  ///< The playing surface: a light, smooth wood.
  glm::vec3 frameColour{0.48f, 0.29f, 0.13f};    ///< The frame: a dark hardwood.
  glm::vec3 lineColour{0.1f, 0.1f, 0.1f};        ///< Baselines, circles and arrows.
  glm::vec3 accentColour{0.7f, 0.13f, 0.16f};    ///< Baseline circle fills, arrow heads, centre design.
  glm::vec3 pocketNetColour{0.16f, 0.16f, 0.16f};
  float grainStrength = 0.3f;  ///< How visible the surface's wood grain is: 0 none, 1 strongest.
  float grainSpacing = 0.8f;   ///< Distance between grain lines on the surface, centimetres.
  float frameWidth = 7.5f;     ///< Width of the frame around the playing surface, centimetres.
  CentreDesign centreDesign = CentreDesign::kStar;
};

struct BoardSpec {
  std::string name;        ///< Display name, unique in the catalogue.
  std::string boardDimen;  ///< Outer size, frame included, as the equipment screen shows it: "89x89 cm".
  std::string difficulty;  ///< Estimated difficulty as the equipment screen shows it: "50%".
  float pocketDiameter = 4.45f;  ///< Centimetres; smaller pockets make a harder board.
  float scoreBonus = 1.0f;       ///< Multiplier of the score a won match adds; at least 1.
  float forceAccuracy = 100.0f;  ///< How often the opponent's stroke strength is accurate, percent.
  float sweepOffset = 0.1f;      ///< Step of the opponent's search along its baseline, world units.
  std::int32_t sweepAngle = 1;   ///< Angle step of the opponent's search, whole degrees.
  BoardLook look;

  /// Pocket diameter in world units.
  [[nodiscard]] float PocketDiameterWorld() const { return pocketDiameter / kCentimetresPerWorldUnit; }
  /// Side of the square board, frame included, in world units.
  [[nodiscard]] float OuterSizeWorld() const {
    return (kPlayingSurfaceCm + 2.0f * look.frameWidth) / kCentimetresPerWorldUnit;
  }
};

/// The design on a striker's top face. In the files: "plain", "rings", "star", "stripes", "flower".
enum class StrikerPattern { kPlain, kRings, kStar, kStripes, kFlower };

struct StrikerLook {
  glm::vec3 baseColour{0.95f, 0.92f, 0.85f};
  glm::vec3 accentColour{0.79f, 0.73f, 0.6f};  ///< The pattern's colour.
  StrikerPattern pattern = StrikerPattern::kPlain;
  float shine = 0.5f;  ///< 0 matte to 1 glossy.
};

struct StrikerSpec {
  std::string name;  ///< Display name, unique in the catalogue.
  StrikerLook look;
};

/// The rings turned into a puck's face. In the files: "none", "single", "double".
enum class RingStyle { kNone, kSingle, kDouble };

/// One colour of puck in a set.
struct PuckLook {
  glm::vec3 colour{};
  glm::vec3 ringColour{};
};

struct PuckSetLook {
  PuckLook whitePuck{{0.93f, 0.89f, 0.8f}, {0.71f, 0.6f, 0.42f}};
  PuckLook blackPuck{{0.16f, 0.14f, 0.13f}, {0.42f, 0.36f, 0.32f}};
  PuckLook redPuck{{0.7f, 0.13f, 0.16f}, {0.91f, 0.69f, 0.66f}};
  RingStyle ringStyle = RingStyle::kSingle;
  float shine = 0.4f;  ///< 0 matte to 1 glossy.
};

struct PuckSetSpec {
  std::string name;  ///< Display name, unique in the catalogue.
  PuckSetLook look;
};

/// The whole catalogue, each list in the equipment screen's order.
struct Catalogue {
  std::vector<BoardSpec> boards;
  std::vector<StrikerSpec> strikers;
  std::vector<PuckSetSpec> puckSets;
};

/// One fault in a catalogue file.
struct CatalogueError {
  std::filesystem::path file;
  int line = 0;      ///< 1-based; 0 when the file could not be read at all.
  std::string text;  ///< The whole message, "<file>:<line>: <what is wrong>", ready to show.
};

struct [[nodiscard]] CatalogueResult {
  /// Set exactly when `errors` is empty.
  std::optional<Catalogue> catalogue;
  /// Every fault found: boards, then strikers, then puck sets; within a file by line.
  std::vector<CatalogueError> errors;

  [[nodiscard]] bool Ok() const { return catalogue.has_value(); }
  /// The error texts, one a line; empty when the catalogue was read.
  [[nodiscard]] std::string Message() const;
};

/// Reads the three catalogue files from `directory`. A file that is not a regular file, is larger than
/// kMaxJsonFileBytes or nests deeper than kMaxJsonDepth is refused unread. What each must hold:
/// - a list of exactly 10 boards, 9 strikers or 2 puck sets, each an object with exactly the keys
///   below (a missing key, an unknown key and a key given twice are all errors);
/// - boards: `name` (text, unique), `boardDimen` ("<side>x<side> cm", where side = 74 cm plus twice
///   `look.frameWidth`), `difficulty` (text), `pocketDiameter` (cm, 3 to 7), `scoreBonus` (1 to
///   100), `forceAccuracy` (percent, 0 to 100), `sweepOffset` (world units, 0.05 to 1),
///   `sweepAngle` (whole degrees, 1 to 10) and `look`: `surfaceColour`, `frameColour`, `lineColour`,
///   `accentColour`, `pocketNetColour` ("#rrggbb"), `grainStrength` (0 to 1), `grainSpacing` (cm,
///   0.1 to 5), `frameWidth` (cm, 4 to 12), `centreDesign`;
/// - strikers: `name` and `look`: `baseColour`, `accentColour`, `pattern`, `shine` (0 to 1);
/// - puck sets: `name` and `look`: `whitePuck`, `blackPuck`, `redPuck` (each with `colour` and
///   `ringColour`), `ringStyle`, `shine` (0 to 1).
/// Entries are counted from 0 in messages, as the game stores its choice of equipment.
[[nodiscard]] CatalogueResult LoadCatalogue(const std::filesystem::path& directory);

/// The catalogue folder: `<assets>/catalogue`, where <assets> is `assetDirVariable` (the value of the
/// environment variable CARROM_ASSET_DIR) when set and not empty, else the source tree's assets folder
/// the game was built from.
[[nodiscard]] std::filesystem::path CatalogueDirectory(const std::optional<std::string>& assetDirVariable);

/// `LoadCatalogue(CatalogueDirectory($CARROM_ASSET_DIR))`: the game's own catalogue.
[[nodiscard]] CatalogueResult LoadDefaultCatalogue();

}  // namespace content
