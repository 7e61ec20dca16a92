#pragma once
// Tracker-module (.xm) player: the operations the sound component streams a song with.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ModulePlayer {
 public:
  // Flag bit: the song repeats forever instead of ending.
  static constexpr uint32_t kLoopFlag = 16;

  virtual ~ModulePlayer() = default;

  // Obtains a player (null when the player library cannot be used).
  static std::unique_ptr<ModulePlayer> Create();
  // Players alive in the process: every player obtained counts one reference to the player library
  // until it is destroyed (the library is linked in, so the count only tells that all were released).
  static int LiveCount();

  // Output format of Render: sample rate, channels (1 or 2), bits per sample (16).
  virtual void SetOutputFormat(int rate, int channels, int bits) = 0;
  // Loads a module from memory; false (with the library's reason) when it is not a module.
  // Warnings the library reported while loading are appended to warnings when given.
  virtual bool Load(const void* data, size_t size, std::string* error = nullptr,
                    std::vector<std::string>* warnings = nullptr) = 0;
  virtual uint32_t GetFlags() const = 0;
  virtual void SetFlags(uint32_t flags) = 0;
  // Renders the next bytes of interleaved PCM into buffer; returns the bytes written, 0 once a song
  // without the loop flag has ended.
  virtual size_t Render(void* buffer, size_t bytes) = 0;
  virtual double DurationSeconds() const = 0;
  virtual void Unload() = 0;
};

}  // namespace platform
