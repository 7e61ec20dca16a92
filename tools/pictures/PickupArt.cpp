// What lies on the road: coins, aids (repair, extra life, extra time, nitro) and hazards (puddle,
// manholes, bomb, spikes, barrier, crates). Aids glow, hazards wear warning colours, so a driver
// reads them at speed.

#include "tools/pictures/Art.h"
#include "tools/pictures/Random.h"
#include "tools/pictures/Style.h"

#include <cmath>
#include <string>

namespace pictures {

namespace {

// Fills a disc whose colour has 0.55 alpha at 40% of the radius and fades to nothing at the rim,
// so the glow shows no edge. Callers paint it before the object it surrounds; painted later it
// would tint that object.
void Halo(cairo_t* cr, double cx, double cy, double r, TColor c) {
  Circle(cr, cx, cy, r);
  SetRadial(cr, cx, cy, r * 0.4, r, {{0, WithAlpha(c, 0.55)}, {1, WithAlpha(c, 0)}});
  cairo_fill(cr);
}

TPicture Coin(const char* name, int size, int value, TColor face, TColor rim) {
  return MakeSingle(name, size, size, [=](cairo_t* cr) {
    // The 4-pixel margin leaves room for the shadow and halo. At size 36, c is 18 and r is 14: the
    // shadow, shifted down by 2, ends at y = 34, while the halo runs out to the tile edge.
    const double c = size / 2.0, r = size / 2.0 - 4;
    Halo(cr, c, c, size / 2.0, Rgb(0xFFF3A0));
    Circle(cr, c + 1.5, c + 2, r);
    SetColor(cr, Rgb(0x000000, 0.3));
    cairo_fill(cr);
    Circle(cr, c, c, r);
    // The gradient centre lies up and to the left of the disc's centre, here and for the face
    // below, so rim and face look lit from the side opposite the shadow.
    SetRadial(cr, c - r * 0.35, c - r * 0.35, 0, r * 1.3,
              {{0, Lighter(rim, 0.6)}, {0.6, rim}, {1, Darker(rim, 0.4)}});
    cairo_fill(cr);
    // Covering 78% of the radius leaves the rim colour showing as a ring, about 3 pixels wide when
    // r is 14.
    Circle(cr, c, c, r * 0.78);
    SetRadial(cr, c - r * 0.3, c - r * 0.3, 0, r,
              {{0, Lighter(face, 0.55)}, {0.7, face}, {1, Darker(face, 0.2)}});
    cairo_fill(cr);
    TTextStyle digits;
    digits.font = TFont::SansBold;
    digits.size = r * 0.95;
    digits.fill = Darker(rim, 0.45);
    digits.outline = 1;
    digits.outlineColor = Lighter(face, 0.6);
    DrawText(cr, std::to_string(value), c, c, digits, TAlign::Center);
    // Sparkle.
    StarPath(cr, c + r * 0.55, c - r * 0.55, r * 0.32, r * 0.08, 4, 0);
    SetColor(cr, Rgb(0xFFFFFF, 0.9));
    cairo_fill(cr);
  });
}

TPicture Puddle() {
  return MakeSingle("luga", 100, 68, [](cairo_t* cr) {
    // A wobbly blob from overlapping ellipses.
    auto blob = [&](double grow) {
      // Leaves the closed outline as the current path for the caller to fill. The parameter widens
      // it: blob(2) has base radii of 46 by 29.2, blob(0) of 44 by 28.
      cairo_new_path(cr);
      const int points = 14;
      std::vector<std::pair<double, double>> outline;
      // Made anew from the same text on each call, so that both blobs get the same radii and the
      // larger one follows the smaller. A generator shared between the calls would carry on its
      // sequence and give two unrelated outlines.
      TRandom shape("luga outline");
      for (int i = 0; i < points; ++i) {
        const double a = i * 2 * M_PI / points;
        const double r = shape.Range(0.82, 1.0);
        outline.push_back({50 + std::cos(a) * (44 + grow) * r, 34 + std::sin(a) * (28 + grow * 0.6) * r});
      }
      // Smooth closed curve through the points.
      for (int i = 0; i < points; ++i) {
        // Indices wrap round the ring. Adding points before the modulo keeps the index from going
        // negative: i = 0 takes point 13 as its predecessor.
        const auto& p0 = outline[(i + points - 1) % points];
        const auto& p1 = outline[i];
        const auto& p2 = outline[(i + 1) % points];
        const auto& p3 = outline[(i + 2) % points];
        if (i == 0) cairo_move_to(cr, p1.first, p1.second);
        // A Catmull-Rom spline written as Bezier pieces: each control point lies a sixth of the
        // chord between the neighbouring points away from its end point. Adjoining pieces then
        // share a tangent, so no corner shows where they meet.
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6,
                       p2.first, p2.second);
      }
      cairo_close_path(cr);
    };
    // The wider, darker blob goes down first and shows as a thin border once the water is painted
    // over it.
    blob(2);
    SetColor(cr, Rgb(0x20304A, 0.45));
    cairo_fill(cr);
    blob(0);
    SetRadial(cr, 44, 30, 4, 50,
              {{0, Rgb(0x7FD3FF, 0.9)}, {0.7, Rgb(0x2E8FD6, 0.85)}, {1, Rgb(0x1C5E9E, 0.9)}});
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
      cairo_save(cr);
      cairo_translate(cr, 38 + i * 14, 24 + (i % 2) * 10);
      cairo_scale(cr, 1, 0.35);
      Circle(cr, 0, 0, 9 - i * 2);
      // cairo keeps the path across a restore, so the ring stays squashed while the pen is round
      // again. Stroking before the restore would make the line thinner at the top and bottom than
      // at the sides.
      cairo_restore(cr);
      SetColor(cr, Rgb(0xFFFFFF, 0.55));
      cairo_set_line_width(cr, 1.4);
      cairo_stroke(cr);
    }
  });
}

