/*
 * Paints the shared look with cairo: glossy buttons, cards, ribbons and value slots, plus the text
 * styles that go with them. Shapes are stacked rounded rectangles, a rim colour first and then a
 * smaller body over it, so the order of the fills matters. A button state picks matching colours
 * in ButtonFace and ButtonLabel, and LabelledButton joins the two. ArrowShape is the exception: it
 * paints nothing and leaves a path for the caller.
 */
#include "tools/pictures/Style.h"

#include <algorithm>
#include <cmath>

namespace pictures {

using namespace palette;

void ButtonFace(cairo_t* cr, double x, double y, double w, double h, TButtonState state, double radius) {
  // A negative radius asks for a full pill: a face 46 high gets 23 for the rim and 21 for the
  // body.
  const double r = radius < 0 ? h / 2 : radius;
  TColor top, bottom, rim;
  switch (state) {
    case TButtonState::Normal:
      top = Rgb(0x4DA3FF);
      bottom = Rgb(0x1C4FC4);
      rim = kNavy;
      break;
    case TButtonState::Over:
      top = Rgb(0xFFE46B);
      bottom = Rgb(0xFF9A1F);
      rim = Rgb(0x8A3A00);
      break;
    case TButtonState::Greyed:
      top = Rgb(0xC9CDD4);
      bottom = Rgb(0x8D939D);
      rim = Rgb(0x5A606A);
      break;
  }
  // Dark rim, then the body inset by the rim, then a gloss over the top half.
  RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, r);
  SetColor(cr, rim);
  cairo_fill(cr);
  // The radius shrinks by the same 2 as the extra inset, which keeps the rim evenly wide round the
  // corners. The floor of 0 covers radii below 2.
  RoundedRect(cr, x + 3, y + 3, w - 6, h - 6, std::max(0.0, r - 2));
  SetLinear(cr, 0, y + 3, 0, y + h - 3, {{0, top}, {1, bottom}});
  cairo_fill(cr);
  // Shades the lower 38 percent of the face, ending at the body's bottom edge: with y = 0 and h =
  // 46 the band runs from 28.5 to 43. A greyed face goes without it and gets half the gloss, so it
  // looks flat.
  if (state != TButtonState::Greyed) {
    RoundedRect(cr, x + 3, y + h * 0.62, w - 6, h * 0.38 - 3, std::max(0.0, r - 2));
    SetColor(cr, Rgb(0x000000, 0.08));
    cairo_fill(cr);
  }
  Gloss(cr, x + 3, y + 3, w - 6, h - 6, std::max(0.0, r - 2), state == TButtonState::Greyed ? 0.5 : 1.0);
}

TTextStyle ButtonLabel(TButtonState state, double size) {
  TTextStyle style;
  style.font = TFont::SansBold;
  style.size = size;
  switch (state) {
    case TButtonState::Normal:
      style.fill = kWhite;
      style.outline = 1.6;
      style.outlineColor = kNavy;
      break;
    case TButtonState::Over:
      style.fill = kNavy;
      style.outline = 1.2;
      style.outlineColor = Rgb(0xFFF3C0);
      break;
    case TButtonState::Greyed:
      style.fill = Rgb(0xEEF0F3);
      style.outline = 1.0;
      style.outlineColor = Rgb(0x6B717B);
      break;
  }
  return style;
}

void LabelledButton(cairo_t* cr, double w, double h, const std::string& label, TButtonState state,
                    double size) {
  ButtonFace(cr, 0, 0, w, h, state);
  TTextStyle style = ButtonLabel(state, size);
  // Replaces the size set by ButtonLabel. The room left for the text allows for the round ends: a
  // 160 x 46 button has 160 - 27.6 - 6 = 126.4.
  style.size = FitSize(cr, label, style.font, size, w - h * 0.6 - 6);
  DrawText(cr, label, w / 2, h / 2, style, TAlign::Center);
}

