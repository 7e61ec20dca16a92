// Road pieces, walls, ground zones, roadside scenery, the start grid marks and the finish line.

#include "tools/pictures/Art.h"
#include "tools/pictures/Random.h"
#include "tools/pictures/RoadGeometry.h"
#include "tools/pictures/RoadShape.h"
#include "tools/pictures/Style.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

using road::TPoint;

constexpr TColor kAsphalt = Rgb(0x4B4E57);
constexpr TColor kVerge = Rgb(0xB59C70);
constexpr TColor kEdgeLine = Rgb(0xF4F4F0);
constexpr TColor kCentreLine = Rgb(0xFFD23C);
// Edge lines sit this far inside the asphalt edge and are this wide.
constexpr double kEdgeLineInset = 9;
// The inset is measured to the line's outer side, so RoadPiece strokes along a path 9 + 5 / 2 =
// 11.5 pixels inside the edge and the paint covers 9 to 14 pixels from it.
constexpr double kEdgeLineWidth = 5;
// Centre dashes: one every kDashPeriod pixels of height, kDashLength long; 300 is a multiple of
// the period and no dash crosses a piece's top or bottom row, so dashes line up across pieces.
constexpr double kDashPeriod = 60;
// Half the period, so gaps are as long as dashes. RoadPiece starts the first dash at a quarter
// period, which puts dashes at rows 15-45, 75-105 and on to 255-285. The 15 empty pixels at each
// end add up to an ordinary 30 pixel gap where two pieces meet.
constexpr double kDashLength = 30;
constexpr double kDashWidth = 5;

// Replaces the context's current path with an open polyline and leaves it there for the caller to
// stroke. An empty list leaves an empty path.
void LinePath(cairo_t* cr, const std::vector<TPoint>& points) {
  cairo_new_path(cr);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      cairo_move_to(cr, points[i].x, points[i].y);
    } else {
      cairo_line_to(cr, points[i].x, points[i].y);
    }
  }
}

// Fine grain only: pieces join at changing sideways offsets, so any larger pattern would show seams.
TSurfacePtr AsphaltTexture(int width, int height, uint32_t seed) {
  TCanvas canvas(width, height);
  SetColor(canvas.Cr(), kAsphalt);
  cairo_paint(canvas.Cr());
  TRandom random(seed);
  ForEachPixel(canvas.Surface().get(), [&](int, int, double& r, double& g, double& b, double&) {
    // The grain moves a pixel by up to 0.035 either way, and about three pixels in a hundred get
    // another 0.08 as bright chips. The same amount goes to all three channels, so it changes
    // brightness and not tint.
    const double grain = (random.Unit() - 0.5) * 0.07 + (random.Unit() < 0.03 ? 0.08 : 0.0);
    r += grain;
    g += grain;
    b += grain;
  });
  return canvas.Surface();
}

// Draws one piece in layers that rely on their order: verge, asphalt, edge lines, centre dashes.
// kind indexes kRoadGeometry unchecked, so it must lie in 0 .. kPieceKinds - 1. The texture is
// seeded from the picture's name, which keeps a piece's grain the same whatever happens to the
// others.
TPicture RoadPiece(int kind) {
  const road::TPieceGeometry& g = road::kRoadGeometry[kind];
  const road::TRoadShape shape = road::ShapeOf(kind);
  const int width = shape.width;
  const int height = road::kPieceHeight;
  TSurfacePtr texture = AsphaltTexture(width, height, static_cast<uint32_t>(TRandom::Hash(g.picture)));
  return MakeSingle(g.picture, width, height, [&](cairo_t* cr) {
    // Verge: a dusty band beyond each edge, under the asphalt.
    for (const auto* edge : {&shape.left, &shape.right}) {
      LinePath(cr, *edge);
      SetColor(cr, WithAlpha(kVerge, 0.9));
      // A stroke is centred on its path, so twice the verge width puts one full width outside the
      // edge. The inner half is hidden by the asphalt filled next, which is why the verge has to
      // come first.
      cairo_set_line_width(cr, 2 * road::kVergeWidth);
      cairo_stroke(cr);
    }
    // Asphalt between the edges.
    cairo_new_path(cr);
    for (size_t i = 0; i < shape.left.size(); ++i) {
      if (i == 0) {
        cairo_move_to(cr, shape.left[i].x, shape.left[i].y);
      } else {
        cairo_line_to(cr, shape.left[i].x, shape.left[i].y);
      }
    }
    // The right edge is walked backwards so that the outline runs along one side and returns along
    // the other; walking both the same way would make it cross itself. The test happens before the
    // decrement, so the unsigned index visits size - 1 down to 0 and stops without wrapping.
    for (size_t i = shape.right.size(); i-- > 0;) cairo_line_to(cr, shape.right[i].x, shape.right[i].y);
    cairo_close_path(cr);
    // The texture has the picture's own size and is anchored at its origin, so it covers the whole
    // outline without repeating.
    cairo_set_source_surface(cr, texture.get(), 0, 0);
    cairo_fill(cr);
    // Solid edge lines, following the edges at a fixed inset.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // The two offsets have opposite signs because inward is to the right of the left edge and to
    // the left of the right edge.
    for (const auto& line : {road::Offset(shape.left, kEdgeLineInset + kEdgeLineWidth / 2),
                             road::Offset(shape.right, -(kEdgeLineInset + kEdgeLineWidth / 2))}) {
      LinePath(cr, line);
      SetColor(cr, kEdgeLine);
      cairo_set_line_width(cr, kEdgeLineWidth);
      cairo_stroke(cr);
    }
    // Centre dashes, halfway between the edges, timed by height.
    for (double start = kDashPeriod / 4; start < height; start += kDashPeriod) {
      std::vector<TPoint> dash;
      // Samples every second row so that the dash bends with the road. The first dash takes rows
      // 15, 17 and so on to 45; the extra 0.01 keeps the end row in despite rounding.
      for (double y = start; y <= start + kDashLength + 0.01; y += 2) {
        dash.push_back({(road::XAtRow(shape.left, y) + road::XAtRow(shape.right, y)) / 2, y});
      }
      LinePath(cr, dash);
      SetColor(cr, kCentreLine);
      cairo_set_line_width(cr, kDashWidth);
      cairo_stroke(cr);
    }
  });
}

