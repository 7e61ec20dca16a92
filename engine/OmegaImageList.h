#pragma once
// Named, tiled pictures and their textures. An image list (TOmegaImageList) holds a collection of
// items (TImageListCollection, filled from an image archive or item by item); once its screen has a
// device every item gets a texture, and sprites, text and widgets draw tiles of it.
//
// Lifetime: the device (the window's renderer) must outlive every image list that built textures on
// it, and an image list must be destroyed before the screen it is bound to (the main form declares
// its screen first).

#include "engine/OmegaRenderer.h"
#include "engine/OmegaScreen.h"
#include "engine/Picture.h"
#include "engine/Rect.h"
#include "platform/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TImageListCollection;
class TOmegaImageList;

class TImageListItem {
 public:
  explicit TImageListItem(TImageListCollection* collection = nullptr);
  ~TImageListItem();
  TImageListItem(const TImageListItem&) = delete;
  TImageListItem& operator=(const TImageListItem&) = delete;

  // Lookup key, compared exactly (letter case counts).
  std::string Name;
  // Optional picture file, loaded when the texture is built; relative names are taken from the
  // program's directory.
  std::string Filepath;
  // Colour made transparent when Transparent is set: 0x00BBGGRR, or a system colour.
  int32_t TransparentColor = 0;
  bool Transparent = false;

  // Tile size; 0 takes the picture's size. Cols/Rows follow (0 while the picture size is 0). The
  // game changes TileWidth at run time to crop a bar picture.
  int32_t TileWidth() const { return tileWidth_; }
  int32_t TileHeight() const { return tileHeight_; }
  void SetTileWidth(int32_t value);
  void SetTileHeight(int32_t value);
  int32_t Rows() const { return rows_; }
  int32_t Cols() const { return cols_; }
  // Picture size in pixels (at least 1 once built).
  int32_t ImageWidth() const { return imageWidth_; }
  int32_t ImageHeight() const { return imageHeight_; }
  // Size of the texture's coordinate grid (powers of two, at least 2; the renderer may store only the
  // picture); preset by SetPicture, final once built. Texture coordinates are fractions of it.
  int32_t TextureWidth() const { return textureWidth_; }
  int32_t TextureHeight() const { return textureHeight_; }

  const TPicture& Picture() const { return picture_; }
  TPicture& Picture() { return picture_; }
  // Copies picture (null clears it). With a picture: image and tile size := its size, and while
  // the texture size is unset, the texture size is preset to the powers of two that hold it.
  void SetPicture(const TPicture* picture);
  void SetPicture(const TPicture& picture) { SetPicture(&picture); }

  // The owning list's quad renderer and the device: null until the texture is built.
  TOmegaRenderer* Renderer() const { return renderer_; }
  platform::Renderer* Device() const { return device_; }
  platform::TextureId Texture() const { return texture_; }
  TImageListCollection* Collection() const { return collection_; }

  // Makes the texture from the picture (colour key, coordinates sized to powers of two), then gives
  // up the picture's pixels: they live in the texture. A picture decoded from bytes it keeps gets
  // its texture only when first drawn (UseTexture). An item with a texture only binds it again (a
  // device reset keeps textures). A failure is reported with "Error creating texture <Name>" and
  // ends the application.
  void BuildTexture();
  // The texture, made now when it waits for its first drawing (0 when it cannot be made).
  platform::TextureId UseTexture();
  // Frees the texture of a picture that can be decoded again; the next drawing makes it anew.
  void Unload();
  // Drops the renderer and the device; destroys the texture only when releaseAll is set (a device
  // reset keeps textures). A texture destroyed for good is made again only from a picture file or
  // from the bytes a picture was read from.
  void ReleaseTexture(bool releaseAll);

  // What the quad core needs: texture and tiling.
  TQuadSource QuadSource() const;

  // Drawing at an integer position through the owning list's renderer; does nothing before the
  // texture is built. Centre values are fractions of the drawn tile; pattern -1 is the whole
  // picture and an index past the last tile draws the last tile; blend mode -1 keeps the current
  // blend factors.
  void Draw(int32_t x, int32_t y, int32_t patternIndex);
  // Sets the destination blend factor first (one when additive, inverse source alpha otherwise);
  // a blend mode equal to the cached one then leaves it so.
  void DrawEx(int32_t x, int32_t y, float angle, float centerX, float centerY, float scaleX, float scaleY,
              uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, bool additive, int32_t patternIndex,
              int32_t blendMode);
  void DrawTinted(int32_t x, int32_t y, float angle, float centerX, float centerY, float scaleX, float scaleY,
                  uint32_t color, bool mirrorY, bool mirrorX, int32_t patternIndex, int32_t blendMode);
  // Corner colours top-left, top-right, bottom-right, bottom-left (sprites draw through this).
  void DrawSprite(int32_t x, int32_t y, float angle, float centerX, float centerY, float scaleX, float scaleY,
                  uint32_t color1, uint32_t color2, uint32_t color3, uint32_t color4, bool mirrorY,
                  bool mirrorX, int32_t patternIndex, int32_t blendMode);
  // Corners (x + rect.Left, y + rect.Top) to (x + rect.Right, y + rect.Bottom).
  void DrawStretch(const TRect& rect, int32_t x, int32_t y, float angle, float centerX, float centerY,
                   float scaleX, float scaleY, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                   bool mirrorY, bool mirrorX, int32_t patternIndex, int32_t blendMode);
  // Exactly the texels of sourceRect at its own size, tiles ignored.
  void DrawRegion(const TRect& sourceRect, int32_t x, int32_t y, float angle, float centerX, float centerY,
                  float scaleX, float scaleY, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                  bool mirrorY, bool mirrorX, int32_t blendMode);

