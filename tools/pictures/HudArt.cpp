// The race instruments: the bottom panel with its fields, dial, health slot and reversing lamp;
// the radar strip and its markers; the needle; the start lights and the start-grid arrows.

#include "tools/pictures/Art.h"
#include "tools/pictures/Layout.h"
#include "tools/pictures/Style.h"

#include <cmath>
#include <string>

namespace pictures {

namespace {

using namespace layout;

// Paints the race instruments with cairo, and AddHudPictures hands them to the race book. Each
// drawing function returns one picture from MakeSingle, whose callback works in picture-local
// pixels. Screen positions come from Layout.h and have the picture's own corner subtracted,
// through PX and PY for the panel and SocketX and SocketY for the lights, so that slots, dial and
// sockets land where the game puts values, needle and lamps. Pictures that are laid over one
// another share their size constants, as the health bar does with its slot and the lamps with
// their sockets.
constexpr TColor kMetalTop = Rgb(0x2A3A7A);
constexpr TColor kMetalBottom = Rgb(0x101838);
constexpr TColor kTrim = Rgb(0xFFD23C);
// The bar picture and the slot in the panel both take their size from these two constants, so a
// change here keeps the bar fitting its slot.
constexpr int kHealthBarWidth = 184;
constexpr int kHealthBarHeight = 12;
// The pivot lies 32 pixels below the panel's top (463 - 431), so a radius of 31 leaves the dial
// face one pixel inside the picture. A larger dial would be cut off at the top.
constexpr double kDialRadius = 31;

// Panel-local position of a screen point.
double PX(int x) {
  return x - kSpeederCorner.x;
}
double PY(int y) {
  return y - kSpeederCorner.y;
}

// Works on the path the caller has built: the fill preserves it for the trim, and the final stroke
// clears it. The gradient runs from top to bottom in picture coordinates, whatever the height of
// the shape itself.
void MetalFill(cairo_t* cr, double top, double bottom) {
  SetLinear(cr, 0, top, 0, bottom, {{0, kMetalTop}, {1, kMetalBottom}});
  cairo_fill_preserve(cr);
  SetColor(cr, kTrim);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

TTextStyle SmallLabel() {
  TTextStyle style;
  style.font = TFont::SansBold;
  style.size = 10;
  style.fill = Rgb(0xFFFFFF);
  style.outline = 1.2;
  style.outlineColor = Rgb(0x0B1030);
  return style;
}

// A slot where the race writes a value in dark text.
void Field(cairo_t* cr, double x, double y, double w, double h) {
  // Two nested boxes make the slot: a dark one at full size, and a light one inset by 1.5 on each
  // side that leaves the dark edge showing. The light face is what keeps the race's dark text
  // readable.
  RoundedRect(cr, x, y, w, h, 5);
  SetColor(cr, Rgb(0x060A1E));
  cairo_fill(cr);
  RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, 4);
  SetLinear(cr, 0, y, 0, y + h, {{0, Rgb(0xC9F0A8)}, {0.3, Rgb(0xEFFFE0)}, {1, Rgb(0xD8F5BE)}});
  cairo_fill(cr);
}

// Painted from back to front: the console body first, then slots and labels, then the dial. Each
// shape starts from a kLayout position, so moving a point in Layout.h moves its slot and label
// with it, but the console's outline has its own numbers and must be checked by eye.
TPicture Speeder() {
  return MakeSingle("speeder", 800, kSpeederHeight, [](cairo_t* cr) {
    const double h = kSpeederHeight;
    // Bottom strip across the whole width (below the player's truck).
    const double strip = PY(569);
    // Left console, rising to hold place, clock and lives.
    cairo_new_path(cr);
    // The outline runs 4 pixels past the left, right and bottom edges. The trim drawn along it is
    // 2.5 wide, so on those sides it falls outside the picture and shows along the upper contour.
    cairo_move_to(cr, -4, PY(482));
    cairo_line_to(cr, 150, PY(482));
    cairo_curve_to(cr, 176, PY(482), 186, PY(490), 192, PY(510));
    cairo_line_to(cr, 206, strip - 6);
    cairo_curve_to(cr, 208, strip - 1, 212, strip, 220, strip);
    cairo_line_to(cr, 590, strip);
    cairo_curve_to(cr, 600, strip, 604, strip - 2, 608, strip - 10);
    // Right console, up around the dial.
    cairo_line_to(cr, 624, PY(505));
    cairo_curve_to(cr, 630, PY(492), 636, PY(488), 646, PY(486));
    cairo_line_to(cr, 650, PY(486));
    // Angles grow clockwise on screen because y points down, so this arc climbs from the lower
    // left over the top to the lower right. It starts and ends at y 32 + 36 * sin(0.78 pi), about
    // 55, which is PY(486), and so meets the straight edges on both sides without a step.
    cairo_arc(cr, PX(kNeedlePivot.x), PY(kNeedlePivot.y), kDialRadius + 5, M_PI * 0.78, M_PI * 2.22);
    cairo_line_to(cr, 804, PY(486));
    cairo_line_to(cr, 804, h + 4);
    cairo_line_to(cr, -4, h + 4);
    cairo_close_path(cr);
    SoftShadow(cr, 0, -2, 4, 0.35);
    MetalFill(cr, 0, h);
    cairo_new_path(cr);
    // Gloss band.
    cairo_rectangle(cr, 0, strip + 2, 800, 8);
    SetColor(cr, Rgb(0xFFFFFF, 0.07));
    cairo_fill(cr);

    // Place, clock and lives: labels left of the slots where the race writes them.
    TTextStyle label = SmallLabel();
    // The place text is given by its left edge, the clock, lives and score by their centre, so
    // this slot starts 7 left of its point while the others reach out equally to both sides. The
    // label's 6.5 is the slot's middle: it starts 4 above the text and is 21 high, and -4 + 10.5 =
    // 6.5.
    Field(cr, PX(kPlaceText.x) - 7, PY(kPlaceText.y) - 4, 52, 21);
    DrawText(cr, "PLACE", PX(kPlaceText.x) - 12, PY(kPlaceText.y) + 6.5, label, TAlign::Right);
    Field(cr, PX(kClockText.x) - 38, PY(kClockText.y) - 4, 76, 21);
    DrawText(cr, "TIME", PX(kClockText.x) - 43, PY(kClockText.y) + 6.5, label, TAlign::Right);
    Field(cr, PX(kLivesText.x) - 18, PY(kLivesText.y) - 4, 36, 21);
    DrawText(cr, "LIVES", PX(kLivesText.x) - 23, PY(kLivesText.y) + 6.5, label, TAlign::Right);

    // Health slot around the bar, with its label.
    const double bx = PX(kHealthBarCorner.x), by = PY(kHealthBarCorner.y);
    // The dark frame is 4 pixels larger than the bar on each side, and the dark red bed 1 pixel
    // larger. The bed is what shows where the cropped bar no longer covers it.
    RoundedRect(cr, bx - 4, by - 4, kHealthBarWidth + 8, kHealthBarHeight + 8, 6);
    SetColor(cr, Rgb(0x060A1E));
    cairo_fill(cr);
    RoundedRect(cr, bx - 1, by - 1, kHealthBarWidth + 2, kHealthBarHeight + 2, 4);
    SetColor(cr, Rgb(0x3A1020));
    cairo_fill(cr);
    DrawText(cr, "HEALTH", bx + kHealthBarWidth + 10, by + kHealthBarHeight / 2.0, label);

    // Score slot with its label above.
    Field(cr, PX(kScoreText.x) - 46, PY(kScoreText.y) - 4, 92, 21);
    DrawText(cr, "SCORE", PX(kScoreText.x), PY(kScoreText.y) - 12, label, TAlign::Center);

    // Reversing lamp socket.
    const double lx = PX(kReverseLamp.x), ly = PY(kReverseLamp.y);
    // The unlit lamp. Its inner 24 x 14 plate with corner radius 4 has the same shape as the lit
    // plate in ReverseLamp, so the lit picture covers it exactly when centred on the same point.
    RoundedRect(cr, lx - 15, ly - 10, 30, 20, 5);
    SetColor(cr, Rgb(0x060A1E));
    cairo_fill(cr);
    RoundedRect(cr, lx - 12, ly - 7, 24, 14, 4);
    SetColor(cr, Rgb(0x3B3F4C));
    cairo_fill(cr);
    TTextStyle reverse = label;
    reverse.size = 9;
    reverse.fill = Rgb(0x8A90A0);
    reverse.outline = 0;
    DrawText(cr, "R", lx, ly, reverse, TAlign::Center);

    // Speedometer dial around the needle's pivot.
    const double cx = PX(kNeedlePivot.x), cy = PY(kNeedlePivot.y);
    Circle(cr, cx, cy, kDialRadius + 2);
    SetColor(cr, Rgb(0x060A1E));
    cairo_fill(cr);
    Circle(cr, cx, cy, kDialRadius);
    SetRadial(cr, cx, cy - 8, 2, kDialRadius, {{0, Rgb(0x2B3566)}, {1, Rgb(0x0B1030)}});
    cairo_fill(cr);
    // Turns a needle angle, in degrees clockwise from straight up, into a point at distance r from
    // the pivot. Hence sine for x and minus cosine for y: 0 gives the top and 90 the right.
    auto at = [&](double deg, double r) {
      const double a = deg * M_PI / 180;
      return std::pair<double, double>(cx + r * std::sin(a), cy - r * std::cos(a));
    };
    // Red zone beyond full speed (nitro pushes the needle there).
    cairo_new_path(cr);
    // Cairo measures angles from the right, the needle from the top, hence the 90 subtracted. The
    // zone runs from 62 to 132.92 needle degrees, which is -28 to 42.92 for cairo. The butt caps
    // make it end exactly at these angles.
    cairo_arc(cr, cx, cy, kDialRadius - 4, (kNeedleFull - 90) * M_PI / 180, (kNeedleStop - 90) * M_PI / 180);
    SetColor(cr, Rgb(0xFF3A2A));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
    constexpr int kTicks = 12;
    for (int i = 0; i <= kTicks; ++i) {
      // Thirteen ticks share the sweep from -135 to 62, about 16.4 degrees apart, the first at
      // rest and the last at full speed. Every third is major, which gives five long ones. They
      // are drawn after the red zone so that the last tick stays visible on its edge.
      const double deg = kNeedleRest + (kNeedleFull - kNeedleRest) * i / kTicks;
      const bool major = i % 3 == 0;
      const auto [x0, y0] = at(deg, kDialRadius - (major ? 9 : 6));
      const auto [x1, y1] = at(deg, kDialRadius - 2);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
      SetColor(cr, major ? Rgb(0xFFFFFF) : Rgb(0xB8C2E0));
      cairo_set_line_width(cr, major ? 2 : 1.2);
      cairo_stroke(cr);
    }
    TTextStyle dial = label;
    dial.size = 7;
    dial.outline = 0;
    dial.fill = kTrim;
    DrawText(cr, "SPEED", cx, cy + 16, dial, TAlign::Center);
  });
}

TPicture HealthBar() {
  return MakeSingle("healthbar", kHealthBarWidth, kHealthBarHeight, [](cairo_t* cr) {
    // Cropped from the right as the truck is damaged: red shows when little is left.
    RoundedRect(cr, 0, 0, kHealthBarWidth, kHealthBarHeight, 3);
    // The gradient spans the full width, so cropping from the right leaves each remaining pixel
    // its colour. With a quarter left, 46 of 184 pixels, just the red to orange part is seen.
    SetLinear(cr, 0, 0, kHealthBarWidth, 0,
              {{0, Rgb(0xE8241C)}, {0.35, Rgb(0xFF9A1F)}, {0.6, Rgb(0xFFE14D)}, {1, Rgb(0x3DDB4B)}});
    cairo_fill(cr);
    Gloss(cr, 0, 0, kHealthBarWidth, kHealthBarHeight, 3, 1);
    // Thin lines every 12 pixels, gathered into one path and filled once, divide the bar into
    // segments.
    for (int x = 12; x < kHealthBarWidth; x += 12) {
      cairo_rectangle(cr, x, 0, 1, kHealthBarHeight);
    }
    SetColor(cr, Rgb(0x000000, 0.18));
    cairo_fill(cr);
  });
}

// A square picture: the game places it so that the point 0.9 of the width down its middle is the
// pivot, and turns it there.
TPicture Needle() {
  constexpr int kSize = 36;
  return MakeSingle("speedarrow", kSize, kSize, [](cairo_t* cr) {
    // The pivot is at (18, 32.4). The tip at y 3 is 29.4 away from it and so just reaches the
    // outer ends of the dial's ticks at radius 29. The needle is drawn pointing straight up, the
    // zero of the angles in Layout.h.
    const double cx = kSize / 2.0, cy = kSize * 0.9;
    cairo_move_to(cr, cx, 3);
    cairo_line_to(cr, cx + 2.4, cy - 2);
    cairo_line_to(cr, cx + 1.6, kSize - 0.5);
    cairo_line_to(cr, cx - 1.6, kSize - 0.5);
    cairo_line_to(cr, cx - 2.4, cy - 2);
    cairo_close_path(cr);
    SetLinear(cr, cx - 2, 0, cx + 2, 0, {{0, Rgb(0xFF6A4A)}, {1, Rgb(0xC8140C)}});
    cairo_fill(cr);
    // The hub is drawn last, over the blade's tail. Its radius of 3.4 reaches down to 35.8, just
    // inside the 36 pixel square.
    Circle(cr, cx, cy, 3.4);
    SetRadial(cr, cx - 1, cy - 1, 0, 3.4, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0x9AA1AD)}});
    cairo_fill(cr);
  });
}

