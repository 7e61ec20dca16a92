#include "tools/sounds/Effects.h"

#include "tools/sounds/Dsp.h"

#include <algorithm>
#include <cmath>

namespace sounds {
namespace {

constexpr double kRate = kEffectRate;

// Every sound ends with a short fade, so that one cut off while still ringing ends without a click.
constexpr double kTailFade = 0.015;

size_t Samples(double seconds) {
  return static_cast<size_t>(std::lround(seconds * kRate));
}
double Time(size_t i) {
  return static_cast<double>(i) / kRate;
}

void FadeOut(TBuffer& samples, double seconds) {
  const size_t length = std::min(samples.size(), Samples(seconds));
  for (size_t i = 0; i < length; ++i) samples[samples.size() - 1 - i] *= static_cast<double>(i) / length;
}

enum class TTimbre {
  Sine,        // pure tone
  SoftSquare,  // odd harmonics, rolled off: beeps and chiptune-like notes
  Brass,       // saw whose brightness opens during the attack
  Bell,        // inharmonic partials, long ring
  Pluck,       // bright start that mellows while it decays
};

// Sum of harmonics 1..count at phase with amplitude 1/h^tilt, only odd ones when oddOnly.
double Harmonics(double phase, int count, double tilt, bool oddOnly) {
  double sum = 0.0;
  for (int h = 1; h <= count; ++h) {
    if (oddOnly && h % 2 == 0) continue;
    sum += std::sin(phase * h) / std::pow(h, tilt);
  }
  return sum;
}

// Renders one note into out: start and length in seconds, pitch in semitones from middle C.
// Sustained timbres hold for length and then release; struck ones ring out by themselves.
void AddNote(TBuffer& out, double start, double length, double semitones, TTimbre timbre, double gain) {
  const double hz = NoteHz(semitones);
  constexpr double kAttack = 0.004;
  constexpr double kRelease = 0.05;
  const bool struck = timbre == TTimbre::Bell || timbre == TTimbre::Pluck;
  const double total = struck ? length : length + kRelease;
  TBuffer note(Samples(total), 0.0);
  for (size_t i = 0; i < note.size(); ++i) {
    const double t = Time(i);
    const double phase = kTwoPi * hz * t;
    double envelope = std::min(1.0, t / kAttack);
    if (!struck && t > length) envelope *= std::max(0.0, 1.0 - (t - length) / kRelease);
    double value = 0.0;
    switch (timbre) {
      case TTimbre::Sine:
        value = std::sin(phase);
        break;
      case TTimbre::SoftSquare:
        value = Harmonics(phase, 9, 1.3, true);
        break;
      case TTimbre::Brass: {
        // Brightness grows over the first 80 ms, as a lip-buzzed note opens up.
        const double open = std::min(1.0, t / 0.08);
        double sum = 0.0;
        for (int h = 1; h <= 14; ++h)
          sum += std::sin(phase * h) / h * std::exp(-(h - 1) / (1.0 + 6.0 * open));
        value = sum * (1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t));
        break;
      }
      case TTimbre::Bell:
        value = std::sin(phase) + 0.5 * std::sin(phase * 2.76) * Decay(t, 0.08) +
                0.3 * std::sin(phase * 5.40) * Decay(t, 0.04) + 0.2 * std::sin(phase * 2.0) * Decay(t, 0.2);
        envelope *= Decay(t, length * 0.35);
        break;
      case TTimbre::Pluck: {
        double sum = 0.0;
        for (int h = 1; h <= 10; ++h) sum += std::sin(phase * h) / h * Decay(t, 0.25 / h);
        value = sum;
        envelope *= Decay(t, length * 0.4);
        break;
      }
    }
    note[i] = envelope * value;
  }
  FadeOut(note, kTailFade);
  MixInto(out, note, Samples(start), gain);
}

// Button click: a short high tick with a noisy edge.
TBuffer Click() {
  TNoise noise(11);
  TBuffer out(Samples(0.05));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    out[i] = 0.8 * std::sin(kTwoPi * 2200.0 * t) * Decay(t, 0.006) +
             0.4 * std::sin(kTwoPi * 1100.0 * t) * Decay(t, 0.012) + 0.5 * noise.Next() * Decay(t, 0.0015);
  }
  return out;
}

