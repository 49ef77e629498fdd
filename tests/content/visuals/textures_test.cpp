// The generated pictures: the surface's printed markings where a real board has them, and every
// catalogue entry unlike the others.

#include <gtest/gtest.h>

#include <filesystem>

#include "content/board_template.hpp"
#include "content/visuals/board_textures.hpp"
#include "content/visuals/piece_textures.hpp"
#include "content/visuals/visual_names.hpp"
#include "platform/render/window.hpp"
#include "visual_fixture.hpp"

namespace content::visuals {
namespace {

using platform::render::ImageRgba;
using testing_support::Pixel;
using testing_support::ShareDiffering;
using testing_support::VisualAssets;

/// The surface picture's colour at a world point (x, z) of the playing surface.
glm::vec3 SurfaceAt(const ImageRgba& image, const BoardDimensions& dimensions, float x, float z) {
  const glm::vec2 uv = SurfaceUv(dimensions, x, z);
  return glm::vec3(Pixel(image, static_cast<int>(uv.x * static_cast<float>(image.width)),
                         static_cast<int>(uv.y * static_cast<float>(image.height))));
}

float Distance(glm::vec3 a, glm::vec3 b) {
  return glm::length(a - b);
}

TEST_F(VisualAssets, EachBaselineShowsItsLinesItsFilledEndCirclesAndPlainWoodBetween) {
  for (size_t board = 0; board < catalogue().boards.size(); ++board) {
    const BoardSpec& entry = catalogue().boards[board];
    SCOPED_TRACE(entry.name);
    const BoardDimensions d = BoardDimensionsOf(entry);
    const ImageRgba& image = Texture(BoardSurfaceName(static_cast<int>(board)));
    ASSERT_EQ(image.width, kSurfaceTextureSize);
    const BoardLook& look = entry.look;
    const float lineWidth = BoardMarkings{}.lineWidth / kCentimetresPerWorldUnit;
    const float outer = 0.5f * d.surfaceSize - d.baselineDistance;  // the outer line's outer edge, |z|
    const float middle = d.BaselineOffset();
    const float end = 0.5f * (d.baselineLength - d.baselineWidth);
    // The player's baseline and, turned a quarter, the one on the left: (along, across) to (x, z).
    const auto sides = {+[](float along, float across) { return glm::vec2(along, -across); },
                        +[](float along, float across) { return glm::vec2(-across, along); }};
    for (auto place : sides) {
      const auto at = [&](float along, float across) {
        const glm::vec2 p = place(along, across);
        return SurfaceAt(image, d, p.x, p.y);
      };
      // On both lines, a third of the way along.
      EXPECT_LT(Distance(at(0.3f * end, outer - 0.5f * lineWidth), look.lineColour), 0.08f);
      EXPECT_LT(Distance(at(0.3f * end, outer - d.baselineWidth + 0.5f * lineWidth), look.lineColour), 0.08f);
      // Inside each end circle, the accent colour.
      EXPECT_LT(Distance(at(-end, middle), look.accentColour), 0.08f);
      EXPECT_LT(Distance(at(end, middle), look.accentColour), 0.08f);
      // Between the lines and outside them, the surface's wood (its grain darkens it a little).
      for (float across : {middle, outer + 0.15f, outer - d.baselineWidth - 0.15f}) {
        const glm::vec3 wood = at(0.3f * end, across);
        EXPECT_LT(Distance(wood, look.surfaceColour), 0.2f) << "across " << across;
        EXPECT_GT(Distance(wood, look.lineColour), 0.4f) << "across " << across;
      }
    }
    // The centre circle's line, and the design or the wood inside it.
    const float centreRadius = 0.5f * BoardMarkings{}.centreCircleDiameter / kCentimetresPerWorldUnit;
    EXPECT_LT(Distance(SurfaceAt(image, d, 0.0f, centreRadius - 0.5f * lineWidth), look.lineColour), 0.1f);
    EXPECT_GT(Distance(SurfaceAt(image, d, 0.0f, centreRadius + 0.1f), look.lineColour), 0.4f);
  }
}

TEST_F(VisualAssets, TheArrowsRunAlongTheDiagonalsWithTheirHeadsTowardThePockets) {
  const BoardSpec& entry = catalogue().boards[0];
  const BoardDimensions d = BoardDimensionsOf(entry);
  const ImageRgba& image = Texture(BoardSurfaceName(0));
  const BoardMarkings markings;
  const float pocketAlong = (0.5f * d.surfaceSize - d.pocketInset) * std::sqrt(2.0f);
  const float head =
      pocketAlong - 0.5f * d.pocketDiameter - markings.arrowFromPocket / kCentimetresPerWorldUnit;
  const float arrowLength = markings.arrowLength / kCentimetresPerWorldUnit;
  for (glm::vec2 corner : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
    const glm::vec2 along = glm::normalize(corner);
    const glm::vec2 shaft = along * (head - 0.5f * arrowLength);
    EXPECT_LT(Distance(SurfaceAt(image, d, shaft.x, shaft.y), entry.look.lineColour), 0.1f);
    const glm::vec2 inHead = along * (head - 0.35f * markings.arrowHeadLength / kCentimetresPerWorldUnit);
    EXPECT_LT(Distance(SurfaceAt(image, d, inHead.x, inHead.y), entry.look.accentColour), 0.12f);
    // Beside the shaft, wood.
    const glm::vec2 beside = shaft + glm::vec2(-along.y, along.x) * 0.1f;
    EXPECT_LT(Distance(SurfaceAt(image, d, beside.x, beside.y), entry.look.surfaceColour), 0.2f);
  }
}

// Two boards differ clearly (by more than 40 of 255 in a channel) in their surfaces' markings
// (design, line and accent colours: at least 1% of the picture) or in their frames' wood (at least
// 30%). Boards of the same design and nearly the same wood differ in their frames.
TEST_F(VisualAssets, EveryBoardLooksUnlikeTheOthers) {
  constexpr float kClearly = 40.0f / 255.0f;
  const int boards = static_cast<int>(catalogue().boards.size());
  for (int a = 0; a < boards; ++a) {
    for (int b = a + 1; b < boards; ++b) {
      const double surface =
          ShareDiffering(Texture(BoardSurfaceName(a)), Texture(BoardSurfaceName(b)), kClearly);
      const double frame = ShareDiffering(Texture(BoardFrameName(a)), Texture(BoardFrameName(b)), kClearly);
      EXPECT_TRUE(surface >= 0.01 || frame >= 0.3)
          << "boards " << a << " and " << b << ": surfaces " << surface << ", frames " << frame;
    }
  }
}

TEST_F(VisualAssets, EveryStrikerAndPuckSetLooksUnlikeTheOthers) {
  struct Group {
    const char* what;
    std::vector<std::string> textures;
  };
  std::vector<Group> groups(2);
  groups[0].what = "striker faces";
  groups[1].what = "striker sprites";
  for (int i = 0; i < static_cast<int>(catalogue().strikers.size()); ++i) {
    groups[0].textures.push_back(StrikerFaceName(i));
    groups[1].textures.push_back(StrikerName(i));
  }
  for (PuckColour colour : {PuckColour::kWhite, PuckColour::kBlack, PuckColour::kRed}) {
    Group faces{"puck faces", {}};
    for (int i = 0; i < static_cast<int>(catalogue().puckSets.size()); ++i)
      faces.textures.push_back(PuckFaceName(colour, i));
    groups.push_back(faces);
  }
  for (const Group& group : groups) {
    SCOPED_TRACE(group.what);
    for (size_t a = 0; a < group.textures.size(); ++a) {
      for (size_t b = a + 1; b < group.textures.size(); ++b) {
        EXPECT_GE(ShareDiffering(Texture(group.textures[a]), Texture(group.textures[b]), 40.0f / 255.0f), 0.1)
            << group.textures[a] << " and " << group.textures[b];
      }
    }
  }
}

TEST_F(VisualAssets, TheSamePicturesComeOutEveryTime) {
  const BoardSpec& entry = catalogue().boards[3];
  const ImageRgba again = PaintBoardSurface(entry, BoardDimensionsOf(entry));
  EXPECT_EQ(again.pixels, Texture(BoardSurfaceName(3)).pixels);
}

/// Pictures side by side on a grey ground, each shrunk to `cell` pixels, saved as
/// screens/look_<name>.png for a person to look at.
void SaveSheet(const std::string& name, const std::vector<const ImageRgba*>& pictures, int cell) {
  const int columns = std::min<int>(static_cast<int>(pictures.size()), 6);
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  ImageRgba sheet{columns * cell, rows * cell, {}};
  sheet.pixels.assign(static_cast<size_t>(sheet.width * sheet.height) * 4u, 96);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const ImageRgba& picture = *pictures[i];
    if (picture.Empty())
      continue;
    const int left = static_cast<int>(i) % columns * cell;
    const int top = static_cast<int>(i) / columns * cell;
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        const glm::vec4 c = Pixel(picture, x * picture.width / cell, y * picture.height / cell);
        uint8_t* out = &sheet.pixels[(static_cast<size_t>(top + y) * static_cast<size_t>(sheet.width) +
                                      static_cast<size_t>(left + x)) *
                                     4u];
        for (int k = 0; k < 3; ++k)
          out[k] = static_cast<uint8_t>((c[k] * c.a + 96.0f / 255.0f * (1.0f - c.a)) * 255.0f + 0.5f);
        out[3] = 255;
      }
    }
  }
  std::filesystem::create_directories("screens");
  std::string error;
  EXPECT_TRUE(platform::render::WritePng(sheet, "screens/look_" + name + ".png", &error)) << error;
}

