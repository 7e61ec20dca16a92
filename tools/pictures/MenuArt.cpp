// The menu side's scenery: the bitmap font, the title and start-up logos, the main-menu and menu
// backgrounds, the animated pointer, the menu lights, the player list's highlight bar and the
// track pictures of the catalogue.

#include "tools/pictures/Art.h"
#include "tools/pictures/Logo.h"
#include "tools/pictures/Random.h"
#include "tools/pictures/Style.h"
#include "tools/pictures/Trucks.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace pictures {

using namespace palette;

// ---- logo ----

void Sunburst(cairo_t* cr, double cx, double cy, double radius, int rays, double alpha) {
  // Gathers all rays into one path and fills it once, so the shared gradient fades each ray from
  // alpha at the centre to nothing at radius. The path must be empty on entry, or what it holds is
  // filled too. With no rays nothing is drawn.
  for (int i = 0; i < rays; ++i) {
    // A ray takes half of its share of the circle and the gap the other half: 28 rays are about
    // 12.9 degrees apart and 6.4 wide.
    const double a0 = i * 2 * M_PI / rays, a1 = a0 + M_PI / rays;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(a0) * radius, cy + std::sin(a0) * radius);
    cairo_line_to(cr, cx + std::cos(a1) * radius, cy + std::sin(a1) * radius);
    cairo_close_path(cr);
  }
  SetRadial(cr, cx, cy, 0, radius, {{0, Rgb(0xFFFFFF, alpha)}, {1, Rgb(0xFFFFFF, 0)}});
  cairo_fill(cr);
}

// Paints the whole band white, then adds the dark cells, so the top left cell is white. The clip
// cuts off cells that stick out: 800 wide with cells of 9 needs 89 columns, the last cut at 800.
// The restore lifts the clip again. The cell size must be above zero, or the loops would not end.
void Chequer(cairo_t* cr, double x, double y, double w, double h, double cell) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  SetColor(cr, Rgb(0xFFFFFF));
  cairo_paint(cr);
  for (int row = 0; row * cell < h; ++row) {
    for (int col = 0; col * cell < w; ++col) {
      if ((row + col) % 2) cairo_rectangle(cr, x + col * cell, y + row * cell, cell, cell);
    }
  }
  SetColor(cr, Rgb(0x15151A));
  cairo_fill(cr);
  cairo_restore(cr);
}

