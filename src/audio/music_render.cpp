#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "audio/music_score.hpp"

namespace audio {

float MusicPitch(float rootHz, int semitones) {
  return rootHz * std::exp2(static_cast<float>(semitones) / 12.0f);
}

// The synthesis's parts, in a namespace of their own: the library is compiled in combined batches,
// where two files' unnamed namespaces meet.
namespace music_synthesis {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPeakLevel = 0.891f;    // −1 dBFS: the highest a piece's peak may come
constexpr double kLoudness = 0.1;       // −20 dBFS: the RMS level every piece is brought to, peaks allowing
constexpr double kTailSeconds = 4.0;    // after the last bar: the last notes ring out and fade
constexpr double kFadeInSeconds = 2.5;  // the drone's entry

/// The stereo mix being built: a dry pair and the mono send into the room.
class MixBus {
 public:
  MixBus(int64_t frames, int sampleRate)
      : rate(sampleRate),
        left(static_cast<size_t>(frames)),
        right(static_cast<size_t>(frames)),
        send(static_cast<size_t>(frames)) {}

  [[nodiscard]] int64_t Frames() const { return static_cast<int64_t>(left.size()); }

  int rate;
  std::vector<float> left;
  std::vector<float> right;
  std::vector<float> send;
};

/// Gains of an equal-power pan, computed once per note rather than per sample.
struct PanGains {
  explicit PanGains(float pan) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
    left = std::cos(angle);
    right = std::sin(angle);
  }
  float left;
  float right;
};

void AddPanned(MixBus& bus, int64_t frame, float value, const PanGains& pan, float wet) {
  if (frame < 0 || frame >= bus.Frames())
    return;
  const auto i = static_cast<size_t>(frame);
  bus.left[i] += value * pan.left;
  bus.right[i] += value * pan.right;
  bus.send[i] += value * wet;
}

/// How a plucked string of each kind sounds.
struct StringSound {
  float decaySeconds;   // natural ring to −60 dB
  float brightness;     // 0 dark to 1 bright: the excitation's low-pass and the loop's damping
  float pluckPosition;  // where along the string it is plucked (0 to 0.5): comb notches in the tone
  float buzz;           // the drone strings' bridge buzz (a soft asymmetric shaping)
  float gain;
  float wet;
};

StringSound SoundOf(MusicVoice voice) {
  switch (voice) {
    case MusicVoice::kString:
      return {3.2f, 0.85f, 0.13f, 0.0f, 0.55f, 0.28f};
    case MusicVoice::kHarp:
      return {2.6f, 0.45f, 0.42f, 0.0f, 0.6f, 0.35f};
    case MusicVoice::kDroneString:
      return {6.0f, 0.95f, 0.09f, 0.35f, 0.22f, 0.4f};
    case MusicVoice::kBassString:
      return {1.4f, 0.35f, 0.3f, 0.0f, 0.7f, 0.15f};
    default:
      return {1.0f, 0.5f, 0.2f, 0.0f, 0.5f, 0.2f};
  }
}

/// A Karplus-Strong string: a noise burst circulating in a delay line one period long, averaged with
/// its neighbour on each pass (the string's losses), damped by the player's hand after `ringSeconds`.
void PluckString(MixBus& bus, const MusicNote& note, int64_t start, double ringSeconds, MusicRandom& noise) {
  const StringSound sound = SoundOf(note.voice);
  const float rate = static_cast<float>(bus.rate);
  const float hz = std::clamp(note.hz, 30.0f, rate / 8.0f);
  // Weight of the newer sample in the loop's two-point average: the brighter, the less it smooths.
  const float loss = 0.5f + 0.45f * sound.brightness;
  // The average delays by (1 − loss) of a sample; the line is the rest of a period.
  const float period = rate / hz - (1.0f - loss);
  const int whole = std::max(2, static_cast<int>(period));
  const float frac = period - static_cast<float>(whole);
  std::vector<float> line(static_cast<size_t>(whole) + 2, 0.0f);
  // The excitation: low-passed noise, with a delayed copy subtracted (the pluck position), no DC.
  const float smooth = 1.0f - 0.7f * sound.brightness;
  float lowPassed = 0.0f;
  std::vector<float> burst(static_cast<size_t>(whole), 0.0f);
  for (float& value : burst) {
    lowPassed += (noise.Signed() - lowPassed) * (1.0f - smooth);
    value = lowPassed;
  }
  const int notch = std::max(1, static_cast<int>(sound.pluckPosition * static_cast<float>(whole)));
  float mean = 0.0f;
  for (int i = 0; i < whole; ++i) {
    const float delayed = i >= notch ? burst[static_cast<size_t>(i - notch)] : 0.0f;
    line[static_cast<size_t>(i)] = burst[static_cast<size_t>(i)] - delayed;
    mean += line[static_cast<size_t>(i)];
  }
  mean /= static_cast<float>(whole);
  float peak = 1e-6f;
  for (int i = 0; i < whole; ++i) {
    line[static_cast<size_t>(i)] -= mean;
    peak = std::max(peak, std::abs(line[static_cast<size_t>(i)]));
  }
  const float scale = note.velocity * sound.gain / peak;
  for (float& value : line)
    value *= scale;

  // Loop gain per pass for the natural decay; the hand's damping takes the ring down in ~0.15 s.
  const float passesPerSecond = hz;
  const float naturalGain = std::pow(10.0f, -3.0f / (sound.decaySeconds * passesPerSecond));
  const float dampedGain = std::pow(10.0f, -3.0f / (0.15f * passesPerSecond));
  const int64_t dampAt = static_cast<int64_t>(ringSeconds * rate);
  const int64_t length = dampAt + static_cast<int64_t>(0.3f * rate);
  const PanGains pan(note.pan);
  const size_t size = line.size();
  size_t write = static_cast<size_t>(whole);  // the line holds the last `whole` + 2 outputs
  size_t read = 0;
  float previous = 0.0f;
  float level = 1.0f;
  for (int64_t n = 0; n < length; ++n) {
    // y[n] = g · avg(y[n − whole], y[n − whole − 1]) with the fractional part between them.
    const float current = line[read];
    const float older = line[read == 0 ? size - 1 : read - 1];
    const float delayed = current + (older - current) * frac;
    const float gain = n < dampAt ? naturalGain : dampedGain;
    const float value = gain * (loss * delayed + (1.0f - loss) * previous);
    previous = delayed;
    line[write] = value;
    write = write + 1 == size ? 0 : write + 1;
    read = read + 1 == size ? 0 : read + 1;
    float out = current;
    if (sound.buzz > 0.0f)
      out += sound.buzz * (out * std::abs(out) + 0.5f * out * out);
    AddPanned(bus, start + n, out * level, pan, sound.wet);
    if (n >= dampAt)
      level = std::max(0.0f, level - 1.0f / (0.3f * rate));
  }
}

/// One decaying mode of a drum: a rotating phasor (no sine per sample), its pitch falling from
/// `hz` × (1 + glide) to `hz` in about 60 ms when `glide` is not 0.
struct DrumMode {
  float ratio;
  float amplitude;
  float decaySeconds;
};

/// How many time constants of a drum's mode are played: e^−6.5 is −56 dB.
constexpr float kDecaysHeard = 6.5f;

/// The ring of a drum's modes for a stroke of velocity 1: the same for every stroke of one drum at
/// one tuning, so it is made once per piece and scaled (DrumKit).
std::vector<float> ModalRing(float rate, float hz, float glide, const std::vector<DrumMode>& modes) {
  float longest = 0.0f;
  for (const DrumMode& mode : modes)
    longest = std::max(longest, mode.decaySeconds * kDecaysHeard);
  const auto length = static_cast<int64_t>(longest * rate);
  std::vector<float> ring(static_cast<size_t>(length), 0.0f);
  const auto attackLength = static_cast<int64_t>(0.005f * rate);
  for (const DrumMode& mode : modes) {
    const float decay = std::exp(-1.0f / (mode.decaySeconds * rate));
    // The phasor (re, im) turns by (stepRe, stepIm) each frame, written out: std::complex's product
    // checks for infinities and costs several times more.
    float re = 0.0f;
    float im = 1.0f;
    float stepRe = 1.0f;
    float stepIm = 0.0f;
    const auto modeLength = std::min(length, static_cast<int64_t>(mode.decaySeconds * kDecaysHeard * rate));
    for (int64_t n = 0; n < modeLength; ++n) {
      if (n % 32 == 0) {
        const float t = static_cast<float>(n) / rate;
        const float f =
            glide != 0.0f ? hz * mode.ratio * (1.0f + glide * std::exp(-t / 0.06f)) : hz * mode.ratio;
        const float angle = kTwoPi * std::min(f, 0.45f * rate) / rate;
        stepRe = decay * std::cos(angle);
        stepIm = decay * std::sin(angle);
      }
      float value = mode.amplitude * re;
      if (n < attackLength)
        value *= 1.0f - std::exp(-static_cast<float>(n) / (0.0006f * rate));
      ring[static_cast<size_t>(n)] += value;
      const float nextRe = re * stepRe - im * stepIm;
      im = re * stepIm + im * stepRe;
      re = nextRe;
    }
  }
  return ring;
}

/// The rings made so far in a piece, by drum and tuning.
class DrumKit {
 public:
  const std::vector<float>& Ring(MusicVoice voice, float rate, float hz, float glide,
                                 const std::vector<DrumMode>& modes) {
    const auto key = std::make_pair(static_cast<int>(voice), hz);
    auto found = rings_.find(key);
    if (found == rings_.end())
      found = rings_.emplace(key, ModalRing(rate, hz, glide, modes)).first;
    return found->second;
  }

