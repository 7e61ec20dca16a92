#pragma once
// The game's one look: palette, button faces, panels, headings and labels, shared by every menu
// and in-game picture.

#include "tools/pictures/Canvas.h"

#include <string>

namespace pictures {

namespace palette {
constexpr TColor kNavy = Rgb(0x14215A);
constexpr TColor kInk = Rgb(0x15108A);  // the dark blue the game writes names and scores in
constexpr TColor kBlue = Rgb(0x2F7BEA);
constexpr TColor kDeepBlue = Rgb(0x1A3FA8);
constexpr TColor kSky = Rgb(0x58C3F5);
constexpr TColor kYellow = Rgb(0xFFD23C);
constexpr TColor kOrange = Rgb(0xFF8C1A);
constexpr TColor kRed = Rgb(0xE8362F);
constexpr TColor kGreen = Rgb(0x3DBE4B);
constexpr TColor kCream = Rgb(0xFFF8E6);
constexpr TColor kPaper = Rgb(0xFFFDF6);
constexpr TColor kGrey = Rgb(0x9AA1AD);
constexpr TColor kWhite = Rgb(0xFFFFFF);
}  // namespace palette

// How a button tile looks.
enum class TButtonState { Normal, Over, Greyed };

// A glossy pill button face filling (x, y, w, h), without its label.
void ButtonFace(cairo_t* cr, double x, double y, double w, double h, TButtonState state, double radius = -1);
// The label style that goes with a face.
TTextStyle ButtonLabel(TButtonState state, double size);
// A face with a centred label that shrinks to fit.
void LabelledButton(cairo_t* cr, double w, double h, const std::string& label, TButtonState state,
                    double size);

// Which arrow a button shows.
enum class TArrow { Left, Right, Up, Down };
void ArrowShape(cairo_t* cr, double cx, double cy, double size, TArrow arrow);

// A cream card with a thick navy frame and a soft shadow, filling (x, y, w, h).
void PanelCard(cairo_t* cr, double x, double y, double w, double h);
// An orange ribbon with a heading centred on x = cx, around y.
void Heading(cairo_t* cr, const std::string& text, double cx, double y, double width);
// Plain text styles used on panels.
TTextStyle LabelStyle(double size);   // dark navy labels
TTextStyle BodyStyle(double size);    // body text
TTextStyle AccentStyle(double size);  // orange accents with an outline
// A light slot where the game writes a value (rounded, inset).
void ValueSlot(cairo_t* cr, double x, double y, double w, double h);

}  // namespace pictures