// Draws from back to front, rebuilding the word's path for each layer through the path helper. The
// font is selected first because both the measuring and the paths depend on it. The outer save and
// restore keep font, line settings and colour from leaking to the caller.
void FieryLettering(cairo_t* cr, const std::string& word, double left, double baseline, double size) {
  cairo_save(cr);
  SelectFont(cr, TFont::Display, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, word.c_str(), &ext);
  auto path = [&](double dx, double dy) {
    cairo_new_path(cr);
    cairo_move_to(cr, left + dx, baseline + dy);
    cairo_text_path(cr, word.c_str());
  };
  // Extruded depth, then a thick outline, then the fiery face and its highlight.
  const double depth = size * 0.09;
  // Counts down so that the farthest copy is drawn first and nearer ones cover it. At size 200 the
  // depth is 18, so the copies lie 2.25 apart down to the right, and their thick strokes merge
  // into one solid side.
  for (int i = 8; i >= 1; --i) {
    path(depth * i / 8, depth * i / 8);
    SetColor(cr, Mix(Rgb(0x0B1240), Rgb(0x1A2A7A), i / 8.0));
    cairo_set_line_width(cr, size * 0.11);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  path(0, 0);
  SetColor(cr, kNavy);
  // Both strokes are centred on the letter's edge and the face fill afterwards covers their inner
  // halves. At size 200 this leaves 11 pixels of navy outside the letter, the inner 3.5 of them
  // covered by white.
  cairo_set_line_width(cr, size * 0.11);
  cairo_stroke_preserve(cr);
  SetColor(cr, Rgb(0xFFFFFF));
  cairo_set_line_width(cr, size * 0.035);
  cairo_stroke_preserve(cr);
  // y_bearing is negative for letters above the baseline, so the gradient runs from the top of the
  // letters down to the baseline.
  SetLinear(cr, 0, baseline + ext.y_bearing, 0, baseline,
            {{0, Rgb(0xFFF59A)}, {0.45, Rgb(0xFFC21A)}, {0.75, Rgb(0xFF7A1A)}, {1, Rgb(0xE8361F)}});
  cairo_fill(cr);
  // Gloss on the upper half of the letters.
  cairo_save(cr);
  path(0, 0);
  cairo_clip(cr);
  // The clip holds the gloss inside the letters, so the rectangle can be wider than the word. It
  // covers the upper 42 percent of their height.
  cairo_rectangle(cr, left - 10, baseline + ext.y_bearing, ext.x_advance + 20, -ext.y_bearing * 0.42);
  SetColor(cr, Rgb(0xFFFFFF, 0.3));
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_restore(cr);
}

void DrawTitleLogo(cairo_t* cr, double cx, double cy, double width, bool withRibbon) {
  const std::string word = "KARTOVA";
  const double base = 100;
  // Text width grows in step with the font size, so one measurement at size 100 gives the size
  // needed. A word 400 wide at 100 would need size 130 for a width of 520. Outline and depth come
  // on top of this width.
  const double scale = width / TextWidth(cr, word, TFont::Display, base);
  const double size = base * scale;
  cairo_save(cr);
  SelectFont(cr, TFont::Display, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, word.c_str(), &ext);
  const double left = cx - ext.x_advance / 2;
  // Places the middle of the letters on cy by putting the baseline half their height below it.
  // With the ribbon, the word moves up by 12 percent of the size to make room underneath.
  const double baseline = cy + (-ext.y_bearing) / 2 - (withRibbon ? size * 0.12 : 0);
  FieryLettering(cr, word, left, baseline, size);
  if (withRibbon) {
    // The ribbon's measures all derive from the word's width and size, so it scales with the logo.
    // A navy shape, wider at the top than at the bottom, is drawn first, and a slightly smaller
    // blue one on top leaves a dark rim.
    const double rw = width * 0.62, rh = size * 0.3;
    const double ry = baseline + size * 0.2;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rw / 2 - rh * 0.6, ry);
    cairo_line_to(cr, cx + rw / 2 + rh * 0.6, ry);
    cairo_line_to(cr, cx + rw / 2, ry + rh);
    cairo_line_to(cr, cx - rw / 2, ry + rh);
    cairo_close_path(cr);
    SetColor(cr, kNavy);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rw / 2 - rh * 0.45, ry + rh * 0.12);
    cairo_line_to(cr, cx + rw / 2 + rh * 0.45, ry + rh * 0.12);
    cairo_line_to(cr, cx + rw / 2 - 1, ry + rh * 0.88);
    cairo_line_to(cr, cx - rw / 2 + 1, ry + rh * 0.88);
    cairo_close_path(cr);
    SetLinear(cr, 0, ry, 0, ry + rh, {{0, Rgb(0x4DA3FF)}, {1, Rgb(0x1C4FC4)}});
    cairo_fill(cr);
    TTextStyle ribbon;
    ribbon.font = TFont::SansBold;
    ribbon.size = FitSize(cr, "TRUCK  RACING", TFont::SansBold, rh * 0.62, rw - 10);
    ribbon.fill = Rgb(0xFFFFFF);
    ribbon.outline = size * 0.012;
    ribbon.outlineColor = kNavy;
    DrawText(cr, "TRUCK  RACING", cx, ry + rh / 2, ribbon, TAlign::Center);
  }
  cairo_restore(cr);
}

