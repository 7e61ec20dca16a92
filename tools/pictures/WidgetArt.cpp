// Buttons (normal, pointer over, greyed), switches, edit boxes, the volume bar and the truck
// screen's value bar. The game writes no captions: every label is part of its picture.

#include "tools/pictures/Art.h"
#include "tools/pictures/Logo.h"
#include "tools/pictures/Style.h"

#include <cmath>
#include <string>

namespace pictures {

using namespace palette;

namespace {

// Indexed by tile number, so this order is the tile order of every three-state button sheet here.
// Swapping entries would swap the looks in all of them.
constexpr TButtonState kStates[3] = {TButtonState::Normal, TButtonState::Over, TButtonState::Greyed};

// One captioned button. The name identifies the picture and the label is only drawn into it, so
// wording can change without touching the name. Width and height are those of a single tile, not
// of the whole sheet.
struct TButtonDef {
  const char* name;
  const char* label;
  int width;
  int height;
};

TPicture Button(const TButtonDef& def) {
  // Picks the largest text size by height: 60 gives 26, 44 or 46 gives 20, and 20 gives 13.
  // LabelledButton may still shrink it to fit the width.
  const double size = def.height >= 56 ? 26 : def.height >= 40 ? 20 : 13;
  // Captures by reference, so MakeSheet has to run the callback before it returns; size is a
  // local, and def is often a temporary of the caller.
  return MakeSheet(def.name, def.width, def.height, 3, 0, [&](cairo_t* cr, int tile) {
    LabelledButton(cr, def.width, def.height, def.label, kStates[tile], size);
  });
}

// A round-ended button showing an arrow instead of a word.
TPicture ArrowButton(const char* name, int width, int height, TArrow arrow) {
  return MakeSheet(name, width, height, 3, 0, [=](cairo_t* cr, int tile) {
    // Half the shorter side keeps tall buttons round-ended too: 28 x 40 gets 14, where the default
    // of half the height would give 20, more than half the width.
    ButtonFace(cr, 0, 0, width, height, kStates[tile], std::min(width, height) / 2.0);
    const double size = std::min(width, height) * 0.55;
    // Shifts the arrow 1.5 towards where it points. On a 28 x 28 button the size is 15.4, and a
    // right arrow is placed around x = 15.5 instead of 14.
    ArrowShape(cr,
               width / 2.0 + (arrow == TArrow::Right  ? 1.5
                              : arrow == TArrow::Left ? -1.5
                                                      : 0),
               height / 2.0 + (arrow == TArrow::Down ? 1.5
                               : arrow == TArrow::Up ? -1.5
                                                     : 0),
               size, arrow);
    // Only the two colours of this style are used; the size of 10 has no effect on the arrow.
    const TTextStyle label = ButtonLabel(kStates[tile], 10);
    SetColor(cr, label.outlineColor);
    cairo_set_line_width(cr, 2.5);
    // The stroke must keep the path for the fill that follows. Filling second covers the inner
    // half of the line, leaving an outline about 1.25 wide.
    cairo_stroke_preserve(cr);
    SetColor(cr, label.fill);
    cairo_fill(cr);
  });
}

// The start button of the truck screen: a chequered flag beside the word.
TPicture RaceButton() {
  constexpr int kWidth = 180, kHeight = 48;
  return MakeSheet("bc_race", kWidth, kHeight, 3, 0, [](cairo_t* cr, int tile) {
    const TButtonState state = kStates[tile];
    if (state == TButtonState::Normal) {
      // Red rather than blue: the button that starts the game.
      RoundedRect(cr, 1, 1, kWidth - 2, kHeight - 2, kHeight / 2.0);
      SetColor(cr, Rgb(0x5A0E0A));
      cairo_fill(cr);
      // Insets and radii match those ButtonFace uses for this size (24 for the rim, 22 for the
      // body), so the button keeps its outline when the state changes.
      RoundedRect(cr, 3, 3, kWidth - 6, kHeight - 6, kHeight / 2.0 - 2);
      SetLinear(cr, 0, 3, 0, kHeight - 3, {{0, Rgb(0xFF6A4A)}, {1, Rgb(0xC8140C)}});
      cairo_fill(cr);
      Gloss(cr, 3, 3, kWidth - 6, kHeight - 6, kHeight / 2.0 - 2, 1);
    } else {
      ButtonFace(cr, 0, 0, kWidth, kHeight, state);
    }
    Chequer(cr, 22, 14, 26, 20, 5);
    cairo_rectangle(cr, 22, 14, 26, 20);
    SetColor(cr, Rgb(0x14215A));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    TTextStyle label = ButtonLabel(state, 24);
    // ButtonLabel outlines the normal state in navy, which belongs to the blue face; here the
    // outline takes the red face's rim colour.
    if (state == TButtonState::Normal) label.outlineColor = Rgb(0x5A0E0A);
    // Centred at 110 rather than at the middle, 90, because the flag takes up x = 22 to 48. The
    // size is not fitted, so a longer word needs checking against the width.
    DrawText(cr, "Race!", 110, kHeight / 2.0, label, TAlign::Center);
  });
}

// The logo button of the main menu.
TPicture LogoButton() {
  constexpr int kWidth = 260, kHeight = 70;
  return MakeSheet("b_logo", kWidth, kHeight, 3, 0, [](cairo_t* cr, int tile) {
    const TButtonState state = kStates[tile];
    RoundedRect(cr, 2, 2, kWidth - 4, kHeight - 4, 20);
    SetColor(cr, state == TButtonState::Over ? Rgb(0xFFD23C) : state == TButtonState::Greyed ? kGrey : kNavy);
    cairo_fill(cr);
    RoundedRect(cr, 6, 6, kWidth - 12, kHeight - 12, 16);
    SetLinear(cr, 0, 0, 0, kHeight,
              {{0, state == TButtonState::Greyed ? Rgb(0x6B717B) : Rgb(0x2A3A8A)},
               {1, state == TButtonState::Greyed ? Rgb(0x4A4F58) : Rgb(0x0B1030)}});
    cairo_fill(cr);
    Sunburst(cr, kWidth / 2.0, kHeight / 2.0, 150, 16, state == TButtonState::Over ? 0.3 : 0.15);
    // The logo is drawn into a group and then painted once, so the greyed tile fades it as a
    // whole. Fading its parts one by one would let overlapping shapes show through each other.
    cairo_push_group(cr);
    DrawTitleLogo(cr, kWidth / 2.0, kHeight / 2.0 + 2, 200, false);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, state == TButtonState::Greyed ? 0.45 : 1.0);
  });
}

// Switches: tile 1 is the switch as it stands; tile 0 is the same switch under the pointer or the
// keyboard's highlight, with a gold rim like the buttons' pointer-over look.
TPicture Switch(const char* name, bool on) {
  constexpr int kWidth = 80, kHeight = 34;
  // The plain look is tile 1 here but tile 0 on the buttons, so kStates does not apply. The on
  // parameter chooses between two separate pictures, not between tiles.
  return MakeSheet(name, kWidth, kHeight, 2, 0, [=](cairo_t* cr, int tile) {
    RoundedRect(cr, 1, 1, kWidth - 2, kHeight - 2, kHeight / 2.0 - 1);
    SetColor(cr, tile == 0 ? Rgb(0xFFD23C) : kNavy);
    cairo_fill(cr);
    RoundedRect(cr, 3, 3, kWidth - 6, kHeight - 6, kHeight / 2.0 - 3);
    SetLinear(
        cr, 0, 3, 0, kHeight - 3,
        on ? TStops{{0, Rgb(0x7BE36A)}, {1, Rgb(0x1F9A35)}} : TStops{{0, Rgb(0xFF7A6A)}, {1, Rgb(0xB8201A)}});
    cairo_fill(cr);
    TTextStyle label;
    label.size = 14;
    label.fill = Rgb(0xFFFFFF);
    label.outline = 1.4;
    label.outlineColor = Rgb(0x000000, 0.5);
    DrawText(cr, on ? "ON" : "OFF", on ? 28 : 52, kHeight / 2.0, label, TAlign::Center);
    // The knob sits at the right end for on and at the left for off, with the word in the space
    // left over. With on, it is centred at 63 with radius 13 and covers 50 to 76, while the word
    // is centred at 28; off mirrors this with 17 and 52.
    const double knob = on ? kWidth - kHeight / 2.0 : kHeight / 2.0;
    Circle(cr, knob, kHeight / 2.0, kHeight / 2.0 - 4);
    SetRadial(cr, knob - 4, kHeight / 2.0 - 4, 1, kHeight / 2.0, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xC9CED6)}});
    cairo_fill_preserve(cr);
    SetColor(cr, Rgb(0x14215A, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Painted last, so the pale veil brightens the word and knob as well as the body.
    if (tile == 0) {
      RoundedRect(cr, 3, 3, kWidth - 6, kHeight - 6, kHeight / 2.0 - 3);
      SetColor(cr, Rgb(0xFFFFFF, 0.18));
      cairo_fill(cr);
    }
  });
}

