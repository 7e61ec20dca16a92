#include "engine/OmegaSound3D.h"

#include "engine/Application.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/FileIo.h"
#include "platform/ModulePlayer.h"
#include "platform/WavFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>

namespace engine {
namespace {

constexpr int kMinVolume = 0;
constexpr int kMaxVolume = 100;
constexpr int kHundredthsDbPerStep = 100;
constexpr int kSilenceHundredthsDb = -10000;
// Decibels are 20 log10 of amplitude, so hundredths of a decibel are 2000 log10.
constexpr double kHundredthsDbPerDecade = 2000.0;

constexpr size_t kModFrameBytes = kModChannels * kModBits / 8;
constexpr size_t kModHalfBytes = kModBufferBytes / 2;
constexpr size_t kModHalfFrames = kModHalfBytes / kModFrameBytes;
constexpr size_t kModBufferFrames = kModBufferBytes / kModFrameBytes;
// The worker also wakes this often on its own, so a lost notice costs at most this much.
constexpr auto kWorkerWait = std::chrono::milliseconds(500);

// Far beyond any song (the game's are about 120 kB), like the limit on effects.
constexpr size_t kMaxSongBytes = size_t{64} << 20;

const char* const kErrorLoadingSound = "Error loading sound: ";
const char* const kErrorPlayerLibrary = "Error initializing the module player library";
const char* const kGoesOnWithout = ". The game goes on without it.";
const char* const kPlayErrorCaption = "Sound";

}  // namespace

int VolumeToHundredthsDb(int volume) {
  const int v = std::clamp(volume, kMinVolume, kMaxVolume);
  return v * kHundredthsDbPerStep + kSilenceHundredthsDb;
}

float HundredthsDbToGain(int hundredthsDb) {
  // The bottom of the scale is silence, not a whisper at -100 dB.
  if (hundredthsDb <= kSilenceHundredthsDb) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / kHundredthsDbPerDecade));
}

// ---------------------------------------------------------------------------------------------
// Audio paths

TAudioPathListItem& TAudioPathListCollection::Add() {
  items_.push_back(std::make_unique<TAudioPathListItem>());
  return *items_.back();
}

TAudioPathListItem* TAudioPathListCollection::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void TAudioPathListCollection::Clear() {
  for (const auto& path : items_) {
    for (int i = 0; i < owner_.SoundList.Count(); ++i) owner_.SoundList.Items(i)->ForgetPath(path.get());
  }
  items_.clear();
  PoolCursor = {};
}

void TOmegaSound3D::CreateAudioPaths() {
  // Paths need no device resources here: the mixer plays every instance on its own. Making a path
  // ready resets what it remembers of earlier sounds.
  for (int i = 0; i < AudioPathList.Count(); ++i) {
    TAudioPathListItem& path = *AudioPathList.Items(i);
    path.CurrentSound = nullptr;
    path.StartTime = 0;
    path.Created = true;
  }
}

void TOmegaSound3D::HoldSounds(bool hold) {
  if (hold == holding_) return;
  holding_ = hold;
  if (holding_) return;
  std::vector<TSoundListItem*> starts;
  starts.swap(held_);
  for (TSoundListItem* sound : starts) sound->Play();
}

void TOmegaSound3D::NoteHeld(TSoundListItem* sound) {
  if (std::find(held_.begin(), held_.end(), sound) == held_.end()) held_.push_back(sound);
}

void TOmegaSound3D::ForgetHeld(const TSoundListItem* sound) {
  held_.erase(std::remove(held_.begin(), held_.end(), sound), held_.end());
}

bool TOmegaSound3D::PathFree(TAudioPathListItem& path) const {
  if (path.CurrentSound != nullptr && path.CurrentSound->IsPlaying()) return false;
  path.CurrentSound = nullptr;
  return true;
}

TAudioPathListItem* TOmegaSound3D::ChoosePath(const TSoundListItem& sound) {
  if (sound.AudioPathPool == appUseIndex) return AudioPathList.Items(sound.AudioPathIndex);
  const int type = static_cast<int>(sound.AudioPathPool) - static_cast<int>(app3D);
  const int count = AudioPathList.Count();
  if (count == 0) return nullptr;
  int& cursor = AudioPathList.PoolCursor[static_cast<size_t>(type)];
  const int start = cursor;
  TAudioPathListItem* busy = nullptr;
  for (int i = 1; i <= count; ++i) {
    TAudioPathListItem* path = AudioPathList.Items((start + i) % count);
    if (!path->Pool || static_cast<int>(path->AudioPathType) != type) continue;
    if (PathFree(*path)) {
      // Kept within the list; only its value modulo the count matters.
      cursor = (start + i % count) % count;
      return path;
    }
    busy = path;
  }
  return busy;
}

