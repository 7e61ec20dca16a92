// A stand-in for the game's replay checker, for the score server's tests: it prints the replay file's
// contents (the tests' "replays" are the line the real checker would print), after misbehaving as
// asked first.
//   checker_stand_in echo FILE   at once
//   checker_stand_in hang FILE   after a minute
//   checker_stand_in eat FILE    after taking and touching 512 MB
// Without the server's limits, every mode ends by printing the file, so a test sees whether the
// limits stopped it.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
  if (mode == "hang") {
    sleep(60);
  } else if (mode == "eat") {
    constexpr size_t kChunk = 16u << 20;
    std::vector<char*> held;
    for (int i = 0; i < 32; ++i) {
      char* chunk = new char[kChunk];
      std::memset(chunk, 1, kChunk);
      held.push_back(chunk);
    }
    for (char* chunk : held) delete[] chunk;
  } else if (mode != "echo") {
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
