#pragma once

namespace platform {
class Object;
class Scene;
}  // namespace platform

namespace match {
class StrikerRefs;
}

namespace content {

/// The Tournament's widgets on the match screen `matchScreen`, all hidden until the mode shows them:
/// the scoreboard (the player's and the opponent's points, each beside a swatch of the colour that
/// side plays) and the board banner, under `banners` (the match screen's holder of its banners).
/// Fills their fields of `refs`.
void BuildTournamentPanels(platform::Scene& scene, platform::Object& matchScreen, platform::Object& banners,
                           match::StrikerRefs& refs);

}  // namespace content
