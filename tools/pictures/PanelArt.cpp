// Screen panels: each carries its heading and the labels of the values, rows and buttons the
// screen draws over it, placed where that screen draws them.

#include "tools/pictures/Art.h"
#include "tools/pictures/Layout.h"
#include "tools/pictures/Logo.h"
#include "tools/pictures/Style.h"

#include <cmath>
#include <string>
#include <vector>

namespace pictures {

using namespace palette;

namespace {

using layout::TPoint;

// A panel picture whose drawing code works in screen coordinates.
TPicture Panel(const std::string& name, TPoint corner, int width, int height, const std::string& heading,
               const std::function<void(cairo_t*)>& content) {
  // The lambda holds the arguments by reference, so it has to run before Panel returns.
  return MakeSingle(name, width, height, [&](cairo_t* cr) {
    PanelCard(cr, 0, 0, width, height);
    // Moves the origin so that screen point corner falls on picture pixel (0, 0): a widget at
    // corner.x + 10, corner.y + 20 lands on (10, 20). The card above is drawn before the shift
    // because it uses picture coordinates; heading and content come after it and use screen
    // coordinates.
    cairo_translate(cr, -corner.x, -corner.y);
    // A panel may go without a heading. The last argument is width - 120 up to a width of 580 and
    // 460 beyond that: 520 gives 400, 700 gives 460. std::min needs both arguments of one type, so
    // width has to stay an int.
    if (!heading.empty())
      Heading(cr, heading, corner.x + width / 2.0, corner.y + 40, std::min(460, width - 120));
    content(cr);
  });
}

TPicture StandardPanel(const std::string& name, const std::string& heading,
                       const std::function<void(cairo_t*)>& content) {
  // The corner and the size come from layout, while the content callbacks hold fixed screen
  // numbers. Changing the layout constants moves the card and heading but leaves the contents at
  // their old screen position.
  return Panel(name, layout::kPanel, layout::kPanelWidth, layout::kPanelHeight, heading, content);
}

TPicture HelpPanel(const std::string& name, const std::string& heading,
                   const std::function<void(cairo_t*)>& content) {
  // Same drawing as StandardPanel on the help panel's rectangle. The leave-the-game question uses
  // it too, not just the help pages.
  return Panel(name, layout::kHelpPanel, layout::kHelpPanelWidth, layout::kHelpPanelHeight, heading, content);
}

void CentredLines(cairo_t* cr, const std::vector<std::string>& lines, double y, double size,
                  double lineHeight) {
  // x 400 is the middle of the 800 pixel wide screen, not of the panel. Callers with a single line
  // pass 0 as lineHeight, since there is no second line to space.
  DrawLines(cr, lines, 400, y, lineHeight, LabelStyle(size), TAlign::Center);
}

// A soft well under a widget the screen draws there, so the widget sits in the panel.
void Well(cairo_t* cr, double x, double y, double w, double h) {
  // Takes the widget's own rectangle and grows it by 6 pixels on each side: (646, 171, 80, 34) is
  // painted from x 640 to 732 and from y 165 to 211.
  RoundedRect(cr, x - 6, y - 6, w + 12, h + 12, 14);
  SetColor(cr, Rgb(0x14215A, 0.1));
  cairo_fill(cr);
}

// Name plate where the game writes a value in dark blue.
void Plate(cairo_t* cr, double cx, double top, double w, double h) {
  // cx is the middle but top is the upper edge: cx 400 with w 310 starts at x 245. Callers can
  // pass the same x the value is centred on.
  ValueSlot(cr, cx - w / 2, top, w, h);
}

// Small hint above a button.
void ButtonHint(cairo_t* cr, const std::string& text, double x, double w, double buttonTop) {
  TTextStyle style = BodyStyle(12);
  style.fill = Rgb(0x5A6078);
  // x, w and buttonTop describe the button, and the text is centred on it, 11 pixels above its
  // top: x 200, w 170, top 436 puts the hint at (285, 425).
  DrawText(cr, text, x + w / 2, buttonTop - 11, style, TAlign::Center);
}

// The yes/no question screens: buttons at (278, 327) and (415, 378).
void YesNoHints(cairo_t* cr, const std::string& yes, const std::string& no) {
  TTextStyle style = BodyStyle(13);
  style.fill = Rgb(0x3A4060);
  // The first word ends 8 pixels left of its button (278 - 270) and the second starts at 545 and
  // runs right. Both are 22 pixels below their button's top: 327 + 22 = 349 and 378 + 22 = 400.
  // Nothing wraps or shrinks the words, so they must be short.
  DrawText(cr, yes, 270, 349, style, TAlign::Right);
  DrawText(cr, no, 545, 400, style, TAlign::Left);
}

// ---- menu panels ----

TPicture AddPlayerPanel() {
  return StandardPanel("scr_add", "New player", [](cairo_t* cr) {
    // Top to bottom as the player goes: the question, the box, what may be typed, how to go on.
    CentredLines(cr, {"Type your name:"}, 240, 22, 0);
    // With its margin the well reaches from y 270 to 334, which keeps it clear of the hint at 346.
    Well(cr, 200, 276, 400, 52);
    TTextStyle hint = BodyStyle(13);
    // The limit of 12 is plain text in the picture, not read from the game, so it has to be
    // changed here as well if the limit changes.
    DrawText(cr, "Up to 12 letters (Latin or Cyrillic), digits and signs", 400, 346, hint, TAlign::Center);
    DrawText(cr, "then press Enter or click Add", 400, 370, hint, TAlign::Center);
  });
}

TPicture PlayersPanel() {
  return StandardPanel("scr_change", "Players", [](cairo_t* cr) {
    TTextStyle sub = BodyStyle(14);
    DrawText(cr, "Highlight a driver and click Select", 400, 178, sub, TAlign::Center);
    // The list: ten rows of 20 pixels from y 203, names centred on x 405.
    RoundedRect(cr, 232, 198, 346, 210, 10);
    SetColor(cr, kNavy);
    cairo_fill(cr);
    // Inset by 3 pixels on each side (x 232 to 235, width 346 to 340), which leaves the navy box
    // visible as a frame.
    RoundedRect(cr, 235, 201, 340, 204, 8);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    TTextStyle number = BodyStyle(11);
    number.fill = Rgb(0x9AA1B8);
    for (int i = 0; i < 10; ++i) {
      // Shades every second row, starting with the second. The last band runs from y 383 to 403,
      // inside the white box that ends at 405. The number is drawn after the band, or the band
      // would cover it.
      if (i % 2 == 1) {
        cairo_rectangle(cr, 236, 203 + 20 * i, 338, 20);
        SetColor(cr, Rgb(0xE8EEFF));
        cairo_fill(cr);
      }
      DrawText(cr, std::to_string(i + 1), 252, 213 + 20 * i, number, TAlign::Center);
    }
    TTextStyle legend = BodyStyle(12);
    legend.fill = Rgb(0x5A6078);
    // The frame above ends at y 408 and this dot starts at 413, so the legend stays outside the
    // list.
    Circle(cr, 300, 418, 5);
    SetColor(cr, Rgb(0xFF5656));
    cairo_fill(cr);
    DrawText(cr, "the driver now playing", 310, 418, legend);
  });
}

TPicture DeletePlayerPanel() {
  return StandardPanel("scr_delete", "Delete player", [](cairo_t* cr) {
    CentredLines(cr, {"Delete this player for good?"}, 232, 20, 0);
    // Left blank because the picture is drawn once, whoever the player is. It spans y 274 to 322
    // and so ends 5 pixels above the first button at 327.
    Plate(cr, 400, 274, 310, 48);
    YesNoHints(cr, "delete", "keep");
  });
}

TPicture ClearScoresPanel() {
  return StandardPanel("scr_clearhiscr", "Clear high scores", [](cairo_t* cr) {
    CentredLines(cr, {"Reset the table to its starting scores?", "Every name and score in it is lost."}, 215,
                 19, 32);
    YesNoHints(cr, "clear", "keep");
  });
}

TPicture ExitQuestionPanel() {
  // Uses the help panel, yet YesNoHints still lines up with the buttons, because Panel subtracts
  // whichever corner it was given and the hints are in screen coordinates.
  return HelpPanel("scr_ExitTheGame", "Leave the game?", [](cairo_t* cr) {
    CentredLines(cr, {"Do you really want to stop playing?", "Settings and progress are saved."}, 215, 19,
                 32);
    YesNoHints(cr, "leave", "play on");
  });
}

TPicture OptionsPanel() {
  return StandardPanel("scr_opt", "Options", [](cairo_t* cr) {
    struct TRow {
      const char* label;
      const char* note;
      double centre;   // y of the control's middle
      double control;  // x where the control starts
    };
    // The last two numbers must agree with the Well calls below: control is the well's x, and
    // centre is its y plus half its height, as in 171 + 34 / 2 = 188 or 323 + 28 / 2 = 337. Moving
    // a control means changing both places.
    const TRow rows[] = {
        {"Full screen", "switches when you click Apply", 188, 646},
        {"Smooth motion", "even scrolling on any display", 238, 646},
        {"Music", "menu and race songs", 288, 646},
        {"Sound volume", "sound effects, 0 to 5", 337, 453},
        {"Score tag", "sent with online scores: 12 letters, digits, signs", 394, 466},
    };
    for (const TRow& row : rows) {
      // The label sits 7 pixels above the control's middle and the note 13 below it, so the pair
      // reads as one block beside the control.
      DrawText(cr, row.label, 112, row.centre - 7, LabelStyle(20));
      TTextStyle note = BodyStyle(12);
      note.fill = Rgb(0x5A6078);
      DrawText(cr, row.note, 113, row.centre + 13, note);
      // Dotted leader to the control.
      const double from = 118 + TextWidth(cr, row.label, TFont::SansBold, 20);
      cairo_move_to(cr, from, row.centre - 4);
      cairo_line_to(cr, row.control - 14, row.centre - 4);
      // One pixel on, six off. The round caps add half the line width, 1.25 pixels, at both ends,
      // so the dots come out 3.5 pixels long with gaps of 3.5.
      const double dash[] = {1, 6};
      cairo_set_dash(cr, dash, 2, 0);
      SetColor(cr, Rgb(0x14215A, 0.45));
      cairo_set_line_width(cr, 2.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      // The dash pattern stays in the cairo context after the stroke; without this reset, later
      // outlines on the same context would be dashed too.
      cairo_set_dash(cr, nullptr, 0, 0);
    }
    // Same order as the rows above: two switches, music, volume, score tag. The sizes are those of
    // the controls, as Well adds the margin itself.
    Well(cr, 646, 171, 80, 34);
    Well(cr, 646, 221, 80, 34);
    Well(cr, 646, 271, 80, 34);
    Well(cr, 453, 323, 228, 28);
    Well(cr, 466, 377, 220, 34);
  });
}

TPicture ChooseTruckPanel() {
  return StandardPanel("scr_choosecar", "Choose your truck", [](cairo_t* cr) {
    TTextStyle sub = BodyStyle(14);
    DrawText(cr, "Left and Right to look, Enter or Race! to start", 400, 176, sub, TAlign::Center);
    // Showroom floor under the truck picture (drawn at 320, 228, 196 x 108).
    cairo_save(cr);
    // The scale squashes the circle into an ellipse 240 wide and 76.8 high. cairo_restore brings
    // back the old scale but keeps the path, so the gradient set afterwards is still round: it
    // fades out at the left and right ends, while the top and bottom edges, 38.4 pixels from the
    // centre, keep about two thirds of the colour.
    cairo_translate(cr, 418, 300);
    cairo_scale(cr, 1, 0.32);
    Circle(cr, 0, 0, 120);
    cairo_restore(cr);
    SetRadial(cr, 418, 300, 0, 120, {{0, Rgb(0x58C3F5, 0.55)}, {1, Rgb(0x58C3F5, 0)}});
    cairo_fill(cr);
    // Centred on the middle of the truck picture: 320 + 196 / 2 = 418 and 228 + 108 / 2 = 282. The
    // floor's centre is 18 pixels lower, nearer the wheels.
    Sunburst(cr, 418, 282, 130, 16, 0.5);
    // Value rows: the bars start at x 397 at these heights and grow to the right.
    const char* labels[] = {"Top speed", "Acceleration", "Steering", "Grip"};
    // Listed rather than computed because the steps are uneven: 20, 19, 20.
    const int rows[] = {341, 361, 380, 400};
    for (int i = 0; i < 4; ++i) {
      DrawText(cr, labels[i], 385, rows[i] + 7, LabelStyle(14), TAlign::Right);
      // The groove starts 2 pixels left of the bar and 1 above it. Its middle is rows[i] - 1 + 8,
      // the same rows[i] + 7 the label uses.
      RoundedRect(cr, 395, rows[i] - 1, 244, 16, 8);
      SetColor(cr, Rgb(0x14215A, 0.18));
      cairo_fill(cr);
    }
  });
}

TPicture HighScoresPanel() {
  return StandardPanel("scr_hiscr", "High scores", [](cairo_t* cr) {
    // Table: header above ten rows whose texts start at y 213 + 17 i (i = 1..10), columns centred
    // on x 244 (place), 380 (name) and 540 (score).
    RoundedRect(cr, 184, 200, 432, 204, 10);
    SetColor(cr, kNavy);
    cairo_fill(cr);
    // Inset 3 pixels at the sides and bottom but 25 at the top; the navy strip left there is the
    // background of the column titles.
    RoundedRect(cr, 187, 225, 426, 176, 7);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    TTextStyle header;
    header.size = 14;
    header.fill = Rgb(0xFFD23C);
    DrawText(cr, "Place", 244, 213, header, TAlign::Center);
    DrawText(cr, "Name", 380, 213, header, TAlign::Center);
    DrawText(cr, "Score", 540, 213, header, TAlign::Center);
    const TColor medals[] = {Rgb(0xFFD23C), Rgb(0xC9D1DC), Rgb(0xE9A15B)};
    for (int i = 1; i <= 10; ++i) {
      // The band starts 2 pixels above the row's text. Row 1 starts at y 228 and row 10 at 381,
      // ending at 398 within the white box, which ends at 401.
      const double top = 213 + 17 * i - 2;
      if (i % 2 == 0) {
        cairo_rectangle(cr, 188, top, 424, 17);
        SetColor(cr, Rgb(0xE8EEFF));
        cairo_fill(cr);
      }
      if (i <= 3) {
        // The diameter of 17 equals the row height, so medals in neighbouring rows touch without
        // overlapping. The place number the screen writes is centred on the same x 244.
        Circle(cr, 244, top + 8.5, 8.5);
        SetColor(cr, medals[i - 1]);
        cairo_fill(cr);
      }
    }
    // A trophy beside the table.
    const double tx = 676, ty = 300;
    // One closed outline, mirrored about tx: the rim from left to right, down the right side to
    // the stem and foot, then back up the left. The leftmost point, 650, is well clear of the
    // table's edge at 616.
    cairo_move_to(cr, tx - 26, ty - 40);
    cairo_line_to(cr, tx + 26, ty - 40);
    cairo_curve_to(cr, tx + 26, ty, tx + 10, ty + 8, tx + 5, ty + 10);
    cairo_line_to(cr, tx + 5, ty + 24);
    cairo_line_to(cr, tx + 16, ty + 30);
    cairo_line_to(cr, tx - 16, ty + 30);
    cairo_line_to(cr, tx - 5, ty + 24);
    cairo_line_to(cr, tx - 5, ty + 10);
    cairo_curve_to(cr, tx - 10, ty + 8, tx - 26, ty, tx - 26, ty - 40);
    cairo_close_path(cr);
    SetLinear(cr, tx - 26, 0, tx + 26, 0, {{0, Rgb(0xC98A00)}, {0.4, Rgb(0xFFF06A)}, {1, Rgb(0xC98A00)}});
    // Keeps the path so that the stroke below outlines the same shape; a plain cairo_fill would
    // clear it and leave nothing to stroke.
    cairo_fill_preserve(cr);
    SetColor(cr, Rgb(0x8A5A00));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
      cairo_new_path(cr);
      // Angles grow clockwise on screen because y points down. For side -1 the arc goes from 90 to
      // 270 degrees, the left half; for side 1 from -90 to 90, the right half, so both handles
      // bulge outwards. cairo_arc joins an existing current point to its start with a line, which
      // is why the path is emptied first.
      cairo_arc(cr, tx + side * 26, ty - 28, 10, side < 0 ? M_PI / 2 : -M_PI / 2,
                side < 0 ? 3 * M_PI / 2 : M_PI / 2);
      SetColor(cr, Rgb(0xC98A00));
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
    }
    RoundedRect(cr, tx - 22, ty + 30, 44, 12, 3);
    SetColor(cr, Rgb(0x5A3A1A));
    cairo_fill(cr);
    StarPath(cr, tx, ty - 22, 11, 4.5, 5, 0);
    SetColor(cr, Rgb(0xFFFFFF, 0.85));
    cairo_fill(cr);
  });
}

// ---- help pages ----

// A keyboard key cap with its legend.
void KeyCap(cairo_t* cr, double x, double y, double w, double h, const std::string& legend) {
  // The same shape 3 pixels lower, painted first so that only its bottom edge shows under the cap.
  // A key therefore takes h + 3 pixels of height.
  RoundedRect(cr, x, y + 3, w, h, 7);
  SetColor(cr, Rgb(0x14215A));
  cairo_fill(cr);
  RoundedRect(cr, x, y, w, h, 7);
  SetLinear(cr, 0, y, 0, y + h, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xD9DFEC)}});
  cairo_fill_preserve(cr);
  SetColor(cr, Rgb(0x14215A));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Legends over three characters get the smaller type: "Space" and "Ctrl" are drawn at 13, "Esc"
  // and "P" at 18.
  TTextStyle style = LabelStyle(legend.size() > 3 ? 13 : 18);
  DrawText(cr, legend, x + w / 2, y + h / 2, style, TAlign::Center);
}