// Leaving a screen: two falling blips.
TBuffer BackBlip() {
  TBuffer out;
  AddNote(out, 0.0, 0.035, 17, TTimbre::SoftSquare, 1.0);  // F5
  AddNote(out, 0.05, 0.05, 10, TTimbre::SoftSquare, 0.9);  // A#4
  return out;
}

// The intro jingle: a bright rising figure landing on a ringing chord.
TBuffer IntroJingle() {
  TBuffer out;
  const double step = 0.11;
  const int figure[] = {7, 12, 14, 16, 19, 16, 21, 19};  // G4 C5 D5 E5 G5 E5 A5 G5
  for (int n = 0; n < 8; ++n) AddNote(out, n * step, 0.5, figure[n] + 12, TTimbre::Pluck, 0.5);
  for (int n = 0; n < 8; n += 2)
    AddNote(out, n * step, step * 1.6, figure[n] - 12, TTimbre::SoftSquare, 0.18);
  const double land = 8 * step;
  for (int tone : {24, 28, 31, 36}) AddNote(out, land, 1.0, tone, TTimbre::Pluck, 0.35);  // C6 chord
  AddNote(out, land, 0.7, -12, TTimbre::SoftSquare, 0.3);                                 // C3
  AddNote(out, land, 1.2, 36, TTimbre::Bell, 0.15);
  return out;
}

// Finish fanfare: brass calls over a held chord and a timpani hit.
TBuffer FinishFanfare() {
  TBuffer out;
  struct TCall {
    double start, length;
    int tone;
  };
  const TCall calls[] = {{0.00, 0.13, 7},  {0.15, 0.13, 7},  {0.30, 0.13, 7},  {0.45, 0.40, 12},
                         {0.90, 0.13, 10}, {1.05, 0.13, 10}, {1.20, 0.13, 14}, {1.35, 0.90, 12}};
  for (const TCall& c : calls) {
    AddNote(out, c.start, c.length, c.tone + 12, TTimbre::Brass, 0.45);
    AddNote(out, c.start, c.length, c.tone + 5, TTimbre::Brass,
            0.25);  // a fourth below, for the horn section
  }
  for (int tone : {0, 4, 7}) AddNote(out, 1.35, 0.9, tone, TTimbre::Brass, 0.2);
  // Timpani: a low sine whose pitch settles, with a soft noise skin.
  TNoise noise(23);
  TBuffer drum(Samples(1.2));
  double phase = 0.0;
  for (size_t i = 0; i < drum.size(); ++i) {
    const double t = Time(i);
    phase += kTwoPi * (65.0 + 30.0 * Decay(t, 0.05)) / kRate;
    drum[i] = (std::sin(phase) + 0.15 * noise.Next() * Decay(t, 0.03)) * AttackDecay(t, 0.003, 0.35);
  }
  MixInto(out, drum, Samples(1.35), 0.6);
  MixInto(out, drum, Samples(0.45), 0.35);
  return out;
}

// Start-light beep: a clean square-ish tone with a short tail.
TBuffer LightBeep(double semitones, double length) {
  TBuffer out;
  AddNote(out, 0.0, length, semitones, TTimbre::SoftSquare, 1.0);
  AddNote(out, 0.0, length, semitones + 12, TTimbre::Sine, 0.25);
  return out;
}

// Time-up buzzer: two rough, slightly detuned low tones that beat against each other.
TBuffer Buzzer() {
  TBuffer out(Samples(1.0));
  double phaseA = 0.0;
  double phaseB = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double sag = t > 0.8 ? 1.0 - 0.08 * (t - 0.8) / 0.2 : 1.0;  // the pitch sinks as it cuts out
    phaseA += kTwoPi * 146.0 * sag / kRate;
    phaseB += kTwoPi * 155.0 * sag / kRate;
    const double raw = Harmonics(phaseA, 15, 0.8, true) + Harmonics(phaseB, 15, 0.8, true);
    const double envelope = std::min(1.0, t / 0.01) * std::clamp((1.0 - t) / 0.05, 0.0, 1.0);
    out[i] = std::tanh(1.5 * raw) * envelope;
  }
  return out;
}