namespace {

// ---- bitmap font ----

// The default character string of the bitmap font, in code page 1251 order, as UTF-8.
std::vector<std::string> FontCharacters() {
  // The position in this list is the tile number in the font sheet. Space is 0, the first Cyrillic
  // capital 33, the Latin A 109, and there are 161 characters in all. Inserting or moving one
  // shifts the tiles after it, and the game would then show wrong letters.
  std::vector<std::string> chars;
  for (int c = 32; c <= 64; ++c) chars.push_back(std::string(1, static_cast<char>(c)));
  auto add = [&](const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
      // A set top bit means a two-byte character. This holds for the Cyrillic used here, but a
      // character that takes three bytes in UTF-8 would be split wrongly.
      const size_t length = (static_cast<unsigned char>(utf8[i]) & 0x80) ? 2 : 1;
      chars.push_back(utf8.substr(i, length));
      i += length;
    }
  };
  add("ЯФЙЦЫЧСВУКАМИПЕНРТЬОГШЛБЮДЩЗЖЁЪХЭ");
  add("[\\]^_`");
  add("йфячыцувсмакепитрнгоьблшщдюжзёъхэ");
  add("{|}~");
  // The Latin letters follow the original list, as in the game's default string.
  add("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  add("abcdefghijklmnopqrstuvwxyz");
  return chars;
}

// Each character gets an 18 x 26 tile. With the baseline at 20, six rows remain below it for tails
// and commas.
constexpr int kGlyphWidth = 18;
constexpr int kGlyphHeight = 26;
constexpr int kGlyphColumns = 16;
constexpr double kGlyphSize = 17;
constexpr double kGlyphBaseline = 20;

TPicture BitmapFont() {
  // The drawing callback refers to this local list, so it has to run before the function returns.
  const std::vector<std::string> chars = FontCharacters();
  return MakeSheet("font", kGlyphWidth, kGlyphHeight, static_cast<int>(chars.size()), kGlyphColumns,
                   [&](cairo_t* cr, int tile) {
                     // White glyphs (the game tints them with the font colour); wide letters are
                     // narrowed rather than shrunk, so capitals keep their height.
                     const std::string& c = chars[tile];
                     SelectFont(cr, TFont::SansBold, kGlyphSize);
                     cairo_text_extents_t ext;
                     cairo_text_extents(cr, c.c_str(), &ext);
                     const double room = kGlyphWidth - 1.5;
                     // A letter 22 wide has 16.5 to fit into and is squeezed to 0.75, then placed
                     // 0.75 from the left. Letters that fit keep a factor of 1 and are just
                     // centred. The shift comes before the scale, so it is measured in real
                     // pixels.
                     const double squeeze = ext.x_advance > room ? room / ext.x_advance : 1.0;
                     cairo_translate(cr, (kGlyphWidth - ext.x_advance * squeeze) / 2, kGlyphBaseline);
                     cairo_scale(cr, squeeze, 1);
                     cairo_move_to(cr, 0, 0);
                     SetColor(cr, Rgb(0xFFFFFF));
                     cairo_show_text(cr, c.c_str());
                   });
}

// The team's steering-wheel emblem, drawn centred on (cx, cy) with rim radius r.
void WheelEmblem(cairo_t* cr, double cx, double cy, double r, double alpha) {
  cairo_save(cr);
  // The emblem is drawn at full strength into a group and then painted once with alpha. Fading
  // each part on its own would let rim and spokes show through where they overlap.
  cairo_push_group(cr);
  Circle(cr, cx, cy, r * 1.25);
  SetRadial(cr, cx, cy, r * 0.2, r * 1.5, {{0, Rgb(0xFF8C1A, 0.4)}, {1, Rgb(0xFF8C1A, 0)}});
  cairo_fill(cr);
  Circle(cr, cx, cy, r);
  SetColor(cr, Rgb(0xFFC21A));
  cairo_set_line_width(cr, r * 0.22);
  cairo_stroke(cr);
  // With y pointing down, the three spokes go straight down, to the upper left and to the upper
  // right. They end at 0.95 r, inside the thickness of the rim, so no gap or stub is seen.
  for (double a : {M_PI / 2, M_PI * 7 / 6, M_PI * 11 / 6}) {
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.95, cy + std::sin(a) * r * 0.95);
  }
  cairo_set_line_width(cr, r * 0.17);
  cairo_stroke(cr);
  Circle(cr, cx, cy, r * 0.26);
  SetColor(cr, Rgb(0xFF7A1A));
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// ---- start-up logos ----

TPicture StudioLogo() {
  return MakeSingle("logo_qtr", 460, 220, [](cairo_t* cr) {
    // The steering-wheel emblem over the team's name; shown on black.
    WheelEmblem(cr, 230, 78, 46, 1.0);
    TTextStyle name;
    name.font = TFont::SansBold;
    name.size = 36;
    name.fill = Rgb(0xFFFFFF);
    DrawText(cr, "KARTOVA TEAM", 230, 162, name, TAlign::Center);
    TTextStyle sub;
    sub.font = TFont::Sans;
    sub.size = 18;
    sub.fill = Rgb(0xB8C2E0);
    DrawText(cr, "presents", 230, 198, sub, TAlign::Center);
  });
}

// Layers a blue oval, the rays and the full logo with ribbon around the same centre (320, 140),
// leaving the picture's corners transparent.
TPicture GameLogo() {
  return MakeSingle("logo", 640, 300, [](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 320, 140);
    // The stretch makes an oval 420 wide and 280 high. The path keeps its shape after the restore,
    // while the gradient set afterwards is a true circle in picture pixels that fades out at 210,
    // the oval's left and right ends.
    cairo_scale(cr, 1.5, 1);
    Circle(cr, 0, 0, 140);
    cairo_restore(cr);
    SetRadial(cr, 320, 140, 10, 210,
              {{0, Rgb(0x2F7BEA, 0.8)}, {0.7, Rgb(0x14215A, 0.6)}, {1, Rgb(0x14215A, 0)}});
    cairo_fill(cr);
    // Rays fade out inside the picture, squeezed to its shape.
    cairo_save(cr);
    // Here the gradient is squeezed along with the rays. They reach 290 to each side and 139 up
    // and down, so they end just inside the top edge at y 0.8.
    cairo_translate(cr, 320, 140);
    cairo_scale(cr, 1, 0.48);
    Sunburst(cr, 0, 0, 290, 20, 0.22);
    cairo_restore(cr);
    DrawTitleLogo(cr, 320, 140, 520, true);
  });
}