void ArrowCap(cairo_t* cr, double x, double y, double s, TArrow arrow) {
  KeyCap(cr, x, y, s, s, "");
  // Drawn after the cap, which would otherwise cover it. ArrowShape gives the path, and the colour
  // and fill follow here.
  ArrowShape(cr, x + s / 2, y + s / 2, s * 0.42, arrow);
  SetColor(cr, Rgb(0x14215A));
  cairo_fill(cr);
}

void PageNumber(cairo_t* cr, int page) {
  TTextStyle style = BodyStyle(13);
  style.fill = Rgb(0x8A90A8);
  // The total is fixed text and the four pages pass their own numbers, so adding or removing a
  // page means changing this line and the calls.
  DrawText(cr, "page " + std::to_string(page) + " of 4", 712, 412, style, TAlign::Right);
}

TPicture ControlsPage() {
  return HelpPanel("scr_help", "How to drive", [](cairo_t* cr) {
    const double s = 46;
    // Top left of the arrow block. Columns are s + 6 = 52 apart, giving x 150, 202 and 254, and
    // the lower row is at 162 + 46 + 8 = 216. The block ends at x 300, clear of the text at 330.
    const double kx = 150, ky = 162;
    ArrowCap(cr, kx + s + 6, ky, s, TArrow::Up);
    ArrowCap(cr, kx, ky + s + 8, s, TArrow::Left);
    ArrowCap(cr, kx + s + 6, ky + s + 8, s, TArrow::Down);
    ArrowCap(cr, kx + 2 * (s + 6), ky + s + 8, s, TArrow::Right);
    TTextStyle label = LabelStyle(17);
    TTextStyle body = BodyStyle(14);
    DrawText(cr, "Up: accelerate", 330, 174, label);
    DrawText(cr, "Down: brake, then reverse", 330, 202, label);
    DrawText(cr, "Left / Right: steer", 330, 230, label);
    DrawText(cr, "You can only steer while the truck is moving.", 330, 252, body);

    struct TKey {
      const char* cap;
      double width;
      const char* text;
    };
    const TKey keys[] = {
        {"P", 46, "pause (P or Esc goes on)"},
        {"H", 46, "horn"},
        {"Esc", 60, "leave the race (asks first)"},
    };
    // A 30 pixel key plus its 3 pixel lower edge, so the rows follow each other without
    // overlapping.
    constexpr double kRow = 33;
    double y = 276;
    KeyCap(cr, 150, y, 90, 30, "Space");
    DrawText(cr, "or", 252, y + 15, body);
    KeyCap(cr, 278, y, 64, 30, "Ctrl");
    DrawText(cr, "handbrake, for sliding round bends", 356, y + 15, body);
    y += kRow;
    for (const TKey& key : keys) {
      KeyCap(cr, 150, y, key.width, 30, key.cap);
      // Starts 14 pixels after the key whatever its width: x 210 beside a 46 pixel key, 224 beside
      // "Esc".
      DrawText(cr, key.text, 150 + key.width + 14, y + 15, body);
      y += kRow;
    }
    // The menus need no mouse either.
    TTextStyle menus = BodyStyle(13);
    menus.fill = Rgb(0x3A4060);
    // After the loop y is 276 + 4 * 33 = 408, so this line lands at 416, just under the last key.
    // One more key would push it down by 33.
    DrawText(cr, "Menus: arrows or Tab pick a button, Enter presses it", 150, y + 8, menus);
    PageNumber(cr, 1);
  });
}