 private:
  std::map<std::pair<int, float>, std::vector<float>> rings_;
};

/// A stroke: the drum's ring at the stroke's velocity, and the hand's slap on the skin (noise,
/// high-passed, in a short decaying burst), new for every stroke.
void StrikeModes(MixBus& bus, int64_t start, const std::vector<float>& ring, float velocity, float noiseLevel,
                 float noiseSeconds, float pan, float wet, MusicRandom& noise) {
  const float rate = static_cast<float>(bus.rate);
  const PanGains gains(pan);
  const auto noiseLength = static_cast<int64_t>(noiseSeconds * rate);
  const auto length = std::max(static_cast<int64_t>(ring.size()), noiseLength);
  float lowPassed = 0.0f;
  for (int64_t n = 0; n < length; ++n) {
    float value = n < static_cast<int64_t>(ring.size()) ? velocity * ring[static_cast<size_t>(n)] : 0.0f;
    if (n < noiseLength) {
      const float white = noise.Signed();
      lowPassed += (white - lowPassed) * 0.25f;
      const float envelope = std::exp(-static_cast<float>(n) / (0.25f * noiseSeconds * rate));
      value += noiseLevel * velocity * (white - lowPassed) * envelope;
    }
    AddPanned(bus, start + n, value, gains, wet);
  }
}

void StrikeDrum(MixBus& bus, DrumKit& kit, const MusicNote& note, int64_t start, MusicRandom& noise) {
  const float v = note.velocity;
  const auto rate = static_cast<float>(bus.rate);
  switch (note.voice) {
    case MusicVoice::kDrumLow: {
      // A low drum: its pitch falls after the stroke as the skin relaxes; a soft thump under it.
      const std::vector<DrumMode> modes = {{1.0f, 0.75f, 0.32f}, {2.02f, 0.12f, 0.12f}};
      StrikeModes(bus, start, kit.Ring(note.voice, rate, note.hz, 0.35f, modes), v, 0.12f, 0.02f, note.pan,
                  0.12f, noise);
      break;
    }
    case MusicVoice::kDrumHigh: {
      // A tuned head whose loading makes its modes nearly harmonic: it rings.
      const std::vector<DrumMode> modes = {{1.0f, 0.4f, 0.38f},
                                           {2.0f, 0.26f, 0.24f},
                                           {3.0f, 0.2f, 0.16f},
                                           {4.0f, 0.12f, 0.11f},
                                           {5.02f, 0.07f, 0.08f}};
      StrikeModes(bus, start, kit.Ring(note.voice, rate, note.hz, 0.0f, modes), v, 0.25f, 0.008f, note.pan,
                  0.2f, noise);
      break;
    }
    case MusicVoice::kDrumTap: {
      const std::vector<DrumMode> modes = {{1.0f, 0.25f, 0.035f}, {2.3f, 0.1f, 0.02f}};
      StrikeModes(bus, start, kit.Ring(note.voice, rate, note.hz, 0.0f, modes), v, 0.4f, 0.025f, note.pan,
                  0.15f, noise);
      break;
    }
    case MusicVoice::kFrameDrum: {
      // A wide membrane: the inharmonic modes of a circular skin.
      const std::vector<DrumMode> modes = {{1.0f, 0.6f, 0.28f},
                                           {1.59f, 0.3f, 0.18f},
                                           {2.14f, 0.18f, 0.12f},
                                           {2.3f, 0.14f, 0.1f},
                                           {2.65f, 0.08f, 0.07f}};
      StrikeModes(bus, start, kit.Ring(note.voice, rate, note.hz, 0.08f, modes), v, 0.3f, 0.03f, note.pan,
                  0.2f, noise);
      break;
    }
    default:
      break;
  }
}

/// The sustained drone: root, fifth and octave from one wavetable of eight partials, each voice a
/// little detuned between the ears and breathing slowly, faded in at the start and out in the tail.
void AddDrone(MixBus& bus, const MusicScore& score, int64_t endOfBars) {
  if (score.droneHz <= 0.0f || score.droneLevel <= 0.0f)
    return;
  constexpr int kTable = 4096;
  std::vector<float> table(kTable + 1);
  for (int i = 0; i <= kTable; ++i) {
    const float phase = kTwoPi * static_cast<float>(i) / kTable;
    float value = 0.0f;
    for (int k = 1; k <= 8; ++k)
      value +=
          std::sin(phase * static_cast<float>(k)) / static_cast<float>(k * k) * (k % 2 == 1 ? 1.0f : 0.6f);
    table[static_cast<size_t>(i)] = value;
  }
  const float rate = static_cast<float>(bus.rate);
  struct DroneVoice {
    float ratio;
    float level;
    float breathHz;
  };
  const DroneVoice voices[] = {{1.0f, 0.5f, 0.071f}, {1.5f, 0.3f, 0.113f}, {2.0f, 0.22f, 0.053f}};
  const int64_t frames = bus.Frames();
  const auto fadeIn = static_cast<float>(kFadeInSeconds * rate);
  const float fadeOut = static_cast<float>(frames - endOfBars);
  for (const DroneVoice& voice : voices) {
    for (int ear = 0; ear < 2; ++ear) {
      const float detune = ear == 0 ? 0.9993f : 1.0007f;
      const float increment = score.droneHz * voice.ratio * detune * kTable / rate;
      float phase = ear == 0 ? 0.0f : kTable * 0.37f;
      float level = 0.0f;
      std::vector<float>& out = ear == 0 ? bus.left : bus.right;
      for (int64_t n = 0; n < frames; ++n) {
        const auto index = static_cast<int>(phase);
        const float frac = phase - static_cast<float>(index);
        const float sample =
            table[static_cast<size_t>(index)] +
            (table[static_cast<size_t>(index) + 1] - table[static_cast<size_t>(index)]) * frac;
        phase += increment;
        if (phase >= kTable)
          phase -= kTable;
        if (n % 64 == 0) {  // the envelope moves slowly: once every 64 frames is enough
          const float t = static_cast<float>(n) / rate;
          const float breath = 0.75f + 0.25f * std::sin(kTwoPi * voice.breathHz * t + voice.ratio);
          float envelope = std::min(1.0f, static_cast<float>(n) / fadeIn);
          if (n > endOfBars)
            envelope *= std::max(0.0f, 1.0f - static_cast<float>(n - endOfBars) / fadeOut);
          level = voice.level * score.droneLevel * breath * envelope;
        }
        const float value = sample * level;
        out[static_cast<size_t>(n)] += value;
        bus.send[static_cast<size_t>(n)] += 0.15f * value;
      }
    }
  }
}

/// A small room: four damped feedback combs and two all-passes per ear (Schroeder's reverberator),
/// the right ear's delays a little longer than the left's. The eight combs run side by side in one
/// pass: each is a chain of dependent steps, and interleaved they keep the processor busy.
void AddRoom(MixBus& bus, float amount) {
  if (amount <= 0.0f)
    return;
  constexpr int kCombs = 8;  // four per ear, the left ear's first
  constexpr double kCombMs[] = {29.7, 37.1, 41.1, 43.7};
  constexpr double kAllPassMs[] = {5.0, 1.7};
  constexpr double kSpreadMs = 0.52;  // how much longer the right ear's delays are
  const double rate = bus.rate;
  const int64_t frames = bus.Frames();
  std::vector<float> lines[kCombs];
  size_t at[kCombs] = {};
  float damped[kCombs] = {};
  for (int c = 0; c < kCombs; ++c)
    lines[c].assign(static_cast<size_t>((kCombMs[c % 4] + (c < 4 ? 0.0 : kSpreadMs)) * rate / 1000.0), 0.0f);
  std::vector<float> wetLeft(static_cast<size_t>(frames));
  std::vector<float> wetRight(static_cast<size_t>(frames));
  for (int64_t n = 0; n < frames; ++n) {
    const float in = bus.send[static_cast<size_t>(n)];
    float sums[2] = {0.0f, 0.0f};
    for (int c = 0; c < kCombs; ++c) {
      std::vector<float>& line = lines[c];
      const float out = line[at[c]];
      damped[c] += (out - damped[c]) * 0.55f;
      line[at[c]] = in + 0.82f * damped[c];
      at[c] = at[c] + 1 == line.size() ? 0 : at[c] + 1;
      sums[c / 4] += 0.25f * out;
    }
    wetLeft[static_cast<size_t>(n)] = sums[0];
    wetRight[static_cast<size_t>(n)] = sums[1];
  }
  for (int ear = 0; ear < 2; ++ear) {
    std::vector<float>& wet = ear == 0 ? wetLeft : wetRight;
    for (double ms : kAllPassMs) {
      std::vector<float> line(static_cast<size_t>((ms + (ear == 0 ? 0.0 : kSpreadMs)) * rate / 1000.0), 0.0f);
      size_t index = 0;
      for (int64_t n = 0; n < frames; ++n) {
        const float delayed = line[index];
        const float value = wet[static_cast<size_t>(n)];
        line[index] = value + 0.5f * delayed;
        wet[static_cast<size_t>(n)] = delayed - 0.5f * value;
        index = index + 1 == line.size() ? 0 : index + 1;
      }
    }
    std::vector<float>& out = ear == 0 ? bus.left : bus.right;
    for (int64_t n = 0; n < frames; ++n)
      out[static_cast<size_t>(n)] += amount * wet[static_cast<size_t>(n)];
  }
}

uint64_t NoteSeed(uint64_t pieceSeed, const MusicNote& note) {
  uint64_t seed = pieceSeed * 0x2545F4914F6CDD1Dull + 17;
  auto mix = [&seed](uint64_t value) { seed = (seed ^ value) * 0x100000001B3ull; };
  mix(static_cast<uint64_t>(note.voice));
  mix(static_cast<uint64_t>(std::lround(note.hz * 100.0f)));
  mix(static_cast<uint64_t>(std::lround(note.velocity * 1000.0f)));
  mix(static_cast<uint64_t>(std::lround(note.beats * 1000.0f)));
  return seed;
}

bool IsString(MusicVoice voice) {
  return voice == MusicVoice::kString || voice == MusicVoice::kHarp || voice == MusicVoice::kDroneString ||
         voice == MusicVoice::kBassString;
}

/// A look-ahead peak limiter's gain for every frame of the mix after `gain`: never more than what
/// keeps the frame under `ceiling`; it falls toward a peak over the 3 ms before it (a backward pass)
/// and recovers over about 60 ms after (a forward pass), so that it does not click.
std::vector<float> LimiterGains(const MixBus& bus, float gain, float ceiling) {
  const int64_t frames = bus.Frames();
  std::vector<float> limit(static_cast<size_t>(frames));
  for (int64_t n = 0; n < frames; ++n) {
    const auto i = static_cast<size_t>(n);
    const float level = gain * std::max(std::abs(bus.left[i]), std::abs(bus.right[i]));
    limit[i] = level > ceiling ? ceiling / level : 1.0f;
  }
  const float attack = 1.0f / (0.003f * static_cast<float>(bus.rate));
  const float release = 1.0f / (0.06f * static_cast<float>(bus.rate));
  for (int64_t n = frames - 2; n >= 0; --n) {
    const auto i = static_cast<size_t>(n);
    limit[i] = std::min(limit[i], limit[i + 1] + (1.0f - limit[i + 1]) * attack);
  }
  for (int64_t n = 1; n < frames; ++n) {
    const auto i = static_cast<size_t>(n);
    limit[i] = std::min(limit[i], limit[i - 1] + (1.0f - limit[i - 1]) * release);
  }
  return limit;
}

}  // namespace music_synthesis

