// The generated sound effects and songs in the game folder: they decode, sound, stay within full
// scale, and loop where the game loops them.

#include "platform/ModulePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Ends in a slash because the tests append bare file names to it.
const std::string kSoundsDir = std::string(KARTOVA_GAME_DIR) + "/Sounds/";

const char* const kEffectFiles[] = {"check1.wav",  "check2.wav",  "start.wav",  "finish.wav", "svet1.wav",
                                    "svet2.wav",   "timesup.wav", "sweep.wav",  "time.wav",   "exp.wav",
                                    "coin.wav",    "nitro.wav",   "skid.wav",   "repair.wav", "horn.wav",
                                    "addtime.wav", "up.wav",      "refuse.wav", "s1.wav",     "s2.wav"};
// These two are also in kEffectFiles, so they must pass the general checks as well as the loop
// check.
const char* const kLoopedEffectFiles[] = {"s1.wav", "s2.wav"};
const char* const kSongFiles[] = {"1.xm", "2.xm", "3.xm"};

// The peak checks use a strict less-than, so a single sample at 32767 or -32768 fails them.
constexpr int kFullScale = 32767;
// Normalised effects peak near -1 dBFS; anything far below was left unscaled or is nearly silent.
constexpr int kLowestAcceptablePeak = 26000;
constexpr double kSilenceRmsDbfs = -45.0;
constexpr double kLongestEffectSeconds = 4.0;
constexpr double kShortestSongSeconds = 60.0;
constexpr double kLongestSongSeconds = 300.0;
constexpr int kSongRate = 22050;
constexpr int kSongChannels = 2;
// Stretches of a song checked for sound: no ten seconds of it may be silent.
constexpr double kSongWindowSeconds = 10.0;

// A file that cannot be opened gives an empty vector, not an error, so callers have to check the
// size. Stream buffer iterators copy raw bytes, where formatted reading would skip whitespace.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Little-endian read with no bounds check: the caller must know that four bytes exist at that
// offset. The top byte is widened to unsigned first, because shifting it by 24 as an int could
// reach the sign bit.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The sample count covers all channels together, so the length in seconds is samples.size() /
// channels / rate.
struct TPcm {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

// Decodes a RIFF/WAVE file of 16-bit PCM by walking its chunks; nothing (with a reason) otherwise.
std::optional<TPcm> DecodeWav(const std::vector<uint8_t>& bytes, std::string* why) {
  // The size test comes first so that the tag comparisons stay inside the buffer.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    *why = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  // The stored size leaves out the tag and the size field itself, 8 bytes in all: a 1044-byte file
  // must say 1036. A truncated file or one with bytes appended fails here.
  if (ReadU32(bytes, 4) != bytes.size() - 8) {
    *why = "RIFF size does not match the file";
    return std::nullopt;
  }
  TPcm pcm;
  bool haveFormat = false;
  bool haveData = false;
  // Each chunk starts with a 4-byte tag and a 4-byte size. A remainder too short for that header
  // ends the walk without an error.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = ReadU32(bytes, at + 4);
    const size_t body = at + 8;
    // Compared by subtraction so that a huge size cannot wrap a sum. The loop condition keeps body
    // within the file, so the difference is not negative.
    if (size > bytes.size() - body) {
      *why = "chunk runs past the end of the file";
      return std::nullopt;
    }
    // A format chunk under 16 bytes is passed over like an unknown one and ends up reported as
    // missing.
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
      const uint16_t format = ReadU16(bytes, body);
      pcm.channels = ReadU16(bytes, body + 2);
      pcm.rate = static_cast<int>(ReadU32(bytes, body + 4));
      const uint16_t blockAlign = ReadU16(bytes, body + 12);
      const uint16_t bits = ReadU16(bytes, body + 14);
      // The derived fields must agree with the basic ones: mono at 22050 Hz needs a block of 2
      // bytes and 44100 bytes per second.
      if (format != 1 || bits != 16 || blockAlign != pcm.channels * 2 ||
          ReadU32(bytes, body + 8) != static_cast<uint32_t>(pcm.rate) * blockAlign) {
        *why = "not consistent 16-bit PCM";
        return std::nullopt;
      }
      haveFormat = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      // The samples are read as 16-bit whether or not the format chunk has been seen, so the two
      // chunks may come in either order. An odd last byte is dropped.
      pcm.samples.resize(size / 2);
      for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<int16_t>(ReadU16(bytes, body + 2 * i));
      haveData = true;
    }
    // The pad byte is not counted in the stored size: a 5-byte body is followed by the next chunk
    // 6 bytes on.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat || !haveData) {
    *why = "fmt or data chunk missing";
    return std::nullopt;
  }
  return pcm;
}

