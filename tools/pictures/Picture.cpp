/*
 * Paints pictures as sheets of equal tiles, copies single tiles out of them and keeps finished
 * ones in an ordered list. MakeSheet runs the callback once per tile, in a saved state shifted and
 * clipped to its cell, so one tile cannot mark the next; MakeSingle is the one-tile case. DrawTile
 * finds the cell again from the column count, which comes from the surface width, so that width
 * and tileWidth must agree.
 */
#include "tools/pictures/Picture.h"

#include <cmath>
#include <stdexcept>

namespace pictures {

int TPicture::Width() const {
  return cairo_image_surface_get_width(surface.get());
}
int TPicture::Height() const {
  return cairo_image_surface_get_height(surface.get());
}

TPicture MakeSheet(const std::string& name, int tileWidth, int tileHeight, int tiles, int columns,
                   const TTileDraw& draw) {
  if (columns <= 0) columns = tiles;
  // Rounds up: 7 tiles in 3 columns take (7 + 2) / 3 = 3 rows.
  const int rows = (tiles + columns - 1) / columns;
  TCanvas canvas(tileWidth * columns, tileHeight * rows);
  cairo_t* cr = canvas.Cr();
  for (int tile = 0; tile < tiles; ++tile) {
    cairo_save(cr);
    cairo_translate(cr, (tile % columns) * tileWidth, (tile / columns) * tileHeight);
    cairo_rectangle(cr, 0, 0, tileWidth, tileHeight);
    cairo_clip(cr);
    cairo_new_path(cr);
    draw(cr, tile);
    cairo_restore(cr);
  }
  return TPicture{name, canvas.Surface(), tileWidth, tileHeight, tiles};
}

TPicture MakeSingle(const std::string& name, int width, int height,
                    const std::function<void(cairo_t* cr)>& draw) {
  return MakeSheet(name, width, height, 1, 1, [&](cairo_t* cr, int) { draw(cr); });
}

void DrawTile(cairo_t* cr, const TPicture& picture, int tile, double x, double y, double angleDeg,
              double centreX, double centreY, double scaleX, double scaleY, double alpha) {
  const int columns = picture.Columns();
  const int tx = (tile % columns) * picture.tileWidth;
  const int ty = (tile / columns) * picture.tileHeight;
  const double px = x + picture.tileWidth * centreX;
  const double py = y + picture.tileHeight * centreY;
  cairo_save(cr);
  cairo_translate(cr, px, py);
  cairo_rotate(cr, angleDeg * M_PI / 180);
  cairo_scale(cr, scaleX, scaleY);
  // Moves the pivot back after turning and scaling, so that point stays at (px, py).
  cairo_translate(cr, -picture.tileWidth * centreX, -picture.tileHeight * centreY);
  cairo_rectangle(cr, 0, 0, picture.tileWidth, picture.tileHeight);
  cairo_clip(cr);
  // Shifts the sheet so the wanted cell starts at the origin; the clip hides its neighbours.
  cairo_set_source_surface(cr, picture.surface.get(), -tx, -ty);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

void TPictureBook::Add(TPicture picture) {
  pictures_.push_back(std::move(picture));
}

const TPicture& TPictureBook::Get(const std::string& name) const {
  // With duplicate names the picture added first wins.
  for (const TPicture& p : pictures_) {
    if (p.name == name) return p;
  }
  throw std::runtime_error("picture not made: " + name);
}

bool TPictureBook::Has(const std::string& name) const {
  for (const TPicture& p : pictures_) {
    if (p.name == name) return true;
  }
  return false;
}

}  // namespace pictures