// A wall segment: the body of a run-off barrier beside the road. Both long sides meet the road in
// one layout or another, so the picture is the same from either side: kerbs on both faces, a gravel
// trap, a grass bank and a double row of tyres along the middle.
TPicture Wall(const char* name, int width, int height) {
  return MakeSingle(name, width, height, [&](cairo_t* cr) {
    // Seeding from the name gives each wall picture its own tufts and gravel, identical on every
    // run. The layers below go from the ground up: grass, gravel, kerbs, tyre shadow, tyres.
    TRandom random(name);
    constexpr double kKerb = 11;
    constexpr double kBlock = 15;
    constexpr double kGravel = 38;
    // Across a 224 pixel wall the bands are kerb 0-11, gravel 11-49, grass 49-175, gravel 175-213
    // and kerb 213-224. A width below twice kKerb + kGravel, which is 98, would leave no room for
    // grass.
    const double mid = width / 2.0;
    // Grass bank in the middle, gravel traps towards both faces.
    cairo_rectangle(cr, 0, 0, width, height);
    SetLinear(cr, 0, 0, width, 0, {{0, Rgb(0x5DAE3F)}, {0.5, Rgb(0x4C9A35)}, {1, Rgb(0x5DAE3F)}});
    cairo_fill(cr);
    // One blade per 60 square pixels keeps the density equal for all wall sizes: 224 by 150 gives
    // 560 blades. Roots stay within the grass band, and tips point up the picture because y grows
    // downward.
    for (int i = 0; i < width * height / 60; ++i) {
      const double x = random.Range(kKerb + kGravel, width - kKerb - kGravel), y = random.Range(0, height);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + random.Range(-1.5, 1.5), y - random.Range(3, 6));
      SetColor(cr, random.Unit() < 0.5 ? Rgb(0x2F7D22, 0.7) : Rgb(0x8BD060, 0.7));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
    // The two gravel strips mirror each other, and the loop value tells them apart. Comparing it
    // exactly with kKerb works because the left strip's value is that very constant.
    for (double x : {kKerb, width - kKerb - kGravel}) {
      cairo_rectangle(cr, x, 0, kGravel, height);
      SetColor(cr, Rgb(0xD3C7AB));
      cairo_fill(cr);
      // Soft grass edge.
      const double edge = x == kKerb ? x + kGravel : x;
      // A 6 pixel band centred on the seam between gravel and grass. Its outer stops are fully
      // transparent and take the colour of the ground on their side, so the green-brown middle
      // fades out both ways; the left and right strips need those colours swapped.
      cairo_rectangle(cr, edge - 3, 0, 6, height);
      SetLinear(cr, edge - 3, 0, edge + 3, 0,
                {{0, x == kKerb ? Rgb(0xD3C7AB, 0) : Rgb(0x4C9A35, 0)},
                 {0.5, Rgb(0x7A8F55, 0.6)},
                 {1, x == kKerb ? Rgb(0x4C9A35, 0) : Rgb(0xD3C7AB, 0)}});
      cairo_fill(cr);
    }
    // About one speck per 14 square pixels over both strips, each speck choosing its side at
    // random. For a height of 150 the limit is 814.3, so 815 specks are drawn.
    for (int i = 0; i < height * 2 * kGravel / 14; ++i) {
      const bool left = random.Unit() < 0.5;
      const double x =
          left ? random.Range(kKerb, kKerb + kGravel) : random.Range(width - kKerb - kGravel, width - kKerb);
      const double y = random.Range(0, height);
      SetColor(cr, random.Unit() < 0.5 ? Rgb(0x9C8E70, 0.7) : Rgb(0xF2EBDA, 0.8));
      Circle(cr, x, y, random.Range(0.6, 1.5));
      cairo_fill(cr);
    }
    // Kerbs: red and white blocks with a bevel.
    for (double side : {0.0, width - kKerb}) {
      // Blocks continue until one starts at or past the bottom, so the last may be cut off by the
      // picture's edge. A height of 150 holds exactly ten blocks, from red to white, so the
      // colours go on alternating into a copy placed below; a height of 212 takes fifteen, the
      // last showing only 2 pixels.
      for (int i = 0; i * kBlock < height; ++i) {
        cairo_rectangle(cr, side, i * kBlock, kKerb, kBlock);
        SetColor(cr, i % 2 == 0 ? Rgb(0xE8362F) : Rgb(0xF7F7F2));
        cairo_fill(cr);
      }
      // The bevel is a dark strip on the kerb's inner side and a light one on its outer side. On
      // the left kerb these are x 9-11 and 0-2; the right kerb mirrors them.
      cairo_rectangle(cr, side + (side == 0 ? kKerb - 2 : 0), 0, 2, height);
      SetColor(cr, Rgb(0x000000, 0.25));
      cairo_fill(cr);
      cairo_rectangle(cr, side + (side == 0 ? 0 : kKerb - 2), 0, 2, height);
      SetColor(cr, Rgb(0xFFFFFF, 0.35));
      cairo_fill(cr);
    }
    // Tyre wall: two staggered rows along the middle, every third stack painted.
    const double tyre = 13;
    // Rounding down and adding one makes the spacing always a little less than a tyre's 26 pixel
    // diameter, so neighbours overlap and leave no gaps. A height of 150 gives 6 tyres 25 pixels
    // apart, and 212 gives 9 at about 23.6.
    const int count = static_cast<int>(height / (tyre * 2)) + 1;
    const double step = static_cast<double>(height) / count;
    cairo_rectangle(cr, mid - 2.4 * tyre, 0, 4.8 * tyre, height);
    SetLinear(cr, mid - 2.4 * tyre, 0, mid + 2.4 * tyre, 0,
              {{0, Rgb(0x000000, 0)}, {0.5, Rgb(0x000000, 0.3)}, {1, Rgb(0x000000, 0)}});
    cairo_fill(cr);
    for (int row = 0; row < 2; ++row) {
      const double x = mid + (row == 0 ? -tyre * 0.95 : tyre * 0.95);
      // The extra tyre fills the lower end of the first row: with a step of 25 it is centred at
      // 156.25, below a 150 pixel picture, but its top still reaches up to 143.25.
      for (int i = 0; i < count + 1; ++i) {
        const double y = step * (i + (row == 0 ? 0.25 : 0.75));
        // Adding the row shifts the pattern, so painted tyres are i = 0, 3, 6 in the first row and
        // i = 2, 5, 8 in the second and do not sit side by side.
        const bool painted = (i + row) % 3 == 0;
        Circle(cr, x, y, tyre);
        SetRadial(cr, x, y, tyre * 0.3, tyre, {{0, Rgb(0x4A4A4E)}, {0.7, Rgb(0x232326)}, {1, Rgb(0x0E0E10)}});
        cairo_fill(cr);
        Circle(cr, x, y, tyre * 0.78);
        SetColor(cr, painted ? Rgb(0xF2F2F2) : Rgb(0x3A3A3F));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        Circle(cr, x, y, tyre * 0.42);
        SetColor(cr, Rgb(0x0A0A0C));
        cairo_fill(cr);
        Circle(cr, x - tyre * 0.3, y - tyre * 0.3, tyre * 0.25);
        SetColor(cr, Rgb(0xFFFFFF, 0.12));
        cairo_fill(cr);
      }
    }
  });
}