TPicture Manhole(const char* name, bool slick) {
  return MakeSingle(name, 58, 58, [slick](cairo_t* cr) {
    const double c = 29;
    if (slick) {
      // An oil slick around the cover, with a rainbow sheen.
      Circle(cr, c, c, 28);
      SetRadial(cr, c, c, 14, 28, {{0, Rgb(0x151018, 0.85)}, {1, Rgb(0x151018, 0)}});
      cairo_fill(cr);
      const TColor sheen[] = {Rgb(0xFF4FA0, 0.5), Rgb(0xFFD23C, 0.5), Rgb(0x3DBE4B, 0.5), Rgb(0x2F7BEA, 0.5)};
      // The arcs are 2 radians long, each turned 0.5 further than the one before. The radius drops
      // by the line width, 24, 22.4, 20.8, 19.2, so neighbouring bands touch without a gap.
      for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, c, c, 24 - i * 1.6, 0.4 + i * 0.5, 2.4 + i * 0.5);
        SetColor(cr, sheen[i]);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
      }
    }
    Circle(cr, c + 1, c + 1.5, 19);
    SetColor(cr, Rgb(0x000000, 0.35));
    cairo_fill(cr);
    Circle(cr, c, c, 19);
    SetRadial(cr, c - 6, c - 6, 0, 22, {{0, Rgb(0x9A9DA5)}, {1, Rgb(0x4E525B)}});
    cairo_fill(cr);
    // The fill above used up the path, so the circle is built again for its outline.
    Circle(cr, c, c, 19);
    SetColor(cr, Rgb(0x2B2E35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Cast grid pattern.
    cairo_save(cr);
    Circle(cr, c, c, 15);
    // Holds the grid inside a disc of radius 15, off the rim of the cover. The surrounding save
    // and restore lift the clip again; otherwise it would confine whatever is drawn next.
    cairo_clip(cr);
    cairo_new_path(cr);
    // The steps are -16, -10.7, -5.4, -0.1, 5.2, 10.5 and 15.8. The outermost two fall outside the
    // clip, which leaves five bars in each direction.
    for (double d = -16; d <= 16; d += 5.3) {
      cairo_move_to(cr, c + d, c - 16);
      cairo_line_to(cr, c + d, c + 16);
      cairo_move_to(cr, c - 16, c + d);
      cairo_line_to(cr, c + 16, c + d);
    }
    SetColor(cr, Rgb(0x3A3D45));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (slick) {
      cairo_save(cr);
      cairo_translate(cr, c + 5, c - 3);
      cairo_scale(cr, 1, 0.6);
      Circle(cr, 0, 0, 9);
      cairo_restore(cr);
      // Set after the restore, so the gradient is round although the patch is an ellipse. It fades
      // to 0.2 alpha at the left and right tips, 9 pixels out, but is still near 0.48 at the top
      // and bottom, 5.4 pixels out.
      SetRadial(cr, c + 5, c - 3, 0, 9, {{0, Rgb(0x0D0A12, 0.9)}, {1, Rgb(0x0D0A12, 0.2)}});
      cairo_fill(cr);
    }
  });
}