 private:
  void DrawTile(int32_t x, int32_t y, float right, float bottom, float angle, float centerX, float centerY,
                float scaleX, float scaleY, const TCornerColors& colors, bool mirrorY, bool mirrorX,
                int32_t patternIndex, int32_t blendMode);
  void LoadPictureFile();
  bool CreateTexture(platform::Renderer& device);
  void DestroyTexture();
  void FailTexture();
  void FailPictureFile(const std::string& why);
  bool FitsDevice(platform::Renderer& device) const;

  TImageListCollection* collection_;
  int32_t rows_ = 0;
  int32_t cols_ = 0;
  TOmegaRenderer* renderer_ = nullptr;
  platform::Renderer* device_ = nullptr;
  platform::TextureId texture_ = 0;
  // Built, with the texture waiting for the first drawing.
  bool deferred_ = false;
  // The device that made texture_ (it stays valid when device_ is dropped for a reset).
  platform::Renderer* textureDevice_ = nullptr;
  TPicture picture_;
  int32_t imageHeight_ = 0;
  int32_t imageWidth_ = 0;
  int32_t tileHeight_ = 0;
  int32_t tileWidth_ = 0;
  int32_t textureHeight_ = 0;
  int32_t textureWidth_ = 0;
};

class TImageListCollection {
 public:
  explicit TImageListCollection(TOmegaImageList* owner = nullptr) : owner_(owner) {}
  TImageListCollection(const TImageListCollection&) = delete;
  TImageListCollection& operator=(const TImageListCollection&) = delete;

  TOmegaImageList* Owner() const { return owner_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Throws std::out_of_range for an index outside 0..Count-1.
  TImageListItem* Items(int32_t index) const;
  // A new empty item at the end.
  TImageListItem* Add();
  void Clear();
  // The first item, in collection order, whose Name equals name exactly; null when there is none.
  TImageListItem* Find(const std::string& name) const;

  // Reads an archive file. A missing or unreadable file shows "Cannot be loaded - file error or
  // file crypted!" and leaves the collection as it was. Returns true when everything was read.
  // The pictures keep no bytes: they read theirs again when decoded, from the file as it was opened
  // (it stays open until the items go, so a file replaced or removed under its name meanwhile still
  // gives them back); when it can no longer give them back unchanged (cut short or overwritten in
  // place), the same message is shown once and the application ends. A file larger than
  // kMaxArchiveBytes is refused as unreadable.
  static constexpr uint64_t kMaxArchiveBytes = uint64_t{64} << 20;
  bool LoadFromFile(const std::string& fileName);
  // Replaces the items by those of an archive in memory. Malformed content shows "The stream could
  // not be loaded, either it is corrupt or encrypted!"; items read before the fault stay. Textures
  // are not built here. The pictures keep their bytes to decode them again.
  bool LoadFromStream(const uint8_t* data, size_t size);
  bool LoadFromStream(const std::vector<uint8_t>& data) { return LoadFromStream(data.data(), data.size()); }

 private:
  friend class TImageListItem;  // reports a lost archive file once
  // file: the open archive file data was read from, or null for data in memory.
  bool Load(const uint8_t* data, size_t size, const std::shared_ptr<const platform::OpenedFile>& file);

  TOmegaImageList* owner_;
  std::vector<std::unique_ptr<TImageListItem>> items_;
  bool fileErrorShown_ = false;
};

class TOmegaImageList final : public TScreenClient {
 public:
  TOmegaImageList();
  ~TOmegaImageList() override;
  TOmegaImageList(const TOmegaImageList&) = delete;
  TOmegaImageList& operator=(const TOmegaImageList&) = delete;

  TImageListCollection& ImageList() { return imageList_; }
  const TImageListCollection& ImageList() const { return imageList_; }
  TOmegaRenderer& Renderer() { return renderer_; }
  TOmegaScreen* OmegaScreen() const { return screen_; }
  // Binds the list to a screen (null unbinds); the screen then rebuilds the list after device
  // creation or a reset and releases it before a reset.
  void SetOmegaScreen(TOmegaScreen* screen);

  // With a screen: binds and resets the renderer; with a device as well: builds every item's
  // texture in collection order (items that have one keep it).
  void BuildAll();
  // Frees the textures of every picture that can be decoded again (a screen family the player has
  // left); they are made again when next drawn.
  void UnloadAll();
  void ReleaseAll(bool releaseTextures);

  void DeviceRestore() override { BuildAll(); }
  void DeviceRelease() override { ReleaseAll(false); }

 private:
  TImageListCollection imageList_{this};
  TOmegaScreen* screen_ = nullptr;
  TOmegaRenderer renderer_;
};

}  // namespace engine
