/*
 * Builds the song instruments from arithmetic alone, in two families. Tonal ones fill in a
 * TToneDesign, which RenderTone turns into an attack followed by a seamless loop, tuned from the
 * number of samples per cycle. Drums and cymbals are computed as one-shot buffers at kDrumRate and
 * go through DrumSample, with no loop set. Both paths normalise to 16-bit samples, so relative
 * loudness comes from sample volumes, envelopes and the song's notes, not from the amplitudes
 * computed here. Instrument then joins the sample to its envelope and fadeout.
 */
#include "tools/sounds/Instruments.h"

#include "tools/sounds/Dsp.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace sounds {
namespace {

constexpr double kMiddleCHz = 261.6255653;
constexpr int kDrumRate = 22050;
// Detuned copies need enough cycles in the loop to be a small step away in pitch.
constexpr int kMinCyclesForDetune = 16;

// A tonal sample built from harmonics. It starts with attackCycles of sound whose spectrum moves from
// `attack` to `sustain`, then holds loopCycles of `sustain`, which is the loop. Two quieter copies run
// one cycle faster and one cycle slower over the loop: they give a slow chorus and still meet the
// loop start in phase, because every oscillator completes a whole number of cycles in the loop.
struct TToneDesign {
  int period = 64;  // samples per cycle of the main oscillator
  int attackCycles = 0;
  int loopCycles = 1;
  std::function<double(int harmonic)> attack;
  std::function<double(int harmonic)> sustain;
  double detune = 0.0;       // level of each detuned copy
  double attackNoise = 0.0;  // breath or pick noise, gone by the loop start
  uint64_t seed = 1;
};

double SmoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

TXmSample RenderTone(const TToneDesign& design, const char* name) {
  // Stops below half the sample rate: a period of 64 allows 31 harmonics, and even the detuned
  // copy of the 31st (31.24 cycles per period) stays under 32.
  const int harmonics = design.period / 2 - 1;
  const size_t attackLength = static_cast<size_t>(design.attackCycles * design.period);
  const size_t loopLength = static_cast<size_t>(design.loopCycles * design.period);
  // With too few cycles the copies would sound as separate notes: at 16 cycles one extra cycle is
  // already about a semitone, while at 128 it is about 13 cents.
  const bool detuned = design.detune > 0.0 && design.loopCycles >= kMinCyclesForDetune;
  // One element longer than the harmonic count, so that amplitudes are indexed by harmonic number;
  // element 0 is unused.
  std::vector<double> attackAmp(static_cast<size_t>(harmonics) + 1);
  std::vector<double> sustainAmp(static_cast<size_t>(harmonics) + 1);
  for (int h = 1; h <= harmonics; ++h) {
    // A design without an attack spectrum uses its sustain spectrum throughout.
    attackAmp[static_cast<size_t>(h)] = design.attack ? design.attack(h) : design.sustain(h);
    sustainAmp[static_cast<size_t>(h)] = design.sustain(h);
  }
  TNoise noise(design.seed);
  TBuffer out(attackLength + loopLength);
  const double cycle = kTwoPi / design.period;
  // For 128 loop cycles the copies run at 129/128 and 127/128 of the pitch, so harmonic h
  // completes 129h and 127h cycles in the loop, both whole numbers.
  const double fast = static_cast<double>(design.loopCycles + 1) / design.loopCycles;
  const double slow = static_cast<double>(design.loopCycles - 1) / design.loopCycles;
  for (size_t i = 0; i < out.size(); ++i) {
    // SmoothStep clamps at 1, so everything from the loop start on is pure sustain. This also
    // silences the attack noise there, which would otherwise be heard repeating with the loop.
    const double mix = attackLength ? SmoothStep(static_cast<double>(i) / attackLength) : 1.0;
    const double n = static_cast<double>(i);
    double value = 0.0;
    for (int h = 1; h <= harmonics; ++h) {
      const double amp =
          attackAmp[static_cast<size_t>(h)] * (1.0 - mix) + sustainAmp[static_cast<size_t>(h)] * mix;
      if (amp == 0.0) continue;
      value += amp * std::sin(cycle * h * n);
      if (detuned)
        value += design.detune * amp * (std::sin(cycle * h * n * fast) + std::sin(cycle * h * n * slow));
    }
    value += design.attackNoise * (1.0 - mix) * noise.Next();
    out[i] = value;
  }
  TXmSample sample;
  sample.name = name;
  sample.data = NormaliseToPcm16(out);
  sample.loop = TXmLoop::Forward;
  sample.loopStart = static_cast<uint32_t>(attackLength);
  sample.loopLength = static_cast<uint32_t>(loopLength);
  // The rate at which one period lasts one cycle of middle C: 64 samples give about 16744 Hz, 128
  // give about 33488 Hz. Changing a design's period therefore changes its harmonic limit, not its
  // pitch.
  sample.TuneToRate(kMiddleCHz * design.period);
  return sample;
}

TXmSample DrumSample(const TBuffer& samples, const char* name, bool eightBit) {
  TXmSample sample;
  sample.name = name;
  sample.data = NormaliseToPcm16(samples);
  sample.eightBit = eightBit;
  sample.TuneToRate(kDrumRate);
  return sample;
}

TXmInstrument Instrument(const char* name, TXmSample sample, TXmEnvelope envelope, uint16_t fadeout) {
  TXmInstrument instrument;
  instrument.name = name;
  instrument.sample = std::move(sample);
  instrument.volumeEnvelope = std::move(envelope);
  instrument.fadeout = fadeout;
  return instrument;
}

double Time(size_t i) {
  return static_cast<double>(i) / kDrumRate;
}
size_t DrumSamples(double seconds) {
  return static_cast<size_t>(std::lround(seconds * kDrumRate));
}

// Bright noise for cymbals: white noise differentiated twice, which tilts it towards the top.
TBuffer MetalNoise(size_t length, uint64_t seed) {
  TNoise noise(seed);
  TBuffer out(length);
  double previous = 0.0;
  double previousDiff = 0.0;
  for (size_t i = 0; i < length; ++i) {
    const double white = noise.Next();
    const double diff = white - previous;
    // Works out as w[i] - 2w[i-1] + w[i-2], with zeros before the start. Values can reach almost 4
    // in size, which the later normalisation absorbs.
    out[i] = diff - previousDiff;
    previous = white;
    previousDiff = diff;
  }
  return out;
}

}  // namespace