// A row of the pickup pages: the picture as it lies on the road, its name and what it does.
void PickupRow(cairo_t* cr, const TPictureBook& race, const std::string& picture, double x, double y,
               const std::string& name, const std::string& effect, double textWidth) {
  const TPicture& p = race.Get(picture);
  // Shrinks the longer side to 52 pixels and does not enlarge small pictures: 104 x 52 gets scale
  // 0.5, while 40 x 30 stays as it is.
  const double scale = std::min(1.0, 52.0 / std::max(p.tileWidth, p.tileHeight));
  cairo_save(cr);
  // Centres the tile on (x + 30, y), with its size already scaled because the translation comes
  // before cairo_scale. At most 26 pixels lie right of that centre, so the picture ends by x + 56
  // and the text at x + 68 stays clear.
  cairo_translate(cr, x + 30 - p.tileWidth * scale / 2, y - p.tileHeight * scale / 2);
  cairo_scale(cr, scale, scale);
  DrawTile(cr, p, 0, 0, 0);
  cairo_restore(cr);
  DrawText(cr, name, x + 68, y - 9, LabelStyle(15));
  TTextStyle body = BodyStyle(12.5);
  const std::vector<std::string> lines = WrapText(cr, effect, body.font, body.size, textWidth);
  DrawLines(cr, lines, x + 68, y + 9, 15, body);
}

