#pragma once
// Drawing helpers over Cairo shared by every picture of the tool: colours, shapes, gradients,
// text in the fonts the install script ships, per-pixel noise and PNG encoding.

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pictures {

struct TColor {
  double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha in 0..1.
constexpr TColor Rgb(uint32_t rgb, double a = 1.0) {
  return TColor{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}
TColor Mix(TColor from, TColor to, double t);
TColor Lighter(TColor c, double t);  // towards white
TColor Darker(TColor c, double t);   // towards black
TColor WithAlpha(TColor c, double a);

void SetColor(cairo_t* cr, TColor c);

using TSurfacePtr = std::shared_ptr<cairo_surface_t>;
TSurfacePtr NewSurface(int width, int height);

// A Cairo context on a new transparent ARGB surface.
class TCanvas {
 public:
  TCanvas(int width, int height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  cairo_t* Cr() const { return cr_; }
  const TSurfacePtr& Surface() const { return surface_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int height_;
  TSurfacePtr surface_;
  cairo_t* cr_;
};

// ---- paths and fills ----
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Circle(cairo_t* cr, double x, double y, double r);
// A regular star or polygon path centred on (x, y).
void StarPath(cairo_t* cr, double x, double y, double outer, double inner, int points, double turnDeg);
void PolygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points);

using TStops = std::initializer_list<std::pair<double, TColor>>;
// Sets a linear or radial gradient as the source.
void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, TStops stops);
void SetRadial(cairo_t* cr, double cx, double cy, double r0, double r1, TStops stops);
void FillPath(cairo_t* cr, TColor c);                  // fills and keeps the path
void StrokePath(cairo_t* cr, TColor c, double width);  // strokes and keeps the path

// A soft drop shadow of the current path (blurred by layering), then the path is kept.
void SoftShadow(cairo_t* cr, double dx, double dy, double spread, double alpha);
// A glossy highlight over the top half of a rounded box.
void Gloss(cairo_t* cr, double x, double y, double w, double h, double r, double strength);

// ---- text ----
enum class TFont {
  Sans,        // DejaVu Sans
  SansBold,    // DejaVu Sans Bold
  Display,     // Liberation Sans Bold Italic: headings and the logo
  Arial,       // Liberation Sans Bold: what the game's "Arial" texts resolve to
  ArialPlain,  // Liberation Sans
  MonoBold,    // DejaVu Sans Mono Bold: clock digits
};

// Checks that every font resolves through fontconfig to the file the install script ships.
// Returns an empty string when all are there, else what is missing.
std::string CheckFonts();

enum class TAlign { Left, Center, Right };

struct TTextStyle {
  TFont font = TFont::SansBold;
  double size = 16;
  TColor fill = Rgb(0xFFFFFF);
  double outline = 0;  // outline width in pixels, drawn under the fill
  TColor outlineColor = Rgb(0x000000);
  double shadow = 0;  // drop shadow offset in pixels
  TColor shadowColor = Rgb(0x000000, 0.45);
  // Optional vertical gradient of the fill (top, bottom) when set.
  bool gradient = false;
  TColor top = Rgb(0xFFFFFF);
  TColor bottom = Rgb(0xFFFFFF);
};

void SelectFont(cairo_t* cr, TFont font, double size);
double TextWidth(cairo_t* cr, const std::string& text, TFont font, double size);
// Draws text whose capital letters are vertically centred on y; x is the left, centre or right.
void DrawText(cairo_t* cr, const std::string& text, double x, double y, const TTextStyle& style,
              TAlign align = TAlign::Left);
// Largest size not above style.size at which text fits maxWidth.
double FitSize(cairo_t* cr, const std::string& text, TFont font, double size, double maxWidth);
// Several lines, each centred on y + i * lineHeight.
void DrawLines(cairo_t* cr, const std::vector<std::string>& lines, double x, double y, double lineHeight,
               const TTextStyle& style, TAlign align = TAlign::Left);
// Word-wraps text to maxWidth; returns the lines.
std::vector<std::string> WrapText(cairo_t* cr, const std::string& text, TFont font, double size,
                                  double maxWidth);

// ---- pixels ----
// Visits every pixel as straight (not premultiplied) RGBA in 0..1 and writes it back.
void ForEachPixel(cairo_surface_t* surface,
                  const std::function<void(int x, int y, double& r, double& g, double& b, double& a)>& fn);

// Smooth value noise in about [0, 1], periodic with periodX and periodY lattice cells (0 = none).
double ValueNoise(double x, double y, uint32_t seed, int periodX = 0, int periodY = 0);
// Sum of octaves of value noise; the period of the first octave doubles with every octave.
double FractalNoise(double x, double y, uint32_t seed, int octaves, int periodX = 0, int periodY = 0);

// ---- output ----
std::vector<uint8_t> EncodePng(cairo_surface_t* surface);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteText(const std::string& path, const std::string& text);

}  // namespace pictures