// The team's small emblem in the main menu's corner: two tiles one above the other (the game
// centres it by the whole picture's size and draws tile 1).
TPicture SmallLogo() {
  // Tile 0 is the same emblem at half strength. The wheel gets it through its group alpha, the two
  // lines of text through their fill colour.
  return MakeSheet("logo_qtrm", 120, 50, 2, 1, [](cairo_t* cr, int tile) {
    WheelEmblem(cr, 24, 25, 15, tile == 1 ? 1.0 : 0.5);
    TTextStyle name;
    name.font = TFont::SansBold;
    name.size = 13;
    name.fill = tile == 1 ? Rgb(0xFFFFFF) : Rgb(0xFFFFFF, 0.5);
    DrawText(cr, "KARTOVA", 46, 19, name);
    name.size = 11;
    name.fill = tile == 1 ? Rgb(0xFFD23C) : Rgb(0xFFD23C, 0.5);
    DrawText(cr, "TEAM", 46, 34, name);
  });
}

// ---- backgrounds ----

void Cloud(cairo_t* cr, double x, double y, double s) {
  // Each row is a puff's x, y and radius at scale 1, around the cloud's own origin. All puffs go
  // into one path and are filled once, so overlaps do not get denser.
  const double puffs[][3] = {{0, 0, 22}, {24, -10, 26}, {50, 0, 20}, {24, 8, 20}, {-18, 6, 14}, {66, 8, 13}};
  for (const auto& p : puffs) Circle(cr, x + p[0] * s, y + p[1] * s, p[2] * s);
  SetColor(cr, Rgb(0xFFFFFF, 0.92));
  cairo_fill(cr);
  // The second pass uses smaller puffs, 4 units lower, as a faint blue shade on the cloud's
  // underside.
  for (const auto& p : puffs) Circle(cr, x + p[0] * s, y + p[1] * s + 4 * s, p[2] * s * 0.8);
  SetColor(cr, Rgb(0xD6ECFF, 0.5));
  cairo_fill(cr);
}

// Fills from a wavy crest down to the height given by to. The two waves have weights 0.6 and 0.4,
// which add up to 1, so the crest stays within amplitude of base: 318 and 26 keep it between 292
// and 344. The gradient begins at the highest possible crest.
void Hills(cairo_t* cr, double base, double amplitude, double phase, TColor top, TColor bottom, double to) {
  cairo_new_path(cr);
  cairo_move_to(cr, 0, to);
  for (int x = 0; x <= 800; x += 10) {
    cairo_line_to(
        cr, x, base - amplitude * (0.6 * std::sin(x / 90.0 + phase) + 0.4 * std::sin(x / 37.0 + phase * 2)));
  }
  cairo_line_to(cr, 800, to);
  cairo_close_path(cr);
  SetLinear(cr, 0, base - amplitude, 0, to, {{0, top}, {1, bottom}});
  cairo_fill(cr);
}

