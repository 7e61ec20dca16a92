#pragma once
// Small sound files written by the tests themselves: PCM WAV files and a minimal tracker module.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Makes dir the current directory until destroyed (the game opens its files relative to it).
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();

 private:
  std::filesystem::path previous_;
};

// Writes a PCM WAV file. samples are interleaved; with bits 8 they are stored offset by 128 (the
// values given are signed -128..127), with bits 16 as they are.
void WriteWav(const std::string& path, int rate, int channels, int bits, const std::vector<int16_t>& samples);
// A constant (DC) 16-bit stereo sound of frames frames: easy to recognise in mixed output.
void WriteConstantWav(const std::string& path, int rate, size_t frames, int16_t value);

struct XmSong {
  int channels = 2;   // 2..32
  int rows = 8;       // one pattern of this many rows
  int speed = 6;      // ticks per row
  int bpm = 125;      // a tick lasts 2.5 / bpm seconds
  int noteEvery = 4;  // rows between notes on every channel
};

// A minimal valid extended module: one pattern, one instrument with a short looped square-wave
// sample, notes on every channel.
std::vector<uint8_t> MakeXm(const XmSong& song);
void WriteXm(const std::string& path, const XmSong& song);
// Length of the song in seconds, from its rows, speed and tempo.
double XmSeconds(const XmSong& song);

}  // namespace testsupport