// Edit boxes: light for the name (written in dark blue), dark for the options' text (white).
TPicture EditBox(const char* name, int width, int height, bool light) {
  return MakeSingle(name, width, height, [=](cairo_t* cr) {
    RoundedRect(cr, 1, 1, width - 2, height - 2, 9);
    SetColor(cr, light ? kNavy : Rgb(0xFFD23C));
    cairo_fill(cr);
    // The inset grows by 3 and the radius drops by 3, giving an even rim. Both gradients start
    // darker at the top, which makes the field look sunken.
    RoundedRect(cr, 4, 4, width - 8, height - 8, 6);
    if (light) {
      SetLinear(cr, 0, 4, 0, height - 4, {{0, Rgb(0xDCE6FA)}, {0.2, Rgb(0xFFFFFF)}, {1, Rgb(0xF2F6FF)}});
    } else {
      SetLinear(cr, 0, 4, 0, height - 4, {{0, Rgb(0x0B1030)}, {1, Rgb(0x24336E)}});
    }
    cairo_fill(cr);
  });
}

// Volume bar: tile 1 is the track with six steps; the first 28 x 28 texels of the picture are the
// knob, which the game draws over the step of the current volume.
TPicture VolumeBar() {
  // The tile holds exactly six steps, 6 x 28 = 168. Changing the step or the count means changing
  // the width and both loops together.
  constexpr int kTile = 168, kHeight = 28, kStep = 28;
  return MakeSheet("opt_bar", kTile, kHeight, 2, 0, [](cairo_t* cr, int tile) {
    if (tile == 0) {
      // Knob in the first step; the rest of the tile repeats it dimmed, unused by the game.
      for (int i = 0; i < 6; ++i) {
        // Centres fall at 14, 42, 70 and so on up to 154, the same as the level marks on the
        // track. Radius 12.5 keeps the first knob within its 28 x 28 square, with 1.5 to spare.
        const double cx = kStep / 2.0 + i * kStep, cy = kHeight / 2.0;
        Circle(cr, cx, cy, 12.5);
        SetColor(cr, i == 0 ? kNavy : Rgb(0x14215A, 0.25));
        cairo_fill(cr);
        Circle(cr, cx, cy, 10.5);
        SetRadial(cr, cx - 3, cy - 4, 1, 12, {{0, Rgb(0xFFF6B0)}, {0.6, Rgb(0xFFC21A)}, {1, Rgb(0xE07A00)}});
        cairo_fill(cr);
        if (i > 0) {
          Circle(cr, cx, cy, 12.5);
          SetColor(cr, Rgb(0xFFFFFF, 0.6));
          cairo_fill(cr);
        }
      }
      return;
    }
    RoundedRect(cr, 1, 3, kTile - 2, kHeight - 6, 11);
    SetColor(cr, kNavy);
    cairo_fill(cr);
    RoundedRect(cr, 3, 5, kTile - 6, kHeight - 10, 9);
    SetLinear(cr, 0, 5, 0, kHeight - 5, {{0, Rgb(0x0B1030)}, {1, Rgb(0x2A3A7A)}});
    cairo_fill(cr);
    // Rising level marks, one per step.
    for (int i = 0; i < 6; ++i) {
      // Heights run from 4 to 16, so the tallest mark still fits the track's inner height of 18.
      // Marks are centred on the middle line and grow both up and down.
      const double h = 4 + i * 2.4;
      const double x = i * kStep + kStep / 2.0;
      RoundedRect(cr, x - 3, kHeight / 2.0 - h / 2, 6, h, 2);
      SetColor(cr, Mix(Rgb(0x3DDB4B), Rgb(0xFF6A1A), i / 5.0));
      cairo_fill(cr);
    }
  });
}

