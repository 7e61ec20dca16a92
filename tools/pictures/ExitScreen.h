#pragma once
// The exit screen's folder: its configuration file in the layout the game reads, its background
// and button pictures, and the short manual its buttons open.

#include "tools/pictures/Picture.h"

#include <string>

namespace pictures {

// Pickup pictures for the manual come from the race archive.
bool WriteExitScreen(const std::string& gameDir, const TPictureBook& race);

// The exit screen as the game shows it during its countdown, showing the given number.
void DrawExitScreenPreview(cairo_t* cr, int countdown);

}  // namespace pictures
