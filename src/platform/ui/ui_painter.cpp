// Drawing the widgets with Dear ImGui. Sections: fonts; textures; colours and shapes; the widgets;
// the frame.

#include "platform/ui/ui_painter.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/ui/button.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/imgui_scopes.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/text_label.hpp"

namespace platform::ui {

namespace {

constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The atlas holds each face at these pixel sizes; text is drawn from the next size up (scaled down
// a little), so it stays crisp from a 360 × 640 phone to a 1080 × 1920 one.
constexpr float kFontSizes[] = {13.0f, 20.0f, 32.0f, 52.0f, 96.0f};
// Latin-1 and the punctuation texts use (dashes, quotes, bullet, ellipsis, euro).
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2022,
                                    0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC, 0};

// The default look of widgets that bring no picture (linear RGBA).
constexpr glm::vec4 kButtonColour{0.93f, 0.62f, 0.20f, 1.0f};
constexpr glm::vec4 kTrackColour{0.12f, 0.10f, 0.08f, 0.75f};
constexpr glm::vec4 kFillColour{0.95f, 0.75f, 0.30f, 1.0f};
constexpr glm::vec4 kKnobColour{0.97f, 0.95f, 0.90f, 1.0f};
constexpr glm::vec4 kEdgeColour{0.20f, 0.16f, 0.12f, 1.0f};
constexpr glm::vec4 kFieldColour{0.98f, 0.97f, 0.95f, 1.0f};
constexpr glm::vec4 kHighlightColour{0.95f, 0.75f, 0.30f, 0.45f};
constexpr float kPressedTint = 0.78f;   // a held button darkens
constexpr float kDisabledAlpha = 0.5f;  // a button that is not interactable fades
constexpr float kCaretWidth = 2.0f;     // pixels

template <class T>
const T* ActiveComponent(const Object& object) {
  const T* component = object.GetComponent<T>();
  return component != nullptr && component->IsActiveAndEnabled() ? component : nullptr;
}

ImU32 Colour(glm::vec4 colour, float alpha, float tint = 1.0f) {
  const glm::vec4 c = glm::clamp(glm::vec4(glm::vec3(colour) * tint, colour.a * alpha), 0.0f, 1.0f);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImTextureID TextureId(GLuint texture) {
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
}

}  // namespace

struct UiPainter::Impl {
  struct Texture {
    std::shared_ptr<const render::ImageRgba> source;
    GLuint id = 0;
  };
  struct Fonts {
    std::vector<std::pair<float, ImFont*>> regular;
    std::vector<std::pair<float, ImFont*>> bold;
  };