TXmInstrument MakeLead(TLeadColour colour) {
  TToneDesign design;
  design.period = 64;
  // 24 cycles of 64 samples are 1536 samples, about 92 ms at middle C. The attack is stored in the
  // sample, so it halves with each octave up.
  design.attackCycles = 24;
  // The long loop makes room for the chorus: at middle C each copy beats against the main tone
  // about twice a second.
  design.loopCycles = 128;
  TXmEnvelope envelope{{{0, 44}, {2, 64}, {10, 52}, {18, 0}}, 2};
  switch (colour) {
    case TLeadColour::Square:
      // Odd harmonics falling as 1/h make the square; a trace of even ones softens its hollowness.
      // The exponential dulls the top, so the third harmonic drops from 0.33 in the attack to 0.27
      // in the sustain.
      design.sustain = [](int h) { return h % 2 ? std::exp(-h / 14.0) / h : 0.06 / h; };
      design.attack = [](int h) { return h % 2 ? 1.0 / h : 0.15 / h; };
      design.detune = 0.35;
      break;
    case TLeadColour::Saw:
      design.sustain = [](int h) { return std::exp(-h / 18.0) / h; };
      design.attack = [](int h) { return 1.0 / h; };
      design.detune = 0.5;
      break;
    case TLeadColour::Flute:
      design.sustain = [](int h) {
        return h == 1 ? 1.0 : h == 2 ? 0.25 : h == 3 ? 0.1 : h == 4 ? 0.04 : 0.0;
      };
      // The fundamental starts weak against the second harmonic and takes over as the note
      // settles, while the breath noise fades.
      design.attack = [](int h) { return h == 1 ? 0.6 : h == 2 ? 0.5 : h == 3 ? 0.2 : 0.0; };
      design.attackNoise = 0.35;
      design.detune = 0.15;
      envelope = {{{0, 0}, {4, 58}, {12, 64}, {28, 0}}, 2};
      break;
  }
  TXmInstrument lead = Instrument("lead", RenderTone(design, "lead"), envelope, 512);
  // A gentle vibrato that sets in once the note has sounded for a moment.
  lead.vibratoDepth = colour == TLeadColour::Flute ? 4 : 2;
  lead.vibratoRate = 24;
  lead.vibratoSweep = 24;
  return lead;
}

TXmInstrument MakeBass(bool bright) {
  TToneDesign design;
  design.period = 128;
  design.attackCycles = 20;
  // A single cycle is enough for the loop because this design has no detuned copies; the movement
  // is all in the attack.
  design.loopCycles = 1;
  if (bright) {
    // The bright attack cuts off sharply after harmonic 40 of the 63 that a period of 128 allows.
    design.attack = [](int h) { return h <= 40 ? 1.0 / h : 0.0; };
    design.sustain = [](int h) { return std::exp(-h / 5.0) / h; };
  } else {
    design.attack = [](int h) { return std::exp(-h / 10.0) / h; };
    design.sustain = [](int h) { return h == 1 ? 1.0 : h == 2 ? 0.35 : h == 3 ? 0.12 : 0.0; };
  }
  TXmEnvelope envelope{{{0, 64}, {6, 52}, {40, 40}, {46, 0}}, 2};
  return Instrument("bass", RenderTone(design, "bass"), envelope, 1024);
}

