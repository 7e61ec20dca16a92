/*
 * Tests the sound component from list items down to mixed samples, without an audio device or real
 * time. A test writes small files into a temporary directory, adds items that name them, calls
 * Play or Stop, moves a clock variable by hand and pulls frames from the mixer. Sounds have
 * constant levels, so one sample tells which instances are sounding, as their levels add up. Mods
 * are refilled by a worker, so their tests wait for it around each pull. The last tests cover
 * files that fail to load, how failures are reported, and an output that stays silent.
 */
#include "tests/support/AudioFixtures.h"

#include "engine/Application.h"
#include "engine/OmegaSound3D.h"
#include "engine/SoundLists.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/HeadlessBackend.h"
#include "platform/ModulePlayer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace engine;

constexpr int kRate = 22050;  // the mixer's rate in these tests: one mixer frame per file frame

// Fixture with one stereo path, which the sounds of a test share unless it rebuilds the path list.
// The mixer advances only by the frames a test pulls, and time only when the test assigns now_.
class Sound3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is read through this on each call, so a later change of now_ takes effect at once.
    sound_ = std::make_unique<TOmegaSound3D>(platform::AudioOutput::Manual(kRate), [this] { return now_; });
    TAudioPathListItem& path = sound_->AudioPathList.Add();
    path.Name = "path";
    path.AudioPathType = aptStereo;
    path.Channels = 32;
    sound_->CreateAudioPaths();
  }

  // A sound on path 0 whose file is a constant level.
  TSoundListItem& AddSound(const std::string& name, size_t frames, int16_t level) {
    const std::string file = dir_.File(name + ".wav");
    testsupport::WriteConstantWav(file, kRate, frames, level);
    // Tests keep this reference while they add further sounds, so the list must not move its items
    // when it grows.
    TSoundListItem& item = sound_->SoundList.Add();
    item.Name = name;
    item.FileName = file;
    return item;
  }

  // Mixes the next frames and returns them as interleaved stereo, two samples per frame. Pulling
  // consumes the sound: after Pull(100) the next call starts at frame 100.
  std::vector<int16_t> Pull(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    sound_->Mixer().Mix(out.data(), frames);
    return out;
  }

  // Counts frames whose first channel is not zero; the second channel is not looked at. A sound of
  // level 0 therefore counts as no sound at all.
  static size_t SoundingFrames(const std::vector<int16_t>& out) {
    size_t count = 0;
    for (size_t i = 0; i < out.size(); i += 2) count += out[i] != 0 ? 1 : 0;
    return count;
  }

  // In milliseconds. It starts above 0, and tests may set it to any value, even one close to the
  // wrap.
  uint32_t now_ = 1000;
  // Declared before sound_ and so destroyed after it: the component is gone before its files'
  // directory is.
  testsupport::TempDir dir_;
  std::unique_ptr<TOmegaSound3D> sound_;
};

