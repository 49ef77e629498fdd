#pragma once

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"

namespace match {

/// The match screen's objects that the controllers take at their activation, on the object tagged
/// "DummyStrikerRefs". All start empty; the match screen fills them when it is built.
/// Despite its name it holds nothing of the striker: only the match screen's widgets.
class StrikerRefs : public platform::Component {
 public:
  platform::Ref<platform::Object> gameInfoText;
  platform::Ref<platform::Object> gameOverTitle;
  platform::Ref<platform::Object> gameOverPanel;
  platform::Ref<platform::Object> gameOverunderline;
  platform::Ref<platform::Object> gameOverScore;
  platform::Ref<platform::Object> gameOverRank;
  /// The force slider: "speed" is the strength of the stroke.
  platform::Ref<platform::Object> speedSlider;
  platform::Ref<platform::Object> speedSliderTut;
  platform::Ref<platform::ui::TextLabel> playerPointsText;
  platform::Ref<platform::ui::TextLabel> botPointsText;
  platform::Ref<platform::Object> gameInfoImage;
  platform::Ref<platform::Object> boardNoText;
  platform::Ref<platform::Object> puckImg;
  platform::Ref<platform::Object> timeInfoImg;
  platform::Ref<platform::Object> timeText;
  platform::Ref<platform::Object> timeTrialTip;
  platform::Ref<platform::Object> hand1;
  platform::Ref<platform::Object> hand2;
  platform::Ref<platform::Object> hand3;
  platform::Ref<platform::Object> hand4;
  platform::Ref<platform::Object> hand5;
  platform::Ref<platform::Object> hand6;
  platform::Ref<platform::Object> tutorialInfo;
  platform::Ref<platform::Object> tutorialCanvas;
  platform::Ref<platform::Object> tutorialPanel;
  platform::Ref<platform::Object> gameCanvas;
  platform::Ref<platform::Object> gamePanel;
  platform::Ref<platform::ui::Image> sliderHandle;
  platform::Ref<platform::ui::Image> sliderHandle2;
  platform::Ref<platform::Object> freeStyleInfo;
  platform::Ref<platform::Object> whitePuckImg;
  platform::Ref<platform::Object> blackPuckImg;
  platform::Ref<platform::Object> redPuckImg;
};

}  // namespace match
