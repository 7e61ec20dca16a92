// The five trucks seen from above, three paint schemes each, their shadows, and the large
// pictures of the truck screen. A truck picture points down: the game turns it half round to
// drive up the road, so the cab is at the bottom of the picture and the load at the top.

#include "tools/pictures/Art.h"
#include "tools/pictures/Random.h"
#include "tools/pictures/Trucks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

namespace {

struct TPaint {
  TColor cab;
  TColor load;
  TColor stripe;
};

enum class TLoad { Pickup, Box, Tank, Rally, Dumper };

struct TModel {
  const char* name;
  int width;
  int height;
  TLoad load;
  double cabLength;  // fraction of the height taken by the cab, from the front
  TPaint paints[3];
};

// Indexed by truck type (the catalogue's order: Speeder, Turbo, Volcano, Viper, Beast).
const TModel kModels[5] = {
    {"Speeder",
     46,
     92,
     TLoad::Pickup,
     0.46,
     {{Rgb(0xE8362F), Rgb(0xE8362F), Rgb(0xFFFFFF)},
      {Rgb(0xFFC21A), Rgb(0xFFC21A), Rgb(0x1B1B22)},
      {Rgb(0x2F7BEA), Rgb(0x2F7BEA), Rgb(0xFF8C1A)}}},
    {"Turbo",
     50,
     100,
     TLoad::Box,
     0.30,
     {{Rgb(0x2F7BEA), Rgb(0xF4F6FA), Rgb(0x2F7BEA)},
      {Rgb(0x3DBE4B), Rgb(0xFFE36B), Rgb(0x1F7A2E)},
      {Rgb(0xA03BE0), Rgb(0xF4F6FA), Rgb(0xFF4FA0)}}},
    {"Volcano",
     50,
     108,
     TLoad::Tank,
     0.28,
     {{Rgb(0xD7261E), Rgb(0xC9CED6), Rgb(0xFF8C1A)},
      {Rgb(0x1B1B22), Rgb(0xF2B21B), Rgb(0xE8362F)},
      {Rgb(0xFF6A13), Rgb(0xF4F6FA), Rgb(0xD7261E)}}},
    {"Viper",
     44,
     88,
     TLoad::Rally,
     0.56,
     {{Rgb(0x1FB86A), Rgb(0x1FB86A), Rgb(0x0E1A12)},
      {Rgb(0xF4F6FA), Rgb(0xF4F6FA), Rgb(0xE8362F)},
      {Rgb(0xFF4FA0), Rgb(0xFF4FA0), Rgb(0x1B1B22)}}},
    {"Beast",
     56,
     104,
     TLoad::Dumper,
     0.32,
     {{Rgb(0xFFC21A), Rgb(0xFFC21A), Rgb(0x1B1B22)},
      {Rgb(0x6B7483), Rgb(0x8D6A45), Rgb(0xFFC21A)},
      {Rgb(0x2DA0C8), Rgb(0x2DA0C8), Rgb(0xFFFFFF)}}},
};

// Race pictures by type: the race looks a type up under this name (the menu uses car1..car5 in
// type order instead).
const char* const kRaceNames[5] = {"car1", "car4", "car5", "car2", "car3"};

void Wheel(cairo_t* cr, double x, double y, double w, double h) {
  RoundedRect(cr, x, y, w, h, w * 0.35);
  SetLinear(cr, x, 0, x + w, 0, {{0, Rgb(0x0B0B0E)}, {0.5, Rgb(0x3A3A42)}, {1, Rgb(0x0B0B0E)}});
  cairo_fill(cr);
  for (double ty = y + 2; ty < y + h - 1; ty += 3) {
    cairo_move_to(cr, x + 1, ty);
    cairo_line_to(cr, x + w - 1, ty);
  }
  SetColor(cr, Rgb(0x000000, 0.55));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A body panel with rounded sides shaded like a curved surface.
void Shaded(cairo_t* cr, double x, double y, double w, double h, double r, TColor c) {
  RoundedRect(cr, x, y, w, h, r);
  SetLinear(cr, x, 0, x + w, 0,
            {{0, Darker(c, 0.35)}, {0.18, c}, {0.45, Lighter(c, 0.28)}, {0.8, c}, {1, Darker(c, 0.4)}});
  cairo_fill_preserve(cr);
  SetColor(cr, Darker(c, 0.6));
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
}

void Glass(cairo_t* cr, double x, double y, double w, double h, double r) {
  RoundedRect(cr, x, y, w, h, r);
  SetLinear(cr, x, y, x + w, y + h, {{0, Rgb(0x9FE3FF)}, {0.45, Rgb(0x2C6E9E)}, {1, Rgb(0x12324F)}});
  cairo_fill(cr);
  cairo_move_to(cr, x + w * 0.2, y + h * 0.85);
  cairo_line_to(cr, x + w * 0.45, y + h * 0.15);
  SetColor(cr, Rgb(0xFFFFFF, 0.45));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}

void Lamp(cairo_t* cr, double x, double y, double w, double h, TColor c) {
  RoundedRect(cr, x, y, w, h, std::min(w, h) / 2);
  SetColor(cr, c);
  cairo_fill(cr);
}

enum class TCab { Bonnet, CabOver, Sport, Heavy };

TCab CabOf(TLoad load) {
  switch (load) {
    case TLoad::Pickup:
      return TCab::Bonnet;
    case TLoad::Rally:
      return TCab::Sport;
    case TLoad::Dumper:
      return TCab::Heavy;
    default:
      return TCab::CabOver;
  }
}

// The cab: bumper and lamps at the very front (the bottom), then bonnet, windscreen and roof.
void Cab(cairo_t* cr, const TModel& m, const TPaint& paint, double top, double bottom, double inset,
         int number) {
  const double w = m.width;
  const double bw = w - 2 * inset;
  const TCab style = CabOf(m.load);
  const double cabLen = bottom - top;
  const double nose = style == TCab::Sport ? 12 : 6;
  Shaded(cr, inset, top, bw, cabLen, nose, paint.cab);
  double front = bottom - 3;  // where the bodywork behind the bumper starts
  if (style == TCab::Heavy) {
    // Bull bar across the front.
    for (double y : {bottom - 2.5, bottom - 6.0}) {
      RoundedRect(cr, inset - 1, y - 1.2, bw + 2, 2.4, 1.2);
      SetColor(cr, Rgb(0xC9CED6));
      cairo_fill(cr);
    }
    front = bottom - 8;
  } else {
    RoundedRect(cr, inset + 2, bottom - 4, bw - 4, 3.5, 1.7);
    SetColor(cr, Rgb(0x2A2D35));
    cairo_fill(cr);
  }
  Lamp(cr, inset + 2.5, front - 4, 6, 3, Rgb(0xFFF6C8));
  Lamp(cr, w - inset - 8.5, front - 4, 6, 3, Rgb(0xFFF6C8));
  double screenBottom = front - 4;
  if (style == TCab::Bonnet || style == TCab::Sport) {
    // A bonnet with creases (and a scoop on the sport cab) ahead of the windscreen.
    const double bonnet = cabLen * (style == TCab::Sport ? 0.34 : 0.36);
    RoundedRect(cr, inset + 3, front - bonnet, bw - 6, bonnet - 2, style == TCab::Sport ? 8 : 3);
    SetColor(cr, Lighter(paint.cab, 0.12));
    cairo_fill(cr);
    for (double x : {inset + 6.0, w - inset - 6.0}) {
      cairo_move_to(cr, x, front - bonnet + 2);
      cairo_line_to(cr, x, front - 4);
    }
    SetColor(cr, Darker(paint.cab, 0.3));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (style == TCab::Sport) {
      RoundedRect(cr, w / 2 - 5, front - bonnet * 0.75, 10, bonnet * 0.45, 2);
      SetColor(cr, Rgb(0x1B1B22));
      cairo_fill(cr);
    } else {
      cairo_rectangle(cr, w / 2 - 2, front - bonnet + 1, 4, bonnet - 3);
      SetColor(cr, WithAlpha(paint.stripe, 0.95));
      cairo_fill(cr);
    }
    screenBottom = front - bonnet;
  } else {
    // Flat-fronted cab: a grille band behind the bumper.
    RoundedRect(cr, inset + 9, front - 5, bw - 18, 4, 1);
    SetColor(cr, Rgb(0x30333B));
    cairo_fill(cr);
    screenBottom = front - 6;
  }
  const double screen = cabLen * 0.2;
  Glass(cr, inset + 3, screenBottom - screen, bw - 6, screen, 3);
  // Roof.
  const double roofTop = top + 3, roofBottom = screenBottom - screen - 1;
  if (roofBottom - roofTop > 4) {
    RoundedRect(cr, inset + 3.5, roofTop, bw - 7, roofBottom - roofTop, 4);
    SetColor(cr, Lighter(paint.cab, 0.2));
    cairo_fill(cr);
    if (style == TCab::Sport) {
      // Start number roundel.
      const double cy = (roofTop + roofBottom) / 2;
      Circle(cr, w / 2, cy, std::min(7.0, (roofBottom - roofTop) / 2 - 1));
      SetColor(cr, Rgb(0xFFFFFF));
      cairo_fill(cr);
      TTextStyle digits;
      digits.font = TFont::SansBold;
      digits.size = 9;
      digits.fill = Rgb(0x1B1B22);
      DrawText(cr, std::to_string(number), w / 2, cy, digits, TAlign::Center);
      // Rear window.
      Glass(cr, inset + 4, top + 1.5, bw - 8, 4, 2);
    } else {
      cairo_rectangle(cr, w / 2 - 2.5, roofTop + 1, 5, roofBottom - roofTop - 2);
      SetColor(cr, WithAlpha(paint.stripe, 0.9));
      cairo_fill(cr);
      Lamp(cr, w / 2 - 8, roofTop + 1.5, 16, 3, Rgb(0xFFAA1A));
    }
  }
  // Mirrors stick out beside the windscreen.
  for (double side : {inset - 3.5, w - inset}) {
    RoundedRect(cr, side, screenBottom - screen * 0.8, 3.5, 5.5, 1.2);
    SetColor(cr, Rgb(0x22252C));
    cairo_fill(cr);
  }
  if (style == TCab::Heavy) {
    // Exhaust stacks at the back corners of the cab.
    for (double x : {inset + 1.5, w - inset - 6.5}) {
      Circle(cr, x + 2.5, top + 3.5, 3);
      SetColor(cr, Rgb(0xE3E6EB));
      cairo_fill(cr);
      Circle(cr, x + 2.5, top + 3.5, 1.4);
      SetColor(cr, Rgb(0x1A1A1A));
      cairo_fill(cr);
    }
  }
}

void Load(cairo_t* cr, const TModel& m, const TPaint& paint, double top, double bottom, double inset,
          TRandom& random) {
  const double w = m.width;
  const double bw = w - 2 * inset;
  const double len = bottom - top;
  switch (m.load) {
    case TLoad::Pickup: {  // open bed with a roll bar and a spare wheel
      Shaded(cr, inset + 1, top, bw - 2, len, 5, paint.load);
      RoundedRect(cr, inset + 4, top + 3, bw - 8, len - 10, 3);
      SetColor(cr, Rgb(0x2B2E36));
      cairo_fill(cr);
      for (double x = inset + 7; x < w - inset - 5; x += 4) {
        cairo_move_to(cr, x, top + 5);
        cairo_line_to(cr, x, top + len - 9);
      }
      SetColor(cr, Rgb(0x464A55));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      Circle(cr, w / 2, top + len * 0.45, bw * 0.26);
      SetColor(cr, Rgb(0x15151A));
      cairo_fill(cr);
      Circle(cr, w / 2, top + len * 0.45, bw * 0.12);
      SetColor(cr, Rgb(0xB8BDC7));
      cairo_fill(cr);
      RoundedRect(cr, inset + 1, top + len - 7, bw - 2, 4, 2);
      SetColor(cr, Rgb(0xCFD4DC));
      cairo_fill(cr);
      // Racing stripes along the bed rails.
      cairo_rectangle(cr, inset + 1.5, top + 2, 2.5, len - 4);
      cairo_rectangle(cr, w - inset - 4, top + 2, 2.5, len - 4);
      SetColor(cr, paint.stripe);
      cairo_fill(cr);
      break;
    }
    case TLoad::Box: {  // cargo box with roof ribs and a flash
      Shaded(cr, inset - 1, top, bw + 2, len, 3, paint.load);
      for (double y = top + 6; y < bottom - 3; y += 7) {
        cairo_move_to(cr, inset + 1, y);
        cairo_line_to(cr, w - inset - 1, y);
      }
      SetColor(cr, Darker(paint.load, 0.22));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_move_to(cr, w * 0.62, top + len * 0.15);
      cairo_line_to(cr, w * 0.35, top + len * 0.52);
      cairo_line_to(cr, w * 0.55, top + len * 0.5);
      cairo_line_to(cr, w * 0.38, top + len * 0.86);
      cairo_line_to(cr, w * 0.68, top + len * 0.42);
      cairo_line_to(cr, w * 0.48, top + len * 0.45);
      cairo_close_path(cr);
      SetColor(cr, paint.stripe);
      cairo_fill(cr);
      // Turbo exhaust stacks between cab and box.
      for (double x : {inset + 2.0, w - inset - 7.0}) {
        Circle(cr, x + 2.5, bottom + 3, 3);
        SetColor(cr, Rgb(0xD9DDE4));
        cairo_fill(cr);
        Circle(cr, x + 2.5, bottom + 3, 1.5);
        SetColor(cr, Rgb(0x222222));
        cairo_fill(cr);
      }
      break;
    }
    case TLoad::Tank: {  // cylindrical tank with end caps and a hazard diamond
      RoundedRect(cr, inset, top, bw, len, bw / 2);
      SetLinear(cr, inset, 0, inset + bw, 0,
                {{0, Darker(paint.load, 0.45)},
                 {0.3, Lighter(paint.load, 0.2)},
                 {0.42, Lighter(paint.load, 0.7)},
                 {0.6, paint.load},
                 {1, Darker(paint.load, 0.5)}});
      cairo_fill_preserve(cr);
      SetColor(cr, Darker(paint.load, 0.6));
      cairo_set_line_width(cr, 1.1);
      cairo_stroke(cr);
      for (double y = top + len * 0.33; y < bottom - 4; y += len * 0.33) {
        cairo_rectangle(cr, inset, y - 1, bw, 2.2);
      }
      SetColor(cr, Darker(paint.load, 0.3));
      cairo_fill(cr);
      // Walkway and hatches along the top.
      cairo_rectangle(cr, w / 2 - 3, top + 6, 6, len - 12);
      SetColor(cr, Rgb(0x3A3D45, 0.7));
      cairo_fill(cr);
      for (int i = 0; i < 3; ++i) {
        Circle(cr, w / 2, top + len * (0.2 + i * 0.3), 3.6);
        SetColor(cr, Rgb(0x9AA1AD));
        cairo_fill(cr);
      }
      cairo_save(cr);
      cairo_translate(cr, w / 2, top + len * 0.66);
      cairo_rotate(cr, M_PI / 4);
      cairo_rectangle(cr, -6.5, -6.5, 13, 13);
      cairo_restore(cr);
      SetColor(cr, paint.stripe);
      cairo_fill_preserve(cr);
      SetColor(cr, Rgb(0x1B1B22));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      break;
    }
    case TLoad::Rally: {  // rear cabin with a roof rack, spare wheel and a wing
      Shaded(cr, inset, top + 5, bw, len - 5, 6, paint.load);
      RoundedRect(cr, inset + 3, top + 9, bw - 6, len - 14, 3);
      SetColor(cr, Rgb(0x24262D));
      cairo_fill(cr);
      for (double y = top + 11; y < bottom - 6; y += 4) {
        cairo_move_to(cr, inset + 4, y);
        cairo_line_to(cr, w - inset - 4, y);
      }
      SetColor(cr, Rgb(0x5A5E69));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      Circle(cr, w / 2, top + 9 + (len - 14) * 0.45, bw * 0.27);
      SetColor(cr, Rgb(0x111114));
      cairo_fill(cr);
      Circle(cr, w / 2, top + 9 + (len - 14) * 0.45, bw * 0.11);
      SetColor(cr, paint.stripe);
      cairo_fill(cr);
      // Wing across the back.
      RoundedRect(cr, inset - 3, top, bw + 6, 5, 2);
      SetColor(cr, paint.stripe);
      cairo_fill(cr);
      break;
    }
    case TLoad::Dumper: {  // tipper body full of rocks
      RoundedRect(cr, inset - 1, top, bw + 2, len, 4);
      SetColor(cr, Darker(paint.load, 0.55));
      cairo_fill(cr);
      RoundedRect(cr, inset + 2, top + 3, bw - 4, len - 6, 3);
      SetLinear(cr, 0, top, 0, bottom, {{0, Darker(paint.load, 0.1)}, {1, Darker(paint.load, 0.35)}});
      cairo_fill(cr);
      for (int i = 0; i < 22; ++i) {
        const double x = random.Range(inset + 6, w - inset - 6), y = random.Range(top + 7, bottom - 7);
        const double r = random.Range(2.5, 5);
        Circle(cr, x, y, r);
        SetRadial(cr, x - 1, y - 1, 0, r, {{0, Rgb(0xC9B79C)}, {1, Rgb(0x6E5E4A)}});
        cairo_fill(cr);
      }
      // Chevron stripes on the tailgate.
      for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, inset + 2 + i * bw / 4, top + 0.5, bw / 8, 3);
      }
      SetColor(cr, paint.stripe);
      cairo_fill(cr);
      break;
    }
  }
}

}  // namespace