TEST_F(VisualAssets, SpritesAreRoundAndOpaqueInsideTransparentOutside) {
  std::vector<const ImageRgba*> sprites;
  for (int i = 0; i < static_cast<int>(catalogue().strikers.size()); ++i)
    sprites.push_back(&Texture(StrikerName(i)));
  for (int i = 0; i < static_cast<int>(catalogue().puckSets.size()); ++i) {
    for (PuckColour colour : {PuckColour::kWhite, PuckColour::kBlack, PuckColour::kRed})
      sprites.push_back(&Texture(PuckName(colour, i)));
  }
  for (const char* shape : {kUiRoundName, kUiPanelName, kUiButtonName})
    sprites.push_back(&Texture(shape));
  SaveSheet("sprites", sprites, 128);
  std::vector<const ImageRgba*> boards;
  for (int i = 0; i < static_cast<int>(catalogue().boards.size()); ++i)
    boards.push_back(&Texture(BoardSurfaceName(i)));
  for (int i = 0; i < static_cast<int>(catalogue().boards.size()); ++i)
    boards.push_back(&Texture(BoardFrameName(i)));
  SaveSheet("boards", boards, 256);

  for (const std::string& name :
       {StrikerName(0), StrikerName(4), PuckName(PuckColour::kRed, 0), std::string(kUiRoundName)}) {
    SCOPED_TRACE(name);
    const ImageRgba& sprite = Texture(name);
    ASSERT_FALSE(sprite.Empty());
    const int w = sprite.width;
    EXPECT_FLOAT_EQ(Pixel(sprite, w / 2, w / 2).a, 1.0f);
    EXPECT_FLOAT_EQ(Pixel(sprite, w / 2, 3).a, 1.0f);
    EXPECT_FLOAT_EQ(Pixel(sprite, 2, 2).a, 0.0f);
    EXPECT_FLOAT_EQ(Pixel(sprite, w - 3, w - 3).a, 0.0f);
  }
  // A striker's sprite shows its face: a red striker's picture is red at its middle.
  const glm::vec3 base = catalogue().strikers[1].look.baseColour;
  const ImageRgba& ruby = Texture(StrikerName(1));
  // Inside the rim, outside the pattern: the plain base colour; near the edge, the rim's own colour.
  EXPECT_LT(Distance(glm::vec3(Pixel(ruby, ruby.width * 11 / 100, ruby.width / 2)), base), 0.2f);
  const glm::vec3 rim = StrikerRimColour(catalogue().strikers[1].look);
  EXPECT_LT(Distance(glm::vec3(Pixel(ruby, ruby.width / 20, ruby.width / 2)), rim), 0.2f);
  EXPECT_GT(Distance(rim, base), 0.3f) << "the rim stands apart from the face";
}

TEST_F(VisualAssets, PuckRingsFollowTheSetsRingStyle) {
  for (size_t set = 0; set < catalogue().puckSets.size(); ++set) {
    const PuckSetLook& look = catalogue().puckSets[set].look;
    SCOPED_TRACE(catalogue().puckSets[set].name);
    const ImageRgba& face = Texture(PuckFaceName(PuckColour::kWhite, static_cast<int>(set)));
    // Walk out from the centre along a radius and count the bands of ring colour crossed.
    int bands = 0;
    bool inRing = false;
    for (int x = face.width / 2; x < face.width; ++x) {
      const bool ring =
          Distance(glm::vec3(Pixel(face, x, face.height / 2)), look.whitePuck.ringColour) < 0.1f;
      if (ring && !inRing)
        ++bands;
      inRing = ring;
    }
    const int expected = look.ringStyle == RingStyle::kNone     ? 0
                         : look.ringStyle == RingStyle::kSingle ? 1
                                                                : 2;
    EXPECT_EQ(bands, expected);
  }
}

}  // namespace
}  // namespace content::visuals
