#pragma once
// The sound component: named WAV effects played on audio paths, and tracker songs (mods) streamed
// through a two-second buffer that a worker thread per song keeps filled. The game addresses
// everything by name: SoundList.Find("coin")->Play(), ModList.Find("menumusic")->Stop().
//
// All calls come from the main thread. Only the mods' workers run elsewhere; they touch nothing but
// their own mod's player and stream.
//
// Play never raises: the game calls it first thing in its handlers, so a sound or song whose file is
// missing or damaged is reported once (OnPlayError) and from then on stays silent.

#include "engine/EngineError.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AudioMixer;
class AudioOutput;
class ModulePlayer;
struct SoundBuffer;
}  // namespace platform

namespace engine {

class TOmegaSound3D;
class TSoundListItem;

enum TAudioPathType { apt3D, aptMono, aptStereo };
enum TAudioPathPool { appUseIndex, app3D, appMono, appStereo };

// Sound volume 0..100 (clamped) in hundredths of a decibel: 100 -> 0, 95 -> -500, 0 -> -10000.
int VolumeToHundredthsDb(int volume);
// Hundredths of a decibel as a linear amplitude factor: 0 -> 1, -600 -> about 0.5.
float HundredthsDbToGain(int hundredthsDb);

// Streaming format of the songs: 16-bit stereo at 22050 Hz in a buffer of two one-second halves.
constexpr int kModRate = 22050;
constexpr int kModChannels = 2;
constexpr int kModBits = 16;
constexpr size_t kModBytesPerSecond = 88200;
constexpr size_t kModBufferBytes = 2 * kModBytesPerSecond;
// How long IsPlaying trusts a fresh start without asking the mixer.
constexpr uint32_t kStartGraceMs = 250;

class TAudioPathListItem {
 public:
  // Published.
  std::string Name;
  TAudioPathType AudioPathType = apt3D;
  bool Pool = false;
  int Channels = 16;
  // The path's normal rate: a sound's Frequency is a playback rate relative to it.
  int Frequency = 22050;

  // Run-time.
  bool Created = false;
  int Volume = 0;  // last volume set, hundredths of a decibel
  float SoundPositionX = 0, SoundPositionY = 0, SoundPositionZ = 0;
  TSoundListItem* CurrentSound = nullptr;  // the sound last started on this path
  uint32_t StartTime = 0;                  // clock milliseconds of that start
};

class TAudioPathListCollection {
 public:
  explicit TAudioPathListCollection(TOmegaSound3D& owner) : owner_(owner) {}
  TAudioPathListItem& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  // Null when index is out of range.
  TAudioPathListItem* Items(int index) const;
  // Stops the sounds last started on the paths, then frees the paths.
  void Clear();

  // Rotating search positions of the pools, one per path type.
  std::array<int, 3> PoolCursor{};

 private:
  TOmegaSound3D& owner_;
  std::vector<std::unique_ptr<TAudioPathListItem>> items_;
};

class TSoundListItem {
 public:
  explicit TSoundListItem(TOmegaSound3D& owner);
  ~TSoundListItem();
  TSoundListItem(const TSoundListItem&) = delete;
  TSoundListItem& operator=(const TSoundListItem&) = delete;

  // Published.
  std::string Name;
  std::string FileName;
  int Volume = 100;   // 0..100, applied when the sound starts
  int Frequency = 0;  // playback rate on the path's scale; 0 = the file's own speed
  int Pan = 0;        // stored, never applied
  float SoundPositionX = 0, SoundPositionY = 0, SoundPositionZ = 0;
  int AudioPathIndex = 0;
  TAudioPathPool AudioPathPool = appUseIndex;

  bool Loaded() const { return loaded_; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  uint32_t RepeatCount() const { return repeatCount_; }
  void SetRepeatCount(uint32_t count);
  TAudioPathListItem* CurrentPath() const { return currentPath_; }

  // Decodes the file once. Raises "Error loading sound: <file>" when it cannot be read.
  void Load();
  // Starts one more instance; returns the path used (null when none could be chosen, when the sound
  // cannot be played: then it is reported once and stays silent, or while the owner holds sounds
  // back: then the start waits for the release).
  TAudioPathListItem* Play();
  void Stop();
  void Unload();
  bool IsPlaying() const;

 private:
  friend class TAudioPathListCollection;
  friend class TSoundListCollection;
  void ForgetPath(const TAudioPathListItem* path);
  int32_t Repeats() const;

  TOmegaSound3D& owner_;
  const uint64_t tag_;
  bool loaded_ = false;
  bool failed_ = false;  // could not be played once: silent from then on
  bool loop_ = false;
  uint32_t repeatCount_ = 0;
  int32_t repeats_ = 0;  // extra plays of every new instance, -1 forever
  std::shared_ptr<const platform::SoundBuffer> segment_;
  TAudioPathListItem* currentPath_ = nullptr;
};

class TSoundListCollection {
 public:
  explicit TSoundListCollection(TOmegaSound3D& owner) : owner_(owner) {}
  TSoundListItem& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TSoundListItem* Items(int index) const;
  // First item whose Name equals name exactly (case-sensitive), or null.
  TSoundListItem* Find(const std::string& name) const;
  void Clear();