// ---- ground zones ----

enum class TGround { Meadow, Sand };

constexpr int kGroundWidth = 800;
constexpr int kGroundHeight = 300;
// Lattice cells of the ground noise across the tile; the noise repeats after 800 pixels, so tiles
// laid side by side join.
constexpr int kNoiseCells = 10;

TColor GroundColour(TGround ground, double x, double y, uint32_t seed) {
  // Both axes are divided by the width, which keeps the noise cells square at 80 pixels; dividing
  // y by the height would stretch them. The tile is therefore only 3.75 cells high.
  const double nx = x * kNoiseCells / kGroundWidth;
  const double ny = y * kNoiseCells / kGroundWidth;
  const double n = FractalNoise(nx, ny, seed, 4, kNoiseCells, 0);
  // The fine noise has cells of just under 3 pixels. Its repeat must match the scale on x: 800 *
  // 0.35 = 280 cells across the tile. Changing one 0.35 without the other would show a seam at the
  // sides.
  const double fine = ValueNoise(x * 0.35, y * 0.35, seed + 7, static_cast<int>(kGroundWidth * 0.35), 0);
  if (ground == TGround::Meadow) {
    TColor c = Mix(Rgb(0x57A83A), Rgb(0x86C955), n);
    return Mix(c, Rgb(0x3F8F2B), (fine - 0.5) * 0.35 + 0.1);
  }
  // Sand: wind ripples that bend a little, repeating across the tile.
  const double wave = std::sin(2 * M_PI *
                               (y / 17.0 + 0.9 * std::sin(2 * M_PI * x / kGroundWidth * 3 + 1.3) +
                                0.4 * std::sin(2 * M_PI * x / kGroundWidth * 7)));
  // The bends in the ripples make 3 and 7 whole turns in 800 pixels, so both sides of the tile
  // match; a fractional count would break the join. As wave stays within -1 .. 1, the dark share
  // mixed in on the next line runs from 0.02 to 0.22.
  TColor c = Mix(Rgb(0xE9C97E), Rgb(0xF7E2A6), n);
  c = Mix(c, Rgb(0xCFA95E), 0.12 + 0.1 * wave);
  return Mix(c, Rgb(0xFFF1C8), (fine - 0.5) * 0.3);
}

