// The window's touches from SDL's events. Sections: fingers; the pinches; the events; the frame.

#include "platform/input/sdl_input.hpp"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::input {

namespace {

// The two synthetic fingers of a pinch start this far either side of the pointer (pixels).
constexpr float kPinchHalfSpan = 100.0f;
// The closest the two fingers of a Ctrl-drag come to the pointer (pixels).
constexpr float kPinchMinHalfSpan = 8.0f;
// One notch of the wheel spreads (up) or closes (down) the pinch by this factor.
constexpr float kWheelNotchFactor = 1.25f;

enum class Source { Touch, Mouse, Pinch };

struct Finger {
  int id = 0;
  Source source = Source::Touch;
  SDL_TouchID touchDevice = 0;
  SDL_FingerID sdlFinger = 0;
  glm::vec2 position{0.0f};  // drawable pixels, y upward
  glm::vec2 delta{0.0f};     // since the last frame
  bool began = true;         // not yet reported
  bool released = false;     // lifted; reported as Ended in the frame after its Began
  bool endReported = false;  // gone at the next frame
};

// The life of a wheel pinch: the fingers land, spread or close on the next frame (again while the
// wheel turns), and lift on the frame after.
enum class WheelPinch { Idle, Landed, Moving, Lifting };

}  // namespace

struct SdlInput::Impl {
  Impl(input::Input& in, render::Window& win) : input(in), window(win) {}

  // ---- Fingers ----------------------------------------------------------------------------