// The names and files of two sounds are crossed: check plays check2.wav (level 2222) and check2
// plays check1.wav (level 1111). The different levels prove which file is heard.
TEST_F(Sound3DTest, GameListsCrossTheCheckFilesAndPlayThem) {
  std::filesystem::create_directory(dir_.Path() / "Sounds");
  testsupport::WriteConstantWav(dir_.File("Sounds/check1.wav"), kRate, 500, 1111);
  testsupport::WriteConstantWav(dir_.File("Sounds/check2.wav"), kRate, 500, 2222);
  // The lists name their files relative to the game folder, as in Sounds/3.xm, so the test has to
  // run inside it for them to be found.
  testsupport::ScopedCurrentDir inGameDir(dir_.Path());
  DefineGameSoundLists(*sound_);
  sound_->CreateAudioPaths();

  // The fixture has already added a path of its own, so a count of 1 also shows that defining the
  // game's lists leaves no second one behind.
  ASSERT_EQ(sound_->AudioPathList.Count(), 1);
  EXPECT_EQ(sound_->AudioPathList.Items(0)->Name, "path");
  EXPECT_EQ(sound_->AudioPathList.Items(0)->AudioPathType, aptStereo);
  EXPECT_EQ(sound_->AudioPathList.Items(0)->Channels, 32);
  EXPECT_EQ(sound_->SoundList.Count(), 20);
  EXPECT_TRUE(sound_->SoundList.Find("s2")->Loop());
  EXPECT_FALSE(sound_->SoundList.Find("horn")->Loop());
  EXPECT_EQ(sound_->SoundList.Find("begin")->Volume, 95);
  EXPECT_EQ(sound_->SoundList.Find("Check"), nullptr);  // names are case-sensitive
  ASSERT_EQ(sound_->ModList.Count(), 3);
  EXPECT_EQ(sound_->ModList.Find("losemusic")->FileName, "Sounds/3.xm");
  EXPECT_TRUE(sound_->ModList.Find("menumusic")->Loop);

  TSoundListItem* check = sound_->SoundList.Find("check");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->FileName, "Sounds/check2.wav");
  EXPECT_EQ(check->Play(), sound_->AudioPathList.Items(0));
  EXPECT_EQ(Pull(10)[0], 2222);
  sound_->SoundList.Find("check2")->Play();
  // Only 10 of the 500 frames of check have been used up, so it still sounds and both levels add
  // up to 3333.
  EXPECT_EQ(Pull(10)[0], 2222 + 1111);
}

// The grace is the 250 ms after a start in which IsPlaying answers true even if the sound is
// already over. Each new start has to count it afresh.
TEST_F(Sound3DTest, PlayingAgainAddsAnInstanceAndRestartsTheGrace) {
  TSoundListItem& coin = AddSound("coin", 5000, 1000);
  coin.Play();
  EXPECT_EQ(Pull(100)[0], 1000);
  now_ += 100;
  coin.Play();
  EXPECT_EQ(Pull(100)[0], 2000);  // two instances sound together

  TSoundListItem& tick = AddSound("tick", 10, 500);
  now_ = 5000;
  tick.Play();
  Pull(100);  // the instance is over
  now_ = 5200;
  tick.Play();
  Pull(100);
  now_ = 5300;  // 300 ms after the first start, 100 after the second
  EXPECT_TRUE(tick.IsPlaying());
  // The second start was at 5200, so this is its 249th millisecond. At 5450 the grace is over and
  // the mixer has nothing left of the 10 frames.
  now_ = 5449;
  EXPECT_TRUE(tick.IsPlaying());
  now_ = 5450;
  EXPECT_FALSE(tick.IsPlaying());
}

TEST_F(Sound3DTest, AnotherSoundOnThePathEndsIsPlayingOfTheFirst) {
  TSoundListItem& first = AddSound("first", 50000, 100);
  TSoundListItem& second = AddSound("second", 50000, 100);
  first.Play();
  EXPECT_TRUE(first.IsPlaying());
  second.Play();
  // The clock has not moved, so the first sound is still within its grace. Losing the path to
  // another sound outweighs that.
  EXPECT_FALSE(first.IsPlaying());
  EXPECT_TRUE(second.IsPlaying());
  EXPECT_EQ(Pull(10)[0], 200);  // the first still sounds; only the path forgot it
}