// A soft glow fills the picture and the lit plate sits in its middle, 5 pixels in from each side,
// so the centre at (17, 12) belongs on the socket's centre in the panel.
TPicture ReverseLamp() {
  return MakeSingle("backlight", 34, 24, [](cairo_t* cr) {
    RoundedRect(cr, 0, 0, 34, 24, 8);
    SetRadial(cr, 17, 12, 2, 18, {{0, Rgb(0xFFFFFF, 0.9)}, {1, Rgb(0xFFF0B0, 0)}});
    cairo_fill(cr);
    RoundedRect(cr, 5, 5, 24, 14, 4);
    SetRadial(cr, 17, 12, 1, 14, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xFFE9A0)}});
    cairo_fill(cr);
    TTextStyle r;
    r.size = 9;
    r.fill = Rgb(0x8A5A00);
    DrawText(cr, "R", 17, 12, r, TAlign::Center);
  });
}

TPicture Radar() {
  constexpr int kWidth = 54, kHeight = 300;
  return MakeSingle("radar", kWidth, kHeight, [](cairo_t* cr) {
    RoundedRect(cr, 2, 2, kWidth - 4, kHeight - 4, 12);
    SoftShadow(cr, -2, 2, 3, 0.4);
    MetalFill(cr, 0, kHeight);
    cairo_new_path(cr);
    // In the strip's own pixels the road runs from the finish at y 68 down to the start at 235,
    // with its middle at x 28. These are the bounds of the markers' travel, so road, flag and
    // start bar follow the points in Layout.h.
    const double x = kRadarMarkerX - kRadarCorner.x;
    const double top = kRadarFinishY - kRadarCorner.y, bottom = kRadarStartY - kRadarCorner.y;
    // The road from start to finish.
    RoundedRect(cr, x - 7, top - 4, 14, bottom - top + 8, 5);
    SetColor(cr, Rgb(0x3A3E4A));
    cairo_fill(cr);
    // Dashes 6 long and 6 apart are collected into one path, from 72 to 228, and filled together
    // below.
    for (double y = top + 4; y < bottom - 2; y += 12) {
      cairo_rectangle(cr, x - 1, y, 2, 6);
    }
    SetColor(cr, kTrim);
    cairo_fill(cr);
    // Chequered flag at the finish, start bar at the start.
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 2; ++j) {
        cairo_rectangle(cr, x - 8 + i * 4, top - 14 + j * 4, 4, 4);
        SetColor(cr, (i + j) % 2 ? Rgb(0x111111) : Rgb(0xFFFFFF));
        cairo_fill(cr);
      }
    }
    cairo_rectangle(cr, x - 10, bottom + 3, 20, 3);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    TTextStyle label = SmallLabel();
    label.size = 9;
    DrawText(cr, "RACE", kWidth / 2.0, 20, label, TAlign::Center);
    DrawText(cr, "START", kWidth / 2.0, bottom + 18, label, TAlign::Center);
  });
}