  [[nodiscard]] int FreeId(int preferred = 0) const {
    for (int id = preferred;; ++id) {
      const bool used =
          std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; });
      if (!used)
        return id;
    }
  }

  Finger& Land(Source source, glm::vec2 position, int id) {
    Finger& finger = fingers.emplace_back();
    finger.id = id;
    finger.source = source;
    finger.position = position;
    return finger;
  }

  Finger* Live(int id) {
    for (Finger& finger : fingers) {
      if (finger.id == id && !finger.released)
        return &finger;
    }
    return nullptr;
  }

  static void MoveTo(Finger& finger, glm::vec2 position) {
    finger.delta += position - finger.position;
    finger.position = position;
  }

  [[nodiscard]] glm::vec2 DrawableSize() const { return glm::vec2(window.DrawableSize()); }

  /// SDL's normalised touch coordinates (0..1 from the top left) to drawable pixels, y upward.
  [[nodiscard]] glm::vec2 FromTouch(float x, float y) const {
    const glm::vec2 size = DrawableSize();
    return {x * size.x, (1.0f - y) * size.y};
  }

  /// Mouse coordinates (window points from the top left) to drawable pixels, y upward.
  [[nodiscard]] glm::vec2 FromMouse(int x, int y) const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window.NativeWindow()), &width, &height);
    const glm::vec2 size = DrawableSize();
    const glm::vec2 ratio = width > 0 && height > 0 ? size / glm::vec2(width, height) : glm::vec2(1.0f);
    return {static_cast<float>(x) * ratio.x, size.y - static_cast<float>(y) * ratio.y};
  }

  // ---- The pinches ------------------------------------------------------------------------

  void PlacePinch(float halfSpan, bool land) {
    const glm::vec2 offset{std::max(kPinchMinHalfSpan, halfSpan), 0.0f};
    if (land) {
      pinchA = FreeId();
      Land(Source::Pinch, pinchCentre - offset, pinchA);
      pinchB = FreeId();
      Land(Source::Pinch, pinchCentre + offset, pinchB);
      return;
    }
    if (Finger* a = Live(pinchA))
      MoveTo(*a, pinchCentre - offset);
    if (Finger* b = Live(pinchB))
      MoveTo(*b, pinchCentre + offset);
  }

  void LiftPinch() {
    if (Finger* a = Live(pinchA))
      a->released = true;
    if (Finger* b = Live(pinchB))
      b->released = true;
  }

  /// Runs once a frame after the events: the wheel's turns become a pinch about the pointer.
  void StepWheelPinch() {
    switch (wheel) {
      case WheelPinch::Lifting:
        wheel = WheelPinch::Idle;
        [[fallthrough]];
      case WheelPinch::Idle:
        if (wheelFactor != 1.0f && !ctrlPinch) {
          pinchCentre = mousePosition;
          pinchHalfSpan = kPinchHalfSpan;
          PlacePinch(pinchHalfSpan, true);
          wheel = WheelPinch::Landed;
        }
        break;
      case WheelPinch::Landed:
      case WheelPinch::Moving:
        if (wheelFactor != 1.0f) {
          pinchHalfSpan *= wheelFactor;
          wheelFactor = 1.0f;
          PlacePinch(pinchHalfSpan, false);
          wheel = WheelPinch::Moving;
        } else if (wheel == WheelPinch::Moving) {
          LiftPinch();
          wheel = WheelPinch::Lifting;
        }
        break;
    }
  }

  // ---- The events -------------------------------------------------------------------------

  void Handle(const SDL_Event& event, Engine& engine) {
    switch (event.type) {
      case SDL_QUIT:
        engine.Quit();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
          engine.Quit();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED) {
          input.SetScreenSize(DrawableSize());
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_LCTRL || event.key.keysym.sym == SDLK_RCTRL) {
          ctrlKey = event.type == SDL_KEYDOWN;
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        HandleFinger(event.tfinger, event.type);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL makes mouse events from touches too; the touches already count.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
          break;
        mousePosition = FromMouse(event.button.x, event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          MouseDown();
        } else {
          MouseUp();
        }
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
          break;
        mousePosition = FromMouse(event.motion.x, event.motion.y);
        MouseMoved();
        break;
      case SDL_MOUSEWHEEL:
        if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.y == 0)
          break;
        wheelFactor *=
            std::pow(kWheelNotchFactor, static_cast<float>(event.wheel.y) *
                                            (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f));
        break;
      default:
        break;
    }
  }

  void HandleFinger(const SDL_TouchFingerEvent& touch, Uint32 type) {
    if (touch.touchId == SDL_MOUSE_TOUCHID)
      return;  // touches SDL made from the mouse
    const glm::vec2 position = FromTouch(touch.x, touch.y);
    Finger* finger = nullptr;
    for (Finger& candidate : fingers) {
      if (candidate.source == Source::Touch && !candidate.released &&
          candidate.touchDevice == touch.touchId && candidate.sdlFinger == touch.fingerId) {
        finger = &candidate;
      }
    }
    if (type == SDL_FINGERDOWN) {
      if (finger != nullptr)
        return;  // a repeated down for a finger already down
      Finger& landed = Land(Source::Touch, position, FreeId());
      landed.touchDevice = touch.touchId;
      landed.sdlFinger = touch.fingerId;
      return;
    }
    if (finger == nullptr)
      return;  // it landed before this window saw it
    MoveTo(*finger, position);
    if (type == SDL_FINGERUP)
      finger->released = true;
  }

  [[nodiscard]] bool CtrlHeld() const { return ctrlKey || (SDL_GetModState() & KMOD_CTRL) != 0; }

  void MouseDown() {
    if (mouseFinger >= 0 || ctrlPinch)
      return;
    if (CtrlHeld() && wheel == WheelPinch::Idle) {
      ctrlPinch = true;
      pinchCentre = mousePosition;
      PlacePinch(kPinchHalfSpan, true);
      return;
    }
    mouseFinger = FreeId();
    Land(Source::Mouse, mousePosition, mouseFinger);
  }

  void MouseMoved() {
    if (ctrlPinch) {
      // Dragging right or up spreads the fingers, left or down closes them.
      const glm::vec2 drag = mousePosition - pinchCentre;
      PlacePinch(kPinchHalfSpan + 0.5f * (drag.x + drag.y), false);
      return;
    }
    if (Finger* finger = mouseFinger >= 0 ? Live(mouseFinger) : nullptr)
      MoveTo(*finger, mousePosition);
  }

  void MouseUp() {
    if (ctrlPinch) {
      MouseMoved();
      LiftPinch();
      ctrlPinch = false;
      return;
    }
    if (Finger* finger = mouseFinger >= 0 ? Live(mouseFinger) : nullptr) {
      MoveTo(*finger, mousePosition);
      finger->released = true;
    }
    mouseFinger = -1;
  }

  // ---- The frame --------------------------------------------------------------------------

  void Frame(Engine& engine) {
    std::erase_if(fingers, [](const Finger& finger) { return finger.endReported; });
    for (Finger& finger : fingers)
      finger.delta = glm::vec2(0.0f);

    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      const auto handlers = listeners;  // a listener may add another
      for (const auto& listener : handlers)
        listener(&event);
      Handle(event, engine);
    }
    StepWheelPinch();

    std::vector<Touch> touches;
    touches.reserve(fingers.size());
    for (Finger& finger : fingers) {
      Touch touch;
      touch.fingerId = finger.id;
      touch.position = finger.position;
      if (finger.began) {
        touch.phase = TouchPhase::Began;
        finger.began = false;
      } else {
        touch.deltaPosition = finger.delta;
        if (finger.released) {
          touch.phase = TouchPhase::Ended;
          finger.endReported = true;
        } else {
          touch.phase = finger.delta != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
      }
      touches.push_back(touch);
    }
    input.SetTouches(std::move(touches));
  }

  input::Input& input;
  render::Window& window;
  std::vector<std::function<void(const void*)>> listeners;
  std::vector<Finger> fingers;  // in the order they landed
  glm::vec2 mousePosition{0.0f};
  int mouseFinger = -1;
  bool ctrlKey = false;
  bool ctrlPinch = false;
  WheelPinch wheel = WheelPinch::Idle;
  float wheelFactor = 1.0f;  // the wheel's turns not yet made into a pinch
  glm::vec2 pinchCentre{0.0f};
  float pinchHalfSpan = kPinchHalfSpan;
  int pinchA = -1;
  int pinchB = -1;
};

SdlInput::SdlInput(input::Input& input, render::Window& window)
    : impl_(std::make_unique<Impl>(input, window)) {
  input.SetScreenSize(impl_->DrawableSize());
  impl_->mousePosition = impl_->DrawableSize() * 0.5f;
}

SdlInput::~SdlInput() = default;

void SdlInput::AddEventListener(std::function<void(const void* sdlEvent)> listener) {
  if (!listener) {
    spdlog::warn("SdlInput::AddEventListener: an empty listener was passed; pass a callable");
    return;
  }
  impl_->listeners.push_back(std::move(listener));
}

void SdlInput::Input(Engine& engine) {
  impl_->Frame(engine);
}

}  // namespace platform::input