// A road running from the bottom of the picture to the horizon.
void PerspectiveRoad(cairo_t* cr, double horizon, double bottomHalfWidth) {
  const double vx = 400, vy = horizon;
  // Edges are straight lines from the vanishing point, so the distance from the middle grows
  // evenly with t. A side of 1 is the asphalt's edge, and larger values lie outside it.
  auto edge = [&](double side, double t) {  // t = 0 at the horizon, 1 at the bottom
    return std::pair<double, double>(vx + side * bottomHalfWidth * t, vy + (600 - vy) * t);
  };
  cairo_new_path(cr);
  cairo_move_to(cr, vx - 2, vy);
  cairo_line_to(cr, vx + 2, vy);
  // Three wedges are laid over each other, red at 1.25, white at 1.15 and asphalt at 1, so each
  // shows as a stripe beside the next. For a half width of 230, the bottom shows 23 pixels of red
  // and 34.5 of white on each side.
  cairo_line_to(cr, edge(1.25, 1).first, 600);
  cairo_line_to(cr, edge(-1.25, 1).first, 600);
  cairo_close_path(cr);
  SetColor(cr, Rgb(0xE8362F));
  cairo_fill(cr);
  cairo_move_to(cr, vx - 1.5, vy);
  cairo_line_to(cr, vx + 1.5, vy);
  cairo_line_to(cr, edge(1.15, 1).first, 600);
  cairo_line_to(cr, edge(-1.15, 1).first, 600);
  cairo_close_path(cr);
  SetColor(cr, Rgb(0xFFFFFF));
  cairo_fill(cr);
  cairo_move_to(cr, vx - 1, vy);
  cairo_line_to(cr, vx + 1, vy);
  cairo_line_to(cr, edge(1, 1).first, 600);
  cairo_line_to(cr, edge(-1, 1).first, 600);
  cairo_close_path(cr);
  SetLinear(cr, 0, vy, 0, 600, {{0, Rgb(0x8A90A0)}, {1, Rgb(0x3E424C)}});
  cairo_fill(cr);
  // Kerb blocks on the red band, and centre dashes, spaced closer towards the horizon.
  for (int i = 0; i < 24; ++i) {
    // The power of 1.8 crowds the dashes towards the horizon, and the half step leaves a gap as
    // long in i as the dash. With the horizon at 322, dash 12 runs from about y 402 to 408 and
    // dash 23 from 580 to 590.
    const double t0 = std::pow((i + 0.0) / 24, 1.8), t1 = std::pow((i + 0.5) / 24, 1.8);
    cairo_move_to(cr, vx - 0.06 * bottomHalfWidth * t0, vy + (600 - vy) * t0);
    cairo_line_to(cr, vx + 0.06 * bottomHalfWidth * t0, vy + (600 - vy) * t0);
    cairo_line_to(cr, vx + 0.06 * bottomHalfWidth * t1, vy + (600 - vy) * t1);
    cairo_line_to(cr, vx - 0.06 * bottomHalfWidth * t1, vy + (600 - vy) * t1);
    cairo_close_path(cr);
  }
  SetColor(cr, Rgb(0xFFD23C));
  cairo_fill(cr);
}

// Paints the main menu's full 800 x 600 background from far to near, so each layer may overlap the
// one before. The time of day changes the sky, the strength of the rays and the clouds; the rest
// is the same in both.
void MainScene(cairo_t* cr, bool evening) {
  // Sky and sun rays behind the title.
  cairo_rectangle(cr, 0, 0, 800, 600);
  if (evening) {
    SetLinear(cr, 0, 0, 0, 360, {{0, Rgb(0x2A1B6B)}, {0.6, Rgb(0xC4457A)}, {1, Rgb(0xFFB35A)}});
  } else {
    // Both skies end at y 360. Below that the front hills and the band cover the picture, and the
    // rear hills' crest is never lower than 344.
    SetLinear(cr, 0, 0, 0, 360, {{0, Rgb(0x1E6FE8)}, {0.65, Rgb(0x58C3F5)}, {1, Rgb(0xB8F0FF)}});
  }
  cairo_fill(cr);
  Sunburst(cr, 400, 190, 620, 28, evening ? 0.12 : 0.2);
  // The seed is the time of day, so each version has its own clouds and they come out the same on
  // each run. Drawing another random number before the loop would move them all.
  TRandom random(evening ? "evening" : "day");
  for (int i = 0; i < 5; ++i) {
    Cloud(cr, random.Range(0, 760), random.Range(40, 260), random.Range(0.6, 1.1));
  }
  Hills(cr, 318, 26, 0.8, Rgb(0x8EDC63), Rgb(0x5DBA42), 600);
  Hills(cr, 372, 22, 2.6, Rgb(0x5DBE3E), Rgb(0x2F8A2A), 600);
  // The road is drawn down to 600, but the dark band painted later hides it below 490.
  PerspectiveRoad(cr, 322, 230);
  // Chequered flags either side of the road.
  for (int side : {-1, 1}) {
    const double px = 400 + side * 120, py = 300;
    cairo_move_to(cr, px, py + 70);
    cairo_line_to(cr, px, py);
    SetColor(cr, Rgb(0x3A3D45));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, px, py);
    // Mirrors the left flag, so both fly outward from poles at x 280 and 520. The mirroring
    // happens about the pole, because the origin was moved there first.
    cairo_scale(cr, side, 1);
    Chequer(cr, 0, 0, 34, 22, 5.5);
    cairo_restore(cr);
  }
  // A truck heading for the horizon, seen from above, riding the road.
  cairo_save(cr);
  cairo_translate(cr, 400, 432);
  // The truck picture's nose points down, so half a turn sends it up the road. The last
  // translation puts the truck's middle on the origin, which makes it turn and grow about its
  // centre at (400, 432).
  cairo_rotate(cr, M_PI);
  cairo_scale(cr, 1.1, 1.1);
  cairo_translate(cr, -TruckWidth(2) / 2.0, -TruckHeight(2) / 2.0);
  DrawTruck(cr, 2, 0);
  cairo_restore(cr);
  DrawTitleLogo(cr, 405, 200, 420, true);
  // Bottom band: a kerb and a dark strip for the greeting and the corner buttons.
  cairo_rectangle(cr, 0, 494, 800, 106);
  SetLinear(cr, 0, 494, 0, 600, {{0, Rgb(0x1A2A6A)}, {1, Rgb(0x0B1030)}});
  cairo_fill(cr);
  // Forty blocks of 20 fill the 800 pixels. They start 4 above the band and overlap it by 4, which
  // hides the seam.
  for (int i = 0; i < 40; ++i) {
    cairo_rectangle(cr, i * 20, 490, 20, 8);
    SetColor(cr, i % 2 ? Rgb(0xFFFFFF) : Rgb(0xE8362F));
    cairo_fill(cr);
  }
  // Name plate for the greeting ("Hello, ...!" is written on it, centred on x 675 at y 517).
  RoundedRect(cr, 585, 509, 180, 27, 13);
  // The plate is 180 wide from 585, so its middle is at 675, where the greeting is centred. Moving
  // one means moving the other. The light face is inset by 2 and leaves a navy rim.
  SetColor(cr, kNavy);
  cairo_fill(cr);
  RoundedRect(cr, 587, 511, 176, 23, 11);
  SetLinear(cr, 0, 511, 0, 534, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xFFE9A8)}});
  cairo_fill(cr);
}

