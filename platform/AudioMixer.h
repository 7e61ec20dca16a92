#pragma once
// The game's own small mixer: decoded effects played as independent instances (voices) and
// looping stream buffers fed by a producer (the tracker songs). It produces interleaved stereo
// 16-bit frames at one rate; the audio device pulls them from its callback, tests pull by hand.
//
// Thread safety: every call may come from any thread. One mutex guards all state; Mix holds it while
// it mixes, so the other calls are short (no decoding or rendering happens under it).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// A decoded effect, already converted to the mixer's format: interleaved stereo 16-bit at the
// mixer's rate.
struct SoundBuffer {
  std::vector<int16_t> samples;
  size_t Frames() const { return samples.size() / 2; }
};

class AudioMixer {
 public:
  static constexpr int kChannels = 2;
  // Voices beyond this many replace the oldest, so a flood of effects cannot grow without bound.
  static constexpr size_t kMaxVoices = 64;
  // Playback rates outside this factor of the normal rate are clamped.
  static constexpr double kMaxRateFactor = 64.0;

  using VoiceId = uint64_t;   // 0 is "no voice"
  using StreamId = uint32_t;  // 0 is "no stream"

  struct VoiceParams {
    float gain = 1.0f;    // linear
    double rate = 1.0;    // playback speed; 2 plays twice as fast (and an octave up)
    int32_t repeats = 0;  // extra plays after the first; negative repeats forever
    uint64_t tag = 0;     // groups voices of one sound for StopTag / TagPlaying
  };

  struct StreamParams {
    int rate = 22050;   // frames per second of the buffer's content
    size_t frames = 0;  // buffer length in stereo frames
    // Frame offsets that raise a notice when playback reaches them (inclusive of the wrap to 0).
    std::vector<size_t> notifyFrames;
    // Called with the index into notifyFrames, on the mixing thread with the mixer locked: it must be
    // quick and must not call back into the mixer.
    std::function<void(size_t index)> notify;
  };

  // rate: output frames per second. A silent mixer accepts every call, starts no voice and keeps
  // streams still: used when no device can be opened.
  explicit AudioMixer(int rate, bool silent = false);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int Rate() const { return rate_; }
  bool Silent() const { return silent_; }

  // Starts an instance of sound; 0 when silent or the sound is empty.
  VoiceId Play(std::shared_ptr<const SoundBuffer> sound, const VoiceParams& params);
  void StopVoice(VoiceId voice);
  void StopTag(uint64_t tag);
  bool VoicePlaying(VoiceId voice) const;
  bool TagPlaying(uint64_t tag) const;
  size_t ActiveVoices() const;

  // A stream starts stopped, filled with silence, at frame 0.
  StreamId CreateStream(StreamParams params);
  void DestroyStream(StreamId stream);
  // Copies count stereo frames to the buffer at offset (clipped to the buffer).
  void WriteStream(StreamId stream, size_t offset, const int16_t* frames, size_t count);
  void ClearStream(StreamId stream);
  void SetStreamPosition(StreamId stream, size_t frame);
  size_t StreamPosition(StreamId stream) const;
  // Playback loops over the whole buffer until stopped; Start continues from the current position.
  void StartStream(StreamId stream);
  void StopStream(StreamId stream);
  bool StreamPlaying(StreamId stream) const;

  // Mixes the next frames (stereo, interleaved) into out, replacing its content.
  void Mix(int16_t* out, size_t frames);

 private:
  struct Voice;
  struct Stream;

  Stream* FindStream(StreamId stream) const;
  void MixBlock(float* acc, size_t frames);

  const int rate_;
  const bool silent_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<std::unique_ptr<Stream>> streams_;
  VoiceId nextVoice_ = 1;
  StreamId nextStream_ = 1;
};

}  // namespace platform
