// Any bytes: the reader must not crash or read outside them, and whatever it returns (complete or
// not) must write out as an archive that reads back and writes again to the same bytes.
#include <cstdlib>

#include "engine/ImageArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const archive::ReadResult result = archive::ReadArchive(data, size);
  if (!result.ok && result.error.empty()) std::abort();
  const std::vector<uint8_t> written = archive::WriteArchive(result.items);
  const archive::ReadResult again = archive::ReadArchive(written.data(), written.size());
  if (!again.ok || archive::WriteArchive(again.items) != written) std::abort();
  return 0;
}
