#pragma once
// A named picture of the game: one surface holding its tiles row by row, the tile size, and how
// many tiles the game uses.

#include "tools/pictures/Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace pictures {

struct TPicture {
  std::string name;
  TSurfacePtr surface;
  int tileWidth = 0;
  int tileHeight = 0;
  int tiles = 1;  // tiles that carry a picture (the sheet may hold a few empty cells more)

  int Width() const;
  int Height() const;
  int Columns() const { return Width() / tileWidth; }
};

// Draws one tile into a context whose origin is the tile's top-left corner, clipped to the tile.
using TTileDraw = std::function<void(cairo_t* cr, int tile)>;

// A sheet of `tiles` tiles of tileWidth x tileHeight, `columns` per row (0: all in one row).
TPicture MakeSheet(const std::string& name, int tileWidth, int tileHeight, int tiles, int columns,
                   const TTileDraw& draw);
// A picture of one tile.
TPicture MakeSingle(const std::string& name, int width, int height,
                    const std::function<void(cairo_t* cr)>& draw);

// Draws tile `tile` of a picture the way the game's sprites do: top-left at (x, y), turned by
// angleDeg (clockwise) about the point at (centreX, centreY) fractions of the tile, scaled about
// the same point, with an overall alpha.
void DrawTile(cairo_t* cr, const TPicture& picture, int tile, double x, double y, double angleDeg = 0,
              double centreX = 0, double centreY = 0, double scaleX = 1, double scaleY = 1, double alpha = 1);

// An ordered list of pictures: the contents of one archive, in archive order.
class TPictureBook {
 public:
  void Add(TPicture picture);
  const TPicture& Get(const std::string& name) const;  // throws when missing: a tool bug
  bool Has(const std::string& name) const;
  const std::vector<TPicture>& All() const { return pictures_; }

 private:
  std::vector<TPicture> pictures_;
};

}  // namespace pictures