// A character a text box will not take: two short low square notes, the second lower, like a
// quiet "uh-uh".
TBuffer RefusedKey() {
  TBuffer out;
  AddNote(out, 0.0, 0.05, -5, TTimbre::SoftSquare, 0.8);    // G3
  AddNote(out, 0.065, 0.07, -9, TTimbre::SoftSquare, 0.8);  // D#3
  return out;
}

// Spike strip: a swoosh of noise whose band rises and falls, with a metallic ring.
TBuffer SpikeSwoosh() {
  TNoise noise(31);
  TStateVariableFilter filter;
  TBuffer out(Samples(0.6));
  const double partials[] = {2130.0, 3310.0, 4690.0};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double sweep = std::sin(kPi * std::min(t / 0.45, 1.0));
    const double band = filter.Process(noise.Next(), 500.0 + 3000.0 * sweep, 0.6, kEffectRate).band;
    double ring = 0.0;
    for (double p : partials) ring += std::sin(kTwoPi * p * t) * Decay(t, 0.06);
    out[i] = band * sweep * 1.4 + 0.12 * ring;
  }
  return out;
}

// Clock warning: tick (high woodblock) and tock (lower).
TBuffer ClockTick() {
  TNoise noise(41);
  TBuffer out(Samples(0.4));
  const struct { double start, pitch; } strikes[] = {{0.0, 2500.0}, {0.22, 1750.0}};
  for (const auto& s : strikes) {
    for (size_t i = Samples(s.start); i < out.size(); ++i) {
      const double t = Time(i) - s.start;
      out[i] +=
          (std::sin(kTwoPi * s.pitch * t) + 0.5 * std::sin(kTwoPi * s.pitch * 1.63 * t)) * Decay(t, 0.012) +
          0.3 * noise.Next() * Decay(t, 0.001);
    }
  }
  return out;
}

// Explosion: a low thump, a roar of noise whose cut-off falls, and scattered crackle.
TBuffer Explosion() {
  TNoise noise(51);
  TNoise crackle(52);
  TStateVariableFilter roar;
  TStateVariableFilter rumble;
  TBuffer out(Samples(1.8));
  double thumpPhase = 0.0;
  double crackleLevel = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    thumpPhase += kTwoPi * (35.0 + 60.0 * Decay(t, 0.08)) / kRate;
    const double thump = std::sin(thumpPhase) * AttackDecay(t, 0.002, 0.25);
    const double white = noise.Next();
    const double cutoff = 250.0 + 3000.0 * Decay(t, 0.35);
    const double roarValue = roar.Process(white, cutoff, 0.2, kEffectRate).low * AttackDecay(t, 0.004, 0.55);
    const double rumbleValue = rumble.Process(white, 90.0, 0.3, kEffectRate).low * AttackDecay(t, 0.05, 0.8);
    if (crackle.Uniform() < 0.004 * Decay(t, 0.5)) crackleLevel = 0.5 + 0.5 * crackle.Uniform();
    crackleLevel *= 0.994;
    // Soft saturation keeps the first blast from dwarfing the roar after it.
    out[i] = std::tanh(1.5 * (0.9 * thump + 1.6 * roarValue + 3.0 * rumbleValue)) +
             0.12 * crackleLevel * crackle.Next();
  }
  return out;
}

// Coin: three bell tones rising fast through a major chord.
TBuffer CoinChime() {
  TBuffer out;
  const int tones[] = {28, 32, 35};  // E6 G#6 B6
  for (int n = 0; n < 3; ++n) AddNote(out, n * 0.045, 0.6, tones[n], TTimbre::Bell, 0.5);
  return out;
}

// Nitro: a whoosh whose resonant band climbs, over a rising jet roar.
TBuffer NitroWhoosh() {
  TNoise noise(61);
  TStateVariableFilter filter;
  TBuffer out(Samples(1.3));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double rise = std::min(t / 1.0, 1.0);
    const double envelope = std::min(1.0, t / 0.12) * std::clamp((1.3 - t) / 0.35, 0.0, 1.0);
    const double band = filter.Process(noise.Next(), 300.0 * std::pow(9.0, rise), 0.75, kEffectRate).band;
    phase += kTwoPi * (80.0 + 90.0 * rise) / kRate;
    out[i] = envelope * (band + 0.25 * Harmonics(phase, 8, 1.0, false));
  }
  return out;
}

