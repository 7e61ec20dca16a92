#include "engine/OmegaImageList.h"

#include "engine/Application.h"
#include "engine/Color.h"
#include "engine/ImageArchive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {

namespace {

constexpr int32_t kMinTextureSize = 2;
// The largest tile side an archive may give: no picture is wider or taller.
constexpr int64_t kMaxTileSide = 16384;
constexpr uint8_t kOpaqueAlpha = 0xFF;
constexpr uint32_t kTransparentBlack = 0;
constexpr char kTextureErrorText[] = "Error creating texture ";
constexpr char kErrorCaption[] = "Error";
constexpr char kFileErrorText[] = "Cannot be loaded - file error or file crypted!";
constexpr char kStreamErrorText[] = "The stream could not be loaded, either it is corrupt or encrypted!";
constexpr char kStreamErrorCaption[] = "Error!";

// Smallest power of two that holds size, at least 2; 0 when it would pass limit.
int32_t TextureSizeFor(int32_t size, int32_t limit) {
  int32_t result = kMinTextureSize;
  while (result < size) {
    if (result > limit / 2) return 0;
    result *= 2;
  }
  return result > limit ? 0 : result;
}

// Names written the old way ("Data\pic.bmp") work here too.
std::string NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Without leading and trailing spaces and control characters.
std::string Trimmed(const std::string& text) {
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t first = 0;
  size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// The standard message dialog carries the program's title.
std::string DialogCaption() {
  if (Application != nullptr && !Application->Title.empty()) return Application->Title;
  return kErrorCaption;
}

// Through the running application to the game, or on standard error without one.
void Report(TErrorTier tier, const std::string& text, const std::string& caption,
            platform::MessageBoxKind kind, const TImageListCollection* source) {
  if (Application != nullptr) {
    Application->Report({tier, text, caption, kind, source});
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TImageListItem

TImageListItem::TImageListItem(TImageListCollection* collection) : collection_(collection) {
  SetTileWidth(1);
  SetTileHeight(1);
}

TImageListItem::~TImageListItem() {
  DestroyTexture();
}

void TImageListItem::SetTileWidth(int32_t value) {
  tileWidth_ = value == 0 ? imageWidth_ : value;
  cols_ = tileWidth_ > 0 ? imageWidth_ / tileWidth_ : 0;
}

void TImageListItem::SetTileHeight(int32_t value) {
  tileHeight_ = value == 0 ? imageHeight_ : value;
  rows_ = tileHeight_ > 0 ? imageHeight_ / tileHeight_ : 0;
}

void TImageListItem::SetPicture(const TPicture* picture) {
  if (picture == nullptr) {
    picture_.Clear();
    return;
  }
  if (picture != &picture_) picture_ = *picture;
  imageWidth_ = picture_.Width();
  imageHeight_ = picture_.Height();
  SetTileWidth(imageWidth_);
  SetTileHeight(imageHeight_);
  if (textureWidth_ < kMinTextureSize) {
    constexpr int32_t kNoLimit = 1 << 30;
    textureWidth_ = TextureSizeFor(imageWidth_, kNoLimit);
    textureHeight_ = TextureSizeFor(imageHeight_, kNoLimit);
  }
}

void TImageListItem::LoadPictureFile() {
  Filepath = Trimmed(Filepath);
  if (Filepath.empty()) return;
  // The program's directory is the working directory, so relative names resolve against it.
  const std::filesystem::path path(NativePath(Filepath));
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) picture_.LoadFromFile(path.string());
}

void TImageListItem::BuildTexture() {
  TOmegaImageList* list = collection_ != nullptr ? collection_->Owner() : nullptr;
  TOmegaScreen* screen = list != nullptr ? list->OmegaScreen() : nullptr;
  if (texture_ != 0 || deferred_) {
    // Built before (a device reset keeps textures, and the picture is gone): only bind again.
    if (screen != nullptr && screen->Device() != nullptr) {
      device_ = screen->Device();
      renderer_ = &list->Renderer();
    }
    return;
  }
  LoadPictureFile();
  if (!picture_.HasGraphic()) return;
  // No device to build on (the list was never given a screen with one): nothing to do yet.
  if (screen == nullptr || screen->Device() == nullptr) return;
  device_ = screen->Device();
  renderer_ = &list->Renderer();

  const int32_t pictureWidth = picture_.Width();
  const int32_t pictureHeight = picture_.Height();
  if (tileHeight_ <= 0) tileHeight_ = pictureHeight;
  if (tileWidth_ <= 0) tileWidth_ = pictureWidth;

  // A picture that can be decoded again waits for its first drawing: most pictures belong to
  // screens the player may never open, and a texture holds four bytes a pixel.
  const bool deferred = picture_.Reloadable() && FitsDevice(*device_);
  if (deferred) {
    picture_.DropPixels();
    deferred_ = true;
    const int32_t limit = device_->MaxTextureSize();
    textureWidth_ = TextureSizeFor(pictureWidth, limit);
    textureHeight_ = TextureSizeFor(pictureHeight, limit);
  } else if (!CreateTexture(*device_)) {
    FailTexture();
    return;
  }

  imageHeight_ = std::max(pictureHeight, 1);
  imageWidth_ = std::max(pictureWidth, 1);
  rows_ = imageHeight_ / tileHeight_;
  cols_ = imageWidth_ / tileWidth_;
  // The pixels now live in the texture; nothing reads them here, and a file can be read again.
  if (!deferred && !picture_.DropPixels()) picture_.Clear();
}

platform::TextureId TImageListItem::UseTexture() {
  if (texture_ != 0 || !deferred_ || device_ == nullptr) return texture_;
  deferred_ = false;
  std::string fileError;
  if (!picture_.RestorePixels(&fileError)) {
    if (!fileError.empty()) {
      FailPictureFile(fileError);
    } else {
      FailTexture();
    }
    return 0;
  }
  if (!CreateTexture(*device_)) {
    FailTexture();
    return 0;
  }
  picture_.DropPixels();
  return texture_;
}

void TImageListItem::Unload() {
  if (texture_ == 0 || !picture_.Reloadable()) return;
  DestroyTexture();
  deferred_ = true;
}

// A picture that cannot be shown spoils the screen that shows it; the game decides what follows.
void TImageListItem::FailTexture() {
  Report(TErrorTier::Screen, kTextureErrorText + Name, kErrorCaption, platform::MessageBoxKind::Error,
         collection_);
}

void TImageListItem::FailPictureFile(const std::string& why) {
  // Every picture of a spoiled archive fails at its first drawing: the player hears of it once.
  if (collection_ != nullptr && collection_->fileErrorShown_) return;
  if (collection_ != nullptr) collection_->fileErrorShown_ = true;
  std::fprintf(stderr, "%s\n", why.c_str());
  Report(TErrorTier::Screen, kFileErrorText, DialogCaption(), platform::MessageBoxKind::Ok, collection_);
}

bool TImageListItem::FitsDevice(platform::Renderer& device) const {
  const int32_t limit = device.MaxTextureSize();
  return TextureSizeFor(picture_.Width(), limit) != 0 && TextureSizeFor(picture_.Height(), limit) != 0;
}

bool TImageListItem::CreateTexture(platform::Renderer& device) {
  // Texture coordinates stay fractions of the padded power-of-two size: the renderer keeps only
  // the picture.
  const int32_t limit = device.MaxTextureSize();
  const int32_t width = TextureSizeFor(picture_.Width(), limit);
  const int32_t height = TextureSizeFor(picture_.Height(), limit);
  if (width == 0 || height == 0) return false;

  // Texels of the colour key become transparent black. The picture is given up after this, so it
  // is changed in place.
  if (Transparent) {
    const uint32_t colorKey = SystemColorToARGB(TransparentColor, kOpaqueAlpha);
    for (uint32_t& texel : picture_.Pixels()) {
      if (texel == colorKey) texel = kTransparentBlack;
    }
  }
  if (!picture_.HasPixels()) return false;
  const platform::TextureId texture = device.CreateTexture(picture_.Graphic(), width, height);
  if (texture == 0) return false;
  texture_ = texture;
  textureDevice_ = &device;
  textureWidth_ = width;
  textureHeight_ = height;
  return true;
}

void TImageListItem::DestroyTexture() {
  if (texture_ != 0 && textureDevice_ != nullptr) textureDevice_->DestroyTexture(texture_);
  texture_ = 0;
  textureDevice_ = nullptr;
}

void TImageListItem::ReleaseTexture(bool releaseAll) {
  if (releaseAll) {
    DestroyTexture();
    deferred_ = false;
  }
  renderer_ = nullptr;
  device_ = nullptr;
}

TQuadSource TImageListItem::QuadSource() const {
  TQuadSource source;
  source.texture = texture_;
  source.imageWidth = imageWidth_;
  source.imageHeight = imageHeight_;
  source.textureWidth = textureWidth_;
  source.textureHeight = textureHeight_;
  source.tileWidth = tileWidth_;
  source.tileHeight = tileHeight_;
  source.rows = rows_;
  source.cols = cols_;
  return source;
}

void TImageListItem::DrawTile(int32_t x, int32_t y, float right, float bottom, float angle, float centerX,
                              float centerY, float scaleX, float scaleY, const TCornerColors& colors,
                              bool mirrorY, bool mirrorX, int32_t patternIndex, int32_t blendMode) {
  // A picture whose texture could not be made draws nothing rather than a blank quad.
  if (renderer_ == nullptr || UseTexture() == 0) return;
  const auto left = static_cast<float>(x);
  const auto top = static_cast<float>(y);
  DrawQuadCore(*renderer_, QuadSource(), left, top, right, top, right, bottom, left, bottom, angle, centerX,
               centerY, scaleX, scaleY, colors, mirrorY, mirrorX, patternIndex, blendMode);
}

void TImageListItem::Draw(int32_t x, int32_t y, int32_t patternIndex) {
  DrawTile(x, y, static_cast<float>(x + tileWidth_), static_cast<float>(y + tileHeight_), 0, 0, 0, 1, 1,
           TCornerColors{}, false, false, patternIndex, 0);
}

void TImageListItem::DrawEx(int32_t x, int32_t y, float angle, float centerX, float centerY, float scaleX,
                            float scaleY, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                            bool additive, int32_t patternIndex, int32_t blendMode) {
  if (renderer_ == nullptr) return;
  if (renderer_->Screen() != nullptr) {
    renderer_->Screen()->SetDestBlend(additive ? platform::BlendFactor::One
                                               : platform::BlendFactor::InvSrcAlpha);
  }
  const uint32_t color = MakeColor(red, green, blue, alpha);
  DrawTile(x, y, static_cast<float>(x + tileWidth_), static_cast<float>(y + tileHeight_), angle, centerX,
           centerY, scaleX, scaleY, TCornerColors{{color, color, color, color}}, false, false, patternIndex,
           blendMode);
}

void TImageListItem::DrawTinted(int32_t x, int32_t y, float angle, float centerX, float centerY, float scaleX,
                                float scaleY, uint32_t color, bool mirrorY, bool mirrorX,
                                int32_t patternIndex, int32_t blendMode) {
  DrawTile(x, y, static_cast<float>(x + tileWidth_), static_cast<float>(y + tileHeight_), angle, centerX,
           centerY, scaleX, scaleY, TCornerColors{{color, color, color, color}}, mirrorY, mirrorX,
           patternIndex, blendMode);
}

void TImageListItem::DrawSprite(int32_t x, int32_t y, float angle, float centerX, float centerY, float scaleX,
                                float scaleY, uint32_t color1, uint32_t color2, uint32_t color3,
                                uint32_t color4, bool mirrorY, bool mirrorX, int32_t patternIndex,
                                int32_t blendMode) {
  DrawTile(x, y, static_cast<float>(x + tileWidth_), static_cast<float>(y + tileHeight_), angle, centerX,
           centerY, scaleX, scaleY, TCornerColors{{color1, color2, color3, color4}}, mirrorY, mirrorX,
           patternIndex, blendMode);
}

void TImageListItem::DrawStretch(const TRect& rect, int32_t x, int32_t y, float angle, float centerX,
                                 float centerY, float scaleX, float scaleY, uint8_t red, uint8_t green,
                                 uint8_t blue, uint8_t alpha, bool mirrorY, bool mirrorX,
                                 int32_t patternIndex, int32_t blendMode) {
  const uint32_t color = MakeColor(red, green, blue, alpha);
  DrawTile(x + rect.Left, y + rect.Top, static_cast<float>(x + rect.Right),
           static_cast<float>(y + rect.Bottom), angle, centerX, centerY, scaleX, scaleY,
           TCornerColors{{color, color, color, color}}, mirrorY, mirrorX, patternIndex, blendMode);
}

void TImageListItem::DrawRegion(const TRect& sourceRect, int32_t x, int32_t y, float angle, float centerX,
                                float centerY, float scaleX, float scaleY, uint8_t red, uint8_t green,
                                uint8_t blue, uint8_t alpha, bool mirrorY, bool mirrorX, int32_t blendMode) {
  if (renderer_ == nullptr || UseTexture() == 0) return;
  DrawRegionCore(*renderer_, QuadSource(), sourceRect.Left, sourceRect.Top, sourceRect.Right,
                 sourceRect.Bottom, static_cast<float>(x), static_cast<float>(y), angle, centerX, centerY,
                 scaleX, scaleY, MakeColor(red, green, blue, alpha), mirrorY, mirrorX, blendMode);
}

// ---------------------------------------------------------------------------------------------
// TImageListCollection

TImageListItem* TImageListCollection::Items(int32_t index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)].get();
}

TImageListItem* TImageListCollection::Add() {
  items_.push_back(std::make_unique<TImageListItem>(this));
  return items_.back().get();
}

void TImageListCollection::Clear() {
  items_.clear();
}

TImageListItem* TImageListCollection::Find(const std::string& name) const {
  for (const auto& item : items_) {
    if (item->Name == name) return item.get();
  }
  return nullptr;
}

bool TImageListCollection::LoadFromFile(const std::string& fileName) {
  const std::filesystem::path path(NativePath(fileName));
  // Its full name keeps it the same file in messages whatever the working directory becomes.
  std::error_code error;
  std::filesystem::path fullPath = std::filesystem::absolute(path, error);
  if (error) fullPath = path;
  std::string why;
  const std::shared_ptr<const platform::OpenedFile> file =
      platform::OpenedFile::Open(fullPath.string(), &why);
  std::vector<uint8_t> bytes;
  bool readable = file != nullptr;
  if (readable && file->Size() > kMaxArchiveBytes) {
    why = "it is larger than " + std::to_string(kMaxArchiveBytes) + " bytes";
    readable = false;
  }
  readable = readable && file->ReadRange(0, static_cast<size_t>(file->Size()), bytes, &why);
  if (!readable) {
    std::fprintf(stderr, "%s: %s\n", fullPath.c_str(), why.c_str());
    // The caller has the result and decides whether the game can go on without these pictures.
    Report(TErrorTier::Warning, kFileErrorText, DialogCaption(), platform::MessageBoxKind::Ok, this);
    return false;
  }
  // The pictures read their bytes from the open file again when they are decoded, so these go once
  // the file is read.
  return Load(bytes.data(), bytes.size(), file);
}

bool TImageListCollection::LoadFromStream(const uint8_t* data, size_t size) {
  return Load(data, size, nullptr);
}

bool TImageListCollection::Load(const uint8_t* data, size_t size,
                                const std::shared_ptr<const platform::OpenedFile>& file) {
  Clear();
  fileErrorShown_ = false;
  const archive::ReadResult result = archive::ReadArchive(data, size, archive::PictureBytes::Located);
  bool ok = result.ok;
  for (size_t i = 0; i < result.items.size(); ++i) {
    const archive::ArchiveItem& entry = result.items[i];
    const archive::PictureSpan& span = result.pictures[i];
    TImageListItem* item = Add();
    item->Name = entry.name;
    // The stream fills the picture object itself: image and tile sizes wait for the texture.
    const bool decodable =
        entry.pictureClass == TPicture::kBitmapClass || entry.pictureClass == TPicture::kPngClass;
    if (decodable && span.size != 0) {
      // Checked now; the pixels are decoded when the texture is made.
      const uint8_t* bytes = data + span.offset;
      const bool checked = file == nullptr
                               ? item->Picture().LoadEncoded(bytes, span.size)
                               : item->Picture().LoadEncodedAt(file, span.offset, bytes, span.size);
      if (!checked) {
        // Picture bytes the decoder refuses spoil the stream like any other bad value.
        ok = false;
        break;
      }
    }
    // A tile size outside what a picture can hold is damage: the sizes go into pixel arithmetic.
    const auto tileInRange = [](bool has, int64_t size) {
      return !has || (size >= 0 && size <= kMaxTileSide);
    };
    if (!tileInRange(entry.hasTileWidth, entry.tileWidth) ||
        !tileInRange(entry.hasTileHeight, entry.tileHeight)) {
      items_.pop_back();
      ok = false;
      break;
    }
    if (entry.hasTileHeight) item->SetTileHeight(static_cast<int32_t>(entry.tileHeight));
    if (entry.hasTileWidth) item->SetTileWidth(static_cast<int32_t>(entry.tileWidth));
    if (entry.hasTransparentColor) item->TransparentColor = entry.transparentColor;
    if (entry.hasTransparent) item->Transparent = entry.transparent;
    item->Filepath = entry.filepath;
  }
  if (!ok)
    Report(TErrorTier::Warning, kStreamErrorText, kStreamErrorCaption, platform::MessageBoxKind::OkCancel,
           this);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// TOmegaImageList

TOmegaImageList::TOmegaImageList() = default;

TOmegaImageList::~TOmegaImageList() {
  SetOmegaScreen(nullptr);
}

void TOmegaImageList::SetOmegaScreen(TOmegaScreen* screen) {
  if (screen == screen_) return;
  if (screen_ != nullptr) screen_->RemoveClient(this);
  screen_ = screen;
  if (screen_ != nullptr) screen_->AddClient(this, TScreenClient::Kind::ImageList);
}

void TOmegaImageList::BuildAll() {
  if (screen_ == nullptr) return;
  renderer_.Bind(screen_);
  renderer_.Reset();
  if (screen_->Device() == nullptr) return;
  for (int32_t i = 0; i < imageList_.Count(); ++i) imageList_.Items(i)->BuildTexture();
}

void TOmegaImageList::UnloadAll() {
  for (int32_t i = 0; i < imageList_.Count(); ++i) imageList_.Items(i)->Unload();
}

void TOmegaImageList::ReleaseAll(bool releaseTextures) {
  for (int32_t i = 0; i < imageList_.Count(); ++i) imageList_.Items(i)->ReleaseTexture(releaseTextures);
}

}  // namespace engine
