#pragma once
// Small building blocks of the sound synthesiser: noise, filters, envelopes and conversion to PCM.
// Everything is plain arithmetic on doubles with a fixed-seed generator, so a run always yields the
// same samples.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sounds {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Where the loudest sample of a finished sound sits: a little headroom below full scale (-1 dBFS).
constexpr double kPeakDbfs = -1.0;

using TBuffer = std::vector<double>;

// Seeded white-noise source (PCG step); the seed makes each sound's noise its own and repeatable.
class TNoise {
 public:
  explicit TNoise(uint64_t seed);
  // Uniform in [0, 1).
  double Uniform();
  // Uniform in [-1, 1).
  double Next() { return 2.0 * Uniform() - 1.0; }

 private:
  uint64_t state_;
};

// Two-pole state-variable filter; one call filters one sample. Cut-off may change every sample,
// which the sweeps (whoosh, swoosh, explosion) rely on.
class TStateVariableFilter {
 public:
  struct TOutput {
    double low;
    double band;
    double high;
  };
  // cutoffHz is clamped below a sixth of the rate, where this filter form stays stable.
  TOutput Process(double input, double cutoffHz, double resonance, int rate);

 private:
  double low_ = 0.0;
  double band_ = 0.0;
};

// One-pole low-pass, for smoothing random modulation.
class TOnePole {
 public:
  double Process(double input, double cutoffHz, int rate);

 private:
  double state_ = 0.0;
};

// Frequency of a note given as semitones from middle C (C-4, 261.63 Hz).
double NoteHz(double semitonesFromMiddleC);

// Exponential decay: 1 at t = 0, 1/e after timeConstant seconds.
double Decay(double seconds, double timeConstant);

// Linear attack then exponential decay, a pluck or strike shape.
double AttackDecay(double seconds, double attack, double timeConstant);

// Scales a buffer so that its peak lands on kPeakDbfs and converts it to 16-bit samples.
// A silent buffer stays silent.
std::vector<int16_t> NormaliseToPcm16(const TBuffer& samples);

// Adds source into target starting at sample offset (target grows as needed).
void MixInto(TBuffer& target, const TBuffer& source, size_t offset, double gain);

}  // namespace sounds
