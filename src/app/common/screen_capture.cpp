#include "app/common/screen_capture.hpp"

#include <charconv>
#include <functional>
#include <iostream>

#include "app/common/game_queries.hpp"
#include "app/common/game_window.hpp"
#include "app/common/player_strokes.hpp"
#include "app/common/tutorial_player.hpp"
#include "content/game_content.hpp"
#include "match/game_manager.hpp"
#include "match/turn_camera.hpp"
#include "meta/banner_ad_script.hpp"
#include "platform/core/scene.hpp"
#include "platform/db/database.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/opacity_group.hpp"

namespace app {

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // seconds

/// Runs frames until `done` holds (checked after each) or `seconds` of frame time pass (counted
/// whatever the time scale, so a paused game settles too); false on time-out.
bool RunUntil(GameWindow& window, float seconds, const std::function<bool()>& done) {
  platform::Engine& engine = window.Engine();
  const double until = engine.GetTime().realTime + seconds;
  while (engine.GetTime().realTime < until) {
    window.Frame(kFrame);
    if (done())
      return true;
  }
  return false;
}

bool MenuShown(platform::Engine& engine) {
  match::TurnCamera* menu = MenuSide(engine);
  if (menu == nullptr)
    return false;
  platform::Object* canvas = menu->menuCanvas.Get();
  platform::Object* cover = menu->transitionCanvas.Get();
  const bool covered = cover != nullptr && cover->ActiveInHierarchy() && [&] {
    for (auto* group : cover->GetComponentsInChildren<platform::ui::OpacityGroup>(false)) {
      if (group->alpha > 0.0f)
        return true;
    }
    return false;
  }();
  return canvas != nullptr && canvas->ActiveInHierarchy() && !covered;
}

/// Presses the named button as a tap would; false when it is not shown.
bool Press(platform::Engine& engine, const std::string& name) {
  platform::Object* button = engine.CurrentScene().FindByName(name);
  auto* control = button != nullptr ? button->GetComponent<platform::ui::Button>() : nullptr;
  if (control == nullptr || !button->ActiveInHierarchy()) {
    std::cerr << "carrom: there is no " << name << " to press on this screen\n";
    return false;
  }
  control->Click();
  return true;
}

}  // namespace

std::optional<Screen> ParseScreen(std::string_view name) {
  if (name == "splash")
    return Screen::kSplash;
  if (name == "menu")
    return Screen::kMenu;
  if (name == "settings")
    return Screen::kSettings;
  if (name == "feedback")
    return Screen::kFeedback;
  if (name == "match")
    return Screen::kMatch;
  if (name == "gameover")
    return Screen::kGameOver;
  if (name == "pause")
    return Screen::kPause;
  if (name == "loading")
    return Screen::kLoading;
  if (name == "leaderboard")
    return Screen::kLeaderboard;
  if (name == "name")
    return Screen::kName;
  if (name == "stats")
    return Screen::kStats;
  if (name == "equipment")
    return Screen::kEquipment;
  if (name == "tutorial")
    return Screen::kTutorial;
  return std::nullopt;
}

std::optional<EquipmentCategory> ParseCategory(std::string_view name) {
  if (name == "boards")
    return EquipmentCategory::kBoards;
  if (name == "strikers")
    return EquipmentCategory::kStrikers;
  if (name == "pucks")
    return EquipmentCategory::kPucks;
  return std::nullopt;
}

std::optional<glm::ivec2> ParseSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos)
    return std::nullopt;
  int w = 0;
  int h = 0;
  const std::string_view ws = text.substr(0, x);
  const std::string_view hs = text.substr(x + 1);
  auto [wEnd, wErr] = std::from_chars(ws.data(), ws.data() + ws.size(), w);
  auto [hEnd, hErr] = std::from_chars(hs.data(), hs.data() + hs.size(), h);
  if (wErr != std::errc{} || hErr != std::errc{} || wEnd != ws.data() + ws.size() ||
      hEnd != hs.data() + hs.size()) {
    return std::nullopt;
  }
  if (w < 64 || h < 64 || w > 8192 || h > 8192)
    return std::nullopt;
  return glm::ivec2(w, h);
}

