/*
 * Matches a family name to an installed font file through fontconfig, opens that file with
 * SDL_ttf, and measures and renders single lines of UTF-8 text. One process-wide FontSystem holds
 * the state of both libraries, the open faces and the earlier matches, with one mutex around them.
 * Font::Open looks for an open face first and otherwise resolves and opens one while it holds that
 * mutex. Measure and Render then work on the face the Font owns, without going back to the shared
 * state.
 */
#include "platform/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

// Open faces kept for reuse; screens switch between a handful of fonts every frame.
constexpr size_t kOpenFontCacheSize = 32;
// Family resolutions kept (fontconfig matching costs far more than a lookup).
constexpr size_t kResolvedCacheSize = 64;
// Sizes the rasteriser is asked for are clamped to this range of em pixels.
constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 1024;

// The zero bytes keep the fields apart: without them family "A1" at size 2 and family "A" at size
// 12 would both begin "A12". The style is written as a number, so bold plus italic (1 | 2) at 16
// pixels ends in "16", a zero byte, then "3a" or "3m".
std::string RequestKey(const FontRequest& r) {
  std::string key = r.family;
  key.push_back('\0');
  key += std::to_string(r.pixelSize);
  key.push_back('\0');
  key += std::to_string(r.style);
  key.push_back(r.antialiased ? 'a' : 'm');
  return key;
}

// Everything shared by the process: the rasteriser library, the face cache and the resolutions.
struct FontSystem {
  std::mutex mutex;
  bool ttfReady = false;
  bool fcReady = false;
  // A list, because a hit is moved to the front by relinking its node, and eviction takes the
  // back.
  std::list<std::pair<std::string, std::shared_ptr<const Font>>> fonts;  // most recently used first
  std::unordered_map<std::string, ResolvedFont> resolved;

  // A library that fails to start only leaves its flag false; requests that need it then fail one
  // by one instead of ending the program. When SDL_ttf is already running, it is used as it is and
  // not initialised again.
  FontSystem() {
    ttfReady = TTF_WasInit() > 0 || TTF_Init() == 0;
    fcReady = FcInit() == FcTrue;
  }
  // Fontconfig's own configuration goes with the process (nothing of it is held here); the
  // rasteriser library is left to process exit, since faces handed out may outlive this object.
  ~FontSystem() {
    if (fcReady) FcFini();
  }
};

// Built on first use, so neither library is started until a font is asked for; the language makes
// concurrent first calls wait for the one construction.
FontSystem& System() {
  static FontSystem system;
  return system;
}

// The caller must already hold sys.mutex. It is not recursive, which is why Font::Open calls this
// and not ResolveFontFamily, which would lock it again.
bool ResolveLocked(FontSystem& sys, const std::string& family, bool bold, bool italic, ResolvedFont& out) {
  // The last two characters are always the flags, so two different requests cannot share a key:
  // "Arial" in bold upright becomes "ArialBi".
  std::string key = family;
  key.push_back(bold ? 'B' : 'b');
  key.push_back(italic ? 'I' : 'i');
  if (auto it = sys.resolved.find(key); it != sys.resolved.end()) {
    out = it->second;
    return true;
  }
  if (!sys.fcReady) return false;

  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Only scalable outlines can be rendered at any size.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have been made: the first applies the configured
  // aliases and fallbacks, the second fills in what the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;

  ResolvedFont found;
  // The strings fontconfig returns belong to match, so they are copied into found before match is
  // destroyed.
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
    found.file = reinterpret_cast<const char*>(file);
  }
  FcChar8* foundFamily = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &foundFamily) == FcResultMatch && foundFamily != nullptr) {
    found.family = reinterpret_cast<const char*>(foundFamily);
  }
  int index = 0;
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
  int weight = FC_WEIGHT_REGULAR;
  // Semi-bold already counts as bold, and below any slant but roman counts as italic, so oblique
  // faces are included. Open relies on these flags to decide what still has to be synthesised.
  if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
    found.bold = weight >= FC_WEIGHT_DEMIBOLD;
  int slant = FC_SLANT_ROMAN;
  if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch)
    found.italic = slant != FC_SLANT_ROMAN;
  FcPatternDestroy(match);
  // A match without a file is not cached, so the next request for it asks fontconfig again.
  if (found.file.empty()) return false;

  // A full map is emptied at once instead of tracking use; the price is one new match for each
  // family still wanted. The entry gets a copy of found, which is only then moved into out.
  if (sys.resolved.size() >= kResolvedCacheSize) sys.resolved.clear();
  sys.resolved.emplace(std::move(key), found);
  out = std::move(found);
  return true;
}

}  // namespace

// Ties the SDL_ttf face to its owner, so it is closed when the Font goes and also when Open gives
// up early.
struct Font::Handle {
  TTF_Font* font = nullptr;
  ~Handle() {
    if (font != nullptr) TTF_CloseFont(font);
  }
};

// Integer division truncates towards zero, so half the divisor is added first, and a negative
// product is rounded as a positive one and negated. 11 points at 96 dpi give 1056, plus 36 is
// 1092, and 1092 / 72 is 15; -11 gives -15. The product is taken in 64 bits because it may not fit
// an int.
int PointsToPixels(int points, int dpi) {
  const int64_t product = static_cast<int64_t>(points) * dpi;
  const int64_t half = kPointsPerInch / 2;
  const int64_t rounded =
      product >= 0 ? (product + half) / kPointsPerInch : -((-product + half) / kPointsPerInch);
  return static_cast<int>(rounded);
}