 private:
  TOmegaSound3D& owner_;
  std::vector<std::unique_ptr<TSoundListItem>> items_;
};

class TModListItem {
 public:
  explicit TModListItem(TOmegaSound3D& owner);
  ~TModListItem();
  TModListItem(const TModListItem&) = delete;
  TModListItem& operator=(const TModListItem&) = delete;

  // Published. Loop takes effect at the next Play; RepeatCount and Volume are stored only.
  std::string Name;
  std::string FileName;
  bool Loop = false;
  uint32_t RepeatCount = 0;
  int Volume = 100;

  bool Loaded() const;
  // Obtains a player, reads the song and starts the (paused) worker. Raises
  // "Error initializing the module player library" or "Error loading sound: <file>".
  void Load();
  // Starts the song from the player's position with a freshly filled buffer. A song that cannot be
  // loaded is reported once and stays silent.
  void Play();
  // Stops the stream and pauses the worker until the next Play; nothing when never loaded.
  void Stop();
  // Stops, ends the worker and releases the player; nothing when never loaded.
  void Unload();
  // True while the stream plays (a song without Loop stops itself at its end).
  bool IsPlaying() const;
  // Waits until the worker has refilled every half that playback has left (for tests and
  // benchmarks that pull the mixer by hand). False on time-out.
  bool WaitForRefill(uint32_t timeoutMs) const;

 private:
  struct Streamer;
  void Start();
  TOmegaSound3D& owner_;
  std::unique_ptr<Streamer> streamer_;
  bool failed_ = false;  // could not be played once: silent from then on
};

class TModListCollection {
 public:
  explicit TModListCollection(TOmegaSound3D& owner) : owner_(owner) {}
  TModListItem& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TModListItem* Items(int index) const;
  TModListItem* Find(const std::string& name) const;
  void Clear();

 private:
  TOmegaSound3D& owner_;
  std::vector<std::unique_ptr<TModListItem>> items_;
};

class TOmegaSound3D {
 public:
  using Clock = std::function<uint32_t()>;
  using PlayerFactory = std::function<std::unique_ptr<platform::ModulePlayer>()>;

  // output: where the sound goes (a device, silent, or pulled by hand; null means silent).
  // clock: the system millisecond clock (the headless backend passes its virtual clock; null uses
  // a steady clock). players: obtains module players (null uses the platform's).
  TOmegaSound3D(std::unique_ptr<platform::AudioOutput> output, Clock clock, PlayerFactory players = nullptr);
  ~TOmegaSound3D();
  TOmegaSound3D(const TOmegaSound3D&) = delete;
  TOmegaSound3D& operator=(const TOmegaSound3D&) = delete;

  // Makes every path of AudioPathList ready, in list order (once, at start-up).
  void CreateAudioPaths();

  // The listener's position; stored for 3D paths (the game's one path is stereo).
  float ListenerPositionX() const { return listener_[0]; }
  float ListenerPositionY() const { return listener_[1]; }
  float ListenerPositionZ() const { return listener_[2]; }
  void SetListenerPositionX(float v) { listener_[0] = v; }
  void SetListenerPositionY(float v) { listener_[1] = v; }
  void SetListenerPositionZ(float v) { listener_[2] = v; }

  // Told once about each sound or song that cannot be played, with the reason. Null: the first
  // one is shown in a message box (which also goes to standard error), the rest go to standard
  // error only, so a folder of broken files costs the player one box rather than one per sound.
  std::function<void(const std::string& message)> OnPlayError;

  platform::AudioOutput& Output() { return *output_; }
  platform::AudioMixer& Mixer();
  uint32_t Now() const;

  // While held, effects asked to start are noted instead (each sound once, however often it is
  // asked for); releasing starts every noted sound once, in the order first asked. The game holds
  // them through the game frames it runs without drawing, so their sounds come with the next
  // picture instead of being lost or piling up.
  bool SoundsHeld() const { return holding_; }
  void HoldSounds(bool hold);

 private:
  friend class TSoundListItem;
  friend class TModListItem;
  TAudioPathListItem* ChoosePath(const TSoundListItem& sound);
  bool PathFree(TAudioPathListItem& path) const;
  std::unique_ptr<platform::ModulePlayer> NewPlayer() const;
  void ReportPlayError(const std::string& message);
  uint64_t NewTag() { return ++lastTag_; }
  // A held start of sound; false when it was already noted.
  void NoteHeld(TSoundListItem* sound);
  void ForgetHeld(const TSoundListItem* sound);

  // Declared before the lists: the lists are destroyed first and use these until then.
  std::unique_ptr<platform::AudioOutput> output_;
  Clock clock_;
  PlayerFactory players_;
  uint64_t lastTag_ = 0;
  std::array<float, 3> listener_{};
  bool playErrorShown_ = false;
  bool holding_ = false;
  std::vector<TSoundListItem*> held_;

 public:
  TAudioPathListCollection AudioPathList{*this};
  TSoundListCollection SoundList{*this};
  TModListCollection ModList{*this};
};

}  // namespace engine
