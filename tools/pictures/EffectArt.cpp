// Smoke puffs, explosions, and the hidden helper pictures (direction arrows, ground sensor).

#include "tools/pictures/Art.h"
#include "tools/pictures/Random.h"

#include <cmath>
#include <string>

namespace pictures {

namespace {

// A puff grows and thins out over its five tiles (the game also lowers its alpha).
TPicture Smoke() {
  constexpr int kSize = 44;
  return MakeSheet("dim", kSize, kSize, 5, 0, [](cairo_t* cr, int tile) {
    TRandom random("dim" + std::to_string(tile));
    const double c = kSize / 2.0;
    const double grow = 0.55 + 0.12 * tile;
    for (int i = 0; i < 9; ++i) {
      const double a = random.Range(0, 2 * M_PI), d = random.Range(0, 8) * grow;
      const double r = random.Range(7, 11) * grow;
      const double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
      Circle(cr, x, y, r);
      SetRadial(cr, x, y, 0, r,
                {{0, Rgb(0xF4F5F8, 0.85 - 0.1 * tile)},
                 {0.6, Rgb(0xD9DCE3, 0.5 - 0.06 * tile)},
                 {1, Rgb(0xB8BCC6, 0)}});
      cairo_fill(cr);
    }
  });
}

// Eight frames: flash, fireball with a shock ring, rolling fire, then smoke and embers thinning away.
TPicture Explosion(const char* name, int size, TColor hot, TColor fire, uint32_t seed) {
  return MakeSheet(name, size, size, 8, 0, [=](cairo_t* cr, int tile) {
    TRandom random(seed + tile * 977u);
    const double c = size / 2.0;
    const double t = tile / 7.0;
    const double radius = size * (0.2 + 0.26 * std::sqrt(t));
    // Smoke grows in as the fire burns down.
    const double smoke = std::min(1.0, t * 1.8);
    for (int i = 0; i < 16; ++i) {
      const double a = random.Range(0, 2 * M_PI), d = random.Range(0.25, 0.85) * radius;
      const double r = random.Range(0.3, 0.45) * radius * (0.9 + smoke * 0.4);
      const double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
      Circle(cr, x, y, r);
      SetRadial(cr, x, y, 0, r,
                {{0, Rgb(0x77717E, 0.75 * smoke * (1.15 - t * 0.75))},
                 {0.6, Rgb(0x5A5560, 0.5 * smoke * (1.15 - t * 0.75))},
                 {1, Rgb(0x3A3640, 0)}});
      cairo_fill(cr);
    }
    // Fire lobes, brightest early.
    const double heat = std::max(0.0, 1.0 - t * 1.25);
    for (int i = 0; i < 18; ++i) {
      const double a = random.Range(0, 2 * M_PI), d = random.Range(0, 0.55) * radius;
      const double r = random.Range(0.35, 0.58) * radius;
      const double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
      Circle(cr, x, y, r);
      SetRadial(cr, x, y, 0, r,
                {{0, WithAlpha(hot, 0.95 * heat)},
                 {0.45, WithAlpha(fire, 0.9 * heat)},
                 {0.85, WithAlpha(Rgb(0xB3200E), 0.55 * heat)},
                 {1, WithAlpha(Rgb(0xB3200E), 0)}});
      cairo_fill(cr);
    }
    if (tile <= 2) {
      const double flash = 1.0 - tile / 3.0;
      Circle(cr, c, c, radius * 0.75);
      SetRadial(cr, c, c, 0, radius * 0.75, {{0, Rgb(0xFFFFFF, 0.95 * flash)}, {1, Rgb(0xFFF6C0, 0)}});
      cairo_fill(cr);
      // Shock ring.
      Circle(cr, c, c, radius * (1.05 + 0.2 * tile));
      SetColor(cr, Rgb(0xFFFFFF, 0.5 * flash));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    // Embers and sparks flying out.
    for (int i = 0; i < 16; ++i) {
      const double a = random.Range(0, 2 * M_PI);
      const double d0 = radius * (0.7 + t * 0.5), d1 = d0 + size * 0.05;
      if (d1 > size / 2.0 - 2) continue;
      cairo_move_to(cr, c + std::cos(a) * d0, c + std::sin(a) * d0);
      cairo_line_to(cr, c + std::cos(a) * d1, c + std::sin(a) * d1);
      SetColor(cr, WithAlpha(Rgb(0xFFD23C), 0.95 * (1 - t * 0.8)));
      cairo_set_line_width(cr, 2.2);
      cairo_stroke(cr);
    }
  });
}

// Hidden direction arrows of a truck: drawn from their left middle along the angle they show.
TPicture Arrows() {
  return MakeSheet("arrows", 48, 16, 3, 0, [](cairo_t* cr, int tile) {
    const TColor colours[] = {Rgb(0x3DBE4B), Rgb(0x2F7BEA), Rgb(0xE8362F)};
    cairo_move_to(cr, 1, 6);
    cairo_line_to(cr, 34, 6);
    cairo_line_to(cr, 34, 1);
    cairo_line_to(cr, 47, 8);
    cairo_line_to(cr, 34, 15);
    cairo_line_to(cr, 34, 10);
    cairo_line_to(cr, 1, 10);
    cairo_close_path(cr);
    SetColor(cr, colours[tile]);
    cairo_fill(cr);
  });
}

// The ground sensor of a truck: never shown, only its size matters.
TPicture GroundPoint() {
  return MakeSingle("groundpoint", 4, 4, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 4, 4);
    SetColor(cr, Rgb(0xFF30C0));
    cairo_fill(cr);
  });
}

}  // namespace

void AddEffectPictures(TPictureBook& race) {
  race.Add(Smoke());
  race.Add(Explosion("exploid", 176, Rgb(0xFFF3B0), Rgb(0xFF6A13), 11));
  race.Add(Explosion("exploid2", 128, Rgb(0xFFF8D0), Rgb(0xFF8C1A), 23));
  race.Add(Explosion("exploid3", 112, Rgb(0xE8FBFF), Rgb(0x3FA8FF), 37));
  race.Add(Arrows());
  race.Add(GroundPoint());
}

void AddMenuEffectPictures(TPictureBook& menu) {
  menu.Add(Smoke());
  menu.Add(Arrows());
  menu.Add(GroundPoint());
}

}  // namespace pictures