TPicture PickupsPage(const TPictureBook& race) {
  return HelpPanel("scr_help2", "Pick these up", [&race](cairo_t* cr) {
    struct TItem {
      const char* picture;
      const char* name;
      const char* effect;
    };
    // The amounts are words in the picture, not values read from the game's rules, so they must be
    // kept in step with those rules by hand. The same goes for the hazard and scoring pages.
    const TItem items[] = {
        {"bonus1", "Coins", "10, 20 or 30 points, added at once."},
        {"repair", "Repair kit", "Mends 30 points of damage."},
        {"life", "Extra life", "One more truck in reserve."},
        {"time", "Extra time", "Five more seconds on the clock."},
        {"speedup", "Nitro", "Doubles speed and acceleration for a while; cures flat tyres."},
    };
    double y = 178;
    for (int i = 0; i < 5; ++i) {
      const double x = i < 3 ? 95 : 410;
      // Restarts at the top for the second column. The left one has rows at 178, 256 and 334, the
      // right one only the first two, which leaves its third place for the coins below.
      if (i == 3) y = 178;
      // In the left column the text starts at 95 + 68 = 163 and wraps at 240 pixels, ending by
      // 403, just before the right column at 410.
      PickupRow(cr, race, items[i].picture, x, y, items[i].name, items[i].effect, 240);
      y += 78;
    }
    // Coin values side by side.
    const TPicture& b2 = race.Get("bonus2");
    const TPicture& b3 = race.Get("bonus3");
    // Here the position is the tile's top left corner at full size, unlike PickupRow, which
    // centres and scales.
    DrawTile(cr, b2, 0, 410, 314);
    DrawTile(cr, b3, 0, 456, 312);
    TTextStyle body = BodyStyle(13);
    DrawLines(cr, {"Bigger coins, more points.", "Rivals never take your", "coins or aids."}, 510, 320, 17,
              body);
    PageNumber(cr, 2);
  });
}

