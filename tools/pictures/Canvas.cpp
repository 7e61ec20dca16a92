/*
 * Draws shapes, gradients, shadows and text on cairo image surfaces, reworks their pixels and
 * encodes them as PNG. The cairo context is the shared state: path functions add a shape to its
 * current path, and FillPath, StrokePath and SoftShadow paint that path and leave it in place, so
 * calls can be stacked on one shape. Text functions measure and draw with the same font faces and
 * options, which are made once and kept in statics. CheckFonts should come back empty before any
 * text is drawn, because the drawing code does not report a missing font itself.
 */
#include "tools/pictures/Canvas.h"

#include <algorithm>
#include <array>
#include <cairo-ft.h>
#include <cmath>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <map>
#include <sstream>

namespace pictures {

TColor Mix(TColor from, TColor to, double t) {
  return TColor{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
}
// White is given c's own alpha, so the mix changes the colour and leaves the opacity alone. Darker
// does the same with black.
TColor Lighter(TColor c, double t) {
  return Mix(c, TColor{1, 1, 1, c.a}, t);
}
TColor Darker(TColor c, double t) {
  return Mix(c, TColor{0, 0, 0, c.a}, t);
}
TColor WithAlpha(TColor c, double a) {
  c.a = a;
  return c;
}

void SetColor(cairo_t* cr, TColor c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// A new surface starts fully transparent. The deleter travels with the pointer, and ForEachPixel
// relies on this 32-bit format.
TSurfacePtr NewSurface(int width, int height) {
  return TSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
}

// cr_ is created from surface_, so the class must declare surface_ before cr_.
TCanvas::TCanvas(int width, int height)
    : width_(width), height_(height), surface_(NewSurface(width, height)), cr_(cairo_create(surface_.get())) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

// Pending drawing is flushed before the context goes; surface_ lets go of its surface after this
// body.
TCanvas::~TCanvas() {
  cairo_surface_flush(surface_.get());
  cairo_destroy(cr_);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is held between 0 and half the shorter side: for 20 by 10 a radius of 8 becomes 5
  // and the ends turn into half circles. Larger arcs would cross.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  // Without a new sub-path cairo_arc would draw a line from the current point to the arc. It also
  // lets several shapes gather in one path.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double x, double y, double outer, double inner, int points, double turnDeg) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    // The -90 puts the first tip straight up, and y grows downward, so a positive turnDeg turns
    // clockwise. Tips and notches alternate: 5 points give 10 corners, 36 degrees apart.
    const double a = (turnDeg - 90) * M_PI / 180 + i * M_PI / points;
    const double px = x + r * std::cos(a);
    const double py = y + r * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, px, py);
    } else {
      cairo_line_to(cr, px, py);
    }
  }
  cairo_close_path(cr);
}

void PolygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points) {
  cairo_new_sub_path(cr);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      cairo_move_to(cr, points[i].first, points[i].second);
    } else {
      cairo_line_to(cr, points[i].first, points[i].second);
    }
  }
  cairo_close_path(cr);
}

namespace {

void AddStops(cairo_pattern_t* pattern, TStops stops) {
  for (const auto& [offset, c] : stops)
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

}  // namespace

void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, TStops stops) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddStops(pattern, stops);
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, so this drops only ours.
  cairo_pattern_destroy(pattern);
}

