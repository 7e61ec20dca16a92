#pragma once
// The title logo "KARTOVA", drawn wherever the game shows its name.

#include <cairo.h>
#include <string>

namespace pictures {

// Draws the logo centred on (cx, cy); its wordmark is about width pixels wide.
void DrawTitleLogo(cairo_t* cr, double cx, double cy, double width, bool withRibbon);
// The logo's lettering: extruded navy depth, outline and a fiery face, word starting at (left, baseline).
void FieryLettering(cairo_t* cr, const std::string& word, double left, double baseline, double size);
// A ring of sun rays around (cx, cy), for title backdrops.
void Sunburst(cairo_t* cr, double cx, double cy, double radius, int rays, double alpha);
// A chequered band.
void Chequer(cairo_t* cr, double x, double y, double w, double h, double cell);

}  // namespace pictures
