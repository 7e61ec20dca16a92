#include "platform/ModulePlayer.h"

#include <atomic>
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_version.h>
#include <new>

namespace platform {
namespace {

// Players alive in the process. The player library is linked in, so nothing is loaded at the first
// reference or freed at the last one; the count still tells whether every mod released its player.
std::atomic<int> g_livePlayers{0};

constexpr int kBytesPerSample = 2;  // only 16-bit output is rendered
constexpr int32_t kRepeatForever = -1;
constexpr int32_t kPlayOnce = 0;

// The library's load-time messages go to the caller's list (or nowhere), never to standard error.
void CollectMessage(const char* message, void* user) {
  auto* warnings = static_cast<std::vector<std::string>*>(user);
  if (warnings != nullptr && message != nullptr) warnings->emplace_back(message);
}

class OpenMptPlayer final : public ModulePlayer {
 public:
  OpenMptPlayer() { ++g_livePlayers; }
  ~OpenMptPlayer() override {
    Unload();
    --g_livePlayers;
  }

  void SetOutputFormat(int rate, int channels, int bits) override {
    rate_ = rate;
    channels_ = channels;
    bits_ = bits;
  }

  bool Load(const void* data, size_t size, std::string* error, std::vector<std::string>* warnings) override {
    Unload();
    if (data == nullptr || size == 0) {
      if (error) *error = "no module data";
      return false;
    }
    int code = OPENMPT_ERROR_OK;
    const char* message = nullptr;
    module_ = openmpt_module_create_from_memory2(data, size, CollectMessage, warnings,
                                                 openmpt_error_func_store, nullptr, &code, &message, nullptr);
    if (module_ == nullptr) {
      if (error) *error = message != nullptr ? message : "not a module";
      openmpt_free_string(message);
      return false;
    }
    openmpt_free_string(message);
    // Messages after loading (while rendering) must not reach the caller's list, which may be gone.
    openmpt_module_set_log_func(module_, openmpt_log_func_silent, nullptr);
    ApplyFlags();
    return true;
  }

  uint32_t GetFlags() const override { return flags_; }

  void SetFlags(uint32_t flags) override {
    flags_ = flags;
    ApplyFlags();
  }

  size_t Render(void* buffer, size_t bytes) override {
    if (module_ == nullptr || buffer == nullptr || bits_ != 8 * kBytesPerSample || rate_ <= 0) return 0;
    if (channels_ != 1 && channels_ != 2) return 0;
    const size_t frameBytes = static_cast<size_t>(channels_) * kBytesPerSample;
    const size_t frames = bytes / frameBytes;
    auto* samples = static_cast<int16_t*>(buffer);
    const size_t rendered = channels_ == 2
                                ? openmpt_module_read_interleaved_stereo(module_, rate_, frames, samples)
                                : openmpt_module_read_mono(module_, rate_, frames, samples);
    return rendered * frameBytes;
  }

  double DurationSeconds() const override {
    return module_ != nullptr ? openmpt_module_get_duration_seconds(module_) : 0.0;
  }

  void Unload() override {
    if (module_ != nullptr) {
      openmpt_module_destroy(module_);
      module_ = nullptr;
    }
  }

 private:
  void ApplyFlags() {
    if (module_ == nullptr) return;
    openmpt_module_set_repeat_count(module_, (flags_ & kLoopFlag) != 0 ? kRepeatForever : kPlayOnce);
  }

  openmpt_module* module_ = nullptr;
  uint32_t flags_ = 0;
  int rate_ = 44100;
  int channels_ = 2;
  int bits_ = 16;
};

// The library we run against must speak the interface we were built for.
bool LibraryUsable() {
  const uint32_t version = openmpt_get_library_version();
  return (version >> 24) == OPENMPT_API_VERSION_MAJOR;
}

}  // namespace

std::unique_ptr<ModulePlayer> ModulePlayer::Create() {
  if (!LibraryUsable()) return nullptr;
  try {
    return std::make_unique<OpenMptPlayer>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int ModulePlayer::LiveCount() {
  return g_livePlayers.load();
}

}  // namespace platform