void ArrowShape(cairo_t* cr, double cx, double cy, double size, TArrow arrow) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  double turn = 0;
  switch (arrow) {
    case TArrow::Right:
      turn = 0;
      break;
    case TArrow::Down:
      turn = M_PI / 2;
      break;
    case TArrow::Left:
      turn = M_PI;
      break;
    case TArrow::Up:
      turn = -M_PI / 2;
      break;
  }
  // The triangle is defined pointing right. Since y grows downwards, a positive angle turns it
  // clockwise, so a quarter turn points down.
  cairo_rotate(cr, turn);
  cairo_new_path(cr);
  cairo_move_to(cr, size * 0.55, 0);
  cairo_line_to(cr, -size * 0.35, -size * 0.5);
  cairo_line_to(cr, -size * 0.35, size * 0.5);
  cairo_close_path(cr);
  // Restoring brings back the caller's transform but keeps the current path, which the caller then
  // strokes or fills.
  cairo_restore(cr);
}

void PanelCard(cairo_t* cr, double x, double y, double w, double h) {
  RoundedRect(cr, x + 6, y + 6, w - 10, h - 10, 22);
  SoftShadow(cr, 3, 5, 6, 0.45);
  // Drops any outline still current, so the navy fill covers the frame alone.
  cairo_new_path(cr);
  RoundedRect(cr, x + 4, y + 4, w - 10, h - 10, 22);
  SetColor(cr, kNavy);
  cairo_fill(cr);
  // The body lies 6 inside the frame on each side. The gold line is 3 wide and centred on the
  // body's edge, so 4.5 of navy stays visible.
  RoundedRect(cr, x + 10, y + 10, w - 22, h - 22, 16);
  SetLinear(cr, 0, y, 0, y + h, {{0, Rgb(0xFFFFFF)}, {0.5, kPaper}, {1, Rgb(0xFFEFC9)}});
  cairo_fill(cr);
  RoundedRect(cr, x + 10, y + 10, w - 22, h - 22, 16);
  SetColor(cr, Rgb(0xFFD23C));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void Heading(cairo_t* cr, const std::string& text, double cx, double y, double width) {
  // The height is fixed and y is the middle, not the top: y = 30 covers 7 to 53.
  const double h = 46;
  RoundedRect(cr, cx - width / 2, y - h / 2, width, h, 14);
  SoftShadow(cr, 0, 3, 4, 0.35);
  cairo_new_path(cr);
  RoundedRect(cr, cx - width / 2, y - h / 2, width, h, 14);
  SetColor(cr, kNavy);
  cairo_fill(cr);
  RoundedRect(cr, cx - width / 2 + 3, y - h / 2 + 3, width - 6, h - 6, 11);
  SetLinear(cr, 0, y - h / 2, 0, y + h / 2, {{0, Rgb(0xFFB23F)}, {1, Rgb(0xF2561D)}});
  cairo_fill(cr);
  Gloss(cr, cx - width / 2 + 3, y - h / 2 + 3, width - 6, h - 6, 11, 0.8);
  TTextStyle style;
  style.font = TFont::Display;
  style.size = FitSize(cr, text, TFont::Display, 30, width - 30);
  style.fill = kWhite;
  style.outline = 2.2;
  style.outlineColor = kNavy;
  style.shadow = 2;
  DrawText(cr, text, cx, y, style, TAlign::Center);
}

TTextStyle LabelStyle(double size) {
  TTextStyle style;
  style.font = TFont::SansBold;
  style.size = size;
  style.fill = kNavy;
  return style;
}

TTextStyle BodyStyle(double size) {
  TTextStyle style;
  style.font = TFont::Sans;
  style.size = size;
  style.fill = Rgb(0x2A2F45);
  return style;
}

TTextStyle AccentStyle(double size) {
  TTextStyle style;
  style.font = TFont::Display;
  style.size = size;
  style.fill = kOrange;
  style.outline = 1.4;
  style.outlineColor = kNavy;
  return style;
}

void ValueSlot(cairo_t* cr, double x, double y, double w, double h) {
  RoundedRect(cr, x, y, w, h, std::min(h / 2, 10.0));
  SetColor(cr, Rgb(0x14215A, 0.85));
  cairo_fill(cr);
  // Inset and radius both change by 2, as on the buttons: h = 14 gives radii 7 and 5, while h = 30
  // reaches the caps of 10 and 8.
  RoundedRect(cr, x + 2, y + 2, w - 4, h - 4, std::min(h / 2 - 2, 8.0));
  SetLinear(cr, 0, y, 0, y + h, {{0, Rgb(0xE3ECFF)}, {0.25, Rgb(0xFFFFFF)}, {1, Rgb(0xF4F7FF)}});
  cairo_fill(cr);
}

}  // namespace pictures
