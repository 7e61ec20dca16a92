/*
 * Drives the mixer directly, with no audio device: each test builds its own mixer, starts voices
 * or a stream, and pulls blocks of interleaved stereo samples by hand. Because a pull advances
 * playback by an exact number of frames, the tests can name the frame where a sound ends or a
 * buffer wraps. Most sounds have one constant level, so a sample shows directly which voices went
 * into the sum. Each pull carries on where the last one stopped, so the order of starts, pulls and
 * checks matters.
 */
#include "platform/AudioMixer.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using platform::AudioMixer;
using platform::SoundBuffer;

std::shared_ptr<const SoundBuffer> Constant(size_t frames, int16_t value) {
  auto sound = std::make_shared<SoundBuffer>();
  sound->samples.assign(frames * 2, value);
  return sound;
}

// The buffer starts at 12345 instead of zero, so frames the mixer failed to write would count as
// sounding rather than pass for silence.
std::vector<int16_t> Pull(AudioMixer& mixer, size_t frames) {
  std::vector<int16_t> out(frames * 2, 12345);
  mixer.Mix(out.data(), frames);
  return out;
}

// Frames (from the start) whose left sample is not zero.
size_t SoundingFrames(const std::vector<int16_t>& out) {
  size_t count = 0;
  for (size_t i = 0; i < out.size(); i += 2) count += out[i] != 0 ? 1 : 0;
  return count;
}

TEST(AudioMixer, InstancesAddUpAndClip) {
  AudioMixer mixer(22050);
  auto sound = Constant(100, 20000);
  mixer.Play(sound, {});
  auto one = Pull(mixer, 10);
  EXPECT_EQ(one[0], 20000);
  EXPECT_EQ(one[1], 20000);
  // The first instance has 90 of its 100 frames left here, so the two overlap for the whole of the
  // next pull and both are still active after it.
  mixer.Play(sound, {});
  auto two = Pull(mixer, 10);
  EXPECT_EQ(two[0], 32767);  // 40000 clipped, not wrapped round to a negative value
  EXPECT_EQ(mixer.ActiveVoices(), 2u);
}