TPicture RadarMarker(const char* name, TColor colour, double size) {
  // The picture gets whole pixels while the drawing uses size as given, so pass whole numbers. For
  // size 16 the tip is at (8, 1), the wings end at y 14 and the notch at y 11. The fixed offsets
  // need a size well above 5.
  const int s = static_cast<int>(size);
  return MakeSingle(name, s, s, [=](cairo_t* cr) {
    const double c = size / 2;
    cairo_move_to(cr, c, 1);
    cairo_line_to(cr, size - 1.5, size - 2);
    cairo_line_to(cr, c, size - 5);
    cairo_line_to(cr, 1.5, size - 2);
    cairo_close_path(cr);
    SetColor(cr, colour);
    cairo_fill_preserve(cr);
    SetColor(cr, Rgb(0x000000));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  });
}

TPicture SparePanel() {
  return MakeSingle("panel", 220, 60, [](cairo_t* cr) {
    RoundedRect(cr, 2, 2, 216, 56, 12);
    MetalFill(cr, 0, 60);
  });
}

// Start lights: a housing at the left edge with three sockets, and a lit lamp for each.
constexpr int kHousingWidth = 64;
// The lamp size enters the socket positions below, because Layout.h gives the lamps by their top
// left corners. Changing it moves the sockets in the housing as well.
constexpr int kHousingHeight = 190;
constexpr int kLampWidth = 78;
constexpr int kLampHeight = 104;
constexpr double kLampRadius = 20;
// Socket centres in the housing, where the lamp pictures' centres land.
double SocketY(const TPoint& lamp) {
  // For the red lamp 48 + 52 - 70 = 30, for yellow 84 and for green 139. All three have x -7 + 39
  // - 0 = 32, the middle of the 64 wide housing.
  return lamp.y + kLampHeight / 2.0 - kLightsCorner.y;
}
double SocketX(const TPoint& lamp) {
  return lamp.x + kLampWidth / 2.0 - kLightsCorner.x;
}

