/*
 * Draws two preview sheets from the picture books: a contact sheet of a book's pictures with tile
 * grids and sizes, and a long stretch of road put together from the race pictures at half size.
 * Both work out positions first and draw afterwards, because the canvas size follows from the
 * layout. The contact sheet fills shelves from left to right, while the road chains each piece's
 * exit to the entry of the next. The road is then painted in layers, from backgrounds to trucks,
 * so the order of its loops decides what covers what.
 */
#include "tools/pictures/Sheets.h"

#include "tools/pictures/Random.h"
#include "tools/pictures/RoadGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pictures {

namespace {

constexpr int kSheetWidth = 1600;
constexpr int kMargin = 16;
// Space kept under a picture for its name and its line of sizes, written 10 and 25 pixels below
// the image.
constexpr int kLabelHeight = 34;
constexpr double kMaxCellHeight = 320;

struct TCell {
  // Points into the book, so the book must not change between laying out and drawing.
  const TPicture* picture;
  double scale;
  double x, y, w, h;  // image box
};

void Checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  // Without the clip the squares would stick out wherever the box isn't a multiple of 8 in width
  // or height.
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  SetColor(cr, Rgb(0x9DA3AE));
  cairo_paint(cr);
  constexpr double kSquare = 8;
  for (double sy = y; sy < y + h; sy += kSquare) {
    for (double sx = x; sx < x + w; sx += kSquare) {
      // Squares with an even sum of column and row keep the base colour, beginning with the
      // top-left one. The rest gather in one path that is filled once after the loops.
      if ((static_cast<int>((sx - x) / kSquare) + static_cast<int>((sy - y) / kSquare)) % 2 == 0) continue;
      cairo_rectangle(cr, sx, sy, kSquare, kSquare);
    }
  }
  SetColor(cr, Rgb(0x878D99));
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

TSurfacePtr ContactSheet(const TPictureBook& book, const std::string& title) {
  // Lay the cells out in shelves first, then draw them on a sheet of the height that needs.
  std::vector<TCell> cells;
  // The first shelf starts at 70 to leave room for the heading; shelf holds the tallest image of
  // the current row.
  double x = kMargin, y = 70, shelf = 0;
  for (const TPicture& p : book.All()) {
    const double maxWidth = kSheetWidth - 2 * kMargin;
    // Shrinks to fit but doesn't enlarge, because of the 1.0. An 800 x 600 picture is limited by
    // height: 320 / 600 = 0.533, giving about 427 x 320.
    const double scale = std::min({1.0, maxWidth / p.Width(), kMaxCellHeight / p.Height()});
    // Reserves at least 150 pixels so that the labels of narrow pictures have room. The cell
    // itself keeps the true image width.
    const double w = std::max(p.Width() * scale, 150.0);
    const double h = p.Height() * scale;
    // The test is strict: an unscaled picture 1568 pixels wide ends exactly at 1584 and still
    // fits.
    if (x + w > kSheetWidth - kMargin) {
      x = kMargin;
      y += shelf + kLabelHeight + kMargin;
      shelf = 0;
    }
    cells.push_back({&p, scale, x, y, p.Width() * scale, h});
    x += w + kMargin;
    shelf = std::max(shelf, h);
  }
  // The loop adds a shelf to y only when the next one begins, so the last shelf is added here. An
  // empty book gives 70 + 0 + 34 + 16 = 120.
  const int height = static_cast<int>(y + shelf + kLabelHeight + kMargin);
  TCanvas canvas(kSheetWidth, height);
  cairo_t* cr = canvas.Cr();
  SetColor(cr, Rgb(0x2B2F3A));
  cairo_paint(cr);
  TTextStyle heading;
  heading.size = 26;
  DrawText(cr, title, kMargin, 34, heading);

  for (const TCell& cell : cells) {
    const TPicture& p = *cell.picture;
    Checkerboard(cr, cell.x, cell.y, cell.w, cell.h);
    cairo_save(cr);
    cairo_translate(cr, cell.x, cell.y);
    cairo_scale(cr, cell.scale, cell.scale);
    cairo_set_source_surface(cr, p.surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // Tile grid.
    if (p.tiles > 1) {
      const int columns = p.Columns();
      // Rounds up for a part-filled last row: 7 tiles in 4 columns need 2 rows.
      const int rows = (p.tiles + columns - 1) / columns;
      // Runs to columns inclusive, to draw the closing line as well. The grid is drawn outside the
      // scaled section, so its lines stay 1 pixel wide on shrunken pictures.
      for (int c = 0; c <= columns; ++c) {
        cairo_move_to(cr, cell.x + c * p.tileWidth * cell.scale, cell.y);
        cairo_line_to(cr, cell.x + c * p.tileWidth * cell.scale, cell.y + rows * p.tileHeight * cell.scale);
      }
      for (int r = 0; r <= rows; ++r) {
        cairo_move_to(cr, cell.x, cell.y + r * p.tileHeight * cell.scale);
        cairo_line_to(cr, cell.x + columns * p.tileWidth * cell.scale,
                      cell.y + r * p.tileHeight * cell.scale);
      }
      SetColor(cr, Rgb(0xFF30C0, 0.9));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      if (p.tiles <= 24) {
        TTextStyle index;
        index.size = 10;
        index.fill = Rgb(0xFF30C0);
        index.outline = 1.5;
        index.outlineColor = Rgb(0xFFFFFF);
        for (int t = 0; t < p.tiles; ++t) {
          // Tiles are numbered row by row: with 4 columns, tile 5 is in column 1 of row 1.
          DrawText(cr, std::to_string(t), cell.x + (t % columns) * p.tileWidth * cell.scale + 3,
                   cell.y + (t / columns) * p.tileHeight * cell.scale + 8, index);
        }
      }
    }
    char info[160];
    std::snprintf(info, sizeof(info), "%d x %d, %d tile%s of %d x %d%s", p.Width(), p.Height(), p.tiles,
                  p.tiles == 1 ? "" : "s", p.tileWidth, p.tileHeight,
                  cell.scale < 1 ? "  (shown smaller)" : "");
    TTextStyle name;
    name.size = 13;
    name.fill = Rgb(0xFFD23C);
    DrawText(cr, p.name, cell.x, cell.y + cell.h + 10, name);
    TTextStyle small;
    small.font = TFont::Sans;
    small.size = 10;
    small.fill = Rgb(0xC8CDD8);
    DrawText(cr, info, cell.x, cell.y + cell.h + 25, small);
  }
  return canvas.Surface();
}

// ---- the road as the race lays it out ----

namespace {

// One piece of the laid-out road. The next piece enters where this one exits, and bottomY falls
// from piece to piece because y points down while the road runs up.
struct TPlaced {
  int kind;
  // Index into the list of four background names in RoadPreview, so it must stay within 0 to 3.
  int zone;
  double entryX;
  double bottomY;
};

// Background tile offsets of each piece kind, relative to the piece's entry point.
const std::vector<int> kBackOffsets[road::kPieceKinds] = {
    {-800, 0},      {-800, 800, -1600, 0},  {-800, 800, -1600, 0},      {-800, -1600, 0},
    {-800, 800, 0}, {-800, -1600, 1600, 0}, {-800, 800, -1600, 1600, 0}};

// Scenery centres of each piece kind, relative to the piece's entry point (straight pieces pick one
// of two arrangements per side).
std::vector<std::pair<int, int>> SceneryPlaces(int kind, TRandom& random) {
  switch (kind) {
    case 1:
      return {{460, -75}, {560, -225}, {-530, -75}, {-680, -225}};
    case 2:
      return {{530, -75}, {680, -225}, {-460, -75}, {-560, -225}};
    case 3:
    case 5:
      return {{460, -75}, {560, -225}, {-460, -75}, {-560, -225}};
    case 4:
    case 6:
      return {{460, -75}, {560, -225}, {-490, -75}, {-660, -225}};
    default: {
      std::vector<std::pair<int, int>> places;
      // Straight pieces draw twice from the generator, once per side, while the curved kinds draw
      // nothing here. Changing that shifts the random numbers of the scenery that follows.
      if (random.Below(10) <= 5) {
        places.insert(places.end(), {{470, -75}, {400, -225}});
      } else {
        places.insert(places.end(), {{400, -75}, {470, -225}});
      }
      if (random.Below(10) <= 5) {
        places.insert(places.end(), {{-470, -75}, {-400, -225}});
      } else {
        places.insert(places.end(), {{-400, -75}, {-470, -225}});
      }
      return places;
    }
  }
}

}  // namespace

TSurfacePtr RoadPreview(const TPictureBook& race) {
  // Every kind and every join the road generator makes, bottom to top.
  const int kinds[] = {0, 0, 3, 2, 2, 5, 0, 0, 4, 1, 1, 6, 0, 3, 5, 0, 4, 6, 0, 0};
  // Read in step with kinds, whose length alone sets kCount, so both lists must stay equally long.
  const int zones[] = {0, 0, 0, 3, 1, 1, 1, 1, 2, 0, 0, 0, 0, 3, 1, 2, 0, 0, 0, 0};
  constexpr int kCount = sizeof(kinds) / sizeof(kinds[0]);
  std::vector<TPlaced> pieces;
  double x = 0, bottom = 0, minX = 0, maxX = 0;
  for (int i = 0; i < kCount; ++i) {
    // Stored before x and bottom move on, so they still describe this piece's entry.
    pieces.push_back({kinds[i], zones[i], x, bottom});
    x += road::kRoadGeometry[kinds[i]].exitOffset - road::kRoadGeometry[kinds[i]].entryOffset;
    bottom -= road::kPieceHeight;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  constexpr double kScale = 0.5;
  // Room beside the outermost entry points. Scenery centres lie at most 680 from an entry, plus up
  // to 20 of random shift.
  constexpr double kSide = 760;
  const double worldLeft = minX - kSide, worldRight = maxX + kSide;
  const double worldTop = bottom, worldBottom = 0;
  const int width = static_cast<int>((worldRight - worldLeft) * kScale);
  const int height = static_cast<int>((worldBottom - worldTop) * kScale);
  TCanvas canvas(width, height);
  cairo_t* cr = canvas.Cr();
  SetColor(cr, Rgb(0x000000));
  cairo_paint(cr);
  cairo_scale(cr, kScale, kScale);
  // Comes after the scaling and so counts in world units; it brings the world's top-left corner to
  // the canvas origin.
  cairo_translate(cr, -worldLeft, -worldTop);

  const char* backs[] = {"back1", "back2", "back3", "back4"};
  // Equal draw order values: the newest sprite is drawn first, so walk the pieces top to bottom.
  for (int i = kCount - 1; i >= 0; --i) {
    const TPlaced& p = pieces[i];
    for (int offset : kBackOffsets[p.kind]) {
      DrawTile(cr, race.Get(backs[p.zone]), 0, p.entryX + offset, p.bottomY - 300, 0, 0, 0, 1, 1.1);
    }
  }
  // A separate pass, because backgrounds reach far sideways and would cover the road of
  // neighbouring pieces.
  for (int i = kCount - 1; i >= 0; --i) {
    const TPlaced& p = pieces[i];
    const road::TPieceGeometry& g = road::kRoadGeometry[p.kind];
    DrawTile(cr, race.Get(g.picture), 0, p.entryX - g.entryOffset, p.bottomY - 300);
  }
  DrawTile(cr, race.Get("startline"), 0, pieces[1].entryX - road::kDrawnHalfWidthStraight,
           pieces[1].bottomY - 15);
  for (int i = kCount - 1; i >= 0; --i) {
    const TPlaced& p = pieces[i];
    for (const road::TWall& wall : road::kWalls[p.kind]) {
      const TPicture& picture = race.Get(wall.kind == 0 ? "wall1" : "wall2");
      DrawTile(cr, picture, 0, p.entryX + wall.dx - picture.tileWidth / 2.0,
               p.bottomY + wall.dy - picture.tileHeight / 2.0, wall.angle, 0.5, 0.5);
    }
  }
  TRandom random("road preview");
  for (int i = kCount - 1; i >= 0; --i) {
    const TPlaced& p = pieces[i];
    for (const auto& [dx, dy] : SceneryPlaces(p.kind, random)) {
      // One number picks the kind: below 4 trees, 4 to 6 desert, from 7 up houses.
      const int r = random.Below(10);
      const TPicture& picture = race.Get(r < 4 ? "trees" : r < 7 ? "desert" : "houses");
      const double cx = p.entryX + dx + 20 - random.Below(40), cy = p.bottomY + dy + 20 - random.Below(40);
      DrawTile(cr, picture, random.Below(6), cx - picture.tileWidth / 2.0, cy - picture.tileHeight / 2.0,
               random.Below(360), 0.5, 0.5);
    }
  }
  // A few pickups and trucks for scale.
  const char* pickups[] = {"bonus1", "bonus2", "bonus3", "luga",  "kolodec2", "kolodec1", "bomb",
                           "repair", "life",   "time",   "shipi", "speedup",  "barier",   "boxes"};
  for (int i = 0; i < 14; ++i) {
    // The 14 pickups stand on pieces 2 to 15, so the road needs at least 16 pieces.
    const TPlaced& p = pieces[2 + i];
    if (!race.Has(pickups[i])) continue;
    const TPicture& picture = race.Get(pickups[i]);
    // Halfway between the piece's entry and exit, then 40 to one side, alternating.
    const double cx =
        p.entryX + (road::kRoadGeometry[p.kind].exitOffset - road::kRoadGeometry[p.kind].entryOffset) * 0.5 +
        (i % 2 ? 40 : -40);
    DrawTile(cr, picture, 0, cx - picture.tileWidth / 2.0, p.bottomY - 150 - picture.tileHeight / 2.0);
  }
  const char* trucks[] = {"car1", "car2", "car3", "car4", "car5"};
  for (int i = 0; i < 5; ++i) {
    if (!race.Has(trucks[i])) continue;
    const TPicture& truck = race.Get(trucks[i]);
    const double cx = pieces[0].entryX + (i % 2 ? 70 : -70);
    // Trucks are 110 apart, from 60 to 500 above the bottom of the first piece. The later ones
    // thus stand beyond it but keep its x, which relies on the road starting straight.
    const double cy = pieces[0].bottomY - 60 - i * 110;
    if (race.Has("carten" + std::to_string(i + 1))) {
      DrawTile(cr, race.Get("carten" + std::to_string(i + 1)), 0, cx - truck.tileWidth / 2.0 + 2,
               cy - truck.tileHeight / 2.0 + 2, 180, 0.5, 0.3);
    }
    DrawTile(cr, truck, i % 3, cx - truck.tileWidth / 2.0, cy - truck.tileHeight / 2.0, 180, 0.5, 0.3);
  }
  return canvas.Surface();
}

}  // namespace pictures