TEST(AudioMixer, VoiceEndsAfterItsLastFrameAndOutputIsSilentThen) {
  AudioMixer mixer(22050);
  const auto id = mixer.Play(Constant(700, 1000), {});
  auto out = Pull(mixer, 1000);  // spans two internal blocks
  EXPECT_EQ(SoundingFrames(out), 700u);
  EXPECT_EQ(out[699 * 2], 1000);
  EXPECT_EQ(out[700 * 2], 0);
  EXPECT_FALSE(mixer.VoicePlaying(id));
  EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(AudioMixer, RateGainAndRepeatsShapeTheOutput) {
  struct Case {
    double rate;
    int32_t repeats;
    float gain;
    size_t frames;
    int16_t level;
  };
  // The rate divides the length: 1000 frames last 500 at 2.0 and 2000 at 0.5. Repeats are extra
  // passes, so 2 gives three passes or 3000 frames.
  const Case cases[] = {
      {1.0, 0, 1.0f, 1000, 8000}, {2.0, 0, 1.0f, 500, 8000},  {0.5, 0, 1.0f, 2000, 8000},
      {1.0, 2, 1.0f, 3000, 8000}, {1.0, 0, 0.5f, 1000, 4000},
  };
  for (const Case& c : cases) {
    AudioMixer mixer(22050);
    AudioMixer::VoiceParams params;
    params.rate = c.rate;
    params.repeats = c.repeats;
    params.gain = c.gain;
    mixer.Play(Constant(1000, 8000), params);
    // Longer than the longest case, so the count covers the voice's whole length.
    auto out = Pull(mixer, 5000);
    EXPECT_EQ(SoundingFrames(out), c.frames) << "rate " << c.rate << " repeats " << c.repeats;
    EXPECT_EQ(out[0], c.level);
  }
}

TEST(AudioMixer, LoopingVoiceRunsUntilStoppedByTag) {
  AudioMixer mixer(22050);
  AudioMixer::VoiceParams loop;
  loop.repeats = -1;
  loop.tag = 7;
  mixer.Play(Constant(10, 500), loop);
  AudioMixer::VoiceParams other;
  other.tag = 8;
  // Long enough to outlast both pulls. Its level of 1 shows which voices sound: 501 with the loop,
  // 1 without.
  mixer.Play(Constant(100000, 1), other);
  auto out = Pull(mixer, 4000);
  EXPECT_EQ(out[3999 * 2], 501);
  EXPECT_TRUE(mixer.TagPlaying(7));
  mixer.StopTag(7);
  EXPECT_FALSE(mixer.TagPlaying(7));
  EXPECT_TRUE(mixer.TagPlaying(8));
  EXPECT_EQ(Pull(mixer, 10)[0], 1);
}

TEST(AudioMixer, TooManyVoicesReplaceTheOldest) {
  AudioMixer mixer(22050);
  const auto first = mixer.Play(Constant(10, 1), {});
  // Together with the first voice this is one more than fits. Nothing is pulled in between, so no
  // voice can have ended by itself.
  for (size_t i = 0; i < AudioMixer::kMaxVoices; ++i) mixer.Play(Constant(10, 1), {});
  EXPECT_EQ(mixer.ActiveVoices(), AudioMixer::kMaxVoices);
  EXPECT_FALSE(mixer.VoicePlaying(first));
}

TEST(AudioMixer, SilentMixerStartsNothingAndOutputsZeros) {
  AudioMixer mixer(22050, true);
  EXPECT_EQ(mixer.Play(Constant(10, 1000), {}), 0u);
  EXPECT_EQ(mixer.ActiveVoices(), 0u);
  EXPECT_EQ(SoundingFrames(Pull(mixer, 100)), 0u);
}

TEST(AudioMixer, StreamLoopsOverItsBufferAndNotifiesAtItsPoints) {
  AudioMixer mixer(22050);
  std::vector<size_t> notices;
  AudioMixer::StreamParams params;
  params.rate = 22050;
  params.frames = 1000;
  params.notifyFrames = {0, 500};
  params.notify = [&](size_t index) { notices.push_back(index); };
  const auto stream = mixer.CreateStream(std::move(params));
  std::vector<int16_t> content(2000);
  // Frame i holds i + 1, so a sample tells its place in the buffer and zero can only mean silence.
  for (size_t i = 0; i < 1000; ++i) content[2 * i] = content[2 * i + 1] = static_cast<int16_t>(i + 1);
  mixer.WriteStream(stream, 0, content.data(), 1000);

  EXPECT_EQ(Pull(mixer, 10)[0], 0);  // not started: nothing, and the position stays
  EXPECT_EQ(mixer.StreamPosition(stream), 0u);
  mixer.StartStream(stream);
  auto out = Pull(mixer, 400);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[399 * 2], 400);
  // Starting at frame 0 does not count as reaching the notification point there; only the later
  // wrap reports it.
  EXPECT_TRUE(notices.empty());
  out = Pull(mixer, 400);  // passes 500
  EXPECT_EQ(notices, std::vector<size_t>({1}));
  out = Pull(mixer, 400);  // wraps past the end to 200
  // The position was 800, so output frame 199 is buffer frame 999, the last one, and the next is
  // frame 0 again.
  EXPECT_EQ(out[199 * 2], 1000);
  EXPECT_EQ(out[200 * 2], 1);
  EXPECT_EQ(notices, std::vector<size_t>({1, 0}));
  EXPECT_EQ(mixer.StreamPosition(stream), 200u);

  mixer.StopStream(stream);
  EXPECT_EQ(SoundingFrames(Pull(mixer, 100)), 0u);
  mixer.DestroyStream(stream);
  EXPECT_FALSE(mixer.StreamPlaying(stream));
}

TEST(AudioMixer, StreamAtHalfTheMixerRateIsStretched) {
  AudioMixer mixer(44100);
  AudioMixer::StreamParams params;
  params.rate = 22050;
  params.frames = 100;
  const auto stream = mixer.CreateStream(std::move(params));
  std::vector<int16_t> content(200, 300);
  mixer.WriteStream(stream, 0, content.data(), 100);
  mixer.StartStream(stream);
  Pull(mixer, 100);
  // 100 output frames at 44100 use up 100 * 22050 / 44100 = 50 frames of the stream.
  EXPECT_EQ(mixer.StreamPosition(stream), 50u);
}

}  // namespace
