#include "app/common/game_window.hpp"

#include <cctype>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

#include "app/common/display_check.hpp"
#include "app/common/headless_runner.hpp"
#include "app/common/stop_signal.hpp"

namespace app {

bool SelectQuality(platform::render::GraphicsQuality& quality, const std::string& name) {
  auto lower = [](std::string text) {
    for (char& c : text)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  std::string names;
  for (size_t i = 0; i < quality.Levels().size(); ++i) {
    if (lower(quality.Levels()[i].name) == lower(name)) {
      quality.SetLevel(static_cast<int>(i));
      return true;
    }
    names += (i == 0 ? "" : ", ") + quality.Levels()[i].name;
  }
  std::cerr << "carrom: there is no graphics quality '" << name << "'; the levels are " << names << '\n';
  return false;
}

std::unique_ptr<GameWindow> GameWindow::Open(GameServices& services, const GameWindowDef& def,
                                             std::string& error) {
  platform::render::WindowResult opened = platform::render::Window::Open(def.window);
  if (!opened.window) {
    error = opened.error;
    return nullptr;
  }
  // A window for the player on a driver that shows nothing would run unseen for ever.
  if (!def.window.offscreen) {
    if (std::optional<std::string> why =
            WhyNoVisibleWindow(platform::SystemEnvironment, opened.videoDriver)) {
      error = *why;
      return nullptr;
    }
  }
  std::unique_ptr<GameWindow> game(new GameWindow(services));
  game->window_ = std::move(opened.window);
  platform::Engine& engine = *services.engine;
  platform::input::Input& input = *services.input;
  const glm::ivec2 size = game->window_->DrawableSize();
  input.SetScreenSize(glm::vec2(size));
  if (def.touches == TouchSource::kWindow) {
    game->sdlInput_ = std::make_unique<platform::input::SdlInput>(input, *game->window_);
    engine.AddSubsystem(*game->sdlInput_);
  } else {
    game->script_ = std::make_unique<platform::input::ScriptedTouches>(input);
    engine.AddSubsystem(*game->script_);
  }
  game->renderer_ =
      std::make_unique<platform::render::RenderSystem>(*game->window_, *services.assets, *services.quality);
  engine.AddSubsystem(*game->renderer_);
  // The UI takes the frame's touches in the input stage too, after the backend has made them.
  game->ui_ = std::make_unique<platform::ui::UiSystem>(input, *services.assets, game->window_.get());
  game->undrawnUi_ = std::make_unique<platform::ui::UiSystem>(input, *services.assets, nullptr);
  engine.AddSubsystem(*game->ui_);
  if (game->sdlInput_) {
    game->sdlInput_->AddEventListener(
        [ui = game->ui_.get()](const void* event) { ui->HandleSdlEvent(event); });
  }
  return game;
}

std::unique_ptr<GameWindow> GameWindow::OpenOffscreen(GameServices& services, glm::ivec2 size,
                                                      std::string& error) {
  GameWindowDef def;
  def.window.width = size.x;
  def.window.height = size.y;
  def.window.offscreen = true;
  def.touches = TouchSource::kScript;
  return Open(services, def, error);
}

GameWindow::~GameWindow() {
  platform::Engine& engine = *services_.engine;
  if (ui_ && drawing_)
    engine.RemoveSubsystem(*ui_);
  if (renderer_ && drawing_)
    engine.RemoveSubsystem(*renderer_);
  if (undrawnUi_ && !drawing_)
    engine.RemoveSubsystem(*undrawnUi_);
  if (script_)
    engine.RemoveSubsystem(*script_);
  if (sdlInput_)
    engine.RemoveSubsystem(*sdlInput_);
  // The UI and renderer free their GL objects while the context still exists.
  ui_.reset();
  undrawnUi_.reset();
  renderer_.reset();
  sdlInput_.reset();
  script_.reset();
  window_.reset();
}

void GameWindow::SetDrawing(bool drawing) {
  if (drawing == drawing_)
    return;
  drawing_ = drawing;
  platform::Engine& engine = *services_.engine;
  // The renderer and the UI are the last subsystems: taking them out and back keeps their order.
  if (drawing) {
    engine.RemoveSubsystem(*undrawnUi_);
    engine.AddSubsystem(*renderer_);
    engine.AddSubsystem(*ui_);
  } else {
    engine.RemoveSubsystem(*ui_);
    engine.RemoveSubsystem(*renderer_);
    engine.AddSubsystem(*undrawnUi_);
  }
}

void GameWindow::Frame(float seconds) {
  services_.engine->RunFrame(seconds);
  if (drawing_)
    window_->Present();
}

uint64_t GameWindow::RunRealTime(const RunLimits& limits) {
  const StopSignalWatch stop;
  using Clock = std::chrono::steady_clock;
  platform::Engine& engine = *services_.engine;
  uint64_t frames = 0;
  Clock::time_point last = Clock::now();
  while (!engine.QuitRequested() && !stop.Requested()) {
    if (limits.frames && frames >= *limits.frames)
      break;
    if (limits.gameSeconds && engine.GetTime().gameTime >= *limits.gameSeconds)
      break;
    const Clock::time_point now = Clock::now();
    // A frame that took very long (the window dragged, the machine asleep) counts as a tenth of a second.
    const float wall = std::chrono::duration<float>(now - last).count();
    const float seconds = std::min(0.1f, wall);
    last = now;
    // The frame-rate probe counts the frame as long as it really was.
    engine.SetNextFrameWallSeconds(wall);
    Frame(seconds);
    ++frames;
    // Present waits for the display's refresh when it can; off-screen or without vsync, keep to ~60 a second.
    const auto budget = std::chrono::microseconds(16000);
    const auto spent = Clock::now() - now;
    if (spent < budget)
      std::this_thread::sleep_for(budget - spent);
  }
  return frames;
}

platform::render::ImageRgba GameWindow::FrameToImage(float seconds) {
  SetDrawing(true);
  services_.engine->RunFrame(seconds);
  // The back buffer holds the frame only until it is shown.
  platform::render::ImageRgba image = window_->ReadPixels();
  window_->Present();
  return image;
}

bool GameWindow::FrameToPng(float seconds, const std::string& path, std::string& error) {
  return platform::render::WritePng(FrameToImage(seconds), path, &error);
}

}  // namespace app