// ---------------------------------------------------------------------------------------------
// Sounds

TSoundListItem::TSoundListItem(TOmegaSound3D& owner) : owner_(owner), tag_(owner.NewTag()) {}

TSoundListItem::~TSoundListItem() {
  owner_.ForgetHeld(this);
  Unload();
}

int32_t TSoundListItem::Repeats() const {
  if (loop_) return -1;
  return static_cast<int32_t>(std::min<uint32_t>(repeatCount_, std::numeric_limits<int32_t>::max()));
}

void TSoundListItem::SetLoop(bool loop) {
  if (loop == loop_) return;
  loop_ = loop;
  // Like the repeat count, it applies to instances started from now on.
  if (loaded_) repeats_ = Repeats();
}

void TSoundListItem::SetRepeatCount(uint32_t count) {
  if (count == repeatCount_) return;
  repeatCount_ = count;
  if (loaded_ && !loop_) repeats_ = Repeats();
}

void TSoundListItem::Load() {
  if (loaded_) return;
  std::string reason;
  auto segment = platform::LoadWavFile(FileName, owner_.Mixer().Rate(), &reason);
  if (segment == nullptr) throw EngineError(kErrorLoadingSound + FileName);
  segment_ = std::move(segment);
  loaded_ = true;
  repeats_ = Repeats();
}

TAudioPathListItem* TSoundListItem::Play() {
  if (owner_.SoundsHeld()) {
    owner_.NoteHeld(this);
    return nullptr;
  }
  if (failed_) return nullptr;
  if (!loaded_) {
    try {
      Load();
    } catch (const std::exception& e) {
      failed_ = true;
      owner_.ReportPlayError(e.what());
      return nullptr;
    }
  }
  TAudioPathListItem* path = owner_.ChoosePath(*this);
  if (path != nullptr) {
    path->Volume = VolumeToHundredthsDb(Volume);
    path->SoundPositionX = SoundPositionX;
    path->SoundPositionY = SoundPositionY;
    path->SoundPositionZ = SoundPositionZ;
    platform::AudioMixer::VoiceParams voice;
    voice.gain = HundredthsDbToGain(path->Volume);
    const int frequency = std::max(Frequency, 0);
    if (frequency != 0 && path->Frequency > 0) voice.rate = static_cast<double>(frequency) / path->Frequency;
    voice.repeats = repeats_;
    voice.tag = tag_;
    owner_.Mixer().Play(segment_, voice);
    path->CurrentSound = this;
    path->StartTime = owner_.Now();
  }
  currentPath_ = path;
  return path;
}

bool TSoundListItem::IsPlaying() const {
  if (!loaded_ || segment_ == nullptr || currentPath_ == nullptr || currentPath_->CurrentSound != this) {
    return false;
  }
  // A fresh start counts as playing even before (or after) the mixer has anything to say about it,
  // so a very short or silent effect is not taken for finished at once. Unsigned difference: the
  // clock may wrap.
  if (owner_.Now() - currentPath_->StartTime < kStartGraceMs) return true;
  return owner_.Mixer().TagPlaying(tag_);
}

void TSoundListItem::Stop() {
  owner_.ForgetHeld(this);
  if (!loaded_) return;
  owner_.Mixer().StopTag(tag_);
  for (int i = 0; i < owner_.AudioPathList.Count(); ++i) {
    TAudioPathListItem* path = owner_.AudioPathList.Items(i);
    if (path->CurrentSound == this) path->CurrentSound = nullptr;
  }
}

void TSoundListItem::Unload() {
  if (!loaded_) return;
  Stop();
  segment_.reset();
  loaded_ = false;
}

void TSoundListItem::ForgetPath(const TAudioPathListItem* path) {
  if (currentPath_ != path) return;
  owner_.Mixer().StopTag(tag_);
  currentPath_ = nullptr;
}

TSoundListItem& TSoundListCollection::Add() {
  items_.push_back(std::make_unique<TSoundListItem>(owner_));
  return *items_.back();
}

TSoundListItem* TSoundListCollection::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

TSoundListItem* TSoundListCollection::Find(const std::string& name) const {
  for (const auto& item : items_) {
    if (item->Name == name) return item.get();
  }
  return nullptr;
}

void TSoundListCollection::Clear() {
  for (const auto& item : items_) {
    item->Unload();
    for (int i = 0; i < owner_.AudioPathList.Count(); ++i) {
      TAudioPathListItem* path = owner_.AudioPathList.Items(i);
      if (path->CurrentSound == item.get()) path->CurrentSound = nullptr;
    }
  }
  items_.clear();
}

