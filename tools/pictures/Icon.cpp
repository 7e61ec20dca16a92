// The icon: the logo's fiery "K" on a rounded blue tile with the title screens' sun rays, a
// chequered finish band and, where there is room, a truck racing past.

#include "tools/pictures/Icon.h"

#include "tools/pictures/Logo.h"
#include "tools/pictures/Style.h"
#include "tools/pictures/Trucks.h"

#include <cairo-svg.h>
#include <cmath>
#include <filesystem>

namespace pictures {

using namespace palette;

namespace {

namespace fs = std::filesystem;

// Below these sizes the details would only blur into the letter.
constexpr int kDetailsFrom = 48;  // sun rays and the chequered band
constexpr int kTruckFrom = 48;
// The drawing is laid out on a 256-unit square.
constexpr double kUnits = 256;
constexpr int kIconTruck = 0;
constexpr int kIconTruckPaint = 0;

void TilePath(cairo_t* cr) {
  const double inset = 8, radius = 52;
  RoundedRect(cr, inset, inset, kUnits - 2 * inset, kUnits - 2 * inset, radius);
}

void Tile(cairo_t* cr, int pixels) {
  TilePath(cr);
  SetRadial(cr, 128, 96, 10, 190, {{0, kSky}, {0.45, kBlue}, {1, kNavy}});
  cairo_fill_preserve(cr);
  if (pixels >= kDetailsFrom) {
    cairo_save(cr);
    cairo_clip(cr);
    Sunburst(cr, 128, 96, 230, 18, 0.22);
    // The chequered finish band along the bottom.
    Chequer(cr, 0, 204, kUnits, 24, 12);
    cairo_restore(cr);
    TilePath(cr);
  }
  // A dark rim keeps the tile apart from light and dark panels alike; thicker when small.
  SetColor(cr, kNavy);
  cairo_set_line_width(cr, pixels >= kDetailsFrom ? 6 : 14);
  cairo_stroke(cr);
}

// Speeder, the red pickup, racing up the right side.
void Truck(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 196, 132);
  cairo_rotate(cr, M_PI * 1.08);  // the picture's nose points down; turn it up, leaning right
  const double scale = 1.25;
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -TruckWidth(kIconTruck) / 2.0, -TruckHeight(kIconTruck) / 2.0);
  DrawTruckShadow(cr, kIconTruck);
  DrawTruck(cr, kIconTruck, kIconTruckPaint);
  cairo_restore(cr);
}

void Letter(cairo_t* cr, int pixels) {
  // Small icons give the letter the whole tile.
  const bool roomy = pixels >= kTruckFrom;
  const double size = roomy ? 170 : 240;
  const double left = roomy ? 26 : 30;
  const double baseline = roomy ? 180 : 212;
  FieryLettering(cr, "K", left, baseline, size);
}

void DrawIcon(cairo_t* cr, int pixels) {
  cairo_save(cr);
  cairo_scale(cr, pixels / kUnits, pixels / kUnits);
  Tile(cr, pixels);
  if (pixels >= kTruckFrom) Truck(cr);
  Letter(cr, pixels);
  cairo_restore(cr);
}

std::vector<uint8_t> Svg() {
  std::vector<uint8_t> bytes;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes, kUnits, kUnits);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  DrawIcon(cr, static_cast<int>(kUnits));
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok ? bytes : std::vector<uint8_t>{};
}

}  // namespace

bool WriteIcons(const std::string& folder, const std::string& name) {
  std::error_code error;
  const fs::path theme = fs::path(folder) / "hicolor";
  for (int pixels : kIconSizes) {
    const fs::path apps = theme / (std::to_string(pixels) + "x" + std::to_string(pixels)) / "apps";
    fs::create_directories(apps, error);
    TCanvas canvas(pixels, pixels);
    DrawIcon(canvas.Cr(), pixels);
    if (!WriteFile((apps / (name + ".png")).string(), EncodePng(canvas.Surface().get()))) return false;
  }
  const fs::path scalable = theme / "scalable" / "apps";
  fs::create_directories(scalable, error);
  const std::vector<uint8_t> svg = Svg();
  return !svg.empty() && WriteFile((scalable / (name + ".svg")).string(), svg);
}

}  // namespace pictures
