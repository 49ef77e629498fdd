#pragma once

// Small RAII scopes for Dear ImGui's paired calls, so no early return leaves a Begin without its End
// or a Push without its Pop. Included by the UI's drawing code only.

#include <imgui.h>

namespace platform::ui {

/// ImGui::Begin / ImGui::End (End is due whatever Begin returned).
class WindowScope {
 public:
  WindowScope(const char* name, ImGuiWindowFlags flags) : visible_(ImGui::Begin(name, nullptr, flags)) {}
  ~WindowScope() { ImGui::End(); }
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;
  [[nodiscard]] bool Visible() const { return visible_; }

 private:
  bool visible_;
};

/// ImGui::PushStyleVar / ImGui::PopStyleVar.
class StyleVarScope {
 public:
  StyleVarScope(ImGuiStyleVar var, ImVec2 value) { ImGui::PushStyleVar(var, value); }
  StyleVarScope(ImGuiStyleVar var, float value) { ImGui::PushStyleVar(var, value); }
  ~StyleVarScope() { ImGui::PopStyleVar(); }
  StyleVarScope(const StyleVarScope&) = delete;
  StyleVarScope& operator=(const StyleVarScope&) = delete;
};

/// ImDrawList::PushClipRect / PopClipRect, intersected with the clip rect in force.
class ClipScope {
 public:
  ClipScope(ImDrawList& list, ImVec2 min, ImVec2 max) : list_(list) { list_.PushClipRect(min, max, true); }
  ~ClipScope() { list_.PopClipRect(); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  ImDrawList& list_;
};

/// ImGui::CreateContext / ImGui::DestroyContext, made current while it lives.
class ContextScope {
 public:
  ContextScope() : context_(ImGui::CreateContext()) {}
  ~ContextScope() { ImGui::DestroyContext(context_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;
  void MakeCurrent() const { ImGui::SetCurrentContext(context_); }

 private:
  ImGuiContext* context_;
};

}  // namespace platform::ui