TPicture HazardsPage(const TPictureBook& race) {
  return HelpPanel("scr_help3", "Watch out for", [&race](cairo_t* cr) {
    struct TItem {
      const char* picture;
      const char* name;
      const char* effect;
    };
    const TItem items[] = {
        {"luga", "Puddle", "Your truck skids and veers off line."},
        {"kolodec2", "Oily manhole", "Slippery like a puddle."},
        {"kolodec1", "Clean manhole", "Harmless: drive over it."},
        {"bomb", "Bomb", "Blows up: 40 damage and a spin."},
        {"shipi", "Spikes", "Flat tyres: half speed for a while. Nitro cures it."},
        {"barier", "Barrier, crates", "15 damage and a jolt. Knocked over, they are harmless."},
    };
    for (int i = 0; i < 6; ++i) {
      const double x = i < 3 ? 95 : 410;
      // Three rows to a column: item 4 has i % 3 = 1 and so goes to x 410, y 176 + 76 = 252.
      const double y = 176 + (i % 3) * 76;
      PickupRow(cr, race, items[i].picture, x, y, items[i].name, items[i].effect, 230);
    }
    TTextStyle note = BodyStyle(13);
    note.fill = Rgb(0xB8201A);
    DrawText(cr, "Walls hurt more the faster you hit them.", 400, 404, note, TAlign::Center);
    PageNumber(cr, 3);
  });
}