// Tufts, flowers and pebbles, drawn three times across so that those on a tile's side edge join up.
void GroundDetails(cairo_t* cr, TGround ground, double top, double bottom, uint32_t seed,
                   const std::function<bool(double x, double y)>& keep) {
  TRandom random(seed);
  const int count = ground == TGround::Meadow ? 260 : 120;
  for (int i = 0; i < count; ++i) {
    const double x = random.Range(0, kGroundWidth);
    const double y = random.Range(top + 6, bottom - 6);
    const int kind = random.Below(10);
    const double size = random.Range(0.8, 1.4);
    // The test comes after the item's four random draws, so a rejected item uses up as many
    // numbers as a kept one, and a different keep does not move the items that remain. The count
    // is thus the number of tries, not of items drawn.
    if (!keep(x, y)) continue;
    // An item at x = 3 is also drawn at -797 and 803, and the last copy supplies the part that
    // spills over the right edge. Nothing random may be drawn inside this loop, or the copies
    // would differ and the join would show.
    for (double shift : {-kGroundWidth * 1.0, 0.0, kGroundWidth * 1.0}) {
      const double px = x + shift;
      if (ground == TGround::Meadow) {
        if (kind < 6) {  // grass tuft
          for (int b = 0; b < 5; ++b) {
            // Minus a quarter turn points up the screen. The five blades fan out from there by up
            // to 0.7 radians to each side, all from one root.
            const double a = -M_PI / 2 + (b - 2) * 0.35;
            cairo_move_to(cr, px, y + 3);
            cairo_line_to(cr, px + std::cos(a) * 7 * size, y + 3 + std::sin(a) * 7 * size);
          }
          SetColor(cr, kind % 2 ? Rgb(0x2F7D22, 0.8) : Rgb(0xA6DD6E, 0.8));
          cairo_set_line_width(cr, 1.4);
          cairo_stroke(cr);
        } else {  // little flowers
          // Of the ten kinds, 0-5 are tufts, 6 is a white flower, 7 a yellow one, and 8 and 9 are
          // pink, so pink is twice as common as either other colour.
          const TColor petal = kind == 6 ? Rgb(0xFFFFFF) : kind == 7 ? Rgb(0xFFE14D) : Rgb(0xF77FBE);
          for (int p = 0; p < 5; ++p) {
            const double a = p * 2 * M_PI / 5;
            Circle(cr, px + std::cos(a) * 2.2 * size, y + std::sin(a) * 2.2 * size, 1.7 * size);
          }
          SetColor(cr, petal);
          cairo_fill(cr);
          Circle(cr, px, y, 1.3 * size);
          SetColor(cr, Rgb(0xF5A623));
          cairo_fill(cr);
        }
      } else {
        if (kind < 7) {  // pebble
          cairo_save(cr);
          cairo_translate(cr, px, y);
          cairo_scale(cr, 1.0, 0.7);
          Circle(cr, 0, 0, 2.6 * size);
          // Cairo does not keep the path in the saved state, so the flattened circle survives the
          // restore and is filled below, while the scale no longer affects the drawing that
          // follows.
          cairo_restore(cr);
          SetColor(cr, kind % 2 ? Rgb(0xB99761) : Rgb(0xA88A5A));
          cairo_fill(cr);
        } else {  // dry tuft
          for (int b = 0; b < 4; ++b) {
            const double a = -M_PI / 2 + (b - 1.5) * 0.45;
            cairo_move_to(cr, px, y + 3);
            cairo_line_to(cr, px + std::cos(a) * 6 * size, y + 3 + std::sin(a) * 6 * size);
          }
          SetColor(cr, Rgb(0x9C7B3C, 0.85));
          cairo_set_line_width(cr, 1.2);
          cairo_stroke(cr);
        }
      }
    }
  }
}

// Where a transition tile changes ground: a wavy line that repeats across the tile.
double Boundary(double x) {
  // The two waves make 2 and 5 whole turns across the tile, so the line meets itself at the sides.
  // Their heights add up to 56 at most, which keeps the boundary between rows 94 and 206, clear of
  // the tile's top and bottom.
  return kGroundHeight / 2.0 + 42 * std::sin(2 * M_PI * x / kGroundWidth * 2 + 0.7) +
         14 * std::sin(2 * M_PI * x / kGroundWidth * 5 + 2.1);
}

// below and above: the ground on the tile's lower and upper part (the road runs up the screen).
TPicture Ground(const char* name, TGround below, TGround above, bool transition) {
  return MakeSingle(name, kGroundWidth, kGroundHeight, [&](cairo_t* cr) {
    cairo_surface_t* surface = cairo_get_target(cr);
    cairo_paint(cr);
    // Every random pattern of the tile comes from this one seed. Fixed steps away from it (13 for
    // the upper ground, 99 and 100 for the details) keep the layers from sharing a pattern.
    const uint32_t seed = static_cast<uint32_t>(TRandom::Hash(name));
    ForEachPixel(surface, [&](int x, int y, double& r, double& g, double& b, double& a) {
      TColor c = GroundColour(below, x, y, seed);
      if (transition) {
        const double edge = Boundary(x) - y;  // > 0 above the boundary
        // Blends the two grounds over 6 pixels: edge = -3 gives 0, all lower ground; 0 gives an
        // even mix; 3 gives 1, all upper ground. The clamp holds the ends beyond that.
        const double t = std::clamp(edge / 6.0 + 0.5, 0.0, 1.0);
        c = Mix(c, GroundColour(above, x, y, seed + 13), t);
        // A darker rim along the boundary.
        c = Darker(c, 0.12 * std::exp(-(edge * edge) / 30.0));
      }
      r = c.r;
      g = c.g;
      b = c.b;
      a = 1;
    });
    const uint32_t detailSeed = seed + 99;
    if (transition) {
      // Each ground scatters over the whole tile and keeps only what lies more than 6 pixels on
      // its own side of the line, so tufts and pebbles stay off the blended rim. Larger y is lower
      // on the screen.
      GroundDetails(cr, below, 0, kGroundHeight, detailSeed,
                    [](double x, double y) { return y > Boundary(x) + 6; });
      GroundDetails(cr, above, 0, kGroundHeight, detailSeed + 1,
                    [](double x, double y) { return y < Boundary(x) - 6; });
    } else {
      GroundDetails(cr, below, 0, kGroundHeight, detailSeed, [](double, double) { return true; });
    }
  });
}