  explicit Impl(const render::AssetLibrary& library) : assets(library) {
    context.MakeCurrent();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;
    LoadFonts(io);
    ImGui_ImplOpenGL3_Init("#version 330");
  }
  ~Impl() {
    context.MakeCurrent();
    ImGui_ImplOpenGL3_Shutdown();
    for (auto& [name, texture] : textures)
      glDeleteTextures(1, &texture.id);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // ---- Fonts ------------------------------------------------------------------------------

  void LoadFonts(ImGuiIO& io) {
    const auto load = [&io](const char* path, std::vector<std::pair<float, ImFont*>>& into) {
      // ImGui aborts on a font file it cannot open, so look first.
      std::error_code error;
      if (!std::filesystem::exists(path, error)) {
        spdlog::warn("ui: font {} is missing (install fonts-dejavu-core); text uses ImGui's built-in font",
                     path);
        return;
      }
      for (float size : kFontSizes) {
        ImFontConfig config;
        // Small sizes gain from sub-pixel placement; large glyphs do not need it and fill the atlas.
        config.OversampleH = size < 30.0f ? 2 : 1;
        config.OversampleV = 1;
        if (ImFont* font = io.Fonts->AddFontFromFileTTF(path, size, &config, kGlyphRanges)) {
          into.emplace_back(size, font);
        }
      }
    };
    load(kRegularFontPath, fonts.regular);
    load(kBoldFontPath, fonts.bold);
    if (fonts.regular.empty())
      fonts.regular.emplace_back(13.0f, io.Fonts->AddFontDefault());
    if (fonts.bold.empty())
      fonts.bold = fonts.regular;
    if (io.Fonts->Build()) {
      spdlog::debug("ui: font atlas {} × {} pixels", io.Fonts->TexWidth, io.Fonts->TexHeight);
    } else {
      spdlog::warn("ui: the font atlas could not be built; text will be missing");
    }
  }

  /// The face at the smallest loaded size that is at least `pixels`, or the largest.
  [[nodiscard]] ImFont* PickFont(float pixels, bool bold) const {
    const auto& faces = bold ? fonts.bold : fonts.regular;
    for (const auto& [size, font] : faces) {
      if (size >= pixels)
        return font;
    }
    return faces.back().second;
  }

  // ---- Textures ---------------------------------------------------------------------------

  /// The GL texture of a sprite, uploaded the first time it is drawn (and again when the library
  /// holds a new picture under the name); 0 when the library has none.
  GLuint SpriteTexture(const std::string& name) {
    const auto image = assets.FindTexture(name);
    if (image == nullptr || image->Empty()) {
      if (missingSprites.insert(name).second) {
        spdlog::warn("ui: no sprite named '{}' in the asset library; drawing a plain shape", name);
      }
      return 0;
    }
    Texture& texture = textures[name];
    if (texture.source == image)
      return texture.id;
    if (texture.id == 0)
      glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.source = image;
    return texture.id;
  }

  // ---- Colours and shapes -----------------------------------------------------------------

  /// Screen rects are y-up; ImGui's are y-down.
  [[nodiscard]] ImVec2 TopLeft(const ScreenRect& rect) const {
    return {rect.min.x, screenHeight - rect.max.y};
  }
  [[nodiscard]] ImVec2 BottomRight(const ScreenRect& rect) const {
    return {rect.max.x, screenHeight - rect.min.y};
  }
  [[nodiscard]] ImVec2 Point(glm::vec2 point) const { return {point.x, screenHeight - point.y}; }

  void FillRect(const ScreenRect& rect, ImU32 colour, float rounding) const {
    list->AddRectFilled(TopLeft(rect), BottomRight(rect), colour, rounding);
  }

  void DrawImage(const Image& image, const ScreenRect& rect, float alpha, float tint) {
    const ImU32 colour = Colour(image.color, alpha, tint);
    if ((colour & IM_COL32_A_MASK) == 0)
      return;
    const glm::vec2 size = rect.Size();
    const float rounding = image.round ? 0.5f * std::min(size.x, size.y) : 0.0f;
    const GLuint texture = image.sprite.empty() ? 0 : SpriteTexture(image.sprite);
    if (texture == 0) {
      if (image.round && std::abs(size.x - size.y) < 0.5f) {
        list->AddCircleFilled(Point(rect.Centre()), rounding, colour, 48);
      } else {
        FillRect(rect, colour, rounding);
      }
    } else if (rounding > 0.0f) {
      list->AddImageRounded(TextureId(texture), TopLeft(rect), BottomRight(rect), ImVec2(0, 0), ImVec2(1, 1),
                            colour, rounding);
    } else {
      list->AddImage(TextureId(texture), TopLeft(rect), BottomRight(rect), ImVec2(0, 0), ImVec2(1, 1),
                     colour);
    }
  }

  /// `text` with its lines broken at spaces so that each fits `width` pixels at this size.
  [[nodiscard]] std::string WrapText(std::string_view text, float width, float pixels, bool bold) const {
    ImFont* font = PickFont(pixels, bold);
    const auto measure = [&](std::string_view line) {
      return font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, line.data(), line.data() + line.size()).x;
    };
    std::string out;
    size_t lineStart = 0;  // in `out`
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find_first_of(" \n", start);
      if (end == std::string_view::npos)
        end = text.size();
      const std::string_view word = text.substr(start, end - start);
      const bool lineEmpty = out.size() == lineStart;
      const std::string candidate = out.substr(lineStart) + " " + std::string(word);
      if (!lineEmpty && measure(candidate) > width) {
        out += '\n';
        lineStart = out.size();
      } else if (!lineEmpty) {
        out += ' ';
      }
      out += word;
      if (end < text.size() && text[end] == '\n') {
        out += '\n';
        lineStart = out.size();
      }
      start = end + 1;
    }
    return out;
  }