TPicture Bomb() {
  return MakeSingle("bomb", 52, 52, [](cairo_t* cr) {
    const double c = 26;
    Halo(cr, c, c + 3, 26, Rgb(0xFF3A2A));
    Circle(cr, c + 1, c + 5, 16);
    SetColor(cr, Rgb(0x000000, 0.35));
    cairo_fill(cr);
    Circle(cr, c - 1, c + 3, 16);
    SetRadial(cr, c - 7, c - 3, 1, 18, {{0, Rgb(0x6A6E7A)}, {0.5, Rgb(0x26282E)}, {1, Rgb(0x0B0B0E)}});
    cairo_fill(cr);
    // Cap and fuse with a spark.
    cairo_rectangle(cr, c + 5, c - 13, 8, 7);
    SetColor(cr, Rgb(0x8C919C));
    cairo_fill(cr);
    // The fuse leaves the middle of the cap's top edge at (35, 13) and ends at (45, 5). The star
    // and the white dot are centred on that end point, so the three have to move together.
    cairo_move_to(cr, c + 9, c - 13);
    cairo_curve_to(cr, c + 12, c - 20, c + 18, c - 16, c + 19, c - 21);
    SetColor(cr, Rgb(0xC9A36A));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    StarPath(cr, c + 19, c - 21, 6, 2, 6, 0);
    SetColor(cr, Rgb(0xFFD23C));
    cairo_fill(cr);
    Circle(cr, c + 19, c - 21, 1.8);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    // Warning skull-free mark: a bright exclamation roundel.
    Circle(cr, c - 1, c + 5, 6.5);
    SetColor(cr, Rgb(0xE8362F));
    cairo_fill(cr);
    TTextStyle mark;
    mark.size = 10;
    mark.fill = Rgb(0xFFFFFF);
    DrawText(cr, "!", c - 1, c + 5, mark, TAlign::Center);
  });
}

// Round badge for the aids: coloured disc, white ring, icon drawn by the caller.
void Badge(cairo_t* cr, double size, TColor colour) {
  // For size 52 this gives c = 26 and r = 21. The icons are placed with fixed coordinates around
  // (26, 26), so they fit a badge of that size and do not scale with it.
  const double c = size / 2, r = size / 2 - 5;
  Halo(cr, c, c, size / 2, Lighter(colour, 0.4));
  Circle(cr, c + 1, c + 2, r);
  SetColor(cr, Rgb(0x000000, 0.3));
  cairo_fill(cr);
  Circle(cr, c, c, r);
  SetColor(cr, Rgb(0xFFFFFF));
  cairo_fill(cr);
  // Stopping 3 pixels short of the white disc is what leaves the white ring.
  Circle(cr, c, c, r - 3);
  SetRadial(cr, c - r * 0.3, c - r * 0.3, 0, r * 1.2, {{0, Lighter(colour, 0.45)}, {1, Darker(colour, 0.2)}});
  cairo_fill(cr);
  // The box is 2r - 6 wide with a corner radius of r - 3, half its width, so it rounds into the
  // same circle as the coloured disc and keeps the gloss off the ring.
  Gloss(cr, c - r + 3, c - r + 3, 2 * r - 6, 2 * r - 6, r - 3, 0.7);
}

TPicture Repair() {
  return MakeSingle("repair", 52, 52, [](cairo_t* cr) {
    Badge(cr, 52, Rgb(0x2FB34A));
    // A spanner across a screwdriver.
    cairo_save(cr);
    cairo_translate(cr, 26, 26);
    // The spanner is drawn upright around the origin; this turn leans its head to the upper left.
    cairo_rotate(cr, -M_PI / 4);
    RoundedRect(cr, -3, -12, 6, 24, 2);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    Circle(cr, 0, -13, 6);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    // The jaw is not cut out but painted in the badge colour, so this value has to follow the one
    // passed to Badge. It starts above the head's top at y = -19, which leaves the jaw open at the
    // end.
    cairo_rectangle(cr, -2.2, -20, 4.4, 7);
    SetColor(cr, Rgb(0x2FB34A));
    cairo_fill(cr);
    // Adds to the turn already in force: -45 plus 90 degrees gives +45, so the screwdriver crosses
    // the spanner at a right angle.
    cairo_rotate(cr, M_PI / 2);
    RoundedRect(cr, -2, -13, 4, 16, 1);
    SetColor(cr, Rgb(0xFFE14D));
    cairo_fill(cr);
    RoundedRect(cr, -3.5, 3, 7, 10, 2.5);
    SetColor(cr, Rgb(0xE8362F));
    cairo_fill(cr);
    cairo_restore(cr);
  });
}

