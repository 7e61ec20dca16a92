/*
 * Checks the WAV loader on files written to a temporary folder, and the audio output under SDL
 * drivers picked through the environment. The driver variable has to be set before the output is
 * opened, since the choice is made then. With an unknown driver the output is silent and its mixer
 * starts no voices; with the dummy driver a device thread pulls the mixer while the test only
 * watches.
 */
#include "tests/support/AudioFixtures.h"

#include "platform/AudioOutput.h"
#include "platform/WavFile.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

using platform::AudioOutput;

// Sets an environment variable for the scope of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      // Kept apart from the value, so a variable that was not set is removed again rather than
      // left behind empty.
      had_ = true;
      // Copied, because the text getenv points to may change once setenv runs.
      old_ = old;
    }
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(WavFile, ConvertsFormatChannelsAndRateToTheMixers) {
  testsupport::TempDir dir;
  const std::string path = dir.File("mono8.wav");
  // 8-bit mono at 11025 Hz, a constant level of +64 (of 127).
  testsupport::WriteWav(path, 11025, 1, 8, std::vector<int16_t>(1000, 64));
  std::string error;
  auto sound = platform::LoadWavFile(path, 22050, &error);
  ASSERT_NE(sound, nullptr) << error;
  EXPECT_NEAR(static_cast<double>(sound->Frames()), 2000.0, 2.0);
  // Both channels carry the level, scaled to 16 bits (64 << 8), away from the resampler's edges.
  const size_t mid = sound->Frames() / 2;
  EXPECT_NEAR(sound->samples[2 * mid], 64 * 256, 64);
  EXPECT_EQ(sound->samples[2 * mid], sound->samples[2 * mid + 1]);
}

TEST(WavFile, MissingOrBrokenFilesGiveAReason) {
  testsupport::TempDir dir;
  std::string error;
  EXPECT_EQ(platform::LoadWavFile(dir.File("none.wav"), 22050, &error), nullptr);
  EXPECT_FALSE(error.empty());
  const std::string junk = dir.File("junk.wav");
  testsupport::WriteXm(junk, {});
  // Emptied so that the reason given for the missing file cannot satisfy the check for this one.
  error.clear();
  EXPECT_EQ(platform::LoadWavFile(junk, 22050, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(AudioOutput, WithoutAnyDeviceTheOutputIsSilentAndSaysSoOnce) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  // The message is given once per process, so an earlier test may have used it up; none is
  // expected here in that case.
  const bool saidBefore = AudioOutput::SilenceAnnounced();
  testing::internal::CaptureStderr();
  auto first = AudioOutput::Open();
  auto second = AudioOutput::Open();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(first->GetKind(), AudioOutput::Kind::Silent);
  EXPECT_EQ(second->GetKind(), AudioOutput::Kind::Silent);
  EXPECT_TRUE(AudioOutput::SilenceAnnounced());
  size_t times = 0;
  for (size_t at = said.find("runs silent"); at != std::string::npos; at = said.find("runs silent", at + 1))
    ++times;
  EXPECT_EQ(times, saidBefore ? 0u : 1u) << said;

  auto sound = std::make_shared<platform::SoundBuffer>();
  sound->samples.assign(200, 1000);
  EXPECT_EQ(first->Mixer().Play(sound, {}), 0u);
  // Filled with ones, so the zeros below prove that the silent mixer writes its output.
  std::vector<int16_t> out(200, 1);
  first->Mixer().Mix(out.data(), 100);
  EXPECT_EQ(out, std::vector<int16_t>(200, 0));
}

TEST(AudioOutput, DummyDriverPullsTheMixerFromItsOwnThread) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto output = AudioOutput::Open();
  ASSERT_EQ(output->GetKind(), AudioOutput::Kind::Device);
  auto sound = std::make_shared<platform::SoundBuffer>();
  sound->samples.assign(2 * 2000, 1000);  // well under a tenth of a second
  const auto voice = output->Mixer().Play(sound, {});
  ASSERT_NE(voice, 0u);
  // This test never calls Mix, so the voice can end only if another thread pulls the mixer. The
  // deadline turns a stalled thread into a failure instead of a hang.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (output->Mixer().VoicePlaying(voice) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(output->Mixer().VoicePlaying(voice));
}

}  // namespace
