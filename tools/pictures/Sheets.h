#pragma once
// Review pictures written beside the archives: a contact sheet of every picture of an archive
// with its name and tile grid, a stretch of road assembled as the race lays it out, and the
// screens with their buttons and sample texts at the game's positions.

#include "tools/pictures/Picture.h"

#include <string>
#include <utility>
#include <vector>

namespace pictures {

TSurfacePtr ContactSheet(const TPictureBook& book, const std::string& title);
TSurfacePtr RoadPreview(const TPictureBook& race);
TSurfacePtr ScreensPreview(const TPictureBook& menu, const TPictureBook& race);
// Each screen of the review sheet at full size, with its title.
std::vector<std::pair<std::string, TSurfacePtr>> FullScreens(const TPictureBook& menu,
                                                             const TPictureBook& race);

}  // namespace pictures