TPicture RulesPage() {
  return HelpPanel("scr_help4", "Winning and scoring", [](cairo_t* cr) {
    const std::vector<std::pair<std::string, std::string>> rules = {
        {"Beat the clock.", "Reach the chequered line before the race clock runs out, or the game is over."},
        {"Finish bonus.",
         "500 points at level 1 and 500 more every level, divided by your place: a win "
         "earns it whole, second place half, third a third."},
        {"Coins", "count at once. The bonus is added on the results screen."},
        {"Three lives.",
         "A wrecked truck costs one and restarts a little way back. Pick up hearts for more."},
        {"Each level", "brings one more rival (up to nine), a longer road and a few more seconds."},
        {"High scores.", "The ten best games go into the table; you can send yours online."},
    };
    double y = 164;
    TTextStyle body = BodyStyle(13.5);
    for (const auto& [lead, text] : rules) {
      StarPath(cr, 112, y, 7, 3, 5, 0);
      SetColor(cr, kOrange);
      cairo_fill(cr);
      // Measured at the size the lead is drawn at, since the first text line starts after it. If
      // the lead is 100 pixels wide, the text starts at 232 and wraps at 460, so its right limit
      // is 692 for any lead.
      const double leadWidth = TextWidth(cr, lead, TFont::SansBold, 14);
      DrawText(cr, lead, 126, y, LabelStyle(14));
      // First line continues after the lead words, later lines start under them.
      std::vector<std::string> lines = WrapText(cr, text, body.font, body.size, 560 - leadWidth);
      // Needs at least one wrapped line, so a rule must not have blank text.
      DrawText(cr, lines[0], 132 + leadWidth, y, body);
      std::string rest;
      // The later lines were cut for the narrow space beside the lead, so they are joined again
      // and wrapped to the full 580 pixels. The space goes in front of each piece but the first:
      // lines a, b, c give "b c".
      for (size_t i = 1; i < lines.size(); ++i) rest += (i > 1 ? " " : "") + lines[i];
      std::vector<std::string> more =
          rest.empty() ? std::vector<std::string>{} : WrapText(cr, rest, body.font, body.size, 580);
      DrawLines(cr, more, 126, y + 19, 19, body);
      // 19 pixels for the first line and each further one, plus a gap of 9: a rule with one extra
      // line moves y by 47. Longer texts push down the rules after them.
      y += 19 * (1 + more.size()) + 9;
    }
    PageNumber(cr, 4);
  });
}