// The game holds sounds through the frames it runs without drawing: each sound asked for then
// starts once when they are released, however often it was asked for.
TEST_F(Sound3DTest, HeldSoundsStartOnceEachWhenReleased) {
  TSoundListItem& coin = AddSound("coin", 50000, 100);
  TSoundListItem& horn = AddSound("horn", 50000, 1000);
  TSoundListItem& skid = AddSound("skid", 50000, 10);
  sound_->HoldSounds(true);
  EXPECT_TRUE(sound_->SoundsHeld());
  // While sounds are held, Play only notes the request and has no path to return.
  EXPECT_EQ(coin.Play(), nullptr);
  coin.Play();
  coin.Play();
  horn.Play();
  horn.Stop();  // asked for and stopped again before the release: never heard
  skid.Play();
  EXPECT_FALSE(coin.IsPlaying());
  EXPECT_EQ(Pull(10)[0], 0) << "nothing sounds while held";
  sound_->HoldSounds(false);
  EXPECT_FALSE(sound_->SoundsHeld());
  EXPECT_TRUE(skid.IsPlaying()) << "started last, on the one path";
  // Three requests for the coin give 100, not 300, and the stopped horn's 1000 is missing.
  EXPECT_EQ(Pull(10)[0], 100 + 10) << "one coin and one skid";
  // Released sounds are not kept: the next hold starts empty, and a direct start plays at once.
  sound_->HoldSounds(true);
  // Nothing was asked for during this hold, so releasing it must not start the earlier coin and
  // skid again.
  sound_->HoldSounds(false);
  coin.Play();
  // The coin and skid released before are 50000 frames long and still sound; the new coin adds
  // 100, which makes 210.
  EXPECT_EQ(Pull(10)[0], 2 * 100 + 10);
  // A sound freed while noted is forgotten with it.
  sound_->HoldSounds(true);
  AddSound("gone", 50000, 7).Play();
  // Clearing the list frees the noted item. The release below has no expectation after it: the
  // point is that it does not reach for the freed sound.
  sound_->SoundList.Clear();
  sound_->HoldSounds(false);
}

TEST_F(Sound3DTest, IsPlayingHoldsForTheFirst250MsEvenWithoutSound) {
  struct Case {
    const char* name;
    size_t frames;
    int16_t level;
    uint32_t start;
  };
  const Case cases[] = {
      {"silent", 200, 0, 1000},
      {"short", 3, 9000, 1000},
      {"empty", 0, 0, 1000},
      {"wrap", 3, 9000, 0xFFFFFF80u},  // the millisecond clock wraps during the grace
  };
  for (const Case& c : cases) {
    TSoundListItem& item = AddSound(c.name, c.frames, c.level);
    now_ = c.start;
    item.Play();
    // More frames than the longest case has, so the mixer is done with the sound and only the
    // grace can keep IsPlaying true.
    Pull(1000);
    // In the wrap case the start is 128 ms before the clock returns to 0, so this sum is 121.
    // Elapsed time must come from an unsigned subtraction; comparing against start + 250 would go
    // wrong.
    now_ = c.start + 249;
    EXPECT_TRUE(item.IsPlaying()) << c.name;
    now_ = c.start + 250;
    EXPECT_FALSE(item.IsPlaying()) << c.name;
  }

  TSoundListItem& longOne = AddSound("long", 50000, 100);
  longOne.Play();
  now_ += 1000;
  EXPECT_TRUE(longOne.IsPlaying());  // asked of the mixer now
  longOne.Stop();
  EXPECT_FALSE(longOne.IsPlaying());
  EXPECT_EQ(sound_->AudioPathList.Items(0)->CurrentSound, nullptr);
  EXPECT_EQ(SoundingFrames(Pull(100)), 0u);
}