// ---- scenery seen from above (drawn turned at random angles, so all shading is round) ----

constexpr int kScenerySize = 144;

// The shadow is centred under the object, not cast to one side, so it stays right however the
// picture is turned. It is at full strength out to 0.6 r and fades to nothing at 1.12 r, so
// callers must leave that margin in the tile and draw it before the object.
void RoundShadow(cairo_t* cr, double x, double y, double r) {
  Circle(cr, x, y, r * 1.12);
  SetRadial(cr, x, y, r * 0.6, r * 1.12, {{0, Rgb(0x000000, 0.35)}, {1, Rgb(0x000000, 0)}});
  cairo_fill(cr);
}

// Draws from the caller's generator, so several crowns in one tile come out different, and adding
// or moving a call changes whatever is drawn after it in that tile.
void Crown(cairo_t* cr, double x, double y, double r, TColor base, TRandom& random, int lobes) {
  RoundShadow(cr, x, y, r);
  // Lobes around the rim give a leafy outline.
  for (int i = 0; i < lobes; ++i) {
    const double a = i * 2 * M_PI / lobes + random.Range(-0.2, 0.2);
    const double lr = r * random.Range(0.34, 0.44);
    // Pulling the lobe's centre in by its own radius makes its outer side just touch the circle of
    // radius r, so the crown never grows beyond r whatever the random sizes are.
    const double lx = x + std::cos(a) * (r - lr), ly = y + std::sin(a) * (r - lr);
    Circle(cr, lx, ly, lr);
    SetRadial(cr, lx, ly, 0, lr, {{0, Lighter(base, 0.1)}, {1, Darker(base, 0.25)}});
    cairo_fill(cr);
  }
  // The central disc covers the inner parts of the lobes and their overlaps, leaving only their
  // outer bulges visible.
  Circle(cr, x, y, r * 0.72);
  SetRadial(cr, x, y, 0, r * 0.72, {{0, Lighter(base, 0.35)}, {0.7, base}, {1, Darker(base, 0.15)}});
  cairo_fill(cr);
  for (int i = 0; i < 18; ++i) {
    const double a = random.Range(0, 2 * M_PI), d = random.Range(0, r * 0.8);
    Circle(cr, x + std::cos(a) * d, y + std::sin(a) * d, random.Range(1.5, 3.5));
    SetColor(cr,
             random.Unit() < 0.5 ? WithAlpha(Lighter(base, 0.45), 0.6) : WithAlpha(Darker(base, 0.3), 0.5));
    cairo_fill(cr);
  }
}

void Tree(cairo_t* cr, int variant) {
  // Each variant has its own seed, so changing how one tree uses random numbers leaves the other
  // tiles alone.
  TRandom random(0x7EE5u + variant);
  // The tile's centre, 72. The biggest crown here has radius 58 and its shadow reaches 1.12 times
  // that, about 65, so it still fits.
  const double c = kScenerySize / 2.0;
  switch (variant) {
    case 0:
      Crown(cr, c, c, 58, Rgb(0x3E9A2E), random, 11);
      break;
    case 1:
      Crown(cr, c - 26, c + 18, 30, Rgb(0x4FAE34), random, 8);
      Crown(cr, c + 28, c + 14, 27, Rgb(0x3C8F2A), random, 8);
      Crown(cr, c, c - 26, 33, Rgb(0x5BB83E), random, 9);
      break;
    case 2: {  // pine: layered needle stars
      RoundShadow(cr, c, c, 52);
      for (int layer = 0; layer < 4; ++layer) {
        // Radii 54, 42, 30 and 18: the widest layer must come first, as each smaller one is
        // painted over it.
        const double r = 54 - layer * 12;
        StarPath(cr, c, c, r, r * 0.62, 10, layer * 9.0);
        SetRadial(cr, c, c, 0, r,
                  {{0, Rgb(layer % 2 ? 0x2E7D3A : 0x38924A)}, {1, Rgb(layer % 2 ? 0x1A5726 : 0x205F2E)}});
        cairo_fill(cr);
      }
      Circle(cr, c, c, 4);
      SetColor(cr, Rgb(0x6B4A2A));
      cairo_fill(cr);
      break;
    }
    case 3:
      Crown(cr, c, c, 55, Rgb(0xE58A1F), random, 10);
      for (int i = 0; i < 10; ++i) {
        const double a = random.Range(0, 2 * M_PI), d = random.Range(10, 45);
        Circle(cr, c + std::cos(a) * d, c + std::sin(a) * d, random.Range(3, 6));
        SetColor(cr, Rgb(0xF7C431, 0.75));
        cairo_fill(cr);
      }
      break;
    case 4:  // flowering shrubs
      for (int i = 0; i < 5; ++i) {
        // The first shrub sits in the centre with radius 30. The other four stand 34 pixels out at
        // steps of a fifth of a turn, so one of the five directions stays open.
        const double a = i * 2 * M_PI / 5 + 0.4, d = i == 0 ? 0 : 34;
        Crown(cr, c + std::cos(a) * d * (i > 0), c + std::sin(a) * d * (i > 0), i == 0 ? 30 : 22,
              Rgb(0x47A33A), random, 7);
      }
      for (int i = 0; i < 40; ++i) {
        const double a = random.Range(0, 2 * M_PI), d = random.Range(0, 55);
        Circle(cr, c + std::cos(a) * d, c + std::sin(a) * d, random.Range(1.8, 3.2));
        SetColor(cr, i % 3 ? Rgb(0xFF6FB5) : Rgb(0xFFFFFF));
        cairo_fill(cr);
      }
      break;
    default:  // fruit tree
      Crown(cr, c, c, 52, Rgb(0x2F8C3A), random, 12);
      for (int i = 0; i < 16; ++i) {
        const double a = random.Range(0, 2 * M_PI), d = random.Range(8, 44);
        const double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
        Circle(cr, x, y, 4);
        SetRadial(cr, x - 1, y - 1, 0, 4, {{0, Rgb(0xFF8A80)}, {1, Rgb(0xD7261E)}});
        cairo_fill(cr);
      }
      break;
  }
}