  /// Lines of text in a rect, centred vertically and aligned horizontally (with `padding` pixels
  /// from the edge for left and right alignment).
  void DrawText(std::string_view text, const ScreenRect& rect, float pixels, bool bold, TextAlign align,
                ImU32 colour, float padding = 0.0f) const {
    if (text.empty() || (colour & IM_COL32_A_MASK) == 0)
      return;
    ImFont* font = PickFont(pixels, bold);
    const size_t lineCount = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const float blockHeight = pixels * static_cast<float>(lineCount);
    float top = screenHeight - rect.Centre().y - blockHeight * 0.5f;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos)
        end = text.size();
      const char* begin = text.data() + start;
      const char* stop = text.data() + end;
      const float width = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, begin, stop).x;
      float left = rect.min.x + padding;
      if (align == TextAlign::Centre)
        left = rect.Centre().x - width * 0.5f;
      if (align == TextAlign::Right)
        left = rect.max.x - padding - width;
      list->AddText(font, pixels, ImVec2(std::round(left), std::round(top)), colour, begin, stop);
      top += pixels;
      start = end + 1;
    }
  }

  // ---- The widgets ------------------------------------------------------------------------

  void DrawElement(const UiElement& element, float scale, const UiInteraction& interaction) {
    const Object& object = *element.object;
    const ScreenRect& rect = element.rect;
    const float alpha = element.alpha;
    if (alpha <= 0.0f)
      return;
    const auto* image = ActiveComponent<Image>(object);
    const auto* button = ActiveComponent<Button>(object);
    float tint = 1.0f;
    float stateAlpha = 1.0f;
    if (button != nullptr) {
      if (!button->interactable) {
        stateAlpha = kDisabledAlpha;
      } else if (interaction.ShowsPressed(*button)) {
        tint = kPressedTint;
      }
    }
    if (image != nullptr) {
      DrawImage(*image, rect, alpha * stateAlpha, tint);
    } else if (button != nullptr) {
      const glm::vec2 size = rect.Size();
      FillRect(rect, Colour(kButtonColour, alpha * stateAlpha, tint), 0.25f * std::min(size.x, size.y));
    }
    if (const auto* slider = ActiveComponent<Slider>(object))
      DrawSlider(*slider, rect, alpha, image == nullptr);
    if (const auto* dropdown = ActiveComponent<Dropdown>(object)) {
      DrawDropdown(*dropdown, rect, scale, alpha, image == nullptr);
      if (dropdown->Expanded())
        openLists.push_back({dropdown, rect, scale, alpha});
    }
    if (const auto* input = ActiveComponent<TextInput>(object))
      DrawTextInput(*input, rect, scale, alpha, image == nullptr);
    if (const auto* label = ActiveComponent<TextLabel>(object)) {
      const float pixels = UiLayout::TextPixels(label->fontSize, scale);
      const std::string wrapped =
          label->wrap ? WrapText(label->text, rect.Size().x, pixels, label->bold) : std::string();
      DrawText(label->wrap ? std::string_view(wrapped) : std::string_view(label->text), rect, pixels,
               label->bold, label->align, Colour(label->color, alpha * stateAlpha));
    }
  }

  /// A track along the slider (when it has no picture), filled from the minimum's end to the value,
  /// and a round knob at the value (when no handle rect follows the value).
  void DrawSlider(const Slider& slider, const ScreenRect& rect, float alpha, bool drawTrack) {
    const int axis = slider.vertical ? 1 : 0;
    const int cross = 1 - axis;
    const glm::vec2 size = rect.Size();
    float t = slider.NormalizedValue();
    if (slider.vertical && slider.topIsMinimum)
      t = 1.0f - t;
    const float at = rect.min[axis] + t * size[axis];
    if (drawTrack) {
      const float thickness = 0.3f * size[cross];
      ScreenRect track = rect;
      track.min[cross] = rect.Centre()[cross] - thickness * 0.5f;
      track.max[cross] = track.min[cross] + thickness;
      FillRect(track, Colour(kTrackColour, alpha), thickness * 0.5f);
      ScreenRect fill = track;
      const bool fromHigh = slider.vertical && slider.topIsMinimum;
      if (fromHigh) {
        fill.min[axis] = at;
      } else {
        fill.max[axis] = at;
      }
      if (fill.Size()[axis] > 0.0f)
        FillRect(fill, Colour(kFillColour, alpha), thickness * 0.5f);
    }
    if (!slider.handleRect.Get()) {
      glm::vec2 centre = rect.Centre();
      centre[axis] = at;
      // The knob fills the slider's width, its outline included.
      const float outline = std::max(1.0f, 0.04f * size[cross]);
      const float radius = 0.5f * (size[cross] - outline) - 0.5f;
      list->AddCircleFilled(Point(centre), radius, Colour(kKnobColour, alpha), 40);
      list->AddCircle(Point(centre), radius, Colour(kEdgeColour, alpha), 40, outline);
    }
  }

  void DrawDropdown(const Dropdown& dropdown, const ScreenRect& rect, float scale, float alpha,
                    bool drawBox) {
    const glm::vec2 size = rect.Size();
    const float padding = 0.25f * size.y;
    if (drawBox) {
      FillRect(rect, Colour(dropdown.listColor, alpha), 0.15f * size.y);
      list->AddRect(TopLeft(rect), BottomRight(rect), Colour(kEdgeColour, alpha), 0.15f * size.y, 0,
                    std::max(1.0f, 2.0f * scale));
    }
    DrawText(dropdown.SelectedText(), rect, UiLayout::TextPixels(dropdown.fontSize, scale), false,
             TextAlign::Left, Colour(dropdown.textColor, alpha), padding);
    // The arrow at the right end: pointing down while closed, up while open.
    const float half = 0.15f * size.y;
    const glm::vec2 centre{rect.max.x - padding - half, rect.Centre().y};
    const float direction = dropdown.Expanded() ? 1.0f : -1.0f;
    list->AddTriangleFilled(Point(centre + glm::vec2(-half, -direction * half * 0.5f)),
                            Point(centre + glm::vec2(half, -direction * half * 0.5f)),
                            Point(centre + glm::vec2(0.0f, direction * half * 0.5f)),
                            Colour(dropdown.textColor, alpha));
  }

  struct OpenList {
    const Dropdown* dropdown;
    ScreenRect rect;
    float scale;
    float alpha;
  };

  void DrawOpenList(const OpenList& open) {
    const Dropdown& dropdown = *open.dropdown;
    const auto entries = UiLayout::DropdownEntries(dropdown, open.rect, open.scale);
    if (entries.empty())
      return;
    ScreenRect whole = entries.front();
    for (const ScreenRect& entry : entries) {
      whole.min = glm::min(whole.min, entry.min);
      whole.max = glm::max(whole.max, entry.max);
    }
    FillRect(whole, Colour(dropdown.listColor, open.alpha), 0.0f);
    list->AddRect(TopLeft(whole), BottomRight(whole), Colour(kEdgeColour, open.alpha), 0.0f, 0,
                  std::max(1.0f, 2.0f * open.scale));
    for (size_t i = 0; i < entries.size(); ++i) {
      if (static_cast<int>(i) == dropdown.Value())
        FillRect(entries[i], Colour(kHighlightColour, open.alpha), 0.0f);
      DrawText(dropdown.options[i], entries[i], UiLayout::TextPixels(dropdown.fontSize, open.scale), false,
               TextAlign::Left, Colour(dropdown.textColor, open.alpha), 0.25f * entries[i].Size().y);
    }
  }

  void DrawTextInput(const TextInput& input, const ScreenRect& rect, float scale, float alpha, bool drawBox) {
    const glm::vec2 size = rect.Size();
    const float padding = 0.25f * size.y;
    if (drawBox) {
      FillRect(rect, Colour(kFieldColour, alpha), 0.15f * size.y);
      list->AddRect(TopLeft(rect), BottomRight(rect),
                    Colour(input.Focused() ? kFillColour : kEdgeColour, alpha), 0.15f * size.y, 0,
                    std::max(1.0f, 3.0f * scale));
    }
    const float pixels = UiLayout::TextPixels(input.fontSize, scale);
    // Long text is cut at the field's edges, not drawn over its neighbours.
    ClipScope clip(*list, TopLeft(rect), BottomRight(rect));
    const bool empty = input.text.empty();
    DrawText(empty ? input.placeholder : input.text, rect, pixels, false, TextAlign::Left,
             Colour(empty ? input.placeholderColor : input.textColor, alpha), padding);
    if (input.Focused()) {
      ImFont* font = PickFont(pixels, false);
      const float width = empty ? 0.0f : font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, input.text.c_str()).x;
      const float x = std::min(rect.min.x + padding + width + 1.0f, rect.max.x - padding);
      ScreenRect caret{{x, rect.Centre().y - pixels * 0.5f},
                       {x + kCaretWidth, rect.Centre().y + pixels * 0.5f}};
      FillRect(caret, Colour(input.textColor, alpha), 0.0f);
    }
  }

  // ---- The frame --------------------------------------------------------------------------

  const render::AssetLibrary& assets;
  ContextScope context;
  Fonts fonts;
  std::map<std::string, Texture> textures;
  std::set<std::string> missingSprites;
  std::vector<OpenList> openLists;  // valid while a frame is built
  ImDrawList* list = nullptr;       // likewise
  float screenHeight = 0.0f;
  bool built = false;
};

