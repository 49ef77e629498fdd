#pragma once

#include <memory>
#include <string>

namespace platform {

/// The result of an asynchronous platform request: `done` turns true once it has finished, and
/// then `ok` tells whether it succeeded. Wait for it in a routine with Until([&] { return r->done; }).
struct AsyncResult {
  bool done = false;
  bool ok = false;
  std::string error;
};

/// What a successful review-flow request hands back, to launch the flow with.
struct ReviewInfo {
  std::string token;
};

struct ReviewRequest : AsyncResult {
  ReviewInfo info;
};

/// A handle on the platform's in-app review service.
class ReviewManager {
 public:
  virtual ~ReviewManager() = default;
  /// Asks whether a review prompt may be shown.
  virtual std::shared_ptr<const ReviewRequest> RequestReviewFlow() = 0;
  /// Shows the prompt (or not: the platform decides).
  virtual std::shared_ptr<const AsyncResult> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

/// Makes review handles. A service the game's main provides.
class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual std::shared_ptr<ReviewManager> CreateManager() = 0;
};

/// The desktop has no store to review in: requests succeed at once, and launching writes one log
/// line saying a review would have been asked for. Counts what it was asked, for tests.
class DesktopReviewService : public ReviewService {
 public:
  std::shared_ptr<ReviewManager> CreateManager() override;
  int requests = 0;
  int launches = 0;
};

}  // namespace platform
