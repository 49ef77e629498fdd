#include "content/visuals/noise.hpp"

#include <cmath>

namespace content::visuals {

namespace {

uint32_t Hash(uint32_t value) {
  value ^= value >> 16;
  value *= 0x7feb352dU;
  value ^= value >> 15;
  value *= 0x846ca68bU;
  value ^= value >> 16;
  return value;
}

int Wrap(int value, int period) {
  if (period <= 0)
    return value;
  const int wrapped = value % period;
  return wrapped < 0 ? wrapped + period : wrapped;
}

}  // namespace

float Noise::Lattice(int x, int y) const {
  const uint32_t h =
      Hash(static_cast<uint32_t>(x) * 0x9E3779B1U ^ Hash(static_cast<uint32_t>(y) + seed_ * 0x85EBCA77U));
  return static_cast<float>(h >> 8) / 16777216.0f;
}

float Noise::Smooth(float x, float y, int periodX, int periodY) const {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  const float tx = x - fx;
  const float ty = y - fy;
  // Smoothstep between lattice values: no visible grid creases.
  const float sx = tx * tx * (3.0f - 2.0f * tx);
  const float sy = ty * ty * (3.0f - 2.0f * ty);
  const float a = Lattice(Wrap(x0, periodX), Wrap(y0, periodY));
  const float b = Lattice(Wrap(x0 + 1, periodX), Wrap(y0, periodY));
  const float c = Lattice(Wrap(x0, periodX), Wrap(y0 + 1, periodY));
  const float d = Lattice(Wrap(x0 + 1, periodX), Wrap(y0 + 1, periodY));
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Noise::Fractal(float x, float y, int octaves, int periodX, int periodY) const {
  float sum = 0.0f;
  float weight = 1.0f;
  float total = 0.0f;
  float scale = 1.0f;
  int factor = 1;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += weight * Smooth(x * scale, y * scale, periodX * factor, periodY * factor);
    total += weight;
    weight *= 0.5f;
    scale *= 2.0f;
    factor *= 2;
  }
  return sum / total;
}

uint32_t SeedOf(const char* text, uint32_t salt) {
  uint32_t seed = 2166136261U ^ salt;
  for (const char* c = text; *c != '\0'; ++c) {
    seed = (seed ^ static_cast<uint8_t>(*c)) * 16777619U;
  }
  return Hash(seed);
}

}  // namespace content::visuals
