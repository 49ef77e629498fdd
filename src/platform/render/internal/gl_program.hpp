#pragma once

#include <string>

namespace platform::render::internal {

/// A linked GL program, deleted with this object. Needs a current GL context.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;

  /// Compiles and links the two stages; false with the compiler's log in `error` when either fails.
  [[nodiscard]] bool Build(const std::string& vertexSource, const std::string& fragmentSource,
                           std::string* error);
  [[nodiscard]] bool Valid() const { return id_ != 0; }
  [[nodiscard]] unsigned Id() const { return id_; }
  /// The uniform's location, -1 when the program has no such active uniform (GL ignores -1).
  [[nodiscard]] int Uniform(const char* name) const;

 private:
  unsigned id_ = 0;
};

}  // namespace platform::render::internal