TPicture LightHousing() {
  return MakeSingle("svetophor", kHousingWidth, kHousingHeight, [](cairo_t* cr) {
    RoundedRect(cr, 2, 2, kHousingWidth - 6, kHousingHeight - 4, 14);
    SoftShadow(cr, 3, 3, 4, 0.45);
    SetLinear(cr, 0, 0, kHousingWidth, 0, {{0, Rgb(0x30343E)}, {0.5, Rgb(0x23262E)}, {1, Rgb(0x15171C)}});
    cairo_fill_preserve(cr);
    SetColor(cr, kTrim);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (const TPoint& lamp : {kRedLamp, kYellowLamp, kGreenLamp}) {
      const double x = SocketX(lamp), y = SocketY(lamp);
      // Visor above each socket.
      cairo_new_path(cr);
      // From pi to 2 pi is the upper half of the circle, since y points down. The arc has radius
      // 24, so it stands clear of the socket of radius 20.
      cairo_arc(cr, x, y, kLampRadius + 4, M_PI, 2 * M_PI);
      SetColor(cr, Rgb(0x0A0B0E));
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      Circle(cr, x, y, kLampRadius);
      SetRadial(cr, x - 5, y - 5, 1, kLampRadius, {{0, Rgb(0x4A4E58)}, {1, Rgb(0x15171C)}});
      cairo_fill(cr);
    }
  });
}

