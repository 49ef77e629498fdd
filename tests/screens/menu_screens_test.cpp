// The menu's statistics and equipment screens rendered off-screen at a phone's and a landscape
// window's size, and checked for what must be on them; the equipment screen also for every board,
// striker and puck set looking unlike the others. A thing counts as drawn when hiding it changes
// the picture where it should be. The pictures are kept in the build folder's screens/.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "app/common/game_window.hpp"
#include "app/common/screen_capture.hpp"
#include "match/board_features.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "meta/shop_manager.hpp"
#include "meta/show_stats.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "record/pref_keys.hpp"
#include "support/offscreen_gl.hpp"

namespace app {
namespace {

using platform::Object;
using platform::ui::ScreenRect;

class MenuScreenPictures : public ::testing::Test {
 protected:
  void Open(glm::ivec2 size) {
    size_ = size;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameSetup setup = MakeGameServices(CommonOptions{}, PrefsPlace::kInMemory);
    ASSERT_TRUE(setup.services) << setup.error;
    services_ = std::move(setup.services);
    platform::render::testing_support::KeepGlLibraryLoaded();
    std::string error;
    window_ = GameWindow::OpenOffscreen(*services_, size_, error);
    if (!window_)
      GTEST_SKIP() << "no off-screen OpenGL here: " << error;
    services_->engine->LoadScene(content::kMainSceneIndex);
  }
  void TearDown() override {
    window_.reset();
    services_.reset();
  }

