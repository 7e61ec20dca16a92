#pragma once
// The game's icon for desktop menus and software centres.

#include <string>
#include <vector>

namespace pictures {

// The sizes of the hicolor theme the icon is drawn at, each drawn for its size rather than scaled.
inline const std::vector<int> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// Writes hicolor/<N>x<N>/apps/<name>.png for every size and hicolor/scalable/apps/<name>.svg into
// folder. False when a file cannot be written.
bool WriteIcons(const std::string& folder, const std::string& name);

}  // namespace pictures