void DrawTruck(cairo_t* cr, int type, int scheme) {
  const TModel& m = kModels[type];
  const TPaint& paint = m.paints[scheme];
  TRandom random(std::string(m.name) + std::to_string(scheme));
  const double w = m.width, h = m.height;
  const double cabTop = h * (1 - m.cabLength);
  // Wheels stick out a little beside the body; heavy trucks get a second rear axle.
  const double ww = m.load == TLoad::Dumper ? 9 : 7;
  const double wl = m.load == TLoad::Dumper ? 20 : 15;
  const double inset = ww - 2.5;
  std::vector<double> axles = {h - 13 - wl / 2, h * 0.2};
  if (m.load == TLoad::Box || m.load == TLoad::Tank || m.load == TLoad::Dumper)
    axles.push_back(h * 0.2 + wl + 2);
  for (double y : axles) {
    Wheel(cr, 0.5, y - wl / 2, ww, wl);
    Wheel(cr, w - ww - 0.5, y - wl / 2, ww, wl);
  }
  // Chassis rails show between load and cab.
  cairo_rectangle(cr, w * 0.3, 4, w * 0.4, h - 8);
  SetColor(cr, Rgb(0x23252B));
  cairo_fill(cr);
  Load(cr, m, paint, 3, cabTop - 2, inset + (m.load == TLoad::Box || m.load == TLoad::Tank ? -1.5 : 0),
       random);
  Cab(cr, m, paint, cabTop, h - 1, inset, type + 1);
  // Tail lamps at the back.
  Lamp(cr, inset + 1, 1.5, 7, 2.6, Rgb(0xFF2B2B));
  Lamp(cr, w - inset - 8, 1.5, 7, 2.6, Rgb(0xFF2B2B));
}