// ---------------------------------------------------------------------------------------------
// Mods

// Everything a loaded mod owns. The worker refills the half of the stream buffer that playback has
// just left; the mixer's notices (on reaching the middle and on wrapping to the start) say which.
struct TModListItem::Streamer {
  platform::AudioMixer& mixer;
  std::unique_ptr<platform::ModulePlayer> player;
  platform::AudioMixer::StreamId stream = 0;
  std::mutex renderLock;  // guards player

  mutable std::mutex eventLock;  // guards the fields below
  std::condition_variable wake;
  mutable std::condition_variable settled;
  std::array<bool, 2> pending{};  // halves waiting for new song data
  std::array<bool, 2> hasSong{};  // halves holding song data not yet played through
  bool paused = true;
  bool terminate = false;
  bool busy = false;

  std::vector<int16_t> scratch = std::vector<int16_t>(kModHalfBytes / sizeof(int16_t));
  std::thread worker;

  explicit Streamer(platform::AudioMixer& m) : mixer(m) {}

  // Called by the mixer: notice 0 is the wrap to the start (the second half was left), notice 1
  // the middle (the first half was left).
  void Notice(size_t index) {
    {
      std::lock_guard lock(eventLock);
      pending[index == 0 ? 1 : 0] = true;
    }
    wake.notify_one();
  }

  void FillLoop() {
    std::unique_lock lock(eventLock);
    while (true) {
      wake.wait_for(lock, kWorkerWait, [&] { return terminate || (!paused && (pending[0] || pending[1])); });
      if (terminate) break;
      if (paused || !(pending[0] || pending[1])) continue;
      const int half = pending[0] ? 0 : 1;
      pending[static_cast<size_t>(half)] = false;
      busy = true;
      lock.unlock();
      Refill(half);
      lock.lock();
      busy = false;
      settled.notify_all();
    }
    busy = false;
    settled.notify_all();
  }

  void Refill(int half) {
    size_t bytes = 0;
    {
      std::lock_guard lock(renderLock);
      bytes = player->Render(scratch.data(), kModHalfBytes);
    }
    bytes = std::min(bytes, kModHalfBytes);
    // The end of a song rarely fills a whole half: the rest is silence, not last turn's music.
    std::fill(scratch.begin() + static_cast<ptrdiff_t>(bytes / sizeof(int16_t)), scratch.end(), 0);
    mixer.WriteStream(stream, static_cast<size_t>(half) * kModHalfFrames, scratch.data(), kModHalfFrames);
    bool otherHasSong = false;
    {
      std::lock_guard lock(eventLock);
      hasSong[static_cast<size_t>(half)] = bytes > 0;
      otherHasSong = hasSong[static_cast<size_t>(1 - half)];
    }
    // The song has ended: stop once the half now playing holds none of it, so its last notes are
    // heard rather than cut off.
    if (bytes == 0 && !otherHasSong) {
      mixer.StopStream(stream);
      std::lock_guard lock(eventLock);
      paused = true;
    }
  }

  // Pauses the worker and waits until it is between refills.
  void Halt() {
    std::unique_lock lock(eventLock);
    paused = true;
    settled.wait(lock, [&] { return !busy; });
  }
};

TModListItem::TModListItem(TOmegaSound3D& owner) : owner_(owner) {}

TModListItem::~TModListItem() {
  Unload();
}

bool TModListItem::Loaded() const {
  return streamer_ != nullptr;
}

void TModListItem::Load() {
  if (streamer_ != nullptr) return;
  std::unique_ptr<platform::ModulePlayer> player = owner_.NewPlayer();
  if (player == nullptr) throw EngineError(kErrorPlayerLibrary);
  player->SetOutputFormat(kModRate, kModChannels, kModBits);

  std::string data;
  if (platform::ReadFileBounded(FileName, kMaxSongBytes, data) != platform::ReadStatus::Read ||
      !player->Load(data.data(), data.size())) {
    throw EngineError(kErrorLoadingSound + FileName);
  }

  auto streamer = std::make_unique<Streamer>(owner_.Mixer());
  streamer->player = std::move(player);
  platform::AudioMixer::StreamParams params;
  params.rate = kModRate;
  params.frames = kModBufferFrames;
  params.notifyFrames = {0, kModHalfFrames};
  Streamer* s = streamer.get();
  params.notify = [s](size_t index) { s->Notice(index); };
  streamer->stream = owner_.Mixer().CreateStream(std::move(params));
  try {
    streamer->worker = std::thread([s] { s->FillLoop(); });
  } catch (...) {
    // The mixer must not call the notice of a streamer that is about to go.
    owner_.Mixer().DestroyStream(streamer->stream);
    throw;
  }
  streamer_ = std::move(streamer);
}