void Cactus(cairo_t* cr, double x, double y, double r, int ribs) {
  RoundShadow(cr, x, y, r);
  StarPath(cr, x, y, r, r * 0.82, ribs, 0);
  SetRadial(cr, x, y, 0, r, {{0, Rgb(0x8FD16A)}, {0.7, Rgb(0x4E9A3A)}, {1, Rgb(0x2F6E27)}});
  cairo_fill(cr);
  for (int i = 0; i < ribs; ++i) {
    const double a = i * 2 * M_PI / ribs - M_PI / 2;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + std::cos(a) * r * 0.9, y + std::sin(a) * r * 0.9);
  }
  // All ribs are gathered into one path and stroked once. Stroking them one by one would pile up
  // the half-transparent colour in the centre where they meet.
  SetColor(cr, Rgb(0x2B5E22, 0.6));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (int i = 0; i < ribs; ++i) {
    const double a = i * 2 * M_PI / ribs - M_PI / 2;
    Circle(cr, x + std::cos(a) * r * 0.92, y + std::sin(a) * r * 0.92, 1.2);
    SetColor(cr, Rgb(0xFFF6D5));
    cairo_fill(cr);
  }
}

void Rock(cairo_t* cr, double x, double y, double r, TRandom& random, TColor base) {
  std::vector<std::pair<double, double>> points;
  // Below(3) yields 0 to 2, so a rock has 7 to 9 corners. At 9 they are about 0.70 radians apart,
  // and a shift of at most 0.2 each way cannot swap two neighbours, so the outline does not cross
  // itself.
  const int corners = 7 + random.Below(3);
  for (int i = 0; i < corners; ++i) {
    const double a = i * 2 * M_PI / corners + random.Range(-0.2, 0.2);
    const double d = r * random.Range(0.75, 1.05);
    points.push_back({x + std::cos(a) * d, y + std::sin(a) * d});
  }
  RoundShadow(cr, x, y, r);
  PolygonPath(cr, points);
  SetRadial(cr, x, y, 0, r, {{0, Lighter(base, 0.35)}, {0.8, base}, {1, Darker(base, 0.3)}});
  // Keeps the path after filling so that the outline stroke below can use it again.
  cairo_fill_preserve(cr);
  SetColor(cr, Darker(base, 0.45));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void Desert(cairo_t* cr, int variant) {
  TRandom random(0xDE5Eu + variant);
  const double c = kScenerySize / 2.0;
  switch (variant) {
    case 0:  // tall cactus with arms
      RoundShadow(cr, c, c, 40);
      // Each arm is a thick line from the centre with a small cactus over its outer end. The trunk
      // is drawn after the loop to hide the place where the three lines meet.
      for (int arm = 0; arm < 3; ++arm) {
        const double a = arm * 2 * M_PI / 3 + 0.5;
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, c + std::cos(a) * 40, c + std::sin(a) * 40);
        SetColor(cr, Rgb(0x3F8A33));
        cairo_set_line_width(cr, 15);
        cairo_stroke(cr);
        Cactus(cr, c + std::cos(a) * 40, c + std::sin(a) * 40, 10, 8);
      }
      Cactus(cr, c, c, 20, 12);
      break;
    case 1:  // barrel cacti
      Cactus(cr, c - 22, c + 14, 20, 14);
      Cactus(cr, c + 24, c + 20, 15, 12);
      Cactus(cr, c + 6, c - 26, 17, 12);
      Circle(cr, c + 6, c - 26, 5);
      SetColor(cr, Rgb(0xFF5C8A));
      cairo_fill(cr);
      break;
    case 2:  // rocks
      Rock(cr, c - 14, c + 8, 34, random, Rgb(0xB08A62));
      Rock(cr, c + 30, c - 22, 20, random, Rgb(0x9C7A58));
      Rock(cr, c + 26, c + 34, 13, random, Rgb(0xBF9B70));
      break;
    case 3: {  // tumbleweed
      RoundShadow(cr, c, c, 38);
      for (int i = 0; i < 70; ++i) {
        const double a0 = random.Range(0, 2 * M_PI), a1 = a0 + random.Range(1, 3);
        const double r0 = random.Range(5, 38), r1 = random.Range(5, 38);
        cairo_move_to(cr, c + std::cos(a0) * r0, c + std::sin(a0) * r0);
        cairo_curve_to(cr, c + random.Range(-30, 30), c + random.Range(-30, 30), c + random.Range(-30, 30),
                       c + random.Range(-30, 30), c + std::cos(a1) * r1, c + std::sin(a1) * r1);
      }
      // The 70 strands are stroked as one path, so crossings do not become darker than single
      // strands.
      SetColor(cr, Rgb(0x8A6A35, 0.85));
      cairo_set_line_width(cr, 1.6);
      cairo_stroke(cr);
      break;
    }
    case 4: {  // bleached dune grass clump on a mound
      Circle(cr, c, c, 56);
      SetRadial(cr, c, c, 10, 56, {{0, Rgb(0xF5DCA0, 0.95)}, {1, Rgb(0xE9C97E, 0)}});
      cairo_fill(cr);
      for (int i = 0; i < 46; ++i) {
        const double a = random.Range(0, 2 * M_PI), len = random.Range(18, 40);
        cairo_move_to(cr, c, c);
        cairo_curve_to(cr, c + std::cos(a) * len * 0.5, c + std::sin(a) * len * 0.5 - 6,
                       c + std::cos(a) * len, c + std::sin(a) * len, c + std::cos(a + 0.2) * len,
                       c + std::sin(a + 0.2) * len);
        SetColor(cr, i % 2 ? Rgb(0xC9A650) : Rgb(0xA8893E));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
      }
      break;
    }
    default: {  // palm
      RoundShadow(cr, c, c, 56);
      for (int i = 0; i < 9; ++i) {
        const double a = i * 2 * M_PI / 9;
        // Each frond is drawn along the x axis in a frame moved to the centre and turned by 40
        // degrees more than the one before. The restore at the end of the pass is needed, or the
        // moves and turns would add up.
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 18, -12, 42, -10, 60, 4);
        cairo_curve_to(cr, 42, 4, 18, 8, 0, 0);
        SetLinear(cr, 0, 0, 60, 0, {{0, Rgb(0x2E8B3A)}, {1, Rgb(0x7CCB4F)}});
        cairo_fill(cr);
        cairo_move_to(cr, 4, 0);
        cairo_curve_to(cr, 20, -4, 40, -2, 58, 3);
        SetColor(cr, Rgb(0x1E5E27, 0.8));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_restore(cr);
      }
      Circle(cr, c, c, 7);
      SetColor(cr, Rgb(0x7A5A2E));
      cairo_fill(cr);
      break;
    }
  }
}