// Tile 0 is the evening scene and tile 1 the day scene; the order matters to whoever picks a tile
// by number.
TPicture MainBackground() {
  return MakeSheet("mainback", 800, 600, 2, 0, [](cairo_t* cr, int tile) { MainScene(cr, tile == 0); });
}

// Behind the framed screens: a bold colour field with stripes, a header with the logo and a
// chequered footer; the middle is covered by the screens' panels.
void MenuBackdrop(cairo_t* cr, TColor top, TColor bottom, TColor stripe) {
  cairo_rectangle(cr, 0, 0, 800, 600);
  SetLinear(cr, 0, 0, 800, 600, {{0, top}, {1, bottom}});
  cairo_fill(cr);
  // Stripes 20 wide and 40 apart lean left by 600 over the height of 600. The bottom of the last
  // one starts at 39 * 40 - 600 = 960, so the lower right corner is covered too. Stopping at 20
  // would leave it bare.
  for (int i = -20; i < 40; ++i) {
    cairo_move_to(cr, i * 40, 0);
    cairo_line_to(cr, i * 40 + 20, 0);
    cairo_line_to(cr, i * 40 + 20 - 600, 600);
    cairo_line_to(cr, i * 40 - 600, 600);
    cairo_close_path(cr);
  }
  SetColor(cr, WithAlpha(stripe, 0.08));
  cairo_fill(cr);
  Sunburst(cr, 400, 300, 560, 32, 0.08);
  // Header.
  cairo_rectangle(cr, 0, 0, 800, 64);
  // The header is slightly see-through, so stripes and rays still show in it. Header and chequer
  // end at y 76 and the footer starts at 576. The panels in Layout.h lie between 80 and 520 and
  // stay clear of both.
  SetLinear(cr, 0, 0, 0, 64, {{0, Rgb(0x0B1030, 0.85)}, {1, Rgb(0x14215A, 0.7)}});
  cairo_fill(cr);
  Chequer(cr, 0, 64, 800, 12, 6);
  DrawTitleLogo(cr, 110, 33, 150, false);
  // Footer.
  Chequer(cr, 0, 582, 800, 18, 9);
  cairo_rectangle(cr, 0, 576, 800, 6);
  SetColor(cr, Rgb(0xFFD23C));
  cairo_fill(cr);
}

// Both tiles share one layout and differ in colour: blue with white stripes, and violet with
// yellow ones.
TPicture MenuBackground() {
  return MakeSheet("undermenu", 800, 600, 2, 0, [](cairo_t* cr, int tile) {
    if (tile == 0) {
      MenuBackdrop(cr, Rgb(0x2F7BEA), Rgb(0x12318F), Rgb(0xFFFFFF));
    } else {
      MenuBackdrop(cr, Rgb(0x7B3FE0), Rgb(0x1A2A8F), Rgb(0xFFD23C));
    }
  });
}