// Volume v maps to (v - 100) * 100 hundredths of a decibel, with v kept within 0 to 100, and the
// gain is 10^(h / 2000). For 95 that is -500 and 10^-0.25 = 0.562341. The lowest value, -10000,
// gives a gain of exactly 0 where the formula would give 0.00001.
TEST_F(Sound3DTest, VolumeBecomesHundredthsOfADecibelAndAGain) {
  struct Case {
    int volume;
    int hundredthsDb;
    double gain;
  };
  const Case cases[] = {
      {100, 0, 1.0},
      {95, -500, 0.562341},
      {90, -1000, 0.316228},
      {75, -2500, 0.056234},
      {1, -9900, 1.122e-5},
      {130, 0, 1.0},
      {-20, -10000, 0.0},
      // The bottom of the scale is silence, not -100 dB.
      {0, -10000, 0.0},
  };
  TSoundListItem& item = AddSound("level", 50000, 20000);
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeToHundredthsDb(c.volume), c.hundredthsDb) << c.volume;
    // The tolerance is relative to the gain, so the silent cases allow no deviation from 0.
    EXPECT_NEAR(HundredthsDbToGain(c.hundredthsDb), c.gain, c.gain * 1e-4) << c.volume;
    // Ends the instance of the previous case, which would otherwise still sound and add its level
    // to this one.
    item.Stop();
    item.Volume = c.volume;
    item.Play();
    EXPECT_EQ(sound_->AudioPathList.Items(0)->Volume, c.hundredthsDb);
    EXPECT_EQ(Pull(10)[0], static_cast<int16_t>(std::lround(20000 * c.gain))) << c.volume;
  }
}

// The file's 2205 frames last 2205 * 22050 / frequency mixer frames, rounded up: 44100 gives
// 1102.5, so 1103 frames sound, and 11025 gives 4410.
TEST_F(Sound3DTest, FrequencyChangesThePlaybackRate) {
  struct Case {
    int frequency;
    size_t frames;
  };
  // The path's Frequency (22050) is the normal speed; 0 (or less) keeps the file's own.
  const Case cases[] = {{0, 2205}, {22050, 2205}, {44100, 1103}, {11025, 4410}, {-5, 2205}};
  TSoundListItem& item = AddSound("tone", 2205, 3000);
  for (const Case& c : cases) {
    item.Frequency = c.frequency;
    item.Play();
    // 10000 frames outlast the slowest case, 4410, so each instance ends before the next one
    // starts and the counts do not mix.
    EXPECT_EQ(SoundingFrames(Pull(10000)), c.frames) << c.frequency;
  }
}

// The repeat count is the number of extra passes: with 2, the 100 frames are heard three times,
// 300 in all. A looping sound fills whatever is pulled until it is stopped.
TEST_F(Sound3DTest, LoopAndRepeatCountApplyToNewInstances) {
  TSoundListItem& item = AddSound("engine", 100, 700);
  item.SetLoop(true);
  item.Play();
  EXPECT_EQ(SoundingFrames(Pull(5000)), 5000u);
  item.Stop();
  EXPECT_EQ(SoundingFrames(Pull(100)), 0u);

  item.SetLoop(false);
  item.SetRepeatCount(2);
  item.Play();
  EXPECT_EQ(SoundingFrames(Pull(5000)), 300u);
  item.Unload();
  EXPECT_FALSE(item.Loaded());
  item.Play();  // loads again, still with the repeat count
  EXPECT_EQ(SoundingFrames(Pull(5000)), 300u);
}

TEST_F(Sound3DTest, MissingFileFailsAtLoadWithItsName) {
  TSoundListItem& item = sound_->SoundList.Add();
  item.Name = "ghost";
  item.FileName = "Sounds/ghost.wav";
  // The second attempt shows that a failed Load leaves no state behind that would make the next
  // one pass quietly: it raises the same error again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      item.Load();
      FAIL() << "no error";
    } catch (const EngineError& e) {
      EXPECT_STREQ(e.what(), "Error loading sound: Sounds/ghost.wav");
    }
    EXPECT_FALSE(item.Loaded());
    EXPECT_FALSE(item.IsPlaying());
  }
  item.Stop();  // harmless on a sound that never loaded
  item.Unload();
}