  platform::Engine& Engine() { return *services_->engine; }
  platform::Scene& Scene() { return Engine().CurrentScene(); }
  Object* Find(const char* name) { return Scene().FindByName(name); }
  platform::render::ImageRgba Draw() { return window_->FrameToImage(0.0f); }
  /// Runs frames undrawn (a picture drawn since turned drawing on).
  void Frames(int count) {
    window_->SetDrawing(false);
    for (int i = 0; i < count; ++i)
      window_->Frame(1.0f / 60.0f);
  }
  void Save(const std::string& name) {
    std::filesystem::create_directories(CARROM_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(platform::render::WritePng(Draw(), std::string(CARROM_SCREENS_DIR) + "/" + name, &error))
        << error;
  }
  [[nodiscard]] std::string SizeName() const {
    return std::to_string(size_.x) + "x" + std::to_string(size_.y);
  }

  /// Pixels inside `rect` (y upward) that differ clearly between two pictures.
  static int Differing(const platform::render::ImageRgba& a, const platform::render::ImageRgba& b,
                       ScreenRect rect) {
    int changed = 0;
    const int x0 = std::max(0, static_cast<int>(rect.min.x));
    const int x1 = std::min(a.width - 1, static_cast<int>(rect.max.x));
    const int y0 = std::max(0, static_cast<int>(rect.min.y));
    const int y1 = std::min(a.height - 1, static_cast<int>(rect.max.y));
    for (int y = y0; y <= y1; ++y) {
      const size_t row = static_cast<size_t>(a.height - 1 - y);  // pictures start at the top
      for (int x = x0; x <= x1; ++x) {
        const size_t at = (row * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4u;
        int difference = 0;
        for (int c = 0; c < 3; ++c)
          difference += std::abs(a.pixels[at + c] - b.pixels[at + c]);
        changed += difference > 24 ? 1 : 0;
      }
    }
    return changed;
  }
  int ChangedWhen(ScreenRect rect, const std::function<void(bool)>& hide) {
    const platform::render::ImageRgba shown = Draw();
    hide(true);
    const platform::render::ImageRgba hidden = Draw();
    hide(false);
    return Differing(shown, hidden, rect);
  }
  std::optional<ScreenRect> RectOf(const Object& widget) {
    return platform::ui::ScreenRectOf(widget, glm::vec2(size_));
  }
  /// Checks that each label's text is drawn (hiding them all changes its rect) inside its rect and
  /// inside the screen; returns their rects in order.
  std::vector<ScreenRect> ExpectTextsDrawn(const std::vector<Object*>& objects, int pixels) {
    std::vector<ScreenRect> rects;
    std::vector<std::pair<platform::ui::TextLabel*, glm::vec4>> labels;
    for (Object* object : objects) {
      EXPECT_NE(object, nullptr);
      std::optional<ScreenRect> rect = object != nullptr ? RectOf(*object) : std::nullopt;
      auto* label = object != nullptr ? object->GetComponent<platform::ui::TextLabel>() : nullptr;
      EXPECT_TRUE(rect && label != nullptr) << (object != nullptr ? object->Name() : "a label");
      if (!rect || label == nullptr)
        return {};
      rects.push_back(*rect);
      labels.emplace_back(label, label->color);
    }
    const platform::render::ImageRgba shown = Draw();
    for (auto& [label, colour] : labels)
      label->color = glm::vec4(0.0f);
    const platform::render::ImageRgba hidden = Draw();
    for (auto& [label, colour] : labels)
      label->color = colour;
    // Nothing of the texts is drawn outside their own boxes: every one fits.
    platform::render::ImageRgba outside = hidden;
    for (const ScreenRect& rect : rects) {
      for (int y = std::max(0, static_cast<int>(rect.min.y));
           y <= std::min(size_.y - 1, static_cast<int>(rect.max.y)); ++y) {
        const size_t row = static_cast<size_t>(size_.y - 1 - y);
        for (int x = std::max(0, static_cast<int>(rect.min.x));
             x <= std::min(size_.x - 1, static_cast<int>(rect.max.x)); ++x) {
          const size_t at = (row * static_cast<size_t>(size_.x) + static_cast<size_t>(x)) * 4u;
          for (size_t c = 0; c < 3; ++c)
            outside.pixels[at + c] = shown.pixels[at + c];
        }
      }
    }
    EXPECT_EQ(Differing(shown, outside, {glm::vec2(0.0f), glm::vec2(size_)}), 0)
        << "a text runs out of its box";
    for (size_t i = 0; i < rects.size(); ++i) {
      const ScreenRect& rect = rects[i];
      EXPECT_GT(Differing(shown, hidden, rect), pixels)
          << objects[i]->Name() << " (\"" << labels[i].first->text << "\") is not drawn";
      EXPECT_TRUE(rect.min.x >= 0.0f && rect.min.y >= 0.0f && rect.max.x <= static_cast<float>(size_.x) &&
                  rect.max.y <= static_cast<float>(size_.y))
          << objects[i]->Name() << " is not inside the screen";
    }
    return rects;
  }
  static bool Apart(const ScreenRect& a, const ScreenRect& b) {
    return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
  }
  /// The square of `radius` pixels about where a world point shows.
  ScreenRect Around(glm::vec3 world, float radius) {
    platform::render::Camera* camera = MainCamera(Engine());
    if (camera == nullptr)
      return {};
    const glm::vec3 at = platform::render::WorldToScreenPoint(*camera, glm::vec2(size_), world);
    return {glm::vec2(at) - radius, glm::vec2(at) + radius};
  }
  /// Stops the menu camera's orbit and the striker's spin, which move on at every frame drawn (the
  /// pictures compared are drawn one after another).
  void HoldStill() {
    if (match::TurnCamera* menuSide = MenuSide(Engine()))
      menuSide->StopRoutine(menuSide->rotateCamera);
    for (auto* shop : Scene().FindComponents<meta::ShopManager>())
      shop->StopRoutine(shop->strikerRotate);
  }
  void Press(const char* name) {
    Object* button = Find(name);
    ASSERT_TRUE(button != nullptr && button->ActiveInHierarchy()) << name;
    button->GetComponent<platform::ui::Button>()->Click();
  }

  std::optional<GameServices> services_;
  std::unique_ptr<GameWindow> window_;
  glm::ivec2 size_{360, 640};
};

const glm::ivec2 kMenuSizes[] = {{360, 640}, {1280, 720}};

TEST_F(MenuScreenPictures, TheStatisticsScreenDrawsEveryLineApartInsideItsBoxAtItsWidest) {
  for (glm::ivec2 size : kMenuSizes) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    Open(size);
    if (IsSkipped() || HasFatalFailure())
      return;
    // The longest figures there are: every line at its widest.
    for (const meta::StatLine& line : meta::kStatLines)
      record::SetPref(*services_->prefs, line.key, std::numeric_limits<std::int32_t>::min());
    ASSERT_TRUE(BringToScreen(*window_, Screen::kStats));
    HoldStill();
    Frames(2);
    Save("stats_" + SizeName() + ".png");
    auto stats = Scene().FindComponents<meta::ShowStats>();
    ASSERT_EQ(stats.size(), 1u);
    std::vector<Object*> lines;
    for (auto* ref : stats.front()->Labels())
      lines.push_back(ref->Get());
    const std::vector<ScreenRect> rects = ExpectTextsDrawn(lines, 15);
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_TRUE(Apart(rects[i], rects[j])) << "t" << i + 1 << " overlaps t" << j + 1;
    }
    std::vector<Object*> others{Find("StatsTitle"), Find("LeaderBoardButton"), Find("StatsBackButton")};
    for (auto* label : Find("StatsPanel")->GetComponentsInChildren<platform::ui::TextLabel>()) {
      if (label->GetObject().Name() == "StatsHeading")
        others.push_back(&label->GetObject());
    }
    EXPECT_EQ(others.size(), 7u) << "a heading for each of the four modes";
    ExpectTextsDrawn(others, 30);
    TearDown();
  }
}

struct EquipmentPicture {
  EquipmentCategory category;
  const char* name;
};

class EquipmentPictures : public MenuScreenPictures,
                          public ::testing::WithParamInterface<EquipmentPicture> {};

TEST_P(EquipmentPictures, DrawsItsControlsApartAndTheItemShown) {
  for (glm::ivec2 size : kMenuSizes) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    Open(size);
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_TRUE(BringToScreen(*window_, Screen::kEquipment, "QuickPlay", GetParam().category));
    HoldStill();
    Save(std::string("equipment_") + GetParam().name + "_" + SizeName() + ".png");
    std::vector<Object*> controls;
    for (const char* name : {"EquipmentTitle", "EquipmentCategory", "StatusText", "CategoryButton",
                             "EquipmentMenuButton", "LeftArrow", "RightArrow", "DetailsText"})
      controls.push_back(Find(name));
    std::vector<ScreenRect> placed = ExpectTextsDrawn(controls, 8);
    ASSERT_EQ(placed.size(), controls.size());
    placed.back() = *RectOf(*Find("DetailsPanel"));  // the details are checked by their panel
    for (size_t i = 0; i < placed.size(); ++i) {
      for (size_t j = i + 1; j < placed.size(); ++j)
        EXPECT_TRUE(Apart(placed[i], placed[j]))
            << controls[i]->Name() << " overlaps " << controls[j]->Name();
    }
    // The item shown is drawn where it stands.
    switch (GetParam().category) {
      case EquipmentCategory::kBoards: {
        Object* board = Scene().FindWithTag(match::tags::kFullBoard);
        ASSERT_NE(board, nullptr);
        EXPECT_GT(
            ChangedWhen({glm::vec2(0.0f), glm::vec2(size_)}, [&](bool hide) { board->SetActive(!hide); }),
            size_.x * size_.y / 10);
        break;
      }
      case EquipmentCategory::kStrikers: {
        Object* striker = meta::ShopManager::StrikerOnDisplay(Scene());
        ASSERT_NE(striker, nullptr);
        auto* look = striker->GetComponent<platform::render::MeshRenderer>();
        EXPECT_GT(ChangedWhen(Around(meta::ShopManager::kStrikerRise, 20.0f),
                              [&](bool hide) { look->SetEnabled(!hide); }),
                  20);
        break;
      }
      case EquipmentCategory::kPucks: {
        Object* pucks = Scene().FindWithTag(match::tags::kAllPucks);
        ASSERT_NE(pucks, nullptr);
        EXPECT_GT(ChangedWhen(Around(glm::vec3(0.0f, match::kRestHeight, 0.0f), 30.0f),
                              [&](bool hide) { pucks->SetActive(!hide); }),
                  150);
        break;
      }
    }
    TearDown();
  }
}

INSTANTIATE_TEST_SUITE_P(Categories, EquipmentPictures,
                         ::testing::Values(EquipmentPicture{EquipmentCategory::kBoards, "boards"},
                                           EquipmentPicture{EquipmentCategory::kStrikers, "strikers"},
                                           EquipmentPicture{EquipmentCategory::kPucks, "pucks"}),
                         [](const ::testing::TestParamInfo<EquipmentPicture>& picture) {
                           return std::string(picture.param.name);
                         });

// With the camera held still, each board, striker and puck set browsed to is drawn unlike every
// other of its category where it stands (the striker turned to the same angle for each picture):
// in a 200-pixel square at the board's centre, the 28-pixel square of the striker and the
// 60-pixel square of the rack at 360 x 640. The fewest pixels two entries differ by were 4022,
// 310 and 1292.
TEST_F(MenuScreenPictures, EveryBoardStrikerAndPuckSetLooksDifferent) {
  Open({360, 640});
  if (IsSkipped() || HasFatalFailure())
    return;
  ASSERT_TRUE(BringToScreen(*window_, Screen::kEquipment));
  HoldStill();
  Frames(2);
  const glm::quat facing = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  const auto pictures = [&](size_t count, ScreenRect where, int apart, const std::function<void()>& pose) {
    std::vector<platform::render::ImageRgba> taken;
    for (size_t i = 0; i < count; ++i) {
      if (i > 0)
        Press("RightArrow");
      Frames(60);
      pose();
      taken.push_back(Draw());
    }
    for (size_t i = 0; i < taken.size(); ++i) {
      for (size_t j = i + 1; j < taken.size(); ++j)
        EXPECT_GT(Differing(taken[i], taken[j], where), apart)
            << "entries " << i << " and " << j << " look alike";
    }
  };
  const size_t boards = services_->content->boards.size();
  const size_t strikers = services_->content->strikers.size();
  const size_t puckSets = services_->content->puckSets.size();
  {
    SCOPED_TRACE("boards");
    pictures(boards, Around(glm::vec3(0.0f, match::kBoardHeight, 0.0f), 100.0f), 1000, [] {});
  }
  Press("CategoryButton");
  {
    SCOPED_TRACE("strikers");
    pictures(strikers, Around(meta::ShopManager::kStrikerRise, 14.0f), 100, [&] {
      if (Object* striker = meta::ShopManager::StrikerOnDisplay(Scene()))
        striker->GetTransform().SetRotation(facing);
    });
  }
  Press("CategoryButton");
  {
    SCOPED_TRACE("puck sets");
    pictures(puckSets, Around(glm::vec3(0.0f, match::kRestHeight, 0.0f), 30.0f), 300, [] {});
  }
  Save("equipment_last_puck_set.png");
}

}  // namespace
}  // namespace app