// ---- pointer, lights, highlight ----

TPicture Pointer() {
  // The outline is the same in all eight tiles, so the pointer stands still while the shine moves.
  // Its tip is at (1.5, 1.5), and the 3 wide outline, half of it outside the shape, just fits at
  // the left edge.
  return MakeSheet("mousecursor", 32, 32, 8, 0, [](cairo_t* cr, int tile) {
    const std::vector<std::pair<double, double>> arrow = {{1.5, 1.5},   {1.5, 24},  {7, 18.5}, {11, 27.5},
                                                          {15.5, 25.5}, {11.5, 17}, {19, 17}};
    PolygonPath(cr, arrow);
    SetColor(cr, kNavy);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    SetLinear(cr, 0, 0, 0, 28, {{0, Rgb(0xFFF06A)}, {1, Rgb(0xFF8C1A)}});
    // The path is preserved once more because it becomes the clip that keeps the shine inside the
    // arrow.
    cairo_fill_preserve(cr);
    // A shine sweeps along the pointer over the eight tiles.
    cairo_save(cr);
    cairo_clip(cr);
    // The shine moves 5 to the right per tile and leans left downwards. In tiles 0 and 1 it is
    // still left of the arrow, so the sweep begins with a short pause; in tile 7 it crosses the
    // right wing.
    const double p = -8 + tile * 5;
    cairo_move_to(cr, p, 0);
    cairo_line_to(cr, p + 5, 0);
    cairo_line_to(cr, p + 5 - 20, 32);
    cairo_line_to(cr, p - 20, 32);
    cairo_close_path(cr);
    SetColor(cr, Rgb(0xFFFFFF, 0.75));
    cairo_fill(cr);
    cairo_restore(cr);
  });
}

// Menu lights: soft glints that fade in and out over the screens. They turn about their left
// middle, where the glow is brightest.
TPicture Light(const char* name, bool star) {
  // Both kinds share the round glow at half height. The star adds four points around it, and the
  // other adds a beam to the right that fades out at the picture's edge.
  return MakeSingle(name, 96, 48, [star](cairo_t* cr) {
    const double x = star ? 24 : 14, y = 24;
    Circle(cr, x, y, 22);
    SetRadial(cr, x, y, 0, 22, {{0, Rgb(0xFFFFFF, 0.8)}, {0.3, Rgb(0xFFF0A0, 0.4)}, {1, Rgb(0xFFD23C, 0)}});
    cairo_fill(cr);
    if (star) {
      StarPath(cr, x, y, 20, 2.5, 4, 0);
      SetColor(cr, Rgb(0xFFFFFF, 0.85));
      cairo_fill(cr);
    } else {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      // Flattens a circle of radius 50 to a beam 100 long and 12 high, from x -6 to 94. The
      // gradient is set after the restore and so runs in picture pixels from the glow's centre.
      cairo_scale(cr, 1, 0.12);
      Circle(cr, 30, 0, 50);
      cairo_restore(cr);
      SetLinear(cr, x, 0, 96, 0, {{0, Rgb(0xFFFFFF, 0.8)}, {1, Rgb(0xFFFFFF, 0)}});
      cairo_fill(cr);
    }
  });
}

TPicture HighlightBar() {
  return MakeSingle("chooseline", 338, 20, [](cairo_t* cr) {
    RoundedRect(cr, 1, 1, 336, 18, 9);
    // The bar is strongest in the middle and lets the background through at both ends.
    SetLinear(cr, 0, 0, 338, 0,
              {{0, Rgb(0xFFD23C, 0.4)}, {0.5, Rgb(0xFFB020, 0.95)}, {1, Rgb(0xFFD23C, 0.4)}});
    cairo_fill(cr);
    Gloss(cr, 1, 1, 336, 18, 9, 0.8);
  });
}

// ---- track pictures ----

struct TTrackInfo {
  int track;  // number shown ("Track N")
  // Kept as text and printed exactly as written, so the decimals shown do not depend on number
  // formatting.
  const char* length;
  int laps;
  int opponents;
};

// tr_track1 .. tr_track12, in picture order: which catalogue track shows each picture.
const TTrackInfo kTrackPictures[12] = {
    {4, "710.4", 5, 5},  {10, "910.4", 7, 7}, {1, "540.4", 5, 4}, {3, "470.3", 5, 5},
    {8, "643.2", 5, 7},  {7, "692.4", 6, 7},  {6, "992.4", 5, 6}, {9, "812.8", 6, 7},
    {12, "856.2", 8, 7}, {11, "952.7", 8, 7}, {5, "785.1", 6, 6}, {2, "662.7", 6, 4},
};