// ---- in-game panels ----

TPicture QuitRacePanel() {
  return StandardPanel("scr_exitgame", "Quit the race?", [](cairo_t* cr) {
    CentredLines(cr, {"Back to the main menu?", "The score of this game will not be kept."}, 230, 19, 34);
    // The numbers are the button's x, width and top, not the text position; SendScorePanel passes
    // the same ones for its two buttons.
    ButtonHint(cr, "quit", 200, 170, 436);
    ButtonHint(cr, "keep racing", 412, 170, 438);
  });
}

// Big centred word for the end messages.
void Banner(cairo_t* cr, const std::string& text, double y, TColor top, TColor bottom) {
  TTextStyle style;
  style.font = TFont::Display;
  // Fitted with the same font it is drawn in, so that a long message can take a smaller size than
  // a short one.
  style.size = FitSize(cr, text, TFont::Display, 78, 560);
  style.outline = 5;
  style.outlineColor = kNavy;
  style.shadow = 5;
  style.gradient = true;
  style.top = top;
  style.bottom = bottom;
  DrawText(cr, text, 400, y, style, TAlign::Center);
}

TPicture GameOverPanel() {
  return StandardPanel("scr_gameover", "", [](cairo_t* cr) {
    // Comes first because later drawing covers earlier: the rays must lie behind the words.
    Sunburst(cr, 400, 270, 330, 24, 0.35);
    Banner(cr, "GAME OVER", 250, Rgb(0xFFE36B), Rgb(0xE8361F));
    CentredLines(cr, {"No trucks left in reserve."}, 350, 22, 0);
  });
}

TPicture TimeUpPanel() {
  return StandardPanel("scr_timesup", "", [](cairo_t* cr) {
    Sunburst(cr, 400, 270, 330, 24, 0.35);
    // Stopwatch.
    Circle(cr, 400, 200, 46);
    SetColor(cr, kNavy);
    cairo_fill(cr);
    // Seven pixels smaller than the navy disc, which leaves that much as the rim of the watch.
    Circle(cr, 400, 200, 39);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    // The winding knob ends at y 156, 2 pixels inside the disc that starts at 154, so no gap shows
    // between them.
    cairo_rectangle(cr, 392, 144, 16, 12);
    SetColor(cr, kNavy);
    cairo_fill(cr);
    cairo_move_to(cr, 400, 200);
    cairo_line_to(cr, 400, 170);
    SetColor(cr, Rgb(0xE8362F));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    Banner(cr, "TIME'S UP!", 300, Rgb(0xFFE36B), Rgb(0xE8361F));
    CentredLines(cr, {"The race clock ran out: the game is over."}, 380, 20, 0);
  });
}