// Mean square relative to full scale, hence 10 and not 20 times the logarithm. A constant 16384
// gives a ratio of 0.25, about -6 dBFS. The tiny addend keeps log10 away from zero and puts pure
// silence at -200, the same as an empty range.
double RmsDbfs(const int16_t* samples, size_t count) {
  if (count == 0) return -200.0;
  double sum = 0.0;
  for (size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return 10.0 * std::log10(sum / count / (32768.0 * 32768.0) + 1e-20);
}

// Works in int because the magnitude of -32768 does not fit in 16 bits. No samples give 0.
int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(SoundEffects, EveryEffectIsShortAudibleUnclipped16BitPcm) {
  for (const char* name : kEffectFiles) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadFile(kSoundsDir + name);
    // A failed ASSERT leaves the whole test, so the files after this one go unchecked, while a
    // failed EXPECT lets the loop go on.
    ASSERT_FALSE(bytes.empty()) << "missing or empty";
    std::string why;
    const std::optional<TPcm> pcm = DecodeWav(bytes, &why);
    ASSERT_TRUE(pcm.has_value()) << why;
    EXPECT_TRUE(pcm->channels == 1 || pcm->channels == 2);
    EXPECT_TRUE(pcm->rate == 22050 || pcm->rate == 44100);
    const double seconds = static_cast<double>(pcm->samples.size()) / pcm->channels / pcm->rate;
    EXPECT_GT(seconds, 0.0);
    EXPECT_LE(seconds, kLongestEffectSeconds);
    const int peak = Peak(pcm->samples);
    EXPECT_LT(peak, kFullScale) << "reaches full scale, so it is likely clipped";
    EXPECT_GE(peak, kLowestAcceptablePeak) << "not normalised";
    EXPECT_GT(RmsDbfs(pcm->samples.data(), pcm->samples.size()), kSilenceRmsDbfs);
  }
}

// A looped sound is heard as its last sample followed by its first: that step, and the change of
// slope across it, must be no larger than anywhere inside the sound, or the loop ticks.
TEST(SoundEffects, LoopedEngineHumsJoinEndToStartWithoutAJump) {
  for (const char* name : kLoopedEffectFiles) {
    SCOPED_TRACE(name);
    std::string why;
    const std::optional<TPcm> pcm = DecodeWav(ReadFile(kSoundsDir + name), &why);
    ASSERT_TRUE(pcm.has_value()) << why;
    // The differences below compare neighbouring samples, which belong to the same channel only in
    // a mono file.
    ASSERT_EQ(pcm->channels, 1);
    const std::vector<int16_t>& s = pcm->samples;
    ASSERT_GT(s.size(), 3u);
    int maxStep = 0;
    int maxBend = 0;
    // The step is the first difference and the bend the second. For 0, 100, 150 the steps are 100
    // and 50, and the bend is |150 - 200 + 0| = 50.
    for (size_t i = 1; i < s.size(); ++i) {
      maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
      if (i >= 2) maxBend = std::max(maxBend, std::abs(s[i] - 2 * s[i - 1] + s[i - 2]));
    }
    const size_t last = s.size() - 1;
    const int joinStep = std::abs(s[0] - s[last]);
    // Two runs of three samples cross the join, one with two samples from the end and one with two
    // from the start, so both are measured.
    const int joinBend =
        std::max(std::abs(s[0] - 2 * s[last] + s[last - 1]), std::abs(s[1] - 2 * s[0] + s[last]));
    EXPECT_LE(joinStep, maxStep);
    EXPECT_LE(joinBend, maxBend);
  }
}

