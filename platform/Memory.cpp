/*
 * Sets malloc's mmap threshold explicitly, which also switches off its automatic adjustment.
 */
#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

namespace {
constexpr int kLargeBlockBytes = 256 * 1024;
}  // namespace

void ReturnLargeBlocksToTheSystem() {
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

}  // namespace platform