// index runs from 0 to 11 and gives the picture's name, while the text and the course come from
// the table. Index 0 makes tr_track1, which shows "Track 4". The course's random seed is the track
// number, so it follows its track if rows are reordered; the ground colour follows the position.
TPicture TrackPicture(int index) {
  const TTrackInfo& info = kTrackPictures[index];
  return MakeSingle("tr_track" + std::to_string(index + 1), 160, 120, [&info, index](cairo_t* cr) {
    TRandom random("track" + std::to_string(info.track));
    const TColor grounds[] = {Rgb(0x6CC04A), Rgb(0xE9C97E), Rgb(0x8ED06A), Rgb(0xD9B86D)};
    RoundedRect(cr, 1, 1, 158, 118, 10);
    SetColor(cr, grounds[index % 4]);
    cairo_fill_preserve(cr);
    SetColor(cr, kNavy);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // A closed winding course through jittered points around an oval.
    const int points = 8;
    std::vector<std::pair<double, double>> course;
    for (int i = 0; i < points; ++i) {
      // The eight points lie 45 degrees apart, pulled in to between 65 and 100 percent of an oval
      // of 58 x 32 around (80, 52). With r 0.8 the first is at (126.4, 52). No point lies lower
      // than y 84, which leaves the label strip at 92 free.
      const double a = i * 2 * M_PI / points;
      const double r = random.Range(0.65, 1.0);
      course.push_back({80 + std::cos(a) * 58 * r, 52 + std::sin(a) * 32 * r});
    }
    auto loop = [&]() {
      cairo_new_path(cr);
      for (int i = 0; i < points; ++i) {
        // Each piece runs from p1 to p2, and their outer neighbours set its direction at both
        // ends. A sixth of the distance between a point's neighbours gives the control offset, so
        // pieces join smoothly. Indices wrap round, and points - 1 is added rather than
        // subtracting 1 so that the remainder is never negative.
        const auto& p0 = course[(i + points - 1) % points];
        const auto& p1 = course[i];
        const auto& p2 = course[(i + 1) % points];
        const auto& p3 = course[(i + 2) % points];
        if (i == 0) cairo_move_to(cr, p1.first, p1.second);
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6,
                       p2.first, p2.second);
      }
      cairo_close_path(cr);
    };
    loop();
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_set_line_width(cr, 13);
    cairo_stroke(cr);
    // The stroke cleared the path, so it is built again. Grey 9 wide over white 13 leaves a 2
    // pixel white edge on both sides.
    loop();
    SetColor(cr, Rgb(0x4B4E57));
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    // The finish lies on the first point, at the oval's right end. The course runs mostly up and
    // down there, so a flat band 12 wide crosses the whole road.
    Chequer(cr, course[0].first - 6, course[0].second - 3, 12, 6, 3);
    // Label strip.
    RoundedRect(cr, 6, 92, 148, 22, 8);
    SetColor(cr, Rgb(0x14215A, 0.9));
    cairo_fill(cr);
    TTextStyle name;
    name.size = 12;
    DrawText(cr, "Track " + std::to_string(info.track), 12, 103, name);
    TTextStyle small;
    small.font = TFont::Sans;
    small.size = 10;
    small.fill = Rgb(0xFFD23C);
    char facts[48];
    // snprintf cuts the text at the buffer's size rather than writing past it. The first row gives
    // "710.4  5 laps".
    std::snprintf(facts, sizeof(facts), "%s  %d laps", info.length, info.laps);
    DrawText(cr, facts, 149, 103, small, TAlign::Right);
  });
}

}  // namespace

void AddFontPicture(TPictureBook& menu) {
  menu.Add(BitmapFont());
}

void AddMenuScenery(TPictureBook& menu) {
  menu.Add(StudioLogo());
  menu.Add(GameLogo());
  menu.Add(MainBackground());
  menu.Add(MenuBackground());
  menu.Add(SmallLogo());
  menu.Add(Pointer());
  menu.Add(Light("light1", false));
  menu.Add(Light("light2", true));
  menu.Add(HighlightBar());
  // The bound has to match the number of rows in kTrackPictures, which TrackPicture indexes
  // without a check.
  for (int i = 0; i < 12; ++i) menu.Add(TrackPicture(i));
}

}  // namespace pictures