void DrawTruckShadow(cairo_t* cr, int type) {
  const TModel& m = kModels[type];
  // The game draws the shadow two pixels right of and below the truck; a soft silhouette.
  for (int k = 3; k >= 0; --k) {
    RoundedRect(cr, 3 - k * 0.8, 2 - k * 0.8, m.width - 6 + k * 1.6, m.height - 4 + k * 1.6, 8);
    SetColor(cr, Rgb(0x000000, 0.13));
    cairo_fill(cr);
  }
}

int TruckWidth(int type) {
  return kModels[type].width;
}
int TruckHeight(int type) {
  return kModels[type].height;
}
const char* TruckName(int type) {
  return kModels[type].name;
}

namespace {

TPicture TruckSheet(const std::string& name, int type) {
  return MakeSheet(name, kModels[type].width, kModels[type].height, 3, 0,
                   [type](cairo_t* cr, int tile) { DrawTruck(cr, type, tile); });
}

// The truck screen's picture: the truck lying across, nose to the right, on a soft spot, with its
// name under it (the screen writes no name).
TPicture BigTruck(int type) {
  constexpr int kWidth = 196, kHeight = 108;
  return MakeSingle("c_car" + std::to_string(type + 1), kWidth, kHeight, [type](cairo_t* cr) {
    const TModel& m = kModels[type];
    const double scale = std::min(176.0 / m.height, 72.0 / m.width);
    const double cy = 40;
    cairo_save(cr);
    cairo_translate(cr, kWidth / 2.0, cy + 6);
    cairo_scale(cr, 1, 0.3);
    Circle(cr, 0, 0, kWidth * 0.46);
    cairo_restore(cr);
    SetRadial(cr, kWidth / 2.0, cy + 6, 0, kWidth * 0.46, {{0, Rgb(0x000000, 0.35)}, {1, Rgb(0x000000, 0)}});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, kWidth / 2.0, cy);
    cairo_rotate(cr, -M_PI / 2);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -m.width / 2.0, -m.height / 2.0);
    DrawTruck(cr, type, 0);
    cairo_restore(cr);
    std::string name = m.name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    TTextStyle label;
    label.font = TFont::Display;
    label.size = 22;
    label.fill = Rgb(0xFFD23C);
    label.outline = 2.2;
    label.outlineColor = Rgb(0x14215A);
    label.shadow = 2;
    DrawText(cr, name, kWidth / 2.0, 92, label, TAlign::Center);
  });
}

}  // namespace

void AddRaceTruckPictures(TPictureBook& race) {
  // car1..car5 in name order; each name shows the truck type the race maps it to.
  for (int n = 1; n <= 5; ++n) {
    for (int type = 0; type < 5; ++type) {
      if (kRaceNames[type] == "car" + std::to_string(n)) race.Add(TruckSheet(kRaceNames[type], type));
    }
  }
  for (int type = 0; type < 5; ++type) {
    race.Add(MakeSingle("carten" + std::to_string(type + 1), kModels[type].width, kModels[type].height,
                        [type](cairo_t* cr) { DrawTruckShadow(cr, type); }));
  }
}

void AddMenuTruckPictures(TPictureBook& menu) {
  for (int type = 0; type < 5; ++type) menu.Add(BigTruck(type));
  for (int type = 0; type < 5; ++type) menu.Add(TruckSheet("car" + std::to_string(type + 1), type));
}

}  // namespace pictures