// Paints from the bottom up: an even 4 pixel shadow, the flat colour, the gable or parapet
// details, then the outline, which comes last to tidy the ends of the tile rows and ridge. The
// ridge of a gable always runs left to right at half the height.
void Roof(cairo_t* cr, double x, double y, double w, double h, TColor colour, bool gable) {
  RoundedRect(cr, x - 4, y - 4, w + 8, h + 8, 6);
  SetColor(cr, Rgb(0x000000, 0.22));
  cairo_fill(cr);
  cairo_rectangle(cr, x, y, w, h);
  SetColor(cr, colour);
  cairo_fill(cr);
  if (gable) {
    // Two slopes: lit and shaded halves meeting at a ridge, with tile rows.
    cairo_rectangle(cr, x, y + h / 2, w, h / 2);
    SetColor(cr, Darker(colour, 0.22));
    cairo_fill(cr);
    for (double ty = y + 5; ty < y + h; ty += 6) {
      cairo_move_to(cr, x, ty);
      cairo_line_to(cr, x + w, ty);
    }
    SetColor(cr, Darker(colour, 0.35));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y + h / 2);
    cairo_line_to(cr, x + w, y + h / 2);
    SetColor(cr, Lighter(colour, 0.4));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  } else {
    cairo_rectangle(cr, x + 3, y + 3, w - 6, h - 6);
    SetColor(cr, Lighter(colour, 0.15));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, x, y, w, h);
  SetColor(cr, Darker(colour, 0.5));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void House(cairo_t* cr, int variant) {
  const double c = kScenerySize / 2.0;
  // Must be called before the building is drawn, since it fills all but an 8 pixel margin of the
  // tile.
  auto yard = [&](TColor colour) {
    RoundedRect(cr, 8, 8, kScenerySize - 16, kScenerySize - 16, 14);
    SetColor(cr, colour);
    cairo_fill_preserve(cr);
    SetColor(cr, Rgb(0xFFFFFF, 0.7));
    cairo_set_line_width(cr, 2);
    // Cairo copies the dash lengths during the call, so the temporary vector may go away at the
    // end of the statement.
    cairo_set_dash(cr, std::vector<double>{4, 3}.data(), 2, 0);
    cairo_stroke(cr);
    // Back to solid lines; otherwise the strokes of the roofs drawn next would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
  };
  switch (variant) {
    case 0:
      yard(Rgb(0x7CC35A, 0.9));
      Roof(cr, c - 40, c - 30, 80, 60, Rgb(0xD9432F), true);
      cairo_rectangle(cr, c + 18, c - 26, 9, 9);
      SetColor(cr, Rgb(0x8E4A3A));
      cairo_fill(cr);
      break;
    case 1:
      yard(Rgb(0xCFCFCF, 0.85));
      Roof(cr, c - 44, c - 36, 88, 72, Rgb(0x4F8FD6), false);
      cairo_rectangle(cr, c - 30, c - 22, 18, 14);
      SetColor(cr, Rgb(0xE6E9EE));
      cairo_fill(cr);
      Circle(cr, c + 20, c + 12, 9);
      SetColor(cr, Rgb(0xBFE8FF));
      cairo_fill(cr);
      break;
    case 2:  // barn
      yard(Rgb(0xC9A46A, 0.85));
      Roof(cr, c - 46, c - 28, 92, 56, Rgb(0xA3312B), true);
      // The cross runs between the corners of the roof above, 92 by 56 around the centre, so these
      // figures must change together with the Roof call.
      cairo_move_to(cr, c - 46, c - 28);
      cairo_line_to(cr, c + 46, c + 28);
      cairo_move_to(cr, c + 46, c - 28);
      cairo_line_to(cr, c - 46, c + 28);
      SetColor(cr, Rgb(0xFFFFFF, 0.35));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      break;
    case 3:  // L-shaped
      yard(Rgb(0x8FD06A, 0.9));
      Roof(cr, c - 42, c - 40, 50, 80, Rgb(0x6E7683), true);
      // The second wing covers the lower part of the first, which forms the L; the order decides
      // which ridge runs through the corner.
      Roof(cr, c - 42, c + 8, 84, 34, Rgb(0x6E7683), true);
      break;
    case 4:  // shed and garden beds
      yard(Rgb(0x7CC35A, 0.9));
      for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, c - 46 + i * 14, c + 6, 9, 40);
        SetColor(cr, Rgb(0x8A5A32));
        cairo_fill(cr);
        for (int k = 0; k < 5; ++k) {
          // Plants stand on the bed's middle line: a bed 9 wide starting at c - 46 has its centre
          // at c - 41.5.
          Circle(cr, c - 41.5 + i * 14, c + 10 + k * 8, 2.6);
          SetColor(cr, Rgb(0x3FAE3A));
          cairo_fill(cr);
        }
      }
      Roof(cr, c - 6, c - 44, 50, 40, Rgb(0xE0A82E), true);
      break;
    default: {  // silos and a farm tank
      yard(Rgb(0xC8C8C0, 0.85));
      for (int i = 0; i < 2; ++i) {
        const double x = c - 22 + i * 44, y = c - 10 + i * 16;
        Circle(cr, x + 3, y + 3, 24);
        SetColor(cr, Rgb(0x000000, 0.25));
        cairo_fill(cr);
        Circle(cr, x, y, 24);
        SetRadial(cr, x - 6, y - 6, 2, 26, {{0, Rgb(0xF0F2F5)}, {1, Rgb(0x9AA3AE)}});
        cairo_fill(cr);
        for (int ring = 1; ring <= 3; ++ring) {
          Circle(cr, x, y, 24.0 * ring / 4);
          SetColor(cr, Rgb(0x6B7480, 0.5));
          cairo_set_line_width(cr, 1);
          cairo_stroke(cr);
        }
      }
      break;
    }
  }
}

