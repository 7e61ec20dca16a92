/*
 * Mixes short sounds (voices) and looping buffers (streams) into 16-bit stereo. Callers start,
 * stop and fill them through ids, while Mix pulls the output in blocks, adding everything up in
 * floats before converting to samples. One mutex guards both lists, so a change takes effect
 * between two Mix calls and never inside one. Voices leave the list when they end; streams go
 * round until stopped and report the notice points they pass.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Positions are 32.32 fixed point in frames: exact for the normal rate, fine-grained for the others.
constexpr int kFracBits = 32;
// The upper 32 bits of a position are the frame and the lower 32 the fraction, so a sound or
// stream must be shorter than 2^32 frames.
constexpr uint64_t kOne = uint64_t{1} << kFracBits;
constexpr float kFracScale = 1.0f / static_cast<float>(kOne);
// Frames mixed per pass into the float accumulator on the stack.
constexpr size_t kBlockFrames = 512;

// Turns source frames per output frame into fixed point: 1.5 becomes 1.5 * 2^32. The lower limit
// turns a rate of zero into slow playback, so that a voice still reaches its end.
uint64_t ToStep(double rate) {
  const double clamped = std::clamp(rate, 1.0 / AudioMixer::kMaxRateFactor, AudioMixer::kMaxRateFactor);
  return static_cast<uint64_t>(std::llround(clamped * static_cast<double>(kOne)));
}

int16_t ToSample(float value) {
  // Loud sums are cut off at the limits instead of wrapping: 40000 becomes 32767, not a negative
  // sample.
  return static_cast<int16_t>(std::clamp(std::lrint(value), -32768L, 32767L));
}

}  // namespace

struct AudioMixer::Voice {
  VoiceId id = 0;
  uint64_t tag = 0;
  std::shared_ptr<const SoundBuffer> sound;
  uint64_t position = 0;
  uint64_t step = kOne;
  float gain = 1.0f;
  // Extra passes after the first: 0 plays once, 2 plays three times, and a negative value repeats
  // until the voice is stopped.
  int32_t repeats = 0;
  bool done = false;
};

struct AudioMixer::Stream {
  StreamId id = 0;
  std::vector<int16_t> buffer;
  size_t frames = 0;
  uint64_t position = 0;
  uint64_t step = kOne;
  bool playing = false;
  std::vector<size_t> notifyFrames;
  std::function<void(size_t)> notify;
};

AudioMixer::AudioMixer(int rate, bool silent) : rate_(rate > 0 ? rate : 44100), silent_(silent) {
  // Play keeps the list within this size, so adding a voice never reallocates it.
  voices_.reserve(kMaxVoices);
}

AudioMixer::~AudioMixer() = default;

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const SoundBuffer> sound, const VoiceParams& params) {
  if (silent_ || sound == nullptr || sound->Frames() == 0) return 0;
  std::lock_guard lock(mutex_);
  // Voices stand in the order they were started, so a full list gives up its oldest one.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  Voice voice;
  voice.id = nextVoice_++;
  voice.tag = params.tag;
  voice.sound = std::move(sound);
  voice.step = ToStep(params.rate);
  voice.gain = params.gain;
  voice.repeats = params.repeats;
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

void AudioMixer::StopVoice(VoiceId voice) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void AudioMixer::StopTag(uint64_t tag) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.tag == tag; });
}

bool AudioMixer::VoicePlaying(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

bool AudioMixer::TagPlaying(uint64_t tag) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.tag == tag; });
}

size_t AudioMixer::ActiveVoices() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

// The caller must hold the mutex, and the pointer is good only for as long as it does.
AudioMixer::Stream* AudioMixer::FindStream(StreamId stream) const {
  for (const auto& s : streams_) {
    if (s->id == stream) return s.get();
  }
  return nullptr;
}

AudioMixer::StreamId AudioMixer::CreateStream(StreamParams params) {
  if (params.frames == 0 || params.rate <= 0) return 0;
  auto stream = std::make_unique<Stream>();
  stream->frames = params.frames;
  stream->buffer.assign(params.frames * kChannels, 0);
  // A 22050 Hz stream in a 44100 Hz mixer gets a step of one half, so each of its frames spans two
  // output frames.
  stream->step = ToStep(static_cast<double>(params.rate) / rate_);
  // A notice point at the buffer's length becomes frame 0. Order is kept, because the callback
  // receives the index of the point.
  for (size_t frame : params.notifyFrames) stream->notifyFrames.push_back(frame % params.frames);
  stream->notify = std::move(params.notify);
  std::lock_guard lock(mutex_);
  stream->id = nextStream_++;
  streams_.push_back(std::move(stream));
  return streams_.back()->id;
}

void AudioMixer::DestroyStream(StreamId stream) {
  std::unique_ptr<Stream> gone;  // freed outside the lock
  // Locals are destroyed in reverse order, so taking the lock after declaring the pointer releases
  // it first. Mix holds the same lock during callbacks, so none from this stream runs once this
  // returns.
  std::lock_guard lock(mutex_);
  auto it = std::find_if(streams_.begin(), streams_.end(), [&](const auto& s) { return s->id == stream; });
  if (it == streams_.end()) return;
  gone = std::move(*it);
  streams_.erase(it);
}

void AudioMixer::WriteStream(StreamId stream, size_t offset, const int16_t* frames, size_t count) {
  std::lock_guard lock(mutex_);
  Stream* s = FindStream(stream);
  if (s == nullptr || frames == nullptr || offset >= s->frames) return;
  // A write does not wrap: with 1000 frames, 200 written at 900 are cut to 100, and the caller has
  // to write the rest at 0. The offset check above keeps the subtraction from underflowing.
  count = std::min(count, s->frames - offset);
  std::copy(frames, frames + count * kChannels,
            s->buffer.begin() + static_cast<ptrdiff_t>(offset * kChannels));
}

void AudioMixer::ClearStream(StreamId stream) {
  std::lock_guard lock(mutex_);
  if (Stream* s = FindStream(stream)) std::fill(s->buffer.begin(), s->buffer.end(), 0);
}

void AudioMixer::SetStreamPosition(StreamId stream, size_t frame) {
  std::lock_guard lock(mutex_);
  // Drops the fraction too. Notice points jumped over are not reported, as the next block measures
  // from the new position.
  if (Stream* s = FindStream(stream)) s->position = static_cast<uint64_t>(frame % s->frames) << kFracBits;
}

size_t AudioMixer::StreamPosition(StreamId stream) const {
  std::lock_guard lock(mutex_);
  const Stream* s = FindStream(stream);
  return s != nullptr ? static_cast<size_t>(s->position >> kFracBits) : 0;
}

void AudioMixer::StartStream(StreamId stream) {
  std::lock_guard lock(mutex_);
  if (Stream* s = FindStream(stream)) s->playing = true;
}

void AudioMixer::StopStream(StreamId stream) {
  std::lock_guard lock(mutex_);
  if (Stream* s = FindStream(stream)) s->playing = false;
}

bool AudioMixer::StreamPlaying(StreamId stream) const {
  std::lock_guard lock(mutex_);
  const Stream* s = FindStream(stream);
  return s != nullptr && s->playing;
}

void AudioMixer::Mix(int16_t* out, size_t frames) {
  if (out == nullptr) return;
  float acc[kBlockFrames * kChannels];
  std::lock_guard lock(mutex_);
  while (frames > 0) {
    // A request for 1200 frames runs as blocks of 512, 512 and 176, all under one lock.
    const size_t block = std::min(frames, kBlockFrames);
    std::fill(acc, acc + block * kChannels, 0.0f);
    // A silent mixer still fills the output with zeros, but its streams stand still and give no
    // notices.
    if (!silent_) MixBlock(acc, block);
    for (size_t i = 0; i < block * kChannels; ++i) out[i] = ToSample(acc[i]);
    out += block * kChannels;
    frames -= block;
  }
}

void AudioMixer::MixBlock(float* acc, size_t frames) {
  for (Voice& v : voices_) {
    const int16_t* s = v.sound->samples.data();
    const size_t n = v.sound->Frames();
    const uint64_t end = static_cast<uint64_t>(n) << kFracBits;
    for (size_t i = 0; i < frames; ++i) {
      // Tested for every frame because a short sound may end or start again in the middle of a
      // block.
      if (v.position >= end) {
        if (v.repeats == 0) {
          v.done = true;
          break;
        }
        if (v.repeats > 0) --v.repeats;
        // Keeps the overshoot so that the loop stays in time: in a sound of 100 frames, position
        // 100.5 goes on at 0.5.
        v.position %= end;
      }
      const size_t idx = static_cast<size_t>(v.position >> kFracBits);
      const float frac = static_cast<float>(v.position & (kOne - 1)) * kFracScale;
      // The frame after the last is the first again only when the sound goes on from the start.
      const size_t next = idx + 1 < n ? idx + 1 : (v.repeats != 0 ? 0 : idx);
      // Linear interpolation: between samples 100 and 200, a fraction of 0.25 gives 125.
      const float l = s[2 * idx] + (s[2 * next] - s[2 * idx]) * frac;
      const float r = s[2 * idx + 1] + (s[2 * next + 1] - s[2 * idx + 1]) * frac;
      acc[2 * i] += l * v.gain;
      acc[2 * i + 1] += r * v.gain;
      v.position += v.step;
    }
    // A voice that has just played its last frame ends now, not one block later.
    if (v.position >= end && v.repeats == 0) v.done = true;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.done; });

  for (auto& sp : streams_) {
    Stream& st = *sp;
    if (!st.playing) continue;
    const size_t n = st.frames;
    const uint64_t end = static_cast<uint64_t>(n) << kFracBits;
    const size_t startFrame = static_cast<size_t>(st.position >> kFracBits);
    // Whole frames crossed in this block, worked out before the loop moves the position. From a
    // fraction of 0.5, three frames at step 1.5 cross 5.
    const uint64_t travelled = ((st.position & (kOne - 1)) + st.step * frames) >> kFracBits;
    const int16_t* s = st.buffer.data();
    for (size_t i = 0; i < frames; ++i) {
      const size_t idx = static_cast<size_t>(st.position >> kFracBits);
      const size_t next = idx + 1 < n ? idx + 1 : 0;
      const float frac = static_cast<float>(st.position & (kOne - 1)) * kFracScale;
      acc[2 * i] += s[2 * idx] + (s[2 * next] - s[2 * idx]) * frac;
      acc[2 * i + 1] += s[2 * idx + 1] + (s[2 * next + 1] - s[2 * idx + 1]) * frac;
      st.position += st.step;
      // Brings the position back inside the buffer before the next frame is read from it.
      if (st.position >= end) st.position %= end;
    }
    if (!st.notify) continue;
    for (size_t k = 0; k < st.notifyFrames.size(); ++k) {
      // Frames from the start of this block to the notice point, counting forwards through the wrap.
      const size_t distance = (st.notifyFrames[k] + n - startFrame - 1) % n + 1;
      // With 1000 frames and a start at 990, point 10 is 20 away. A point on the start frame
      // counts as 1000 away, since the block that arrived there has already reported it. The
      // callback runs on the thread that called Mix with the lock held, so slow work in it delays
      // both the sound and the other methods.
      if (distance <= travelled) st.notify(k);
    }
  }
}

}  // namespace platform