void SetRadial(cairo_t* cr, double cx, double cy, double r0, double r1, TStops stops) {
  // Both circles share one centre, so offset 0 lies at radius r0 and offset 1 at r1.
  cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  AddStops(pattern, stops);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

// The path stays current so that it can be stroked next. Start a new path before an unrelated
// shape, or the two are painted together.
void FillPath(cairo_t* cr, TColor c) {
  SetColor(cr, c);
  cairo_fill_preserve(cr);
}

// The line is centred on the path, so half the width falls outside the shape.
void StrokePath(cairo_t* cr, TColor c, double width) {
  SetColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
}

void SoftShadow(cairo_t* cr, double dx, double dy, double spread, double alpha) {
  // Needs a current path. It is copied because cairo_save does not cover the path, and the drawing
  // below uses it up.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_translate(cr, dx, dy);
  // Appended after the translate, which is what moves the shadow by dx, dy.
  cairo_append_path(cr, path);
  constexpr int kLayers = 8;
  // Stacked strokes of growing width give a falloff that reads as a blur at these sizes.
  for (int k = kLayers; k >= 1; --k) {
    cairo_set_source_rgba(cr, 0, 0, 0, alpha / kLayers);
    // With a spread of 4 the widths run from 8 down to 1, reaching from 4 to 0.5 outside the edge.
    // Close to the edge all eight strokes overlap: an alpha of 0.4 gives 0.05 each and about 0.34
    // together.
    cairo_set_line_width(cr, 2.0 * spread * k / kLayers);
    cairo_stroke_preserve(cr);
  }
  cairo_set_source_rgba(cr, 0, 0, 0, alpha / kLayers);
  cairo_fill(cr);
  // The shift must be undone before the path is put back, or the caller's shape would move with
  // its shadow.
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

// Paints a white sheen over the upper half of a rounded box. Unlike SoftShadow it does not bring
// back the caller's path, and a path still current on entry would become part of the clip.
void Gloss(cairo_t* cr, double x, double y, double w, double h, double r, double strength) {
  cairo_save(cr);
  RoundedRect(cr, x, y, w, h, r);
  cairo_clip(cr);
  cairo_new_path(cr);
  // Inset a little from the box, leaving a thin rim of the base colour around the sheen.
  RoundedRect(cr, x + 2, y + 1.5, w - 4, h * 0.5, std::max(0.0, r - 2));
  SetLinear(cr, 0, y, 0, y + h * 0.5,
            {{0, Rgb(0xFFFFFF, 0.55 * strength)}, {1, Rgb(0xFFFFFF, 0.08 * strength)}});
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- fonts ----

namespace {

struct TFontFile {
  const char* query;     // fontconfig pattern
  const char* fileName;  // the file the install script's packages provide
};

// Face uses the TFont value as an index, so the rows must stay in the order of that enum.
constexpr std::array<TFontFile, 6> kFontFiles = {{
    {"DejaVu Sans:style=Book", "DejaVuSans.ttf"},
    {"DejaVu Sans:style=Bold", "DejaVuSans-Bold.ttf"},
    {"Liberation Sans:style=Bold Italic", "LiberationSans-BoldItalic.ttf"},
    {"Liberation Sans:style=Bold", "LiberationSans-Bold.ttf"},
    {"Liberation Sans:style=Regular", "LiberationSans-Regular.ttf"},
    {"DejaVu Sans Mono:style=Bold", "DejaVuSansMono-Bold.ttf"},
}};

// Fontconfig answers with the nearest font it has, even when the wanted one is not installed. The
// file name is therefore compared, and a substitute gives an empty string.
std::string ResolveFontFile(const TFontFile& wanted) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(wanted.query));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    // The path belongs to match, so it is copied before match is destroyed.
    file = reinterpret_cast<const char*>(path);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  const size_t slash = file.find_last_of('/');
  const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  return base == wanted.fileName ? file : std::string();
}

// Faces are made from the font file alone (no system rendering preferences), so that the pictures
// come out the same on every machine with the same packages.
cairo_font_face_t* Face(TFont font) {
  // One face per font, made at first use and kept until the program ends. The map has no lock, so
  // text has to be drawn from one thread.
  static std::map<TFont, cairo_font_face_t*> faces;
  auto found = faces.find(font);
  if (found != faces.end()) return found->second;
  const std::string file = ResolveFontFile(kFontFiles[static_cast<size_t>(font)]);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, 0);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  faces[font] = face;
  return face;
}

cairo_font_options_t* Options() {
  static cairo_font_options_t* options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, letter shapes and widths are not snapped to the pixel grid, so measured
    // widths grow evenly with the size.
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    return o;
  }();
  return options;
}

}  // namespace

// Lists every missing file, separated by commas, so they can be installed in one go; empty means
// all were found.
std::string CheckFonts() {
  std::string missing;
  for (const TFontFile& f : kFontFiles) {
    if (ResolveFontFile(f).empty()) missing += std::string(missing.empty() ? "" : ", ") + f.fileName;
  }
  return missing;
}