bool ResolveFontFamily(const std::string& family, bool bold, bool italic, ResolvedFont& out) {
  FontSystem& sys = System();
  std::lock_guard<std::mutex> lock(sys.mutex);
  return ResolveLocked(sys, family, bold, italic, out);
}

std::shared_ptr<const Font> Font::Open(const FontRequest& requested) {
  FontRequest request = requested;
  // Clamped before the key is made, so sizes 0 and 1 share one cache entry and Request() reports
  // the size really used.
  request.pixelSize = std::clamp(request.pixelSize, kMinPixelSize, kMaxPixelSize);
  const std::string key = RequestKey(request);

  FontSystem& sys = System();
  std::lock_guard<std::mutex> lock(sys.mutex);
  for (auto it = sys.fonts.begin(); it != sys.fonts.end(); ++it) {
    if (it->first == key) {
      // splice relinks the node without copying it, and the entry found becomes the most recently
      // used.
      sys.fonts.splice(sys.fonts.begin(), sys.fonts, it);
      return sys.fonts.front().second;
    }
  }
  if (!sys.ttfReady) return nullptr;

  const bool bold = (request.style & kFontBold) != 0;
  const bool italic = (request.style & kFontItalic) != 0;
  ResolvedFont resolved;
  if (!ResolveLocked(sys, request.family, bold, italic, resolved)) return nullptr;

  // Opened at 72 dpi the point size is the pixel size, so the em is exactly pixelSize pixels.
  auto handle = std::make_unique<Handle>();
  handle->font = TTF_OpenFontIndexDPI(resolved.file.c_str(), request.pixelSize, resolved.index,
                                      kPointsPerInch, kPointsPerInch);
  if (handle->font == nullptr) return nullptr;
  int style = TTF_STYLE_NORMAL;
  // Only what the matched face lacks is synthesised; a face that is already bold would otherwise
  // be thickened a second time.
  if (bold && !resolved.bold) style |= TTF_STYLE_BOLD;
  if (italic && !resolved.italic) style |= TTF_STYLE_ITALIC;
  if ((request.style & kFontUnderline) != 0) style |= TTF_STYLE_UNDERLINE;
  if ((request.style & kFontStrikeOut) != 0) style |= TTF_STYLE_STRIKETHROUGH;
  TTF_SetFontStyle(handle->font, style);
  TTF_SetFontHinting(handle->font, request.antialiased ? TTF_HINTING_NORMAL : TTF_HINTING_MONO);
  const int height = TTF_FontHeight(handle->font);

  // Plain new, because the constructor is private and std::make_shared could not reach it.
  std::shared_ptr<const Font> font(new Font(request, std::move(resolved), std::move(handle), height));
  sys.fonts.emplace_front(key, font);
  if (sys.fonts.size() > kOpenFontCacheSize) sys.fonts.pop_back();
  return font;
}

Font::Font(FontRequest request, ResolvedFont resolved, std::unique_ptr<Handle> handle, int height)
    : request_(std::move(request)),
      resolved_(std::move(resolved)),
      handle_(std::move(handle)),
      height_(height) {}

// Defined here, where Handle is a complete type, as the unique_ptr needs in order to delete it.
Font::~Font() = default;

void Font::Measure(std::string_view utf8, int& width, int& height) const {
  width = 0;
  height = height_;
  if (utf8.empty()) return;
  // A string_view need not end in a zero byte, but SDL_ttf takes a C string. Text with a zero byte
  // inside is therefore cut off there.
  const std::string text(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(handle_->font, text.c_str(), &w, &h) == 0) {
    width = w;
    height = std::max(h, height_);
  }
}

Image Font::Render(std::string_view utf8, uint32_t argb) const {
  Image out;
  if (utf8.empty()) return out;
  const std::string text(utf8);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = request_.antialiased ? TTF_RenderUTF8_Blended(handle_->font, text.c_str(), white)
                                              : TTF_RenderUTF8_Solid(handle_->font, text.c_str(), white);
  if (surface == nullptr) return out;
  if (surface->w <= 0 || surface->h <= 0) {
    SDL_FreeSurface(surface);
    return out;
  }
  const uint32_t rgb = argb & 0x00FFFFFFu;
  const uint32_t alpha = argb >> 24;
  out.width = surface->w;
  out.height = surface->h;
  // Starts fully transparent, so the loop can skip pixels without coverage.
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const auto* base = static_cast<const uint8_t*>(surface->pixels);
  const bool indexed = surface->format->BytesPerPixel == 1;
  const bool argb8888 = surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  for (int y = 0; y < out.height; ++y) {
    // Rows are found through pitch, since a surface may pad them beyond width times pixel size.
    const uint8_t* row = base + static_cast<size_t>(y) * surface->pitch;
    for (int x = 0; x < out.width; ++x) {
      uint32_t coverage = 0;
      if (indexed) {
        // The monochrome rasteriser writes palette index 0 for background, anything else for ink.
        coverage = row[x] != 0 ? 255u : 0u;
      } else {
        uint32_t pixel = 0;
        SDL_memcpy(&pixel, row + static_cast<size_t>(x) * 4, sizeof pixel);
        if (argb8888) {
          coverage = pixel >> 24;
        } else {
          Uint8 r = 0, g = 0, b = 0, a = 0;
          SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
          coverage = a;
        }
      }
      if (coverage == 0) continue;
      // Adding 127 rounds to the nearest value: coverage 128 with alpha 128 gives 16511 / 255 =
      // 64. Full coverage returns alpha unchanged.
      const uint32_t a = (coverage * alpha + 127) / 255;
      out.At(x, y) = (a << 24) | rgb;
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return out;
}

}  // namespace platform
