#pragma once

// The computer opponent's force model: the two strength curves, the factors that scale a stroke
// for long carries and thin cuts, the accuracy draw, and the strength of each kind of shot computed
// from a shot record. Everything here is a pure function of its arguments (the accuracy draw takes
// the generator it draws from), so the numbers can be checked without a table.
//
// Units: distances in world units; angles in degrees; a strength is a force in the physics' units
// (mass units × units/s²) that acts for one fixed step, or, for the rebound and pocket-aimed shots,
// a hundredth of the momentum given (see PushScale).

#include <glm/glm.hpp>

#include "match/shot_records.hpp"

namespace platform {
class Random;
}

namespace bot {

/// The six constants of the two strength curves: a, b, c of curve P and ca, cb, cc of curve Q.
struct StrengthCurves {
  static constexpr float a = 353.8427f;
  static constexpr float b = 305.3547f;
  static constexpr float c = -17.33918f;
  static constexpr float ca = 87.42067f;
  static constexpr float cb = 156.3309f;
  static constexpr float cc = -11.01593f;
};

/// Strength curve P: P(d) = a + b·d + c·d², evaluated as (a + b·d) + (c·d)·d in single precision.
/// Not clamped.
[[nodiscard]] float CurveP(float d);
/// Strength curve Q: Q(d) = ca + cb·d + cc·d², evaluated the same way.
[[nodiscard]] float CurveQ(float d);

/// Rounds to a multiple of 50 in double precision: with m = fmod(x, 50) (sign of x), x − m + 50
/// when m ≥ 25, else x − m.
[[nodiscard]] double RoundTo50(double x);

/// The unsigned angle between two plane vectors in degrees (0 to 180); 0 when either is (nearly)
/// zero: √(|u|²·|v|²) below 1e-15.
[[nodiscard]] float Angle2D(glm::vec2 u, glm::vec2 v);
/// The unsigned angle between two vectors in degrees, with the same rule for zero vectors.
[[nodiscard]] float Angle3D(glm::vec3 u, glm::vec3 v);
/// 180 − x above 90 degrees, else x: how far a direction is from a line, whichever way it runs.
[[nodiscard]] float Fold(float degrees);

/// Distance factor L(ρ) of the ratio of two travel distances: 1 up to 2.7, then ρ ÷ 2.7 up to
/// 1.25 while ρ < 45, and 1.3 from 45 on.
[[nodiscard]] float DistanceFactor(float rho);

/// Largest ratio the thin-cut band (cut of 60 degrees or more) uses once the ratio has passed the
/// point where its denominator 90 − 3ρ would reach zero (ρ = 30): from there on the band takes
/// ρ = 20, as the 20-to-60 band caps its own ratio, so the factor stays 1 + α ÷ 30 instead of
/// growing without bound or turning negative.
inline constexpr float kThinCutRatioCap = 20.0f;

/// Cut factor V(α, ρ) of a cut angle α (degrees) and a ratio ρ: 1 below 20 degrees; from 20 to 60,
/// 1 + α ÷ (110 − 3·min(ρ, 20)) when ρ > 1.2, else 1 + α ÷ 170; from 60 on, 1 + α ÷ (90 − 3ρ) when
/// 1.2 < ρ < 30, 1 + α ÷ (90 − 3·kThinCutRatioCap) when ρ ≥ 30, else 1 + α ÷ 90.
[[nodiscard]] float CutFactor(float alpha, float rho);

/// The two bands of the strength error a failed accuracy draw applies four times in five.
struct ErrorBand {
  float low = 0.0f;
  float high = 0.0f;
};
/// Direct shots: 10 to 20 % weaker.
inline constexpr ErrorBand kDirectShotError{-0.2f, -0.1f};
/// Combination and rebound shots: 5 to 15 % weaker.
inline constexpr ErrorBand kChainShotError{-0.15f, -0.05f};

/// The accuracy draw: returns the error factor Z. t = forceAccuracy (doubled when missedBefore);
/// r = a whole number in [0, 100); when t < r, e is drawn from `band`, then k from [0, 10), and
/// k ≥ 8 replaces e by a draw from [1, 2]; Z = 1 + e. Otherwise Z = 1. Draws in this order.
[[nodiscard]] float AccuracyDraw(platform::Random& random, float forceAccuracy, bool missedBefore,
                                 ErrorBand band);

/// What a push reads besides the record.
struct PushInputs {
  float strikerMass = 0.0f;  // the playing striker's (mass units)
  float puckMass = 0.0f;     // the first active puck's
  float smoothness = 1.0f;   // S = (stored "BoardSmoothness" − 0.5) + 1
};

/// The cut angle of a record: between the stroke (to.x, to.z) and the push on the puck met first
/// (−N.x, −N.z), N the normal of its first contact.
[[nodiscard]] float CutAngle(glm::vec3 to, glm::vec3 firstNormal);
/// The red angle of a record: the 3-D angle between `to` and −N.
[[nodiscard]] float RedAngle(glm::vec3 to, glm::vec3 firstNormal);

/// Strength of a direct shot (hitCount 1) with error factor z.
[[nodiscard]] float DirectShotStrength(const SweepData2& bs, const PushInputs& in, float z);
/// Strength of a combination shot (hitCount 2) with error factor z.
[[nodiscard]] float CombinationShotStrength(const SweepData2& bs, const PushInputs& in, float z);
/// Strength of a rebound shot (hitCount 4) with error factor z. No masses, no rounding.
[[nodiscard]] float ReboundShotStrength(const SweepData2& bs, const PushInputs& in, float z);
/// Strength of a pocket-aimed (or last-resort) shot from its base strengths: A for the striker's
/// travel, B for the puck's (both already chosen by the caller, B already raised for a blocked way
/// back). Uses the ratio pocketDist ÷ hit distance and the red angle; no accuracy draw.
[[nodiscard]] float PocketAimedStrength(const SweepData3& bs, float smoothness, float baseA, float baseB);

/// Multiplies a strength into the force added for one fixed step of `fixedStep` seconds: 1 for the
/// direct and combination shots (momentum = strength × step), 0.01 ÷ step for the rebound and
/// pocket-aimed shots and the opening shot (momentum = 0.01 × strength whatever the step).
[[nodiscard]] float PushScale(ShotKind hitCount, float fixedStep);
/// The PushScale of a pocket-aimed or last-resort shot.
[[nodiscard]] float PocketAimedPushScale(float fixedStep);

}  // namespace bot