// Tyre skid: a squealing tone whose pitch and loudness wander, over rubbery band noise.
TBuffer TyreSkid() {
  TNoise noise(71);
  TNoise wobble(72);
  TOnePole pitchDrift;
  TOnePole levelDrift;
  TStateVariableFilter filter;
  TBuffer out(Samples(0.9));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double drift = pitchDrift.Process(wobble.Next(), 25.0, kEffectRate);
    const double level = 1.0 + 2.0 * levelDrift.Process(wobble.Next(), 12.0, kEffectRate);
    phase += kTwoPi * (1150.0 + 900.0 * drift) / kRate;
    const double squeal = std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
    const double hiss = filter.Process(noise.Next(), 1300.0, 0.5, kEffectRate).band;
    const double envelope = std::min(1.0, t / 0.03) * std::clamp((0.9 - t) / 0.2, 0.0, 1.0);
    out[i] = envelope * (squeal * std::clamp(level, 0.3, 1.6) + 0.8 * hiss);
  }
  return out;
}

// Repair: a spanner ratchet of quick metallic clicks, finished by a small ding.
TBuffer RepairRatchet() {
  TNoise noise(81);
  TBuffer out(Samples(1.1));
  constexpr int kClicks = 10;
  constexpr double kClickGap = 0.055;
  for (int c = 0; c < kClicks; ++c) {
    const double start = c * kClickGap;
    const double ping = 1900.0 + 40.0 * c;
    for (size_t i = Samples(start); i < Samples(start + 0.05); ++i) {
      const double t = Time(i) - start;
      out[i] += noise.Next() * Decay(t, 0.002) + 0.6 * std::sin(kTwoPi * ping * t) * Decay(t, 0.008) +
                0.3 * std::sin(kTwoPi * ping * 2.3 * t) * Decay(t, 0.005);
    }
  }
  AddNote(out, kClicks * kClickGap + 0.05, 0.5, 36, TTimbre::Bell, 0.5);  // C7
  return out;
}

// Truck horn: two reedy tones a major third apart.
TBuffer Horn() {
  TStateVariableFilter filter;
  TBuffer out(Samples(0.75));
  double phaseA = 0.0;
  double phaseB = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double wobble = 1.0 + 0.003 * std::sin(kTwoPi * 6.0 * t);
    phaseA += kTwoPi * 185.0 * wobble / kRate;
    phaseB += kTwoPi * 233.0 * wobble / kRate;
    const double raw = Harmonics(phaseA, 20, 1.0, false) + Harmonics(phaseB, 20, 1.0, false);
    const double reed = filter.Process(std::tanh(0.8 * raw), 1800.0, 0.35, kEffectRate).low;
    const double envelope = std::min(1.0, t / 0.025) * std::clamp((0.75 - t) / 0.08, 0.0, 1.0);
    out[i] = reed * envelope;
  }
  return out;
}

// Extra time: a warm vibraphone-like rise with tremolo on the last note.
TBuffer ExtraTimeChime() {
  TBuffer out(Samples(1.0), 0.0);
  const struct {
    double start;
    int tone;
  } notes[] = {{0.0, 24}, {0.09, 31}, {0.18, 36}, {0.30, 40}};  // C6 G6 C7 E7
  for (const auto& n : notes) {
    const double hz = NoteHz(n.tone - 12);
    for (size_t i = Samples(n.start); i < out.size(); ++i) {
      const double t = Time(i) - n.start;
      const double tremolo = 1.0 - 0.35 * (0.5 + 0.5 * std::sin(kTwoPi * 7.0 * t));
      out[i] += (std::sin(kTwoPi * hz * t) + 0.25 * std::sin(kTwoPi * hz * 4.0 * t) * Decay(t, 0.05)) *
                AttackDecay(t, 0.003, 0.25) * tremolo;
    }
  }
  return out;
}

// Extra life: a quick two-octave major arpeggio that lands on a held top note.
TBuffer ExtraLifeArpeggio() {
  TBuffer out;
  const int tones[] = {12, 16, 19, 24, 28, 31, 36};  // C5 .. C7
  constexpr double kStep = 0.055;
  for (int n = 0; n < 7; ++n) {
    const bool last = n == 6;
    AddNote(out, n * kStep, last ? 0.3 : kStep * 1.5, tones[n], TTimbre::SoftSquare, 0.5);
  }
  AddNote(out, 6 * kStep, 0.5, 36, TTimbre::Bell, 0.25);
  return out;
}