TPicture Life() {
  return MakeSingle("life", 52, 52, [](cairo_t* cr) {
    Badge(cr, 52, Rgb(0xE8362F));
    cairo_new_path(cr);
    // The heart runs from the bottom tip up the left lobe, through the dip at (26, 20) and down
    // the right lobe. The halves mirror about x = 26, so a point at x on one side needs its
    // partner at 52 - x.
    cairo_move_to(cr, 26, 37);
    cairo_curve_to(cr, 10, 27, 13, 13, 21, 15);
    cairo_curve_to(cr, 24, 16, 26, 19, 26, 20);
    cairo_curve_to(cr, 26, 19, 28, 16, 31, 15);
    cairo_curve_to(cr, 39, 13, 42, 27, 26, 37);
    cairo_close_path(cr);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    TTextStyle plus;
    plus.size = 10;
    // Matches the badge colour, so the text looks cut out of the white heart.
    plus.fill = Rgb(0xE8362F);
    DrawText(cr, "+1", 26, 24, plus, TAlign::Center);
  });
}

TPicture ExtraTime() {
  return MakeSingle("time", 52, 52, [](cairo_t* cr) {
    Badge(cr, 52, Rgb(0x2F7BEA));
    Circle(cr, 26, 28, 12);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    // The button ends at y = 16, exactly where the dial of radius 12 around (26, 28) begins.
    cairo_rectangle(cr, 23.5, 12, 5, 4);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    // Both hands start at the dial's centre and form one path, so a single stroke draws them.
    cairo_move_to(cr, 26, 28);
    cairo_line_to(cr, 26, 20);
    cairo_move_to(cr, 26, 28);
    cairo_line_to(cr, 31, 31);
    SetColor(cr, Rgb(0x14215A));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TTextStyle plus;
    plus.size = 9;
    plus.fill = Rgb(0xFFE14D);
    plus.outline = 1.4;
    plus.outlineColor = Rgb(0x14215A);
    DrawText(cr, "+5", 38, 40, plus, TAlign::Center);
  });
}

TPicture Nitro() {
  return MakeSingle("speedup", 52, 52, [](cairo_t* cr) {
    Halo(cr, 26, 26, 26, Rgb(0x58C3F5));
    cairo_save(cr);
    cairo_translate(cr, 26, 26);
    // After this turn +x points up the tile: the flame's root at x = 14 lands at y = 12 and its
    // tip at x = 26 lands at y = 0.
    cairo_rotate(cr, -M_PI / 2);
    // Flame out of the nozzle.
    cairo_move_to(cr, 14, 0);
    cairo_curve_to(cr, 18, -7, 24, -4, 26, 0);
    cairo_curve_to(cr, 24, 4, 18, 7, 14, 0);
    // The gradient is set while the rotation is still in force, so it runs along the flame from
    // white at the root to orange at the tip.
    SetLinear(cr, 14, 0, 26, 0, {{0, Rgb(0xFFFFFF)}, {0.4, Rgb(0xFFD23C)}, {1, Rgb(0xFF5A1F)}});
    cairo_fill(cr);
    cairo_restore(cr);
    // Bottle.
    RoundedRect(cr, 16, 12, 20, 30, 8);
    SetLinear(cr, 16, 0, 36, 0, {{0, Rgb(0x12388F)}, {0.4, Rgb(0x5FB0FF)}, {1, Rgb(0x12388F)}});
    cairo_fill(cr);
    // Painted after flame and bottle: it hides the flame's root and overlaps the bottle by one
    // pixel, so no gap opens between them.
    cairo_rectangle(cr, 22, 8, 8, 5);
    SetColor(cr, Rgb(0xC9CED6));
    cairo_fill(cr);
    cairo_rectangle(cr, 16, 22, 20, 9);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    TTextStyle label;
    label.size = 7.5;
    label.fill = Rgb(0xE8362F);
    DrawText(cr, "NOS", 26, 26.5, label, TAlign::Center);
    // Speed chevrons.
    for (int i = 0; i < 2; ++i) {
      // Each move starts a separate open chevron, the second 7 pixels higher, and one stroke draws
      // both.
      cairo_move_to(cr, 5, 46 - i * 7);
      cairo_line_to(cr, 10, 42 - i * 7);
      cairo_line_to(cr, 5, 38 - i * 7);
    }
    SetColor(cr, Rgb(0xFFD23C));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
  });
}