// Renders from the player until it stops or maxSeconds of sound have come out.
std::vector<int16_t> RenderSeconds(platform::ModulePlayer& player, double maxSeconds) {
  const size_t frames = static_cast<size_t>(maxSeconds * kSongRate);
  std::vector<int16_t> out(frames * kSongChannels);
  size_t filled = 0;
  constexpr size_t kChunkFrames = 4096;
  while (filled < out.size()) {
    // The last request is cut to the space left, so the player is not asked for more than the
    // buffer holds.
    const size_t want = std::min(kChunkFrames * kSongChannels, out.size() - filled);
    const size_t bytes = player.Render(out.data() + filled, want * sizeof(int16_t));
    if (bytes == 0) break;
    filled += bytes / sizeof(int16_t);
  }
  // Trimmed to what was really rendered, so callers can tell from the size when the player stopped
  // early.
  out.resize(filled);
  return out;
}

// Loudness of every full window of the rendered song, in dBFS.
std::vector<double> WindowLoudness(const std::vector<int16_t>& samples) {
  const size_t window = static_cast<size_t>(kSongWindowSeconds * kSongRate) * kSongChannels;
  std::vector<double> loudness;
  // A tail shorter than a window is not measured: 65 seconds give six values and leave the last 5
  // seconds out.
  for (size_t at = 0; at + window <= samples.size(); at += window)
    loudness.push_back(RmsDbfs(samples.data() + at, window));
  return loudness;
}

TEST(Songs, EverySongLoadsWithoutWarningsAndPlaysAboutAMinuteOfSound) {
  for (const char* name : kSongFiles) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadFile(kSoundsDir + name);
    // Guards the 17-byte signature comparison on the next line, which would otherwise read past a
    // short file.
    ASSERT_GT(bytes.size(), 17u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "Extended Module: ");
    std::unique_ptr<platform::ModulePlayer> player = platform::ModulePlayer::Create();
    ASSERT_NE(player, nullptr);
    // 16 bits matches the int16_t buffer that RenderSeconds fills.
    player->SetOutputFormat(kSongRate, kSongChannels, 16);
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(player->Load(bytes.data(), bytes.size(), &error, &warnings)) << error;
    for (const std::string& warning : warnings) ADD_FAILURE() << "warning: " << warning;

    const double duration = player->DurationSeconds();
    EXPECT_GE(duration, kShortestSongSeconds);
    EXPECT_LE(duration, kLongestSongSeconds);

    // Played once, the song ends where its duration says, with sound all the way through.
    const std::vector<int16_t> once = RenderSeconds(*player, duration + 5.0);
    const double played = static_cast<double>(once.size()) / kSongChannels / kSongRate;
    // Rendering was allowed 5 seconds beyond the stated duration, so a song that runs on too long
    // is caught here as well as one that stops early.
    EXPECT_NEAR(played, duration, 0.5);
    for (double loudness : WindowLoudness(once)) EXPECT_GT(loudness, kSilenceRmsDbfs);
    EXPECT_LT(Peak(once), kFullScale) << "the mix clips";
  }
}

TEST(Songs, EverySongKeepsPlayingPastItsEndWhenLooped) {
  for (const char* name : kSongFiles) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadFile(kSoundsDir + name);
    std::unique_ptr<platform::ModulePlayer> player = platform::ModulePlayer::Create();
    ASSERT_NE(player, nullptr);
    player->SetOutputFormat(kSongRate, kSongChannels, 16);
    ASSERT_TRUE(player->Load(bytes.data(), bytes.size()));
    player->SetFlags(platform::ModulePlayer::kLoopFlag);
    const double duration = player->DurationSeconds();
    // Two windows past the end: the loudness check needs one, and the other is margin.
    const double total = duration + 2.0 * kSongWindowSeconds;
    const std::vector<int16_t> looped = RenderSeconds(*player, total);
    // Without looping the player would stop near the duration and leave the buffer short. This
    // must be an ASSERT, since the check below reads a full window after the loop point.
    ASSERT_EQ(looped.size(), static_cast<size_t>(total * kSongRate) * kSongChannels);
    // The stretch after the loop point sounds like the rest of the song.
    const size_t loopFrame = static_cast<size_t>(duration * kSongRate);
    const size_t window = static_cast<size_t>(kSongWindowSeconds * kSongRate);
    EXPECT_GT(RmsDbfs(looped.data() + loopFrame * kSongChannels, window * kSongChannels), kSilenceRmsDbfs);
  }
}

}  // namespace