TXmInstrument MakePad(bool warm) {
  TToneDesign design;
  design.period = 64;
  // With no attack cycles the whole sample is the loop, and the slow onset comes from the envelope
  // alone.
  design.attackCycles = 0;
  design.loopCycles = 128;
  const double brightness = warm ? 5.0 : 9.0;
  design.sustain = [brightness](int h) { return std::exp(-h / brightness) / h; };
  // The two copies together outweigh the main tone, which gives the pad a wide, slowly beating
  // sound.
  design.detune = 0.8;
  TXmEnvelope envelope{{{0, 0}, {16, 64}, {40, 52}, {90, 0}}, 2};
  TXmInstrument pad = Instrument("pad", RenderTone(design, "pad"), envelope, 256);
  pad.sample.volume = 48;
  return pad;
}

TXmInstrument MakePluck() {
  TToneDesign design;
  design.period = 64;
  // The 48 cycles, about 183 ms at middle C, carry the mellowing from 24 harmonics down to two.
  design.attackCycles = 48;
  design.loopCycles = 1;
  design.attack = [](int h) { return h <= 24 ? 1.0 / h : 0.0; };
  design.sustain = [](int h) { return h == 1 ? 1.0 : h == 2 ? 0.2 : 0.0; };
  design.attackNoise = 0.1;
  // The envelope itself falls to 0 at its last point, so the note dies away although the sample
  // loops.
  TXmEnvelope envelope{{{0, 64}, {4, 40}, {14, 16}, {36, 0}}, -1};
  return Instrument("pluck", RenderTone(design, "pluck"), envelope, 0);
}

TXmInstrument MakeKick() {
  TNoise noise(201);
  TBuffer out(DrumSamples(0.32));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    // The phase is summed step by step because the pitch moves: it starts at 165 Hz, is near 89 Hz
    // after 25 ms and settles towards 45 Hz. Multiplying the current frequency by t would bend the
    // sweep.
    phase += kTwoPi * (45.0 + 120.0 * Decay(t, 0.025)) / kDrumRate;
    const double body = std::tanh(1.6 * std::sin(phase)) * AttackDecay(t, 0.001, 0.11);
    out[i] = body + 0.4 * noise.Next() * Decay(t, 0.002);
  }
  return Instrument("kick", DrumSample(out, "kick", false), {}, 0);
}

TXmInstrument MakeSnare() {
  TNoise noise(202);
  TStateVariableFilter filter;
  TBuffer out(DrumSamples(0.24));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double tone = (std::sin(kTwoPi * 185.0 * t) + 0.6 * std::sin(kTwoPi * 330.0 * t)) * Decay(t, 0.045);
    // The noise outlasts the two tones (75 ms against 45 ms), so the hit ends as rattle.
    const double rattle = filter.Process(noise.Next(), 1800.0, 0.1, kDrumRate).high * Decay(t, 0.075);
    out[i] = 0.7 * tone + rattle;
  }
  return Instrument("snare", DrumSample(out, "snare", false), {}, 0);
}

TXmInstrument MakeClosedHat() {
  TBuffer out = MetalNoise(DrumSamples(0.06), 203);
  for (size_t i = 0; i < out.size(); ++i) out[i] *= AttackDecay(Time(i), 0.0005, 0.012);
  TXmInstrument hat = Instrument("closed hat", DrumSample(out, "closed hat", true), {}, 0);
  // XM panning runs from 0 to 255 with 128 in the centre; both hats sit slightly right, and the
  // crash at 100 slightly left.
  hat.sample.panning = 160;
  return hat;
}

TXmInstrument MakeOpenHat() {
  TBuffer out = MetalNoise(DrumSamples(0.35), 204);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    // The product of the two sines sounds as their difference and sum, 1340 Hz and 8920 Hz, which
    // are not in a simple ratio and so ring like metal.
    out[i] = (out[i] + 0.3 * std::sin(kTwoPi * 3790.0 * t) * std::sin(kTwoPi * 5130.0 * t)) *
             AttackDecay(t, 0.001, 0.09);
  }
  TXmInstrument hat = Instrument("open hat", DrumSample(out, "open hat", true), {}, 0);
  hat.sample.panning = 160;
  return hat;
}

TXmInstrument MakeCrash() {
  TBuffer out = MetalNoise(DrumSamples(1.0), 205);
  const double partials[] = {2210.0, 3170.0, 4420.0, 5380.0, 6930.0};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    double shimmer = 0.0;
    // Every partial must stay below 11025 Hz, half of kDrumRate, or it would fold back to a lower
    // pitch.
    for (double p : partials) shimmer += std::sin(kTwoPi * p * t);
    out[i] = (out[i] + 0.08 * shimmer) * AttackDecay(t, 0.002, 0.3);
  }
  TXmInstrument crash = Instrument("crash", DrumSample(out, "crash", true), {}, 0);
  crash.sample.panning = 100;
  return crash;
}

}  // namespace sounds