TPicture Scenery(const char* name, void (*draw)(cairo_t*, int)) {
  // The tile number is passed on as the variant. Tree, Desert and House handle 0 to 4 by case and
  // take the sixth tile, 5, in their default branch.
  return MakeSheet(name, kScenerySize, kScenerySize, 6, 0, [&](cairo_t* cr, int tile) { draw(cr, tile); });
}

// The start-grid mark: a painted bracket whose bar lies across the front of a truck's slot.
TPicture GridMark() {
  return MakeSingle("inplace", 76, 76, [](cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr, 8, 66);
    cairo_line_to(cr, 8, 38);
    cairo_line_to(cr, 68, 38);
    cairo_line_to(cr, 68, 66);
    SetColor(cr, Rgb(0xFFFFFF, 0.9));
    cairo_set_line_width(cr, 5);
    // One stroke for the whole bracket keeps the slightly transparent paint even at its corners.
    cairo_stroke(cr);
    cairo_rectangle(cr, 30, 26, 16, 8);
    SetColor(cr, Rgb(0xFFD23C, 0.9));
    cairo_fill(cr);
  });
}

// Chequered start and finish line across the straight road.
TPicture StartLine() {
  const int width = 2 * road::kDrawnHalfWidthStraight;
  return MakeSingle("startline", width, 30, [&](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, width, 30);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    const double cell = 12;
    // Rounding up makes the cells cover the full width. 300 / 12 gives exactly 25 columns; for
    // other widths the centring below would let both ends overhang equally.
    const int columns = static_cast<int>(std::ceil(width / cell));
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < columns; ++col) {
        if ((row + col) % 2 == 0) continue;
        // The two rows fill y 3 to 27 of the 30, leaving a 3 pixel white border above and below
        // the chequers.
        cairo_rectangle(cr, width / 2.0 + (col - columns / 2.0) * cell, 3 + row * cell, cell, cell);
        SetColor(cr, Rgb(0x15151A));
        cairo_fill(cr);
      }
    }
  });
}

// The finish line's crossing rectangle. The game never shows it; it spans the road between the
// straight walls so that every truck that finishes touches it.
TPicture FinishRectangle() {
  const int width = 2 * road::kDrawnHalfWidthStraight;
  return MakeSingle("fline", width, 24, [&](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, width, 24);
    SetColor(cr, Rgb(0xFF2040, 0.5));
    cairo_fill(cr);
  });
}

}  // namespace

// Adds the 19 pictures of the road set to the book, and is the only way into the drawing code
// above, which is local to this source file.
void AddRoadPictures(TPictureBook& race) {
  for (int kind = 0; kind < road::kPieceKinds; ++kind) race.Add(RoadPiece(kind));
  race.Add(Ground("back1", TGround::Meadow, TGround::Meadow, false));
  race.Add(Ground("back2", TGround::Sand, TGround::Sand, false));
  // The lower ground comes first: this tile leads from sand at the bottom to meadow at the top,
  // and the next one the other way. In the plain tiles above, the second ground is not used.
  race.Add(Ground("back3", TGround::Sand, TGround::Meadow, true));
  race.Add(Ground("back4", TGround::Meadow, TGround::Sand, true));
  race.Add(GridMark());
  race.Add(StartLine());
  race.Add(Scenery("trees", Tree));
  race.Add(Scenery("desert", Desert));
  race.Add(Scenery("houses", House));
  race.Add(Wall("wall1", road::kWall1Width, road::kWall1Height));
  race.Add(Wall("wall2", road::kWall2Width, road::kWall2Height));
  race.Add(FinishRectangle());
}

}  // namespace pictures