TEST_F(Sound3DTest, PoolSearchRotatesOverFreePathsOfTheType) {
  // Drops the fixture's path, so that the search runs over exactly the four paths below.
  sound_->AudioPathList.Clear();
  const struct {
    const char* name;
    TAudioPathType type;
    bool pool;
  } paths[] = {{"a", aptStereo, true}, {"b", aptStereo, true}, {"m", aptMono, true}, {"u", aptStereo, false}};
  for (const auto& p : paths) {
    TAudioPathListItem& path = sound_->AudioPathList.Add();
    path.Name = p.name;
    path.AudioPathType = p.type;
    path.Pool = p.pool;
  }
  sound_->CreateAudioPaths();
  auto pooled = [&](const std::string& name, TAudioPathPool pool) -> TSoundListItem& {
    TSoundListItem& item = AddSound(name, 50000, 10);
    item.AudioPathPool = pool;
    return item;
  };
  TSoundListItem& x = pooled("x", appStereo);
  TSoundListItem& y = pooled("y", appStereo);
  TSoundListItem& z = pooled("z", appStereo);
  // The cursor begins at a, so b comes first. The search for y goes on from b, passes m for its
  // type and u for not being in the pool, and wraps round to a.
  EXPECT_EQ(x.Play()->Name, "b");  // the search starts after the cursor
  EXPECT_EQ(y.Play()->Name, "a");
  // Taking a busy path replaces its current sound: from here on a belongs to z, and y is no longer
  // the sound on it.
  EXPECT_EQ(z.Play()->Name, "a");  // all busy: the last one looked at
  EXPECT_EQ(pooled("w", appMono).Play()->Name, "m");

  TSoundListItem& none = pooled("none", app3D);
  // No path has a matching type, so nothing is started. A busy path can be shared, a path of
  // another type cannot.
  EXPECT_EQ(none.Play(), nullptr);
  EXPECT_EQ(none.CurrentPath(), nullptr);
  EXPECT_FALSE(none.IsPlaying());

  x.Stop();  // b is free again
  EXPECT_EQ(pooled("v", appStereo).Play()->Name, "b");
}

// ---------------------------------------------------------------------------------------------
// Mods

class ModTest : public Sound3DTest {
 protected:
  // Writes the song and describes it to the list without loading it; the player is created by the
  // first Load or Play. The length of the default song is XmSeconds({}).
  TModListItem& AddMod(const std::string& name, bool loop, const testsupport::XmSong& song = {}) {
    const std::string file = dir_.File(name + ".xm");
    testsupport::WriteXm(file, song);
    TModListItem& item = sound_->ModList.Add();
    item.Name = name;
    item.FileName = file;
    item.Loop = loop;
    return item;
  }

  // Pulls seconds of mixed output in tenths, letting the worker catch up in between as it would
  // in real time.
  std::vector<int16_t> PullSeconds(TModListItem& mod, double seconds) {
    constexpr size_t kChunk = kRate / 10;
    std::vector<int16_t> all;
    // The first wait covers a refill still pending from Play or Stop. Without it a fast test could
    // pull frames before the worker has filled them and take the gap for silence.
    EXPECT_TRUE(mod.WaitForRefill(5000));
    // Whole tenths are pulled, so a length that is no multiple of 2205 frames is rounded up and
    // the result may be slightly longer than asked for.
    for (size_t done = 0; done < static_cast<size_t>(seconds * kRate); done += kChunk) {
      const auto out = Pull(kChunk);
      all.insert(all.end(), out.begin(), out.end());
      EXPECT_TRUE(mod.WaitForRefill(5000));
    }
    return all;
  }

  // Looks at both channels between two times. Doubling after the cast keeps the start on a frame
  // boundary: 0.2 s is frame 4410, sample 8820. The end is cut to the data, and a start beyond it
  // gives false.
  static bool AnySound(const std::vector<int16_t>& out, double fromSeconds, double toSeconds) {
    const size_t from = static_cast<size_t>(fromSeconds * kRate) * 2;
    const size_t to = std::min(out.size(), static_cast<size_t>(toSeconds * kRate) * 2);
    for (size_t i = from; i < to; ++i) {
      if (out[i] != 0) return true;
    }
    return false;
  }
};

