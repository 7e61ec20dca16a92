/*
 * Turns seeds, note numbers and times into noise, frequencies and gains, which callers combine
 * sample by sample in buffers of doubles. The generator and both filters carry state from call to
 * call, so each voice needs its own object, fed in time order. MixInto layers finished buffers,
 * and NormaliseToPcm16 comes last because it sets the final level.
 */
#include "tools/sounds/Dsp.h"

#include <algorithm>
#include <cmath>

namespace sounds {

TNoise::TNoise(uint64_t seed) : state_(seed * 2862933555777941757ULL + 3037000493ULL) {
  Uniform();
}

double TNoise::Uniform() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // A rotation of 0 would otherwise shift by 32, which is undefined; the mask makes that shift 0.
  const uint32_t value = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  return value / 4294967296.0;
}

TStateVariableFilter::TOutput TStateVariableFilter::Process(double input, double cutoffHz, double resonance,
                                                            int rate) {
  const double maxCutoff = rate / 6.0;
  const double cutoff = std::clamp(cutoffHz, 10.0, maxCutoff);
  // At the upper clamp f is 2 sin(pi/6) = 1; for a rate of 22050 that is 3675 Hz.
  const double f = 2.0 * std::sin(kPi * cutoff / rate);
  // Damping 2 is no resonance; it must stay above 0 to remain stable.
  const double damping = std::clamp(2.0 - 2.0 * resonance, 0.05, 2.0);
  low_ += f * band_;
  const double high = input - low_ - damping * band_;
  band_ += f * high;
  return {low_, band_, high};
}

double TOnePole::Process(double input, double cutoffHz, int rate) {
  const double k = 1.0 - std::exp(-kTwoPi * cutoffHz / rate);
  state_ += k * (input - state_);
  return state_;
}

double NoteHz(double semitonesFromMiddleC) {
  return 261.6255653 * std::pow(2.0, semitonesFromMiddleC / 12.0);
}

double Decay(double seconds, double timeConstant) {
  return std::exp(-seconds / timeConstant);
}

double AttackDecay(double seconds, double attack, double timeConstant) {
  if (seconds < 0.0) return 0.0;
  // An attack of 0 never reaches this division.
  if (seconds < attack) return seconds / attack;
  return Decay(seconds - attack, timeConstant);
}

std::vector<int16_t> NormaliseToPcm16(const TBuffer& samples) {
  double peak = 0.0;
  for (double s : samples) peak = std::max(peak, std::fabs(s));
  std::vector<int16_t> pcm(samples.size(), 0);
  if (peak <= 0.0) return pcm;
  // About 29204, so rounding cannot leave the 16-bit range. Quiet buffers are raised to this same
  // peak.
  const double target = 32767.0 * std::pow(10.0, kPeakDbfs / 20.0);
  const double gain = target / peak;
  for (size_t i = 0; i < samples.size(); ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(samples[i] * gain));
  }
  return pcm;
}

void MixInto(TBuffer& target, const TBuffer& source, size_t offset, double gain) {
  if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0);
  for (size_t i = 0; i < source.size(); ++i) target[offset + i] += gain * source[i];
}

}  // namespace sounds
