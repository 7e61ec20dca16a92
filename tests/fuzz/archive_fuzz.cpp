// Any bytes: the reader must not crash or read outside them, and whatever it returns (complete or
// not) must write out as an archive that reads back and writes again to the same bytes. Each
// picture's span must lie in the data and hold exactly the bytes copied into its item.
#include "engine/ImageArchive.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const archive::ReadResult result = archive::ReadArchive(data, size);
  if (!result.ok && result.error.empty()) std::abort();
  if (result.pictures.size() != result.items.size()) std::abort();
  for (size_t i = 0; i < result.items.size(); ++i) {
    const archive::PictureSpan& span = result.pictures[i];
    const std::vector<uint8_t>& copy = result.items[i].pictureData;
    if (span.offset > size || span.size > size - span.offset || span.size != copy.size() ||
        !std::equal(copy.begin(), copy.end(), data + span.offset)) {
      std::abort();
    }
  }
  const std::vector<uint8_t> written = archive::WriteArchive(result.items);
  const archive::ReadResult again = archive::ReadArchive(written.data(), written.size());
  if (!again.ok || archive::WriteArchive(again.items) != written) std::abort();
  return 0;
}