TEST_F(ModTest, LoopingSongPlaysOnPastItsEndAndStopPausesIt) {
  TModListItem& mod = AddMod("menu", true);
  const double length = testsupport::XmSeconds({});
  mod.Play();
  EXPECT_TRUE(mod.Loaded());
  const auto out = PullSeconds(mod, 3 * length + 1);
  EXPECT_TRUE(AnySound(out, 0, 0.2));  // heard at once, not after a silent buffer
  // This window lies in the second pass through the song and the next one in the fourth, so the
  // loop is seen to work more than once.
  EXPECT_TRUE(AnySound(out, length + 0.1, 2 * length));
  EXPECT_TRUE(AnySound(out, 3 * length, 3 * length + 0.9));
  EXPECT_TRUE(mod.IsPlaying());

  mod.Stop();
  EXPECT_FALSE(mod.IsPlaying());
  // The wait inside PullSeconds must succeed for a stopped mod too, so stopping may not leave a
  // refill outstanding.
  EXPECT_FALSE(AnySound(PullSeconds(mod, 1.5), 0, 1.5));
  mod.Play();
  EXPECT_TRUE(mod.IsPlaying());
  EXPECT_TRUE(AnySound(PullSeconds(mod, 0.5), 0, 0.5));
}

TEST_F(ModTest, SongWithoutLoopStopsItselfAfterItsLastNotes) {
  // Its last notes fall in the second half of the stream buffer, after the player has run dry.
  testsupport::XmSong song;
  // The length must be computed from this same song, or the windows below would not line up with
  // its end.
  song.rows = 12;
  TModListItem& mod = AddMod("once", false, song);
  const double length = testsupport::XmSeconds(song);
  mod.Play();
  const auto out = PullSeconds(mod, length + 3);
  // Nobody called Stop: the mod ended by itself during the three extra seconds. It remains loaded,
  // as the last check shows.
  EXPECT_FALSE(mod.IsPlaying());
  EXPECT_TRUE(AnySound(out, length - 0.2, length - 0.05));  // the end was heard, not cut off
  // The player rings on briefly past the nominal length; after that, silence.
  EXPECT_FALSE(AnySound(out, length + 0.25, length + 3));
  EXPECT_TRUE(mod.Loaded());
}

TEST_F(ModTest, StopOrUnloadOfANeverLoadedModDoesNothing) {
  TModListItem& mod = AddMod("idle", true);
  // The live count is shared by the whole process, so tests compare it with its value at their
  // start and do not expect 0.
  const int players = platform::ModulePlayer::LiveCount();
  mod.Stop();
  mod.Unload();
  EXPECT_FALSE(mod.Loaded());
  EXPECT_FALSE(mod.IsPlaying());
  EXPECT_EQ(platform::ModulePlayer::LiveCount(), players);
}

TEST_F(ModTest, UnloadReleasesThePlayerAndPlayLoadsAgain) {
  TModListItem& mod = AddMod("game", true);
  const int players = platform::ModulePlayer::LiveCount();
  mod.Play();
  EXPECT_EQ(platform::ModulePlayer::LiveCount(), players + 1);
  mod.Unload();
  EXPECT_FALSE(mod.Loaded());
  EXPECT_FALSE(mod.IsPlaying());
  EXPECT_EQ(platform::ModulePlayer::LiveCount(), players);
  // A full second of silence shows that no already decoded music is left in the mixer after the
  // unload.
  EXPECT_EQ(SoundingFrames(Pull(kRate)), 0u);
  mod.Play();
  EXPECT_TRUE(AnySound(PullSeconds(mod, 0.5), 0, 0.5));
}