TPicture YourScorePanel() {
  return StandardPanel("scr_yourscore", "Your score", [](cairo_t* cr) {
    // The game writes a word above this that fits the score.
    CentredLines(cr, {"Your final score:"}, 262, 21, 0);
    // The score is written centred on x 410 from y 300.
    Plate(cr, 410, 288, 260, 48);
    // Stars at x 250 and 570, level with the middle of the plate (288 + 24 = 312). The plate spans
    // 280 to 540, so both stand clear of it.
    for (int side : {-1, 1}) {
      StarPath(cr, 410 + side * 160, 312, 16, 7, 5, 0);
      SetColor(cr, kYellow);
      cairo_fill_preserve(cr);
      SetColor(cr, kNavy);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  });
}

TPicture SendScorePanel() {
  return StandardPanel("scr_send", "Online high scores", [](cairo_t* cr) {
    CentredLines(cr, {"Send your score to the online table?", "It goes into your own table either way."}, 235,
                 19, 34);
    ButtonHint(cr, "send it", 200, 170, 436);
    ButtonHint(cr, "don't send", 412, 170, 438);
  });
}

TPicture RaceOverPanel() {
  return StandardPanel("scr_raceover", "Finish!", [](cairo_t* cr) {
    // Four result lines are written centred on x 593 from these heights.
    const char* labels[] = {"Your place", "Time left", "Race bonus", "Total score"};
    const char* notes[] = {"", "on the race clock", "divided by your place", "bonus counts in"};
    const int rows[] = {220, 270, 323, 376};
    Chequer(cr, 108, 206, 30, 200, 10);
    for (int i = 0; i < 4; ++i) {
      // The middle of the plate, which starts at rows[i] - 7 and is 36 high. For the row at 270
      // that is 281: the label goes to 274 and the note to 294. A label without a note stays on
      // the middle itself.
      const double centre = rows[i] + 11;
      DrawText(cr, labels[i], 160, centre - (notes[i][0] ? 7 : 0), LabelStyle(21));
      if (notes[i][0]) {
        TTextStyle note = BodyStyle(12);
        note.fill = Rgb(0x5A6078);
        DrawText(cr, notes[i], 161, centre + 13, note);
      }
      Plate(cr, 593, rows[i] - 7, 170, 36);
    }
  });
}

TPicture TimeTrialPanel() {
  return StandardPanel("scr_trial", "Time trial", [](cairo_t* cr) {
    // Twelve road rows whose texts start at y 196 + 17 i (i = 1..12), columns centred on x 244
    // (level), 380 (best time) and 540 (driver); the day's date above them at y 160.
    RoundedRect(cr, 184, 183, 432, 238, 10);
    SetColor(cr, kNavy);
    cairo_fill(cr);
    // Framed like the high score table: 3 pixels of navy at the sides and bottom, 25 at the top
    // for the column titles.
    RoundedRect(cr, 187, 208, 426, 210, 7);
    SetColor(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    TTextStyle header;
    header.size = 14;
    header.fill = Rgb(0xFFD23C);
    DrawText(cr, "Road", 244, 196, header, TAlign::Center);
    DrawText(cr, "Best time", 380, 196, header, TAlign::Center);
    DrawText(cr, "Driver", 540, 196, header, TAlign::Center);
    for (int i = 1; i <= 12; ++i) {
      if (i % 2 == 1) continue;
      // Only even rows are shaded. The last band, for row 12, runs from y 398 to 415, inside the
      // white box that ends at 418.
      cairo_rectangle(cr, 188, 196 + 17 * i - 2, 424, 17);
      SetColor(cr, Rgb(0xE8EEFF));
      cairo_fill(cr);
    }
    TTextStyle note = BodyStyle(12);
    note.fill = Rgb(0x5A6078);
    DrawText(cr, "One road a day for every level: race the clock and your best run's ghost", 400, 497, note,
             TAlign::Center);
  });
}

TPicture TrialOverPanel() {
  return StandardPanel("scr_trialover", "Time trial", [](cairo_t* cr) {
    // Two value lines written centred on x 593 from these heights.
    const char* labels[] = {"Your time", "Best before"};
    // The same heights, plate size and x as the first two lines of RaceOverPanel, so both result
    // screens look alike. The label's rows[i] + 11 is the middle of its plate.
    const int rows[] = {220, 270};
    Chequer(cr, 108, 206, 30, 200, 10);
    for (int i = 0; i < 2; ++i) {
      DrawText(cr, labels[i], 160, rows[i] + 11, LabelStyle(21));
      Plate(cr, 593, rows[i] - 7, 170, 36);
    }
    TTextStyle note = BodyStyle(12);
    note.fill = Rgb(0x5A6078);
    DrawText(cr, "Again: the same road once more    Back: the day's roads", 400, 395, note, TAlign::Center);
  });
}

TPicture RaceShade() {
  // Covers the whole 800 x 600 screen, so it does without Panel, and picture and screen
  // coordinates are the same.
  return MakeSingle("undermenu", 800, 600, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 800, 600);
    // The darkness is 0.45 up to 100 pixels from the centre and grows to 0.75 at 520. The corners
    // are 500 pixels away, so they reach about 0.74.
    SetRadial(cr, 400, 300, 100, 520, {{0, Rgb(0x0B1030, 0.45)}, {1, Rgb(0x0B1030, 0.75)}});
    cairo_fill(cr);
  });
}

}  // namespace

// race is only read here, but it must already hold the pickup and hazard pictures that the two
// pages draw from it. The panel functions are local to this file, so a new panel reaches a book
// only by being added here or in AddRacePanels.
void AddMenuPanels(TPictureBook& menu, const TPictureBook& race) {
  menu.Add(AddPlayerPanel());
  menu.Add(PlayersPanel());
  menu.Add(DeletePlayerPanel());
  menu.Add(OptionsPanel());
  menu.Add(ChooseTruckPanel());
  menu.Add(ControlsPage());
  menu.Add(PickupsPage(race));
  menu.Add(HazardsPage(race));
  menu.Add(RulesPage());
  menu.Add(HighScoresPanel());
  menu.Add(ClearScoresPanel());
  menu.Add(ExitQuestionPanel());
  menu.Add(TimeTrialPanel());
}

// Adds to the book that AddMenuPanels reads, but the help pages use none of these panels, so the
// two functions do not depend on each other's order.
void AddRacePanels(TPictureBook& race) {
  race.Add(RaceShade());
  race.Add(QuitRacePanel());
  race.Add(GameOverPanel());
  race.Add(YourScorePanel());
  race.Add(SendScorePanel());
  race.Add(RaceOverPanel());
  race.Add(TimeUpPanel());
  race.Add(TrialOverPanel());
}

}  // namespace pictures
