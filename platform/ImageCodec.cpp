#include "platform/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform {
namespace {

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
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  return TakeLoaded(IMG_Load_RW(rw, 1), out, error);
}

bool LoadImageFile(const std::string& path, Image& out, std::string* error) {
  return TakeLoaded(IMG_Load(path.c_str()), out, error);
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