void TModListItem::Play() {
  if (failed_) return;
  try {
    Load();
  } catch (const std::exception& e) {
    failed_ = true;
    owner_.ReportPlayError(e.what());
    return;
  }
  Start();
}

void TModListItem::Start() {
  Streamer& s = *streamer_;
  {
    std::lock_guard lock(s.renderLock);
    uint32_t flags = s.player->GetFlags();
    flags = Loop ? (flags | platform::ModulePlayer::kLoopFlag) : (flags & ~platform::ModulePlayer::kLoopFlag);
    s.player->SetFlags(flags);
  }
  s.Halt();
  // Start from the top of a silent buffer and have both halves rendered at once, so the song is
  // heard straight away instead of after a second or two of silence.
  s.mixer.StopStream(s.stream);
  s.mixer.ClearStream(s.stream);
  s.mixer.SetStreamPosition(s.stream, 0);
  {
    std::lock_guard lock(s.eventLock);
    s.pending = {true, true};
    s.hasSong = {false, false};
    s.paused = false;
  }
  s.wake.notify_one();
  s.mixer.StartStream(s.stream);
}

void TModListItem::Stop() {
  if (streamer_ == nullptr) return;
  Streamer& s = *streamer_;
  s.mixer.StopStream(s.stream);
  {
    std::lock_guard lock(s.eventLock);
    s.paused = true;
  }
  s.settled.notify_all();
}

void TModListItem::Unload() {
  if (streamer_ == nullptr) return;
  Stop();
  Streamer& s = *streamer_;
  {
    std::lock_guard lock(s.eventLock);
    s.terminate = true;
  }
  s.wake.notify_one();
  if (s.worker.joinable()) s.worker.join();
  // After this the mixer no longer calls the notice, so the streamer can go.
  s.mixer.DestroyStream(s.stream);
  {
    std::lock_guard lock(s.renderLock);
    s.player->Unload();
  }
  streamer_.reset();  // releases the player: one library reference less
}

bool TModListItem::IsPlaying() const {
  return streamer_ != nullptr && streamer_->mixer.StreamPlaying(streamer_->stream);
}

bool TModListItem::WaitForRefill(uint32_t timeoutMs) const {
  if (streamer_ == nullptr) return true;
  Streamer& s = *streamer_;
  std::unique_lock lock(s.eventLock);
  return s.settled.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return !s.busy && (s.paused || s.terminate || !(s.pending[0] || s.pending[1]));
  });
}

TModListItem& TModListCollection::Add() {
  items_.push_back(std::make_unique<TModListItem>(owner_));
  return *items_.back();
}

TModListItem* TModListCollection::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

TModListItem* TModListCollection::Find(const std::string& name) const {
  for (const auto& item : items_) {
    if (item->Name == name) return item.get();
  }
  return nullptr;
}

void TModListCollection::Clear() {
  items_.clear();
}

// ---------------------------------------------------------------------------------------------
// Component

TOmegaSound3D::TOmegaSound3D(std::unique_ptr<platform::AudioOutput> output, Clock clock,
                             PlayerFactory players)
    : output_(std::move(output)), clock_(std::move(clock)), players_(std::move(players)) {
  if (output_ == nullptr) output_ = platform::AudioOutput::Silent("no audio output given");
}

TOmegaSound3D::~TOmegaSound3D() {
  AudioPathList.Clear();
  SoundList.Clear();
  ModList.Clear();
}

platform::AudioMixer& TOmegaSound3D::Mixer() {
  return output_->Mixer();
}

uint32_t TOmegaSound3D::Now() const {
  if (clock_) return clock_();
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

std::unique_ptr<platform::ModulePlayer> TOmegaSound3D::NewPlayer() const {
  return players_ ? players_() : platform::ModulePlayer::Create();
}

void TOmegaSound3D::ReportPlayError(const std::string& message) {
  if (OnPlayError) {
    OnPlayError(message);
    return;
  }
  const std::string text = message + kGoesOnWithout;
  if (playErrorShown_) {
    std::fprintf(stderr, "%s: %s\n", kPlayErrorCaption, text.c_str());
    return;
  }
  playErrorShown_ = true;
  // The game goes on without the sound: a warning, shown once the frame is over.
  if (Application != nullptr) {
    Application->Report(
        {TErrorTier::Warning, text, kPlayErrorCaption, platform::MessageBoxKind::Error, this});
  } else {
    std::fprintf(stderr, "%s: %s\n", kPlayErrorCaption, text.c_str());
  }
}

}  // namespace engine