// Engine hum: a whole number of firing cycles, so the sound repeats without a seam. Each cycle is a
// decaying pressure pulse whose strength varies a little from cycle to cycle; the variation, the
// noise and the filter all repeat with the loop, and the filter runs over several repeats first so
// that the kept repeat is its settled, periodic output.
TBuffer EngineHum(int cycleSamples, int cycles, double resonance, double cutoffHz, uint64_t seed) {
  const size_t length = static_cast<size_t>(cycleSamples) * static_cast<size_t>(cycles);
  TNoise noise(seed);
  std::vector<double> cycleLevel(static_cast<size_t>(cycles));
  for (int k = 0; k < cycles; ++k) {
    const double u = static_cast<double>(k) / cycles;
    // Every second firing is a touch weaker (two cylinder banks), plus slow swells and jitter.
    cycleLevel[static_cast<size_t>(k)] = 1.0 - 0.12 * (k % 2) + 0.08 * std::sin(kTwoPi * 3.0 * u) +
                                         0.05 * std::sin(kTwoPi * 7.0 * u + 1.0) + 0.05 * noise.Next();
  }
  TBuffer source(length);
  for (size_t i = 0; i < length; ++i) {
    const size_t cycle = i / static_cast<size_t>(cycleSamples);
    const double j = static_cast<double>(i % static_cast<size_t>(cycleSamples)) / cycleSamples;
    const double pulse = std::exp(-j / 0.2) * std::sin(kTwoPi * resonance * j) + 0.6 * std::sin(kTwoPi * j);
    source[i] = cycleLevel[cycle] * pulse + 0.15 * noise.Next() * std::exp(-j / 0.3);
  }
  constexpr int kSettleRepeats = 4;
  TStateVariableFilter filter;
  TStateVariableFilter dcBlock;
  TBuffer out(length);
  for (int repeat = 0; repeat <= kSettleRepeats; ++repeat) {
    for (size_t i = 0; i < length; ++i) {
      const double low = filter.Process(source[i], cutoffHz, 0.3, kEffectRate).low;
      out[i] = dcBlock.Process(low, 20.0, 0.0, kEffectRate).high;
    }
  }
  return out;
}

TEffect Make(const char* fileName, TBuffer samples, bool loops = false) {
  if (!loops) FadeOut(samples, kTailFade);
  return TEffect{fileName, NormaliseToPcm16(samples), loops};
}

}  // namespace

std::vector<TEffect> MakeEffects() {
  std::vector<TEffect> effects;
  effects.push_back(Make("check2.wav", Click()));
  effects.push_back(Make("check1.wav", BackBlip()));
  effects.push_back(Make("start.wav", IntroJingle()));
  effects.push_back(Make("finish.wav", FinishFanfare()));
  effects.push_back(Make("svet1.wav", LightBeep(9, 0.22)));   // A4
  effects.push_back(Make("svet2.wav", LightBeep(21, 0.55)));  // A5
  effects.push_back(Make("timesup.wav", Buzzer()));
  effects.push_back(Make("sweep.wav", SpikeSwoosh()));
  effects.push_back(Make("time.wav", ClockTick()));
  effects.push_back(Make("exp.wav", Explosion()));
  effects.push_back(Make("coin.wav", CoinChime()));
  effects.push_back(Make("nitro.wav", NitroWhoosh()));
  effects.push_back(Make("skid.wav", TyreSkid()));
  effects.push_back(Make("repair.wav", RepairRatchet()));
  effects.push_back(Make("horn.wav", Horn()));
  effects.push_back(Make("addtime.wav", ExtraTimeChime()));
  effects.push_back(Make("up.wav", ExtraLifeArpeggio()));
  effects.push_back(Make("refuse.wav", RefusedKey()));
  // Idle-ish rumble and a higher-revving hum: 55 Hz and 92 Hz firing rates, about a second each.
  effects.push_back(Make("s1.wav", EngineHum(400, 56, 3.0, 900.0, 91), true));
  effects.push_back(Make("s2.wav", EngineHum(240, 92, 4.0, 1500.0, 92), true));
  return effects;
}

}  // namespace sounds
