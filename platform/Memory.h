#pragma once
// How the process's allocator treats large blocks.

namespace platform {

// Blocks of a quarter of a megabyte and more (decoded pictures, textures, file contents) are taken
// from the system and given back to it one by one. Left to itself the allocator raises that bound to
// the largest block freed so far and serves such blocks from its heap, where the small blocks kept
// between them stop freed space from going back: every trip between the menus and a race, whose
// pictures are freed and made again, would leave the game a few megabytes larger.
void ReturnLargeBlocksToTheSystem();

}  // namespace platform
