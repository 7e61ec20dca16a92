// Smoke puffs, explosions, and the hidden helper pictures (direction arrows, ground sensor).

#include <cmath>
#include <string>

#include "tools/pictures/Art.h"
#include "tools/pictures/Random.h"

namespace pictures {

namespace {

// A puff grows and thins out over its five tiles (the game also lowers its alpha).
TPicture Smoke() {
  constexpr int kSize = 44;
  return MakeSheet("dim", kSize, kSize, 5, 0, [](cairo_t* cr, int tile) {
    TRandom random("dim" + std::to_string(tile));
    const double c = kSize / 2.0;
    const double grow = 0.45 + 0.13 * tile;
    for (int i = 0; i < 7; ++i) {
      const double a = random.Range(0, 2 * M_PI), d = random.Range(0, 7) * grow;
      const double r = random.Range(7, 10) * grow;
      const double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
      Circle(cr, x, y, r);
      SetRadial(cr, x, y, 0, r, {{0, Rgb(0xE6E8EC, 0.75 - 0.1 * tile)}, {1, Rgb(0xB8BCC6, 0)}});
      cairo_fill(cr);
    }
  });
}

// Eight frames: flash, fireball, rolling fire, then smoke and sparks thinning away.
TPicture Explosion(const char* name, int size, TColor hot, TColor fire, uint32_t seed) {
  return MakeSheet(name, size, size, 8, 0, [=](cairo_t* cr, int tile) {
    TRandom random(seed + tile * 977u);
    const double c = size / 2.0;
    const double t = tile / 7.0;
    const double radius = size * (0.16 + 0.3 * std::sqrt(t));
    // Smoke grows in as the fire burns down.
    const double smoke = std::min(1.0, t * 1.6);
    for (int i = 0; i < 12; ++i) {
      const double a = random.Range(0, 2 * M_PI), d = random.Range(0.3, 1.0) * radius;
      const double r = random.Range(0.3, 0.5) * radius * (0.8 + smoke * 0.5);
      const double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
      Circle(cr, x, y, r);
      SetRadial(cr, x, y, 0, r,
                {{0, Rgb(0x4A4650, 0.55 * smoke * (1.1 - t * 0.6))}, {1, Rgb(0x2A2830, 0)}});
      cairo_fill(cr);
    }
    // Fire lobes, brightest early.
    const double heat = std::max(0.0, 1.0 - t * 1.15);
    for (int i = 0; i < 10; ++i) {
      const double a = random.Range(0, 2 * M_PI), d = random.Range(0, 0.6) * radius;
      const double r = random.Range(0.35, 0.6) * radius;
      const double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
      Circle(cr, x, y, r);
      SetRadial(cr, x, y, 0, r,
                {{0, WithAlpha(hot, 0.95 * heat)}, {0.5, WithAlpha(fire, 0.85 * heat)}, {1, WithAlpha(fire, 0)}});
      cairo_fill(cr);
    }
    if (tile <= 1) {
      Circle(cr, c, c, radius * 0.7);
      SetRadial(cr, c, c, 0, radius * 0.7, {{0, Rgb(0xFFFFFF, 0.95)}, {1, Rgb(0xFFF6C0, 0)}});
      cairo_fill(cr);
    }
    // Sparks flying out.
    for (int i = 0; i < 14; ++i) {
      const double a = random.Range(0, 2 * M_PI);
      const double d0 = radius * (0.6 + t * 0.6), d1 = d0 + size * 0.06;
      if (d1 > size / 2.0 - 2) continue;
      cairo_move_to(cr, c + std::cos(a) * d0, c + std::sin(a) * d0);
      cairo_line_to(cr, c + std::cos(a) * d1, c + std::sin(a) * d1);
      SetColor(cr, WithAlpha(Rgb(0xFFD23C), 0.9 * (1 - t)));
      cairo_set_line_width(cr, 2);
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