MusicPcm RenderMusicScore(const MusicScore& score, int sampleRate) {
  using namespace music_synthesis;
  MusicPcm pcm;
  pcm.title = score.title;
  if (sampleRate < 8000 || score.bars <= 0 || score.beatsPerBar <= 0 || !(score.beatsPerMinute > 0.0)) {
    spdlog::warn("music '{}': cannot be played at {} Hz with {} bars of {} beats at {} a minute; no samples",
                 score.title, sampleRate, score.bars, score.beatsPerBar, score.beatsPerMinute);
    return pcm;
  }
  pcm.sampleRate = sampleRate;
  pcm.channels = 2;
  pcm.bars = score.bars;
  pcm.barFrames = std::llround(score.BarSeconds() * sampleRate);
  pcm.tailFrames = std::llround(kTailSeconds * sampleRate);
  const int64_t endOfBars = pcm.barFrames * score.bars;
  MixBus bus(endOfBars + pcm.tailFrames, sampleRate);
  const double secondsPerBeat = 60.0 / score.beatsPerMinute;

  DrumKit kit;
  for (const MusicNote& note : score.notes) {
    const int64_t start = std::llround(note.beat / score.beatsPerBar * static_cast<double>(pcm.barFrames));
    if (start < 0 || start >= endOfBars)
      continue;  // a score plays within its bars; the tail only lets them ring
    // Each note's noise comes from the note itself: a note played the same way sounds the same,
    // wherever it falls in the piece.
    MusicRandom noise(NoteSeed(score.seed, note));
    if (IsString(note.voice))
      PluckString(bus, note, start, std::max(0.05, note.beats * secondsPerBeat), noise);
    else
      StrikeDrum(bus, kit, note, start, noise);
  }
  AddDrone(bus, score, endOfBars);
  AddRoom(bus, score.reverb);

  // The tail's last second and a half fades to nothing, so the piece ends cleanly.
  const int64_t frames = bus.Frames();
  const auto fade = static_cast<int64_t>(1.5 * sampleRate);
  for (int64_t n = std::max<int64_t>(0, frames - fade); n < frames; ++n) {
    const float gain = static_cast<float>(frames - n) / static_cast<float>(fade);
    bus.left[static_cast<size_t>(n)] *= gain;
    bus.right[static_cast<size_t>(n)] *= gain;
  }
  // To the common loudness, at most 6 dB over what the peak alone allows; the peaks that would then
  // pass −1 dBFS are taken down by a limiter that looks ahead (below).
  float peak = 0.0f;
  double energy = 0.0;
  for (int64_t n = 0; n < frames; ++n) {
    const float l = bus.left[static_cast<size_t>(n)];
    const float r = bus.right[static_cast<size_t>(n)];
    peak = std::max({peak, std::abs(l), std::abs(r)});
    energy += static_cast<double>(l) * l + static_cast<double>(r) * r;
  }
  const double rms = std::sqrt(energy / static_cast<double>(2 * frames));
  const float peakGain = peak > 0.0f ? kPeakLevel / peak : 1.0f;
  const float gain = rms > 0.0 ? std::min(2.0f * peakGain, static_cast<float>(kLoudness / rms)) : 1.0f;
  const std::vector<float> limit = LimiterGains(bus, gain, kPeakLevel);
  pcm.samples.resize(static_cast<size_t>(frames) * 2);
  for (int64_t n = 0; n < frames; ++n) {
    const float g = gain * limit[static_cast<size_t>(n)];
    pcm.samples[static_cast<size_t>(2 * n)] = bus.left[static_cast<size_t>(n)] * g;
    pcm.samples[static_cast<size_t>(2 * n + 1)] = bus.right[static_cast<size_t>(n)] * g;
  }
  return pcm;
}

}  // namespace audio