// The truck screen's value bar, scaled from its left end by the game.
TPicture ValueBar() {
  return MakeSingle("bar", 240, 14, [](cairo_t* cr) {
    RoundedRect(cr, 0, 0, 240, 14, 7);
    SetLinear(cr, 0, 0, 240, 0, {{0, Rgb(0x3DDB4B)}, {0.6, Rgb(0xFFD23C)}, {1, Rgb(0xFF6A1A)}});
    cairo_fill(cr);
    Gloss(cr, 0, 0, 240, 14, 7, 1);
    // The half-pixel offset puts the 1-wide line exactly on the outermost pixels instead of
    // spreading it over two rows or cutting it off at the edge.
    RoundedRect(cr, 0.5, 0.5, 239, 13, 6.5);
    SetColor(cr, Rgb(0x14215A, 0.7));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

}  // namespace

void AddMenuWidgets(TPictureBook& menu) {
  // The captioned buttons come in several arrays because other kinds of picture are added between
  // them; the pictures enter the book in the sequence written here.
  const TButtonDef main[] = {
      {"b_stgame", "Start game", 220, 60}, {"b_opt", "Options", 160, 46},
      {"b_hiscr", "High scores", 180, 46}, {"b_help", "Help", 96, 46},
      {"b_visit", "More games", 156, 46},  {"b_exit", "Exit", 130, 46},
  };
  for (const TButtonDef& def : main) menu.Add(Button(def));
  menu.Add(LogoButton());
  menu.Add(Button({"b_presshere", "Players", 170, 46}));
  const TButtonDef others[] = {
      {"b_back", "Back", 160, 44},   {"b_next", "Next", 160, 44},     {"b_prev", "Previous", 160, 44},
      {"b_apply", "Apply", 170, 44}, {"b_cancel", "Cancel", 170, 44},
  };
  for (const TButtonDef& def : others) menu.Add(Button(def));
  menu.Add(ArrowButton("b_menuleft", 28, 28, TArrow::Left));
  menu.Add(ArrowButton("b_menuright", 28, 28, TArrow::Right));
  const TButtonDef more[] = {
      {"b_clrhiscr", "Clear table", 150, 20},
      {"b_viewwhiscr", "Online scores", 150, 20},
      {"b_yes", "Yes", 120, 44},
      {"b_no", "No", 120, 44},
      {"b_add", "Add", 140, 44},
  };
  for (const TButtonDef& def : more) menu.Add(Button(def));
  menu.Add(ArrowButton("b_up", 28, 40, TArrow::Up));
  menu.Add(ArrowButton("b_down", 28, 40, TArrow::Down));
  // b_back2 carries the same caption as b_back but is 140 wide instead of 160, so the two are
  // separate pictures.
  const TButtonDef last[] = {
      {"b_delete", "Delete", 140, 44}, {"b_back2", "Back", 140, 44}, {"b_select", "Select", 140, 44}};
  for (const TButtonDef& def : last) menu.Add(Button(def));
  menu.Add(ArrowButton("bc_next", 52, 52, TArrow::Right));
  menu.Add(ArrowButton("bc_prev", 52, 52, TArrow::Left));
  menu.Add(RaceButton());
  menu.Add(Switch("b_on", true));
  menu.Add(Switch("b_off", false));
  menu.Add(EditBox("e_name", 400, 52, true));
  menu.Add(EditBox("Edit", 220, 34, false));
  menu.Add(VolumeBar());
  menu.Add(ValueBar());
  menu.Add(Button({"b_trial", "Time trial", 180, 46}));
}

// The race book gets its own captioned buttons under names that differ from the menu's. All are 44
// high, so their text starts at size 20; a 170 wide one leaves 137.6 for the caption.
void AddRaceWidgets(TPictureBook& race) {
  race.Add(Button({"b_no1", "No", 170, 44}));
  race.Add(Button({"b_yes1", "Yes", 170, 44}));
  race.Add(Button({"bro_next", "Next", 180, 44}));
  race.Add(Button({"bt_again", "Again", 170, 44}));
  race.Add(Button({"bt_leave", "Back", 170, 44}));
}

}  // namespace pictures
