#include "platform/services/review_service.hpp"

#include <spdlog/spdlog.h>

namespace platform {

namespace {

class DesktopReviewManager : public ReviewManager {
 public:
  explicit DesktopReviewManager(DesktopReviewService& service) : service_(service) {}

  std::shared_ptr<const ReviewRequest> RequestReviewFlow() override {
    ++service_.requests;
    auto request = std::make_shared<ReviewRequest>();
    request->done = true;
    request->ok = true;
    request->info.token = "desktop";
    return request;
  }

  std::shared_ptr<const AsyncResult> LaunchReviewFlow(const ReviewInfo&) override {
    ++service_.launches;
    spdlog::info("review: on a phone the store's review prompt would open now");
    auto result = std::make_shared<AsyncResult>();
    result->done = true;
    result->ok = true;
    return result;
  }

 private:
  DesktopReviewService& service_;
};

}  // namespace

std::shared_ptr<ReviewManager> DesktopReviewService::CreateManager() {
  return std::make_shared<DesktopReviewManager>(*this);
}

}  // namespace platform