TEST_F(ModTest, LoadFailuresCarryTheirMessagesAndLeaveNothingBehind) {
  const int players = platform::ModulePlayer::LiveCount();
  TModListItem& missing = sound_->ModList.Add();
  missing.FileName = dir_.File("missing.xm");
  // The inner handler checks the text and throws the error on, so that the outer check can still
  // confirm its type.
  EXPECT_THROW(
      {
        try {
          missing.Load();
        } catch (const EngineError& e) {
          EXPECT_EQ(std::string(e.what()), "Error loading sound: " + missing.FileName);
          throw;
        }
      },
      EngineError);

  TModListItem& junk = sound_->ModList.Add();
  junk.FileName = dir_.File("junk.xm");
  // A valid sound file under a song's name: the file opens, and the load fails only because its
  // content is no module.
  testsupport::WriteConstantWav(junk.FileName, kRate, 100, 1);
  EXPECT_THROW(junk.Load(), EngineError);
  EXPECT_FALSE(junk.Loaded());
  EXPECT_EQ(platform::ModulePlayer::LiveCount(), players);

  // The third argument makes the module players. Returning null stands for a library that cannot
  // start, and the song file is valid so that nothing else can cause the error.
  TOmegaSound3D noPlayer(
      platform::AudioOutput::Manual(kRate), [this] { return now_; },
      [] { return std::unique_ptr<platform::ModulePlayer>(); });
  TModListItem& mod = noPlayer.ModList.Add();
  mod.FileName = dir_.File("fine.xm");
  testsupport::WriteXm(mod.FileName, {});
  try {
    mod.Load();
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "Error initializing the module player library");
  }
}

// Files that cannot be played, as a damaged or hostile game folder may hold them.
struct BrokenFile {
  const char* label;
  std::function<void(const std::string& path)> make;  // nothing made: the file is missing
};

std::vector<BrokenFile> BrokenFiles() {
  auto text = [](std::string bytes) {
    // The bytes are captured by copy, because the returned function is called long after this
    // parameter is gone.
    return [bytes](const std::string& path) { std::ofstream(path, std::ios::binary) << bytes; };
  };
  // The header case passes its length, 16, because it contains zero bytes: from the plain literal
  // the string would end after its fifth byte.
  return {
      {"missing", [](const std::string&) {}},
      {"empty", text("")},
      {"text", text("this is not a sound at all")},
      {"header only", text(std::string("RIFF\x24\0\0\0WAVEfmt ", 16))},
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
  };
}

// Play is what the game's handlers call first thing: it must neither raise nor sound, and it tells
// once per file, however often the game asks again.
TEST_F(ModTest, BrokenFilesPlaySilentlyAndAreReportedOnce) {
  std::vector<std::string> reports;
  sound_->OnPlayError = [&](const std::string& message) { reports.push_back(message); };
  for (const BrokenFile& broken : BrokenFiles()) {
    SCOPED_TRACE(broken.label);
    reports.clear();
    TSoundListItem& effect = sound_->SoundList.Add();
    effect.FileName = dir_.File(std::string("effect ") + broken.label + ".wav");
    broken.make(effect.FileName);
    TModListItem& song = sound_->ModList.Add();
    song.FileName = dir_.File(std::string("song ") + broken.label + ".xm");
    broken.make(song.FileName);
    // Three attempts for each item must still give just two reports, one for the effect and one
    // for the song, in the order of their first Play.
    for (int attempt = 0; attempt < 3; ++attempt) {
      TAudioPathListItem* path = nullptr;
      EXPECT_NO_THROW(path = effect.Play());
      EXPECT_EQ(path, nullptr);
      EXPECT_FALSE(effect.IsPlaying());
      EXPECT_NO_THROW(song.Play());
      EXPECT_FALSE(song.IsPlaying());
      EXPECT_NO_THROW(song.Stop());
    }
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "Error loading sound: " + effect.FileName);
    EXPECT_EQ(reports[1], "Error loading sound: " + song.FileName);
    EXPECT_EQ(SoundingFrames(Pull(1000)), 0u);
  }
  // A song without a player is reported like a missing file.
  reports.clear();
  TOmegaSound3D noPlayer(
      platform::AudioOutput::Manual(kRate), [this] { return now_; },
      [] { return std::unique_ptr<platform::ModulePlayer>(); });
  noPlayer.OnPlayError = [&](const std::string& message) { reports.push_back(message); };
  TModListItem& mod = noPlayer.ModList.Add();
  mod.FileName = dir_.File("fine.xm");
  testsupport::WriteXm(mod.FileName, {});
  EXPECT_NO_THROW(mod.Play());
  EXPECT_NO_THROW(mod.Play());
  EXPECT_EQ(reports, std::vector<std::string>{"Error initializing the module player library"});
}

