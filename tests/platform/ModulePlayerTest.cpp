/*
 * Renders small generated XM songs and judges playback by the amount of sound data that comes out.
 * A helper sets the output format and loads the song, another pulls one-second pieces until
 * nothing more comes, and the tests turn the byte totals into playing time to tell an ended song
 * from a looping one. The rest covers refused data and the count of live players.
 */
#include "tests/support/AudioFixtures.h"

#include "platform/ModulePlayer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::ModulePlayer;

constexpr int kRate = 22050;
// Two channels of 16 bits make 4 bytes per frame, so one second is 22050 * 4 = 88200 bytes. This
// has to agree with the format set in LoadedPlayer.
constexpr size_t kFrameBytes = 4;

// Returns null when no player can be created or the song is refused, so callers must check before
// using it.
std::unique_ptr<ModulePlayer> LoadedPlayer(const testsupport::XmSong& song) {
  auto player = ModulePlayer::Create();
  if (player == nullptr) return nullptr;
  player->SetOutputFormat(kRate, 2, 16);
  const auto data = testsupport::MakeXm(song);
  std::string error;
  std::vector<std::string> warnings;
  if (!player->Load(data.data(), data.size(), &error, &warnings)) {
    ADD_FAILURE() << "module refused: " << error;
    return nullptr;
  }
  return player;
}

// Renders the whole song in one-second pieces until Render returns 0 (or limit seconds have gone).
size_t RenderedBytes(ModulePlayer& player, int limitSeconds, bool* anySound) {
  std::vector<int16_t> buffer(kRate * 2);
  size_t total = 0;
  for (int i = 0; i < limitSeconds; ++i) {
    const size_t bytes = player.Render(buffer.data(), buffer.size() * sizeof(int16_t));
    // The flag is only ever set here, not cleared, so the caller has to start it at false.
    for (size_t k = 0; k < bytes / sizeof(int16_t); ++k) *anySound |= buffer[k] != 0;
    // A short last piece still counts towards the total; only an empty one ends the song.
    if (bytes == 0) break;
    total += bytes;
  }
  return total;
}

TEST(ModulePlayer, RendersTheSongOnceThenReturnsZero) {
  const testsupport::XmSong song;
  auto player = LoadedPlayer(song);
  ASSERT_NE(player, nullptr);
  EXPECT_NEAR(player->DurationSeconds(), testsupport::XmSeconds(song), 0.01);
  bool anySound = false;
  const size_t bytes = RenderedBytes(*player, 10, &anySound);
  EXPECT_TRUE(anySound);
  // The player lets the last notes ring for a moment past the nominal length.
  const double seconds = static_cast<double>(bytes) / kFrameBytes / kRate;
  EXPECT_GE(seconds, testsupport::XmSeconds(song));
  EXPECT_LT(seconds, testsupport::XmSeconds(song) + 0.25);
}

TEST(ModulePlayer, LoopFlagKeepsRenderingPastTheEnd) {
  auto player = LoadedPlayer({});
  ASSERT_NE(player, nullptr);
  // Adding the bit to the current flags leaves the others as they were.
  player->SetFlags(player->GetFlags() | ModulePlayer::kLoopFlag);
  EXPECT_EQ(player->GetFlags() & ModulePlayer::kLoopFlag, ModulePlayer::kLoopFlag);
  bool anySound = false;
  // Five full pieces, 441000 bytes, mean that the song did not end within the limit.
  EXPECT_EQ(RenderedBytes(*player, 5, &anySound), 5u * kRate * kFrameBytes);
  // Clearing the flag lets the song end again.
  player->SetFlags(0);
  // The same player goes on without a reload, so this also shows that the song is shorter than the
  // limit.
  EXPECT_LT(RenderedBytes(*player, 5, &anySound), 5u * kRate * kFrameBytes);
}

TEST(ModulePlayer, RefusesDataThatIsNoModule) {
  auto player = ModulePlayer::Create();
  ASSERT_NE(player, nullptr);
  const std::vector<uint8_t> junk(300, 0x5A);
  std::string error;
  EXPECT_FALSE(player->Load(junk.data(), junk.size(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(player->Load(nullptr, 0, &error));
  // After both refusals the player can still be called: it renders nothing and reports a length of
  // zero.
  std::vector<int16_t> buffer(64);
  EXPECT_EQ(player->Render(buffer.data(), buffer.size() * 2), 0u);
  EXPECT_EQ(player->DurationSeconds(), 0.0);
}

TEST(ModulePlayer, EveryLivePlayerCountsOneReference) {
  // Counts are compared with this starting value, so players alive elsewhere in the process do not
  // matter.
  const int before = ModulePlayer::LiveCount();
  auto a = ModulePlayer::Create();
  auto b = ModulePlayer::Create();
  EXPECT_EQ(ModulePlayer::LiveCount(), before + 2);
  a.reset();
  EXPECT_EQ(ModulePlayer::LiveCount(), before + 1);
  b.reset();
  EXPECT_EQ(ModulePlayer::LiveCount(), before);
}

}  // namespace