TPicture Spikes() {
  return MakeSingle("shipi", 112, 34, [](cairo_t* cr) {
    RoundedRect(cr, 3, 12, 106, 12, 4);
    SetColor(cr, Rgb(0x000000, 0.3));
    cairo_fill(cr);
    RoundedRect(cr, 2, 10, 106, 12, 4);
    cairo_save(cr);
    // Keeps the strip's path for the black fill and also makes it the clip, so the slanted stripes
    // cannot spill over the rounded ends.
    cairo_clip_preserve(cr);
    SetColor(cr, Rgb(0x1B1B22));
    cairo_fill(cr);
    // Stripes are 6 wide with gaps of 6, and lean 6 to the right over the strip's height of 12.
    for (double x = -10; x < 112; x += 12) {
      cairo_move_to(cr, x, 22);
      cairo_line_to(cr, x + 6, 22);
      cairo_line_to(cr, x + 12, 10);
      cairo_line_to(cr, x + 6, 10);
      cairo_close_path(cr);
    }
    SetColor(cr, Rgb(0xFFD23C));
    cairo_fill(cr);
    cairo_restore(cr);
    // Steel spikes standing up on both sides of the strip.
    for (double x = 8; x < 106; x += 11) {
      // Side 0 points up from the strip's top edge and side 1 down from its bottom edge. With x
      // from 8 to 96 that makes nine spikes on each side, gathered in one path.
      for (int side = 0; side < 2; ++side) {
        const double base = side == 0 ? 10 : 22;
        const double tip = side == 0 ? 2 : 31;
        cairo_move_to(cr, x - 3.5, base);
        cairo_line_to(cr, x, tip);
        cairo_line_to(cr, x + 3.5, base);
        cairo_close_path(cr);
      }
    }
    // Spans the whole tile height, so the spikes are bright at both outer tips and darker towards
    // the strip.
    SetLinear(cr, 0, 0, 0, 34, {{0, Rgb(0xF2F4F7)}, {0.5, Rgb(0x8C919C)}, {1, Rgb(0xF2F4F7)}});
    cairo_fill_preserve(cr);
    SetColor(cr, Rgb(0x3A3D45));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  });
}

// A barricade: a striped plank on two trestles; knocked over it lies askew with bits scattered.
TPicture Barrier() {
  // Zero columns puts both states side by side: tile 0 is the standing barrier, tile 1 the broken
  // one.
  return MakeSheet("barier", 112, 56, 2, 0, [](cairo_t* cr, int tile) {
    auto plank = [&](double cx, double cy, double angle, double length) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, angle);
      // The shadow is offset inside the rotated frame, so it turns with the plank.
      RoundedRect(cr, -length / 2 + 2, -5, length, 13, 3);
      SetColor(cr, Rgb(0x000000, 0.3));
      cairo_fill(cr);
      RoundedRect(cr, -length / 2, -7, length, 13, 3);
      // The inner save holds the stripe clip, the outer one the position and angle, so the clip
      // can be dropped while the plank's frame stays.
      cairo_save(cr);
      cairo_clip_preserve(cr);
      SetColor(cr, Rgb(0xFFFFFF));
      cairo_fill(cr);
      // Starts 12 pixels before the left end so that a slanted stripe also fills that corner. For
      // length 104 the first has its foot at -64 to -56 and its top at -56 to -48, across the end
      // at -52.
      for (double x = -length / 2 - 12; x < length / 2; x += 16) {
        cairo_move_to(cr, x, 7);
        cairo_line_to(cr, x + 8, 7);
        cairo_line_to(cr, x + 16, -7);
        cairo_line_to(cr, x + 8, -7);
        cairo_close_path(cr);
      }
      SetColor(cr, Rgb(0xE8362F));
      cairo_fill(cr);
      cairo_restore(cr);
      // The outline is stroked after the clip is gone, because the clip would cut off the outer
      // half of the line.
      RoundedRect(cr, -length / 2, -7, length, 13, 3);
      SetColor(cr, Rgb(0x5A1010));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      cairo_restore(cr);
    };
    if (tile == 0) {
      for (double x : {22.0, 90.0}) {
        RoundedRect(cr, x - 4, 14, 8, 30, 2);
        SetColor(cr, Rgb(0x3A3D45));
        cairo_fill(cr);
      }
      // Drawn over the trestles, which then show above and below the plank; the lamps follow and
      // sit on its top edge.
      plank(56, 29, 0, 104);
      for (double x : {12.0, 100.0}) {
        Circle(cr, x, 22, 4.5);
        SetRadial(cr, x, 22, 0, 6, {{0, Rgb(0xFFF3A0)}, {1, Rgb(0xFF9A1F)}});
        cairo_fill(cr);
      }
    } else {
      plank(50, 34, 0.35, 84);
      plank(92, 18, -0.9, 26);
      for (double x : {20.0, 78.0}) {
        // The fallen legs lie flat, the left one at y = 40 and the right one at y = 14.
        RoundedRect(cr, x, 40 - (x > 50 ? 26 : 0), 26, 7, 2);
        SetColor(cr, Rgb(0x3A3D45));
        cairo_fill(cr);
      }
    }
  });
}

