#pragma once
// The picture names the game looks up in its two archives, so that an incomplete archive is caught
// once, at loading, instead of as a hole on some screen later.

#include <string>
#include <vector>

namespace engine {
class TImageListCollection;
}

namespace app {

const std::vector<std::string>& MenuPictureNames();
const std::vector<std::string>& RacePictureNames();

// The first name of names that the collection lacks, or empty when all are there.
std::string FirstMissingPicture(const engine::TImageListCollection& collection,
                                const std::vector<std::string>& names);

}  // namespace app