bool BringToScreen(GameWindow& window, Screen screen, std::string_view mode, EquipmentCategory category,
                   int tutorialStep) {
  platform::Engine& engine = window.Engine();
  // Only the frame that is saved needs drawing: the game runs the same undrawn, in a small part of
  // the time (drawing is nearly all of the work of the frames on the way).
  window.SetDrawing(false);
  if (screen == Screen::kSplash) {
    // A moment of the splash's wait, before the main scene starts loading.
    RunUntil(window, 1.0f, [] { return false; });
    return engine.ActiveSceneIndex() == content::kSplashSceneIndex;
  }
  if (!RunUntil(window, 10.0f, [&] { return MenuShown(engine); })) {
    std::cerr << "carrom: the menu did not come up within 10 game seconds\n";
    return false;
  }
  if (screen == Screen::kLeaderboard || screen == Screen::kName) {
    // The name entry is what the statistics screen's button opens without a name; the board is
    // opened as a confirmed name would open it.
    if (!Press(engine, "StatsButton") || !Press(engine, "LeaderBoardButton"))
      return false;
    if (screen == Screen::kLeaderboard) {
      platform::Object* name = engine.CurrentScene().FindByName("NamePanel");
      platform::Object* board = engine.CurrentScene().FindByName("LeaderBoardPanel");
      if (name != nullptr && name->ActiveSelf() && board != nullptr) {
        name->SetActive(false);
        board->SetActive(true);
      }
    }
    // The database answers on its worker thread: wait for it, then let a frame deliver the rows.
    RunUntil(window, 0.25f, [] { return false; });
    if (auto* database = engine.FindService<platform::db::Database>())
      database->Flush();
    RunUntil(window, 0.25f, [] { return false; });
    return true;
  }
  if (screen == Screen::kStats)
    return Press(engine, "StatsButton");
  if (screen == Screen::kTutorial)
    return BringToTutorialStep(window, tutorialStep);
  if (screen == Screen::kEquipment) {
    if (!Press(engine, "ShopButton"))
      return false;
    for (int press = 0; press < static_cast<int>(category); ++press) {
      if (!Press(engine, "CategoryButton"))
        return false;
      RunUntil(window, 0.1f, [] { return false; });
    }
    // The striker rises out of the table and the board drops onto it in well under a second.
    RunUntil(window, 1.0f, [] { return false; });
    return true;
  }
  if (screen == Screen::kMenu) {
    // A moment of the table's slow orbit behind the menu.
    RunUntil(window, 1.0f, [] { return false; });
    return true;
  }
  if (screen == Screen::kSettings) {
    if (!Press(engine, "SettingsButton"))
      return false;
    RunUntil(window, 0.25f, [] { return false; });
    return true;
  }
  if (screen == Screen::kFeedback) {
    // Shown as it is offered, without using up the offer of the store the picture is taken with.
    auto scripts = engine.CurrentScene().FindComponents<meta::BannerAdScript>();
    if (scripts.empty()) {
      std::cerr << "carrom: the menu has no feedback panel\n";
      return false;
    }
    scripts.front()->OpenFeedBackPanel();
    RunUntil(window, 0.25f, [] { return false; });
    return true;
  }
  if (!Press(engine, std::string(mode) + "Button"))
    return false;
  if (screen != Screen::kGameOver) {
    // The camera glides down to the table and the toss decides who begins.
    const auto placedForPlayer = [&] {
      match::GameManager* manager = RunningMatch(engine);
      match::TurnCamera* menu = MenuSide(engine);
      return manager != nullptr && manager->moveStriker && manager->turn == match::kPlayerTurn &&
             !manager->isFollowingStriker && (menu == nullptr || !menu->Gliding());
    };
    if (!RunUntil(window, 120.0f, placedForPlayer)) {
      std::cerr << "carrom: the match did not reach the player's first placement\n";
      return false;
    }
    RunUntil(window, 0.5f, [] { return false; });
    if (screen == Screen::kMatch)
      return true;
    if (!Press(engine, "PauseButton"))
      return false;
    RunUntil(window, 0.25f, [] { return false; });
    if (screen == Screen::kPause)
      return true;
    // Half of the second the loading screen shows before the scene reloads.
    if (!Press(engine, "MenuButton"))
      return false;
    RunUntil(window, 0.5f, [] { return false; });
    return true;
  }
  // The built-in player takes the player's strokes until the match ends (a tournament's at the end of
  // its last board).
  const auto over = [&] {
    match::GameManager* manager = RunningMatch(engine);
    if (manager == nullptr)
      return false;
    platform::Object* panel = manager->gameOverPanel.Get();
    if (panel != nullptr && panel->ActiveInHierarchy())
      return true;
    if (manager->moveStriker && manager->turn == match::kPlayerTurn)
      PlayBuiltInPlayerStroke(*manager);
    return false;
  };
  if (!RunUntil(window, 5.0f * 3600.0f, over)) {
    std::cerr << "carrom: the match did not end within 5 game hours\n";
    return false;
  }
  // The score counts up on the panel.
  RunUntil(window, 4.0f, [] { return false; });
  return true;
}

int CaptureScreen(GameServices& services, const CaptureDef& def) {
  std::string error;
  if (!platform::render::CheckPngPath(def.path, &error)) {
    std::cerr << "carrom: " << error << '\n';
    return 1;
  }
  std::unique_ptr<GameWindow> window = GameWindow::OpenOffscreen(services, def.size, error);
  if (!window) {
    std::cerr << "carrom: cannot render off-screen: " << error << '\n';
    return 1;
  }
  services.engine->LoadScene(def.screen == Screen::kSplash ? content::kSplashSceneIndex
                                                           : content::kMainSceneIndex);
  if (!BringToScreen(*window, def.screen, def.mode, def.category, def.tutorialStep))
    return 1;
  if (!window->FrameToPng(kFrame, def.path, error)) {
    std::cerr << "carrom: " << error << '\n';
    return 1;
  }
  std::cout << "carrom: wrote " << def.path << '\n';
  return 0;
}

int CaptureCurrentScreen(GameServices& services, const std::string& path, glm::ivec2 size) {
  std::string error;
  if (!platform::render::CheckPngPath(path, &error)) {
    std::cerr << "carrom: " << error << '\n';
    return 1;
  }
  std::unique_ptr<GameWindow> window = GameWindow::OpenOffscreen(services, size, error);
  if (!window) {
    std::cerr << "carrom: cannot render off-screen: " << error << '\n';
    return 1;
  }
  // The game-over panel's score counts up for a few seconds; only the last frame is drawn.
  window->SetDrawing(false);
  RunUntil(*window, 4.0f, [] { return false; });
  if (!window->FrameToPng(kFrame, path, error)) {
    std::cerr << "carrom: " << error << '\n';
    return 1;
  }
  std::cerr << "carrom: wrote " << path << '\n';
  return 0;
}

}  // namespace app