// Wooden crates: a stack of four, and the same kicked apart.
TPicture Boxes() {
  return MakeSheet("boxes", 72, 72, 2, 0, [](cairo_t* cr, int tile) {
    auto crate = [&](double cx, double cy, double angle, double size) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, angle);
      cairo_rectangle(cr, -size / 2 + 2, -size / 2 + 3, size, size);
      SetColor(cr, Rgb(0x000000, 0.3));
      cairo_fill(cr);
      cairo_rectangle(cr, -size / 2, -size / 2, size, size);
      SetLinear(cr, -size / 2, -size / 2, size / 2, size / 2, {{0, Rgb(0xE2A75C)}, {1, Rgb(0xB5762F)}});
      cairo_fill(cr);
      // The frame and the cross keep fixed insets and line widths whatever the size, so on a
      // smaller crate they take up more of the face.
      cairo_rectangle(cr, -size / 2 + 2, -size / 2 + 2, size - 4, size - 4);
      SetColor(cr, Rgb(0x7A4A1C));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      cairo_move_to(cr, -size / 2 + 3, -size / 2 + 3);
      cairo_line_to(cr, size / 2 - 3, size / 2 - 3);
      cairo_move_to(cr, size / 2 - 3, -size / 2 + 3);
      cairo_line_to(cr, -size / 2 + 3, size / 2 - 3);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      cairo_restore(cr);
    };
    if (tile == 0) {
      // Four crates of 30 centred at 20 and 52 fill 5 to 35 and 37 to 67, with a gap of 2 between
      // them.
      crate(20, 20, 0, 30);
      crate(52, 20, 0, 30);
      crate(20, 52, 0, 30);
      crate(52, 52, 0, 30);
      // Drawn last and slightly turned, so it lies on top and covers the gap where the four meet.
      crate(36, 36, 0.2, 26);
    } else {
      crate(16, 22, 0.5, 24);
      crate(50, 14, -0.3, 22);
      crate(56, 52, 0.9, 24);
      crate(22, 56, -0.7, 20);
      // The modulo terms vary the start and end heights, so the splinters point in different
      // directions without a random generator: the first runs from (30, 30) to (40, 36), the
      // second from (33, 34) to (42, 42).
      for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 30 + i * 3, 30 + (i % 3) * 4);
        cairo_line_to(cr, 40 + i * 2, 36 + (i % 2) * 6);
      }
      SetColor(cr, Rgb(0x9A6431));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  });
}

}  // namespace

// The order of these calls becomes the order of the book, and with it of the archive. The coin
// values are merely painted as digits; the finished TPicture does not hold them.
void AddPickupPictures(TPictureBook& race) {
  race.Add(Coin("bonus1", 36, 10, Rgb(0xE9A15B), Rgb(0xA85A22)));
  race.Add(Coin("bonus2", 40, 20, Rgb(0xE4E9F0), Rgb(0x8893A3)));
  race.Add(Coin("bonus3", 44, 30, Rgb(0xFFD23C), Rgb(0xC98A00)));
  race.Add(Puddle());
  race.Add(Manhole("kolodec2", true));
  race.Add(Manhole("kolodec1", false));
  race.Add(Bomb());
  race.Add(Repair());
  race.Add(Life());
  race.Add(ExtraTime());
  race.Add(Spikes());
  race.Add(Nitro());
  race.Add(Barrier());
  race.Add(Boxes());
}

}  // namespace pictures
