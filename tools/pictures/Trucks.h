#pragma once
// Truck drawing shared by the truck pictures and the review screens.

#include <cairo.h>

namespace pictures {

// Draws truck type 0..4 (catalogue order) in paint scheme 0..2, nose down, at the origin.
void DrawTruck(cairo_t* cr, int type, int scheme);
void DrawTruckShadow(cairo_t* cr, int type);
int TruckWidth(int type);
int TruckHeight(int type);
const char* TruckName(int type);

}  // namespace pictures
