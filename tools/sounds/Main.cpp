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

// Returns 0 for success, help or version, 1 when generating or writing fails, and 2 for a wrong
// command line.
int main(int argc, char** argv) {
  constexpr char kUsage[] = "usage: kartova_sounds OUTPUT_FOLDER\n       kartova_sounds --help | --version\n";
  const std::string first = argc > 1 ? argv[1] : "";
  // Help and version are looked at before the argument count, so either one works even with
  // further arguments behind it.
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("kartova_sounds %s\n", KARTOVA_VERSION);
    return 0;
  }
  // rfind with position 0 can match only at the very start, so this is a "begins with a dash"
  // test. A folder whose name begins with a dash has to be given as ./-name.
  if (argc != 2 || first.rfind('-', 0) == 0) {
    const std::string error =
        first.rfind('-', 0) == 0 ? "unknown option " + first : "one OUTPUT_FOLDER is needed";
    std::fprintf(stderr, "kartova_sounds: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    // An existing folder is no error here; a real failure throws and ends in the catch below.
    std::filesystem::create_directories(folder);
    for (const sounds::TEffect& effect : sounds::MakeEffects()) {
      const std::string path = (folder / effect.fileName).string();
      // The first failed write ends the run, and files written before it stay in the folder.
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
