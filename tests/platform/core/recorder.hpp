#pragma once

#include <string>
#include <vector>

#include "platform/core/platform_core.hpp"

namespace testing_support {

/// A component that writes every call it gets, as "<label>.<call>", into a shared log.
class Recorder : public platform::Component {
 public:
  Recorder(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {}

  bool recordFrames = false;  // Update and FixedUpdate are noisy; off unless asked

 protected:
  void Start() override { Write("Start"); }
  void OnEnable() override { Write("OnEnable"); }
  void OnDisable() override { Write("OnDisable"); }
  void OnDestroy() override { Write("OnDestroy"); }
  void Update() override {
    if (recordFrames)
      Write("Update");
  }
  void FixedUpdate() override {
    if (recordFrames)
      Write("FixedUpdate");
  }

 private:
  void Write(const char* call) { log_.push_back(label_ + "." + call); }
  std::vector<std::string>& log_;
  std::string label_;
};

/// A component with no behaviour, to own routines in tests.
class Host : public platform::Component {};

}  // namespace testing_support