// Glow and lamp share the picture's centre, which SocketX and SocketY rely on. The glow fades to
// nothing at radius 39, exactly half the width, so it shows no cut edge at the sides.
TPicture Lamp(const char* name, TColor colour) {
  return MakeSingle(name, kLampWidth, kLampHeight, [=](cairo_t* cr) {
    const double x = kLampWidth / 2.0, y = kLampHeight / 2.0;
    Circle(cr, x, y, kLampWidth / 2.0);
    SetRadial(cr, x, y, kLampRadius * 0.8, kLampWidth / 2.0,
              {{0, WithAlpha(colour, 0.55)}, {1, WithAlpha(colour, 0)}});
    cairo_fill(cr);
    Circle(cr, x, y, kLampRadius);
    SetRadial(cr, x - 5, y - 6, 1, kLampRadius,
              {{0, Rgb(0xFFFFFF)}, {0.35, Lighter(colour, 0.4)}, {1, colour}});
    cairo_fill(cr);
    Circle(cr, x - 6, y - 7, 4);
    SetColor(cr, Rgb(0xFFFFFF, 0.7));
    cairo_fill(cr);
  });
}

// Rotating arrows over the start grid until the start: a ring of three arrowheads chasing round.
TPicture StartArrows() {
  constexpr int kSize = 180;
  return MakeSingle("begarrows", kSize, kSize, [](cairo_t* cr) {
    const double c = kSize / 2.0, r = 72;
    for (int i = 0; i < 3; ++i) {
      // Each arc covers 1.55 radians, about 89 of its 120 degrees. The arrowhead reaches some 15
      // degrees further and so stays clear of the next arc's start.
      const double a0 = i * 2 * M_PI / 3, a1 = a0 + 1.55;
      cairo_new_path(cr);
      cairo_arc(cr, c, c, r, a0, a1);
      SetColor(cr, Rgb(0x14215A, 0.55));
      cairo_set_line_width(cr, 16);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      cairo_arc(cr, c, c, r, a0, a1);
      SetColor(cr, Rgb(0xFFD23C, 0.9));
      cairo_set_line_width(cr, 10);
      cairo_stroke(cr);
      // Arrowhead pointing clockwise at the arc's end.
      const double hx = c + r * std::cos(a1), hy = c + r * std::sin(a1);
      cairo_save(cr);
      cairo_translate(cr, hx, hy);
      // At the arc's end the direction of travel is a quarter turn ahead of the radius, so this
      // turns the local x axis along it and the tip at (20, 0) points onward.
      cairo_rotate(cr, a1 + M_PI / 2);
      cairo_move_to(cr, 20, 0);
      cairo_line_to(cr, -2, -15);
      cairo_line_to(cr, -2, 15);
      cairo_close_path(cr);
      // The path keeps its place after the restore, but the source colour is part of the saved
      // state, so colours are set afterwards.
      cairo_restore(cr);
      SetColor(cr, Rgb(0xFFD23C, 0.95));
      cairo_fill_preserve(cr);
      SetColor(cr, Rgb(0x14215A, 0.6));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  });
}

}  // namespace

// The names given here and in the drawing functions become the item names in the race archive, so
// they must stay as the game asks for them. Lamps and radar markers share one function each and
// differ by name, colour and, for the markers, size.
void AddHudPictures(TPictureBook& race) {
  race.Add(Speeder());
  race.Add(Radar());
  race.Add(SparePanel());
  race.Add(HealthBar());
  race.Add(Needle());
  race.Add(ReverseLamp());
  race.Add(RadarMarker("radarcar1", Rgb(0xFFD23C), 16));
  race.Add(RadarMarker("radarcar2", Rgb(0xFF3A2A), 12));
  race.Add(LightHousing());
  race.Add(Lamp("redlight", Rgb(0xFF2A1A)));
  race.Add(Lamp("yellowlight", Rgb(0xFFC21A)));
  race.Add(Lamp("greenlight", Rgb(0x2BE04A)));
  race.Add(StartArrows());
}

}  // namespace pictures