// Without a handler of its own the component shows the first failure in a message box and names
// the later ones on standard error only: one box, however many files are broken.
TEST(Sound3DReport, FirstFailureInABoxTheRestOnStandardError) {
  testsupport::TempDir dir;
  platform::HeadlessBackend backend;
  // The component is handed neither the application nor the backend, yet its box arrives in this
  // backend, so the application has to exist before the first failure.
  engine::TApplication application(backend);
  TOmegaSound3D sound(platform::AudioOutput::Manual(kRate), [] { return 0u; });
  TAudioPathListItem& path = sound.AudioPathList.Add();
  path.AudioPathType = aptStereo;
  sound.CreateAudioPaths();
  TSoundListItem& first = sound.SoundList.Add();
  first.FileName = dir.File("first.wav");
  TSoundListItem& second = sound.SoundList.Add();
  second.FileName = dir.File("second.wav");
  TModListItem& song = sound.ModList.Add();
  song.FileName = dir.File("song.xm");
  testing::internal::CaptureStderr();
  // None of the three files was written, so each Play fails at loading. The repeated call for the
  // first file must add neither a box nor a line.
  first.Play();
  first.Play();
  second.Play();
  song.Play();
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].text,
            "Error loading sound: " + first.FileName + ". The game goes on without it.");
  // The first failure is named on standard error as well as in the box.
  EXPECT_NE(err.find("first.wav"), std::string::npos) << err;
  EXPECT_NE(err.find("second.wav"), std::string::npos) << err;
  EXPECT_NE(err.find("song.xm"), std::string::npos) << err;
  EXPECT_EQ(err.find("first.wav"), err.rfind("first.wav")) << err;  // once
}

TEST(Sound3DSilent, EveryCallWorksAndNothingSounds) {
  testsupport::TempDir dir;
  uint32_t now = 0;
  // Captures and drops whatever the component writes while it is built on a silent output, to keep
  // it out of the test log.
  testing::internal::CaptureStderr();
  TOmegaSound3D sound(platform::AudioOutput::Silent("headless"), [&] { return now; });
  testing::internal::GetCapturedStderr();
  TAudioPathListItem& path = sound.AudioPathList.Add();
  path.AudioPathType = aptStereo;
  sound.CreateAudioPaths();
  TSoundListItem& effect = sound.SoundList.Add();
  effect.FileName = dir.File("e.wav");
  testsupport::WriteConstantWav(effect.FileName, kRate, 50000, 1000);
  EXPECT_EQ(effect.Play(), &path);
  EXPECT_TRUE(effect.IsPlaying());
  // The file lasts over two seconds (50000 / 22050), so on a sounding output the effect would
  // still be playing here.
  now = 250;
  EXPECT_FALSE(effect.IsPlaying());  // nothing is sounding after the grace
  effect.Stop();

  TModListItem& music = sound.ModList.Add();
  music.FileName = dir.File("m.xm");
  music.Loop = true;
  testsupport::WriteXm(music.FileName, {});
  music.Play();
  EXPECT_TRUE(music.WaitForRefill(5000));
  // Filled with ones, so that the zeros expected below can only come from Mix, which must
  // overwrite all 2000 samples and not leave the buffer untouched.
  std::vector<int16_t> out(2000, 1);
  sound.Mixer().Mix(out.data(), 1000);
  EXPECT_EQ(out, std::vector<int16_t>(2000, 0));
  music.Stop();
  music.Unload();
  EXPECT_FALSE(music.Loaded());
}

}  // namespace