UiPainter::UiPainter(const render::AssetLibrary& assets) : impl_(std::make_unique<Impl>(assets)) {}

UiPainter::~UiPainter() = default;

void UiPainter::BuildFrame(const std::vector<UiCanvasLayout>& layout, const UiInteraction& interaction,
                           glm::vec2 screenSize, float seconds) {
  Impl& impl = *impl_;
  impl.built = false;
  if (!(screenSize.x >= 1.0f && screenSize.y >= 1.0f))
    return;  // a minimised window: nothing to draw on
  impl.context.MakeCurrent();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(screenSize.x, screenSize.y);
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);  // layouts are in drawable pixels already
  io.DeltaTime = std::max(seconds, 1.0e-4f);        // ImGui refuses a zero step
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  {
    // One invisible window over the whole screen that takes no input: the widgets' touches are ours.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    StyleVarScope padding(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    StyleVarScope border(ImGuiStyleVar_WindowBorderSize, 0.0f);
    StyleVarScope minimum(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
    WindowScope window("##ui", ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoFocusOnAppearing);
    impl.list = ImGui::GetWindowDrawList();
    impl.screenHeight = screenSize.y;
    impl.openLists.clear();
    for (const UiCanvasLayout& canvas : layout) {
      for (const UiElement& element : canvas.elements)
        impl.DrawElement(element, canvas.scale, interaction);
    }
    for (const auto& open : impl.openLists)
      impl.DrawOpenList(open);
    impl.openLists.clear();
    impl.list = nullptr;
  }
  ImGui::Render();
  impl.built = true;
}

void UiPainter::Draw() {
  Impl& impl = *impl_;
  if (!impl.built)
    return;
  impl.built = false;
  impl.context.MakeCurrent();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace platform::ui
