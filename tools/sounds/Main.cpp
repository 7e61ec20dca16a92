// Writes every sound effect and song of the game into the given folder (the game's Sounds/).
// The output depends on nothing but this program, so every run writes the same bytes.

#include "tools/sounds/Effects.h"
#include "tools/sounds/Songs.h"
#include "tools/sounds/WavWriter.h"
#include "tools/sounds/XmWriter.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    std::filesystem::create_directories(folder);
    for (const sounds::TEffect& effect : sounds::MakeEffects()) {
      const std::string path = (folder / effect.fileName).string();
      if (!sounds::WriteFileBytes(path, sounds::EncodeWav(effect.pcm, sounds::kEffectRate, 1))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
    for (const sounds::TSong& song : sounds::MakeSongs()) {
      const std::string path = (folder / song.fileName).string();
      if (!sounds::WriteFileBytes(path, sounds::EncodeXm(song.module))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sound generation failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
