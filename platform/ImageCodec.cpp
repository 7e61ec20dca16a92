#include "platform/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <spng.h>

namespace platform {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// No picture of the game comes near these; they stop a tiny hostile file from asking for gigabytes.
// A side longer than the largest texture any device makes could never be shown anyway.
constexpr uint32_t kMaxPictureSide = 16384;
constexpr size_t kMaxPictureBytes = size_t{256} << 20;
// Text and other side chunks: memory for them is bounded too.
constexpr size_t kMaxChunkBytes = size_t{8} << 20;
constexpr size_t kMaxChunkCacheBytes = size_t{32} << 20;

bool IsPng(const uint8_t* data, size_t size) {
  return size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

// PNG is decoded here rather than by SDL_image: its surfaces for grey pictures with a colour key
// (tRNS) carry a format that does not match their bytes. Every colour type and depth comes out as
// 8-bit RGBA, the key applied at the file's own depth, 16-bit samples cut to their high byte, no
// gamma change (the pictures are drawn as their bytes say).
// A decoder set up for one PNG file in memory with the bounds above; false with the reason when the
// header cannot be read or the picture is too large. bytes is the size of the picture as 8-bit RGBA.
using PngDecoder = std::unique_ptr<spng_ctx, void (*)(spng_ctx*)>;

bool FailPng(int code, std::string* error) {
  if (error) *error = std::string("PNG: ") + spng_strerror(code);
  return false;
}

bool OpenPng(const uint8_t* data, size_t size, PngDecoder& ctx, spng_ihdr& header, size_t& bytes,
             std::string* error) {
  if (ctx == nullptr) return FailPng(SPNG_EMEM, error);
  int rc = spng_set_image_limits(ctx.get(), kMaxPictureSide, kMaxPictureSide);
  if (rc == 0) rc = spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
  if (rc == 0) rc = spng_set_png_buffer(ctx.get(), data, size);
  if (rc == 0) rc = spng_get_ihdr(ctx.get(), &header);
  if (rc == 0) rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes);
  if (rc != 0) return FailPng(rc, error);
  if (bytes > kMaxPictureBytes || bytes != size_t{header.width} * header.height * 4) {
    if (error) *error = "PNG: picture too large";
    return false;
  }
  return true;
}

// PNG is decoded here rather than by SDL_image: its surfaces for grey pictures with a colour key
// (tRNS) carry a format that does not match their bytes. Every colour type and depth comes out as
// 8-bit RGBA, the key applied at the file's own depth, 16-bit samples cut to their high byte, no
// gamma change (the pictures are drawn as their bytes say).
bool DecodePng(const uint8_t* data, size_t size, Image& out, std::string* error) {
  PngDecoder ctx(spng_ctx_new(0), spng_ctx_free);
  spng_ihdr header{};
  size_t bytes = 0;
  if (!OpenPng(data, size, ctx, header, bytes, error)) return false;
  // Decoded straight into the pixels' memory, then turned from RGBA bytes into ARGB words in place.
  std::vector<uint32_t> pixels(bytes / 4);
  const int rc = spng_decode_image(ctx.get(), pixels.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (rc != 0) return FailPng(rc, error);
  for (uint32_t& pixel : pixels) {
    uint8_t p[4];
    std::memcpy(p, &pixel, sizeof p);
    pixel = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
  out.width = static_cast<int>(header.width);
  out.height = static_cast<int>(header.height);
  out.pixels = std::move(pixels);
  return true;
}

// Decodes the whole file a row at a time into one row's memory: every check of a full decode, without
// holding the picture.
bool CheckPng(const uint8_t* data, size_t size, int& width, int& height, std::string* error) {
  PngDecoder ctx(spng_ctx_new(0), spng_ctx_free);
  spng_ihdr header{};
  size_t bytes = 0;
  if (!OpenPng(data, size, ctx, header, bytes, error)) return false;
  int rc =
      spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
  std::vector<uint8_t> row(bytes / header.height);
  while (rc == 0) {
    spng_row_info info{};
    rc = spng_get_row_info(ctx.get(), &info);
    if (rc == 0) rc = spng_decode_row(ctx.get(), row.data(), row.size());
  }
  if (rc != SPNG_EOI) return FailPng(rc, error);
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

bool FromSurface(SDL_Surface* surface, Image& out, std::string* error) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb == nullptr) {
    if (error) *error = SDL_GetError();
    return false;
  }
  out.width = argb->w;
  out.height = argb->h;
  out.pixels.resize(static_cast<size_t>(argb->w) * argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    std::copy(row, row + argb->w, out.pixels.begin() + static_cast<size_t>(y) * argb->w);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}

// The picture of a surface the image loader has just made (none: the loader's error), which is
// freed here.
bool TakeLoaded(SDL_Surface* surface, Image& out, std::string* error) {
  if (surface == nullptr) {
    if (error) *error = IMG_GetError();
    return false;
  }
  const bool ok = FromSurface(surface, out, error);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error) {
  if (data == nullptr || size == 0 || size > 0x7FFFFFFF) {
    if (error) *error = "no picture data";
    return false;
  }
  if (IsPng(data, size)) return DecodePng(data, size, out, error);
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  return TakeLoaded(IMG_Load_RW(rw, 1), out, error);
}

bool CheckImage(const uint8_t* data, size_t size, int& width, int& height, std::string* error) {
  if (data != nullptr && size > 0 && IsPng(data, size)) return CheckPng(data, size, width, height, error);
  Image decoded;
  if (!DecodeImage(data, size, decoded, error)) return false;
  width = decoded.width;
  height = decoded.height;
  return true;
}

bool LoadImageFile(const std::string& path, Image& out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  return DecodeImage(bytes.data(), bytes.size(), out, error);
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
  if (image.Empty()) {
    if (error) *error = "empty picture";
    return false;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace platform
