#include "bot/force_model.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/random.hpp"

namespace bot {

namespace {

constexpr double kDegreesPerRadian = 57.29578;
/// Below this √(|u|²·|v|²) two vectors have no angle between them.
constexpr double kDegenerate = 1e-15;

float AngleOf(double dot, double squaredLengths) {
  const double m = std::sqrt(squaredLengths);
  if (m < kDegenerate)
    return 0.0f;
  const double cosine = std::clamp(dot / m, -1.0, 1.0);
  return static_cast<float>(std::acos(cosine) * kDegreesPerRadian);
}

/// The rounded force of one leg: mass × curve value, to the nearest 50 (halves up).
double RoundedLeg(float mass, float curveValue) {
  return RoundTo50(static_cast<double>(mass * curveValue));
}

/// The x and z parts of a vector: its shadow on the table's plane.
glm::vec2 OnTablePlane(glm::vec3 v) {
  return {v.x, v.z};
}

}  // namespace

float CurveP(float d) {
  return (StrengthCurves::a + StrengthCurves::b * d) + (StrengthCurves::c * d) * d;
}

float CurveQ(float d) {
  return (StrengthCurves::ca + StrengthCurves::cb * d) + (StrengthCurves::cc * d) * d;
}

double RoundTo50(double x) {
  const double m = std::fmod(x, 50.0);
  return m >= 25.0 ? x - m + 50.0 : x - m;
}

float Angle2D(glm::vec2 u, glm::vec2 v) {
  const double ux = u.x;
  const double uy = u.y;
  const double vx = v.x;
  const double vy = v.y;
  return AngleOf(ux * vx + uy * vy, (ux * ux + uy * uy) * (vx * vx + vy * vy));
}

float Angle3D(glm::vec3 u, glm::vec3 v) {
  const glm::dvec3 a(u);
  const glm::dvec3 b(v);
  return AngleOf(glm::dot(a, b), glm::dot(a, a) * glm::dot(b, b));
}

float Fold(float degrees) {
  return degrees > 90.0f ? 180.0f - degrees : degrees;
}

float DistanceFactor(float rho) {
  if (rho <= 2.7f)
    return 1.0f;
  const float q = rho / 2.7f;
  if (rho < 45.0f && q > 1.25f)
    return 1.25f;
  if (rho < 45.0f || q <= 1.3f)
    return q;
  return 1.3f;
}

float CutFactor(float alpha, float rho) {
  if (alpha < 20.0f)
    return 1.0f;
  if (alpha < 60.0f) {
    return rho > 1.2f ? 1.0f + alpha / (110.0f - 3.0f * std::min(rho, 20.0f)) : 1.0f + alpha / 170.0f;
  }
  if (!(rho > 1.2f))
    return 1.0f + alpha / 90.0f;
  // 90 − 3ρ is 0 at ρ = 30 and negative beyond: there the band uses the capped ratio instead.
  const float ratio = rho < 30.0f ? rho : kThinCutRatioCap;
  return 1.0f + alpha / (90.0f - 3.0f * ratio);
}

float AccuracyDraw(platform::Random& random, float forceAccuracy, bool missedBefore, ErrorBand band) {
  const float t = missedBefore ? forceAccuracy * 2.0f : forceAccuracy;
  const int r = random.Range(0, 100);
  if (!(t < static_cast<float>(r)))
    return 1.0f;
  float e = random.Range(band.low, band.high);
  if (random.Range(0, 10) >= 8)
    e = random.Range(1.0f, 2.0f);
  return 1.0f + e;
}

float CutAngle(glm::vec3 to, glm::vec3 firstNormal) {
  return Angle2D(OnTablePlane(to), -OnTablePlane(firstNormal));
}

float RedAngle(glm::vec3 to, glm::vec3 firstNormal) {
  return Angle3D(to, -firstNormal);
}

float DirectShotStrength(const SweepData2& bs, const PushInputs& in, float z) {
  const float d1 = bs.hit.distance;
  const float d2 = bs.hit2.distance;
  const double f1 = RoundedLeg(in.strikerMass, CurveP(d1));
  const double f2 = RoundedLeg(in.puckMass, CurveP(d2));
  const float rho = d2 / d1;
  const float l = DistanceFactor(rho);
  const float v = CutFactor(CutAngle(bs.to, bs.hit.normal), rho);
  return z * in.smoothness * v * l * static_cast<float>(f1 + f2);
}

float CombinationShotStrength(const SweepData2& bs, const PushInputs& in, float z) {
  const float d1 = bs.hit.distance;
  const float d2 = bs.hit2.distance;
  const float d3 = bs.hit3.distance;
  const double fs = RoundedLeg(in.strikerMass, CurveP(d1));
  const double fab = RoundedLeg(in.puckMass, CurveP(d2));
  const double fbp = RoundedLeg(in.puckMass, CurveP(d3));
  const float rho1 = d2 / d1;
  const float l1 = DistanceFactor(rho1);
  const float v1 = CutFactor(CutAngle(bs.to, bs.hit.normal), rho1);
  const float rho2 = d3 / d2;
  const float l2 = DistanceFactor(rho2);
  // The second cut: between the directions in which the two pucks are pushed.
  const float alpha2 = Angle2D(-OnTablePlane(bs.hit.normal), -OnTablePlane(bs.hit2.normal));
  const float v2 = CutFactor(alpha2, rho2);
  return z * in.smoothness *
         (l1 * v1 * static_cast<float>(fs + fab) + l2 * v2 * static_cast<float>(fab + fbp));
}

float ReboundShotStrength(const SweepData2& bs, const PushInputs& in, float z) {
  const float d1 = bs.hit.distance;
  const float d2 = bs.hit2.distance;
  const float d3 = bs.hit3.distance;
  const float rho = d2 / d1;
  float l1 = 1.0f;
  if (rho > 3.5f) {
    l1 = std::min(rho / 3.5f, 1.7f);
  } else if (rho > 2.0f) {
    l1 = std::min(rho * 0.5f, 1.4f);
  }
  const float beta = RedAngle(bs.to, bs.hit.normal);
  float v = 1.0f;
  if (beta > 28.0f) {
    v = l1 * beta / 28.0f;
    if (rho < 1.0f)
      v /= 1.2f;
  }
  v = std::max(v, 1.0f);
  const float l2 = std::min(std::max(d3 / d2, 1.0f), 2.5f);
  return z * in.smoothness * (CurveQ(d3) * l2 + (CurveP(d1) + CurveQ(d2)) * l1 * v);
}

float PocketAimedStrength(const SweepData3& bs, float smoothness, float baseA, float baseB) {
  // For the last-resort record both distances are 0 and the ratio is NaN: every comparison with it
  // is false, which leaves L = 1 and V = 1 as intended.
  const float rho = bs.pocketDist / bs.hit.distance;
  const float l = rho > 1.0f ? std::min(1.0f + 0.4f * (rho - 1.0f) / 3.0f, 2.45f) : 1.0f;
  const float beta = RedAngle(bs.to, bs.hit.normal);
  float v = 1.0f;
  if (beta > 28.0f)
    v = std::min(l * (beta / 30.0f) / 1.2f, 2.0f);
  if (l > 1.7f && v > 1.4f)
    v = 1.4f;
  if (rho < 1.0f)
    v /= 1.2f;
  v = std::max(v, 1.0f);
  return smoothness * (baseB + baseA * l * v);
}

float PushScale(ShotKind hitCount, float fixedStep) {
  return hitCount == ShotKind::kRebound ? PocketAimedPushScale(fixedStep) : 1.0f;
}

float PocketAimedPushScale(float fixedStep) {
  return 0.01f / fixedStep;
}

}  // namespace bot