// The font stays set in the context, which is why the callers here wrap this in save and restore.
void SelectFont(cairo_t* cr, TFont font, double size) {
  cairo_set_font_face(cr, Face(font));
  cairo_set_font_size(cr, size);
  cairo_set_font_options(cr, Options());
}

double TextWidth(cairo_t* cr, const std::string& text, TFont font, double size) {
  cairo_save(cr);
  SelectFont(cr, font, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_restore(cr);
  // The advance, not the inked width: it counts spaces at the ends and is what DrawText aligns by,
  // so measuring and drawing agree.
  return ext.x_advance;
}

// Shrinks in steps of half a unit and stops at 6, so the text may still be too wide. A size of 6
// or less comes back unchanged.
double FitSize(cairo_t* cr, const std::string& text, TFont font, double size, double maxWidth) {
  while (size > 6 && TextWidth(cr, text, font, size) > maxWidth) size -= 0.5;
  return size;
}

void DrawText(cairo_t* cr, const std::string& text, double x, double y, const TTextStyle& style,
              TAlign align) {
  cairo_save(cr);
  SelectFont(cr, style.font, style.size);
  cairo_text_extents_t caps;
  // The letter H stands for the height of capitals, so labels share a baseline whether or not they
  // have descenders.
  cairo_text_extents(cr, "H", &caps);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  double left = x;
  if (align == TAlign::Center) left = x - ext.x_advance / 2;
  if (align == TAlign::Right) left = x - ext.x_advance;
  // y is the middle of the capitals. The bearing is negative: capitals 10 high with y = 50 have a
  // bearing of -10, so the baseline is 55 and they span 45 to 55.
  const double baseline = y - caps.y_bearing / 2;

  auto path = [&](double dx, double dy) {
    // Drops any path the caller had, and the restore at the end does not bring it back.
    cairo_new_path(cr);
    cairo_move_to(cr, left + dx, baseline + dy);
    cairo_text_path(cr, text.c_str());
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (style.shadow > 0) {
    path(style.shadow, style.shadow);
    SetColor(cr, style.shadowColor);
    // The shadow is widened by the outline too, so that it matches the outlined letters drawn over
    // it.
    if (style.outline > 0) {
      cairo_set_line_width(cr, style.outline * 2);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
  }
  path(0, 0);
  if (style.outline > 0) {
    SetColor(cr, style.outlineColor);
    // Twice the outline, since the fill drawn afterwards covers the inner half: an outline of 2 is
    // stroked 4 wide and shows 2.
    cairo_set_line_width(cr, style.outline * 2);
    cairo_stroke_preserve(cr);
  }
  if (style.gradient) {
    // The gradient spans the capitals only; descenders below the baseline continue in the bottom
    // colour.
    SetLinear(cr, 0, baseline + caps.y_bearing, 0, baseline, {{0, style.top}, {1, style.bottom}});
  } else {
    SetColor(cr, style.fill);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawLines(cairo_t* cr, const std::vector<std::string>& lines, double x, double y, double lineHeight,
               const TTextStyle& style, TAlign align) {
  // y is the middle of the first line's capitals, and the block grows downward from there.
  for (size_t i = 0; i < lines.size(); ++i) DrawText(cr, lines[i], x, y + i * lineHeight, style, align);
}

std::vector<std::string> WrapText(cairo_t* cr, const std::string& text, TFont font, double size,
                                  double maxWidth) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  // Any white space splits words, so line breaks and repeated spaces in text are not kept. Text
  // without words gives no lines.
  while (words >> word) {
    const std::string candidate = line.empty() ? word : line + " " + word;
    // A word wider than maxWidth gets a line of its own and is not cut; without the empty test a
    // blank line would go before it.
    if (!line.empty() && TextWidth(cr, candidate, font, size) > maxWidth) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// ---- pixels ----

void ForEachPixel(cairo_surface_t* surface,
                  const std::function<void(int x, int y, double& r, double& g, double& b, double& a)>& fn) {
  // Drawing must be finished before the memory is read, and cairo told afterwards that it changed.
  // The surface must be a 32-bit image surface.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  for (int y = 0; y < height; ++y) {
    // The stride is in bytes and may be more than four times the width, so each row is found from
    // the byte pointer.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      double a = ((p >> 24) & 0xFF) / 255.0;
      double r = 0, g = 0, b = 0;
      if (a > 0) {
        // Stored colours are already multiplied by alpha; fn gets them divided back. Red 64 at
        // alpha 128 is handed over as 0.5. Fully transparent pixels skip the division and read as
        // black.
        r = ((p >> 16) & 0xFF) / 255.0 / a;
        g = ((p >> 8) & 0xFF) / 255.0 / a;
        b = (p & 0xFF) / 255.0 / a;
      }
      fn(x, y, r, g, b, a);
      // Clamped before channel copies it, since each colour is multiplied by this alpha again and
      // must not exceed it.
      a = std::clamp(a, 0.0, 1.0);
      auto channel = [a](double v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255.0));
      };
      row[x] = (static_cast<uint32_t>(std::lround(a * 255.0)) << 24) | (channel(r) << 16) |
               (channel(g) << 8) | channel(b);
    }
  }
  cairo_surface_mark_dirty(surface);
}

namespace {

// Hashes a grid point to a value from 0 to 1, both included. Unsigned arithmetic wraps by
// definition, so negative coordinates work and the same input gives the same value on every run.
double Lattice(int x, int y, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

int Wrap(int v, int period) {
  if (period <= 0) return v;
  // The remainder keeps the sign of v: -1 with period 4 gives -1, which becomes 3. A period of 0
  // or less turns wrapping off.
  v %= period;
  return v < 0 ? v + period : v;
}

}  // namespace

double ValueNoise(double x, double y, uint32_t seed, int periodX, int periodY) {
  // Floor rather than a plain cast, which would round -0.5 to 0 and make the fraction negative.
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0;
  const double fy = y - y0;
  // The curve is flat at 0 and 1, so no creases show along the grid lines; 0.25 becomes about
  // 0.156.
  const double sx = fx * fx * (3 - 2 * fx);
  const double sy = fy * fy * (3 - 2 * fy);
  // Wrapping the corners makes the noise tile: with period 4 the right corner of cell 3 is point 0
  // again.
  const int ax = Wrap(x0, periodX), bx = Wrap(x0 + 1, periodX);
  const int ay = Wrap(y0, periodY), by = Wrap(y0 + 1, periodY);
  const double top = Lattice(ax, ay, seed) + (Lattice(bx, ay, seed) - Lattice(ax, ay, seed)) * sx;
  const double bottom = Lattice(ax, by, seed) + (Lattice(bx, by, seed) - Lattice(ax, by, seed)) * sx;
  return top + (bottom - top) * sy;
}

double FractalNoise(double x, double y, uint32_t seed, int octaves, int periodX, int periodY) {
  double sum = 0;
  double weight = 0;
  double amplitude = 1;
  double scale = 1;
  for (int i = 0; i < octaves; ++i) {
    // The period grows with the scale so that every octave repeats over the same distance: period
    // 4 becomes 16 at scale 4. Each octave has its own seed, so the layers do not repeat one
    // pattern.
    sum += amplitude * ValueNoise(x * scale, y * scale, seed + 101u * i, periodX * static_cast<int>(scale),
                                  periodY * static_cast<int>(scale));
    weight += amplitude;
    amplitude *= 0.5;
    scale *= 2;
  }
  // Dividing by the total weight, 1.75 for three octaves, keeps the result between 0 and 1. At
  // least one octave is needed, or this is 0 / 0.
  return sum / weight;
}

// ---- output ----

std::vector<uint8_t> EncodePng(cairo_surface_t* surface) {
  std::vector<uint8_t> bytes;
  cairo_surface_flush(surface);
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        // Cairo hands over the PNG in pieces, and closure is the pointer to bytes passed below;
        // each piece is added at the end.
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  return bytes;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// The file is opened in binary mode, so line breaks in text are not changed on any platform.
bool WriteText(const std::string& path, const std::string& text) {
  return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace pictures
