/*
 * Tests how an image list turns pictures into device textures and how it meets bad input. Pictures
 * come in through a loaded archive, a file path or an image made in memory; BuildAll then fixes
 * sizes and makes the textures that cannot wait, while archive pictures get theirs on first use.
 * Most tests share one fixture whose recorder stands in for the device, so they can count
 * textures, read texels back and inspect drawn quads, and whose boxes collect the messages a
 * player would see. Loads replace the items already in the list, so a test that mixes sources has
 * to load first and add afterwards.
 */
#include "tests/engine/ArchiveFixtures.h"
#include "tests/support/PngKinds.h"
#include "tests/support/ScreenFixture.h"

#include "engine/ImageArchive.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaSprite.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::TImageListItem;
using engine::TOmegaImageList;
using engine::TPicture;
using engine::TRect;
using engine::TSprite;
using test_support::SolidImage;

constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Colour keys carry no alpha, while texels do: the key 0x00FF00FF is meant to match the opaque
// texel 0xFFFF00FF. Its outer two colour bytes are equal, so this key reads the same with red and
// blue swapped.
constexpr int32_t kClFuchsia = 0x00FF00FF;
constexpr int32_t kClBlack = 0x00000000;
constexpr char kStreamError[] = "The stream could not be loaded, either it is corrupt or encrypted!";

TPicture PictureOf(const platform::Image& image) {
  TPicture picture;
  picture.SetGraphic(image);
  return picture;
}

archive::ArchiveItem PngEntry(const std::string& name, const platform::Image& image) {
  archive::ArchiveItem entry;
  entry.name = name;
  entry.pictureClass = archive::kPngClass;
  entry.pictureData = test_support::EncodePng(image);
  return entry;
}

// Starts from the PNG entry for the name, then replaces class and data together. The two must
// agree, because the class written in the archive tells the loader how the bytes are encoded.
archive::ArchiveItem BmpEntry(const std::string& name, const platform::Image& image) {
  archive::ArchiveItem entry = PngEntry(name, image);
  entry.pictureClass = archive::kBitmapClass;
  entry.pictureData = test_support::EncodeBmp(image);
  return entry;
}

// The list points at the screen inside fx, and members are destroyed in reverse order of
// declaration. Swapping the two fields would leave the list with a dead screen while it is being
// torn down.
class ImageListTest : public ::testing::Test {
 protected:
  ImageListTest() { list.SetOmegaScreen(&fx.screen); }

  // Only fills the item in; no texture exists until BuildAll, BuildTexture or a first use. Tests
  // rely on that gap to set tile sizes or a colour key before the texels are made.
  TImageListItem* AddPicture(const std::string& name, const platform::Image& image) {
    TImageListItem* item = list.ImageList().Add();
    item->Name = name;
    item->SetPicture(PictureOf(image));
    return item;
  }

  // UseTexture makes the texture if there is none, so this call can change the item. A test that
  // wants to show a texture is absent has to ask Texture() instead, which only reports.
  const platform::Image* Texels(TImageListItem* item) {
    return fx.Recorder().TextureImage(item->UseTexture());
  }

  test_support::ScreenFixture fx;
  TOmegaImageList list;  // after the fixture: goes first
};

TEST_F(ImageListTest, FindIsExactAndTakesTheFirstMatch) {
  auto& items = list.ImageList();
  for (const char* name : {"Car", "car", "Car", "Truck "}) items.Add()->Name = name;
  // Four items are added, with "Car" at 0 and again at 2, so the expected 0 shows that the earlier
  // duplicate wins. "Truck" finds nothing because the stored name ends in a space, and names are
  // compared without trimming or folding case.
  const struct {
    const char* query;
    int expected;  // index, -1 for none
  } cases[] = {{"Car", 0}, {"car", 1}, {"CAR", -1}, {"Truck", -1}, {"Truck ", 3}, {"", -1}};
  for (const auto& c : cases) {
    TImageListItem* expected = c.expected < 0 ? nullptr : items.Items(c.expected);
    EXPECT_EQ(items.Find(c.query), expected) << '"' << c.query << '"';
  }
  // With four items the valid indices are 0 to 3, so 4 is the first one past the end.
  EXPECT_THROW(items.Items(4), std::out_of_range);
  EXPECT_THROW(items.Items(-1), std::out_of_range);
}

TEST_F(ImageListTest, TileSizeFollowsThePicture) {
  // Tile sizes as the archive gives them; 0 takes the picture's size once the texture is built.
  const struct {
    // The first two numbers go into the archive, the other four are read after the build. For 16 x
    // 16 tiles on the 40 x 24 picture, 40 / 16 gives 2 columns with 8 pixels left over and 24 / 16
    // gives 1 row.
    int tileWidth, tileHeight;
    int builtWidth, builtHeight, cols, rows;
  } cases[] = {
      {0, 0, 40, 24, 1, 1},
      {10, 0, 10, 24, 4, 1},
      {0, 8, 40, 8, 1, 3},
      {16, 16, 16, 16, 2, 1},  // a partial tile does not count
  };
  std::vector<archive::ArchiveItem> entries;
  for (const auto& c : cases) {
    entries.push_back(PngEntry("p" + std::to_string(entries.size()), SolidImage(40, 24, kWhite)));
    // A tile size left out of the archive is not the same as 0: an item loaded without one keeps a
    // tile width of 1. The flags make the zeros explicit entries, which is what asks for the
    // picture's own size.
    entries.back().hasTileWidth = entries.back().hasTileHeight = true;
    entries.back().tileWidth = c.tileWidth;
    entries.back().tileHeight = c.tileHeight;
  }
  ASSERT_TRUE(list.ImageList().LoadFromStream(archive::WriteArchive(entries)));
  // Loading alone leaves image sizes for the build.
  EXPECT_EQ(list.ImageList().Items(0)->ImageWidth(), 0);
  EXPECT_EQ(list.ImageList().Items(0)->TileWidth(), 0);
  list.BuildAll();
  for (size_t i = 0; i < std::size(cases); ++i) {
    TImageListItem* item = list.ImageList().Items(static_cast<int>(i));
    const auto& c = cases[i];
    // BuildAll leaves archive pictures without a texture, so this call is what makes it. It comes
    // before the tile checks because a 0 is replaced by the picture's size only by then.
    EXPECT_NE(item->UseTexture(), 0u) << i;
    EXPECT_EQ(item->TileWidth(), c.builtWidth) << i;
    EXPECT_EQ(item->TileHeight(), c.builtHeight) << i;
    EXPECT_EQ(item->Cols(), c.cols) << i;
    EXPECT_EQ(item->Rows(), c.rows) << i;
    EXPECT_EQ(item->ImageWidth(), 40) << i;
    EXPECT_EQ(item->ImageHeight(), 24) << i;
  }
}

// Follows one item through its setters without any build. A new item has tiles of 1 x 1, and
// setting a picture at once makes the tile as large as the picture, which gives one column.
TEST_F(ImageListTest, SetPictureAndTileSetters) {
  TImageListItem* item = list.ImageList().Add();
  EXPECT_EQ(item->TileWidth(), 1);
  EXPECT_EQ(item->Cols(), 0);  // no picture yet
  item->SetPicture(PictureOf(SolidImage(30, 20, kWhite)));
  EXPECT_EQ(item->ImageWidth(), 30);
  EXPECT_EQ(item->TileWidth(), 30);
  EXPECT_EQ(item->Cols(), 1);
  // 30 / 7 is 4 with 2 pixels left over, so the column count follows at once. The 0 set next is
  // resolved straight away too, since the picture's width of 30 is already known.
  item->SetTileWidth(7);
  EXPECT_EQ(item->Cols(), 4);
  item->SetTileWidth(0);
  EXPECT_EQ(item->TileWidth(), 30);
  item->SetTileHeight(5);
  EXPECT_EQ(item->Rows(), 4);
  item->SetPicture(nullptr);
  EXPECT_FALSE(item->Picture().HasGraphic());
}

// Writes the stream by hand rather than with WriteArchive, to reach variants of the format: three
// prefixes, each with and without order numbers. All six streams have to give the same two items.
TEST_F(ImageListTest, OrderNumbersAndFlagsPrefixLoadTheSameItems) {
  const auto png = test_support::EncodePng(SolidImage(6, 4, kMagenta));
  const auto bmp = test_support::EncodeBmp(SolidImage(3, 5, kBlack));
  auto build = [&](const std::vector<uint8_t>& prefix, bool orderNumbers) {
    archive_fixtures::StreamBuilder b;
    b.Head(prefix);
    // The block's length covers the class name as well as the payload. Both are therefore put into
    // a separate builder first, and its size is written ahead of its bytes.
    auto picture = [&](const std::string& cls, const std::vector<uint8_t>& payload) {
      archive_fixtures::StreamBuilder data;
      data.Short(cls).Raw(payload);
      b.Prop("Picture.Data").U8(10).U32(static_cast<uint32_t>(data.bytes.size())).Raw(data.bytes);
    };
    // The order number precedes the byte that opens an item. The first is written in one byte and
    // the second in four, so the loader has to accept both widths.
    if (orderNumbers) b.U8(2).U8(0);
    b.U8(1).StrProp("Name", "first");
    picture("TPNGObject", png);
    b.Int8Prop("TileWidth", 3).Prop("Transparent").U8(9).U8(0);
    if (orderNumbers) b.U8(4).U32(1);
    b.U8(1).StrProp("Name", "second");
    // A bitmap payload has its own length in front of the image bytes, inside the block that
    // already has one; the PNG payload above goes in bare.
    picture("TBitmap",
            archive_fixtures::StreamBuilder().U32(static_cast<uint32_t>(bmp.size())).Raw(bmp).bytes);
    b.Prop("TransparentColor").U8(7).Short("clFuchsia").U8(0);
    return b.Tail().bytes;
  };
  struct Seen {
    std::string name;
    int width, height, tileWidth;
    bool transparent;
    int32_t color;
    bool operator==(const Seen&) const = default;
  };
  // Loads every variant into the same list. If a load added to the items instead of replacing
  // them, the second round would see four items and the comparison would fail.
  auto load = [&](const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(list.ImageList().LoadFromStream(bytes));
    list.BuildAll();
    std::vector<Seen> seen;
    for (int i = 0; i < list.ImageList().Count(); ++i) {
      const TImageListItem* item = list.ImageList().Items(i);
      seen.push_back({item->Name, item->ImageWidth(), item->ImageHeight(), item->TileWidth(),
                      item->Transparent, item->TransparentColor});
    }
    return seen;
  };
  // "first" has no colour in the stream and so keeps 0, while the identifier clFuchsia in "second"
  // becomes the number of that colour. "second" has no tile width either and stays at 1, not at
  // its picture's width of 3.
  const std::vector<Seen> expected = {{"first", 6, 4, 3, true, 0}, {"second", 3, 5, 1, false, kClFuchsia}};
  const std::vector<uint8_t> prefixes[] = {{}, {0xF0}, {0xF2, 2, 7}};
  for (const auto& prefix : prefixes) {
    for (bool orderNumbers : {false, true}) {
      EXPECT_EQ(load(build(prefix, orderNumbers)), expected)
          << "prefix bytes " << prefix.size() << ", order numbers " << orderNumbers;
    }
  }
  EXPECT_TRUE(fx.Boxes().empty());
}

TEST_F(ImageListTest, TexturesHoldThePictureWithCoordinatesSizedToPowersOfTwo) {
  // Each side is rounded up by itself to a power of two, with 2 as the least: 300 becomes 512, 65
  // becomes 128, 1 becomes 2, and 64 stays as it is.
  const struct {
    int width, height, textureWidth, textureHeight;
  } cases[] = {{300, 200, 512, 256}, {1, 1, 2, 2}, {64, 64, 64, 64}, {65, 3, 128, 4}, {2, 513, 2, 1024}};
  for (const auto& c : cases) {
    TImageListItem* item = AddPicture("p", SolidImage(c.width, c.height, kWhite));
    // Preset by the picture, then the grid of the texture made.
    EXPECT_EQ(item->TextureWidth(), c.textureWidth) << c.width << "x" << c.height;
    EXPECT_EQ(item->TextureHeight(), c.textureHeight) << c.width << "x" << c.height;
    item->BuildTexture();
    // Two sizes are kept for a texture. The first pair is the pixels it really holds, such as 300
    // x 200, and the grid is the padded size, 512 x 256, by which texture coordinates are divided.
    int width = 0, height = 0, gridWidth = 0, gridHeight = 0;
    ASSERT_TRUE(fx.Recorder().TextureSize(item->Texture(), width, height));
    ASSERT_TRUE(fx.Recorder().TextureGrid(item->Texture(), gridWidth, gridHeight));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(gridWidth, c.textureWidth);
    EXPECT_EQ(gridHeight, c.textureHeight);
    EXPECT_EQ(item->TextureWidth(), c.textureWidth);
    EXPECT_EQ(item->TextureHeight(), c.textureHeight);
    // The pixels now live in the texture only.
    EXPECT_FALSE(item->Picture().HasGraphic());
    // The item has to remember these sizes itself, since the picture they came from has been given
    // up.
    EXPECT_EQ(item->ImageWidth(), c.width);
    EXPECT_EQ(item->ImageHeight(), c.height);
  }
}

TEST_F(ImageListTest, ArchivePicturesGetTexturesWhenFirstDrawnAndCanBeUnloaded) {
  platform::Image first = SolidImage(20, 10, kWhite);
  // One pixel of another colour, off both the middle and the edges, so that shifted or mixed-up
  // rows would show when the texels are compared.
  first.At(3, 4) = kMagenta;
  ASSERT_TRUE(list.ImageList().LoadFromStream(
      archive::WriteArchive({PngEntry("first", first), PngEntry("second", SolidImage(6, 6, kBlack))})));
  TImageListItem* made = AddPicture("made", SolidImage(4, 4, kWhite));  // pixels made in memory
  // Taken after both kinds of picture are in the list but before any texture is made. From here,
  // one more means "made" alone and two more mean "first" has been drawn as well.
  const size_t before = fx.Recorder().TextureCount();
  list.BuildAll();
  // Sizes are known at once; only the picture made in memory (nothing to decode it from) has a texture.
  EXPECT_EQ(fx.Recorder().TextureCount(), before + 1);
  EXPECT_NE(made->Texture(), 0u);
  TImageListItem* item = list.ImageList().Find("first");
  EXPECT_EQ(item->Texture(), 0u);
  EXPECT_EQ(item->ImageWidth(), 20);
  EXPECT_EQ(item->TextureWidth(), 32);
  EXPECT_FALSE(item->Picture().HasPixels());

  // The second round starts from an unloaded texture, so it shows that drawing can decode the
  // picture again, with the same texels and without leaving an extra texture behind.
  for (int round = 0; round < 2; ++round) {
    fx.Recorder().Clear(0);
    item->Draw(5, 5, -1);
    ASSERT_EQ(fx.Recorder().CurrentFrame().size(), 1u) << round;
    const platform::TextureId texture = fx.Recorder().CurrentFrame()[0].texture;
    EXPECT_NE(texture, 0u) << round;
    EXPECT_EQ(texture, item->Texture()) << round;
    EXPECT_EQ(fx.Recorder().TextureCount(), before + 2) << round;
    const platform::Image* texels = fx.Recorder().TextureImage(texture);
    ASSERT_NE(texels, nullptr) << round;
    EXPECT_EQ(texels->pixels, first.pixels) << round;
    EXPECT_FALSE(item->Picture().HasPixels()) << round;  // given up again once uploaded
    // Unloaded: the texture goes, the picture made in memory keeps its own.
    list.UnloadAll();
    EXPECT_EQ(item->Texture(), 0u) << round;
    EXPECT_NE(made->Texture(), 0u) << round;
    EXPECT_EQ(fx.Recorder().TextureCount(), before + 1) << round;
  }
  EXPECT_EQ(list.ImageList().Find("second")->Texture(), 0u);  // never drawn, never made
  EXPECT_TRUE(fx.Boxes().empty());
}

TEST_F(ImageListTest, TileTextureCoordinatesOnAPaddedTexture) {
  // 300 x 200 in tiles of 100 x 100 on a 512 x 256 texture: tile 4 is the middle of the bottom row.
  TImageListItem* item = AddPicture("wide", SolidImage(300, 200, kWhite));
  // Three tiles of 100 fit across 300 pixels, so tile 4 is in column 4 % 3 = 1 and row 4 / 3 = 1.
  // Its top left pixel is therefore (100, 100).
  item->SetTileWidth(100);
  item->SetTileHeight(100);
  list.BuildAll();
  item->Draw(0, 0, 4);
  ASSERT_FALSE(fx.Recorder().CurrentFrame().empty());
  const platform::RecordedQuad& quad = fx.Recorder().CurrentFrame().back();
  // Coordinates are fractions of the padded grid, not of the picture. 100 / 512 is about 0.195;
  // dividing by the picture's width would give about 0.333 and show the wrong part. Corner 0 is
  // the tile's top left and corner 2 its bottom right.
  EXPECT_FLOAT_EQ(quad.corners[0].u, 100.0f / 512);
  EXPECT_FLOAT_EQ(quad.corners[0].v, 100.0f / 256);
  EXPECT_FLOAT_EQ(quad.corners[2].u, 200.0f / 512);
  EXPECT_FLOAT_EQ(quad.corners[2].v, 200.0f / 256);
}

TEST_F(ImageListTest, ColourKeyMakesTexelsTransparentBlack) {
  platform::Image image = SolidImage(3, 2, kWhite);
  image.At(0, 0) = kMagenta;
  image.At(1, 0) = kBlack;
  image.At(2, 1) = 0x80FF00FF;  // magenta, but not opaque: not the key
  const struct {
    const char* what;
    bool transparent;
    int32_t key;
    // Expected texels at (0, 0), (1, 0) and (2, 1). A keyed texel becomes 0 in all four bytes,
    // which differs from kBlack, an opaque colour; the last row's key has to be resolved to a real
    // colour before it can match.
    uint32_t magenta, black, halfMagenta;
  } cases[] = {
      {"fuchsia key", true, kClFuchsia, 0, kBlack, 0x80FF00FF},
      {"black key", true, kClBlack, kMagenta, 0, 0x80FF00FF},
      {"key off keeps black", false, kClBlack, kMagenta, kBlack, 0x80FF00FF},
      {"system colour key (window text = black)", true, static_cast<int32_t>(0x80000008u), kMagenta, 0,
       0x80FF00FF},
  };
  for (const auto& c : cases) {
    TImageListItem* item = AddPicture(c.what, image);
    // The key is applied when the texels are made, not when the picture is set, so setting it
    // here, after AddPicture and before BuildTexture, still takes effect.
    item->Transparent = c.transparent;
    item->TransparentColor = c.key;
    item->BuildTexture();
    const platform::Image* texels = Texels(item);
    ASSERT_NE(texels, nullptr) << c.what;
    EXPECT_EQ(texels->At(0, 0), c.magenta) << c.what;
    EXPECT_EQ(texels->At(1, 0), c.black) << c.what;
    EXPECT_EQ(texels->At(2, 1), c.halfMagenta) << c.what;
    EXPECT_EQ(texels->At(1, 1), kWhite) << c.what;
    EXPECT_EQ(texels->width, 3) << c.what;
  }
}

TEST_F(ImageListTest, EveryPngKindInAnArchiveBecomesTheTextureItsPixelsSay) {
  std::vector<test_support::PngSample> samples;
  std::vector<archive::ArchiveItem> entries;
  for (const test_support::PngKind& kind : test_support::AllPngKinds()) {
    samples.push_back(test_support::MakePngSample(kind));
    // Stops at the first kind whose sample could not be encoded, so that a failed sample is not
    // mistaken for a loader fault later on.
    ASSERT_FALSE(samples.back().file.empty()) << kind.name;
    archive::ArchiveItem entry;
    entry.name = kind.name;
    entry.pictureClass = archive::kPngClass;
    entry.pictureData = samples.back().file;
    entries.push_back(std::move(entry));
  }
  ASSERT_TRUE(list.ImageList().LoadFromStream(archive::WriteArchive(entries)));
  list.BuildAll();
  // Samples and items are matched by index below, so a skipped or doubled item has to end the test
  // here.
  ASSERT_EQ(list.ImageList().Count(), static_cast<int>(samples.size()));
  for (size_t i = 0; i < samples.size(); ++i) {
    const platform::Image& want = samples[i].expected;
    TImageListItem* item = list.ImageList().Items(static_cast<int>(i));
    const platform::Image* texels = Texels(item);
    ASSERT_NE(texels, nullptr) << samples[i].kind.name;
    // Wrong texels are counted instead of checked one by one, so a kind that decodes badly gives
    // one message with its name and first texel.
    int wrong = 0;
    for (int y = 0; y < want.height; ++y) {
      for (int x = 0; x < want.width; ++x) wrong += texels->At(x, y) != want.At(x, y);
    }
    EXPECT_EQ(wrong, 0) << samples[i].kind.name << ": first texel " << std::hex << texels->At(0, 0)
                        << ", want " << want.At(0, 0);
  }
  EXPECT_TRUE(fx.Boxes().empty());
}

TEST_F(ImageListTest, BuildAllNeedsScreenAndDevice) {
  // A separate list, because the fixture's own is bound to a working screen in its constructor.
  // Without a screen BuildAll has to leave everything as it was, including the renderer.
  TOmegaImageList unbound;
  TImageListItem* item = unbound.ImageList().Add();
  item->SetPicture(PictureOf(SolidImage(4, 4, kWhite)));
  unbound.BuildAll();
  EXPECT_EQ(unbound.Renderer().Screen(), nullptr);
  EXPECT_EQ(item->Texture(), 0u);
  EXPECT_EQ(item->Renderer(), nullptr);

  engine::TOmegaScreen noDevice(&fx.app);
  unbound.SetOmegaScreen(&noDevice);
  unbound.BuildAll();
  EXPECT_EQ(unbound.Renderer().Screen(), &noDevice);  // renderer bound and reset
  EXPECT_EQ(item->Texture(), 0u);
  // noDevice is declared after the list and so is destroyed before it. Unbinding here keeps the
  // list from holding a screen that no longer exists.
  unbound.SetOmegaScreen(nullptr);

  // An item without a picture stays without texture and renderer.
  TImageListItem* empty = list.ImageList().Add();
  list.BuildAll();
  EXPECT_EQ(empty->Texture(), 0u);
  EXPECT_EQ(empty->Renderer(), nullptr);
}

TEST_F(ImageListTest, ResetKeepsTexturesAndReleaseAllDestroysThem) {
  TImageListItem* item = AddPicture("a", SolidImage(8, 8, kWhite));
  list.BuildAll();
  const platform::TextureId texture = item->Texture();
  ASSERT_NE(texture, 0u);
  // The baseline includes the texture of "a". A reset must leave this count alone, since a second
  // upload of a kept texture would raise it.
  const size_t textures = fx.Recorder().TextureCount();

  // A device reset releases (renderer and device dropped) and rebuilds through the screen.
  list.ReleaseAll(false);
  EXPECT_EQ(item->Renderer(), nullptr);
  EXPECT_EQ(item->Device(), nullptr);
  EXPECT_EQ(item->Texture(), texture);
  // The list is not called directly: the screen reaches it because it was bound with
  // SetOmegaScreen, and that gives the item its renderer back while the texture id stays the same.
  ASSERT_TRUE(fx.screen.ResetDevice());
  EXPECT_EQ(item->Texture(), texture);
  EXPECT_EQ(item->Renderer(), &list.Renderer());
  EXPECT_EQ(fx.Recorder().TextureCount(), textures);

  list.ReleaseAll(true);
  EXPECT_EQ(item->Texture(), 0u);
  EXPECT_EQ(fx.Recorder().TextureCount(), textures - 1);
  // Its picture was given up when the texture was made: only a picture file could make it again.
  list.BuildAll();
  EXPECT_EQ(item->Texture(), 0u);
  // Removing the items frees their textures too.
  AddPicture("b", SolidImage(8, 8, kWhite));
  list.BuildAll();
  // "b" takes the place of the texture destroyed with "a", which brings the count back to the
  // baseline. Clear then removes one texture and not two, as "a" no longer has any.
  EXPECT_EQ(fx.Recorder().TextureCount(), textures);
  list.ImageList().Clear();
  EXPECT_EQ(fx.Recorder().TextureCount(), textures - 1);
}

TEST_F(ImageListTest, FilepathIsTrimmedLoadedAndGivenUpAfterBuilding) {
  const auto dir = archive_fixtures::MakeTempDir("filepath");
  const auto file = dir / "extra.png";
  archive_fixtures::WriteFileBytes(file, test_support::EncodePng(SolidImage(12, 6, kWhite)));
  TImageListItem* item = list.ImageList().Add();
  item->SetTileWidth(0);  // tiles of the picture's size; the default is 1 x 1
  item->SetTileHeight(0);
  item->Filepath = "  " + file.string() + "\t\r\n";
  list.BuildAll();
  // The trimmed path is written back into the field, not just used for opening the file.
  EXPECT_EQ(item->Filepath, file.string());
  EXPECT_NE(item->UseTexture(), 0u);
  EXPECT_EQ(item->ImageWidth(), 12);
  EXPECT_EQ(item->TileHeight(), 6);
  EXPECT_FALSE(item->Picture().HasPixels());

  // Relative names are taken from the working directory.
  const auto previous = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back right after the build
  // and before any check. The UseTexture below then has to find the texture already made, because
  // the relative name no longer leads to the file.
  std::filesystem::current_path(dir);
  TImageListItem* relative = list.ImageList().Add();
  relative->Filepath = "extra.png";
  relative->BuildTexture();
  std::filesystem::current_path(previous);
  EXPECT_NE(relative->UseTexture(), 0u);

  // A path that leads nowhere leaves the item without a texture and opens no box, unlike a missing
  // archive.
  TImageListItem* missing = list.ImageList().Add();
  missing->Filepath = (dir / "none.png").string();
  missing->BuildTexture();
  EXPECT_EQ(missing->Texture(), 0u);
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(fx.Boxes().empty());
}

// A picture that cannot become a texture spoils its screen: the list reports it to the game, which
// decides what follows; the list itself ends nothing and opens no box.
TEST_F(ImageListTest, TextureFailureIsReportedToTheGame) {
  std::vector<engine::TErrorReport> reports;
  // Collects reports in place of a game's own handler. The checks below need exactly one, which
  // also shows that the item after the failing one adds none.
  fx.app.OnError = [&](const engine::TErrorReport& report) { reports.push_back(report); };
  // Wider than any texture the device can make.
  AddPicture("Huge", SolidImage(fx.Recorder().MaxTextureSize() + 1, 1, kWhite));
  TImageListItem* after = AddPicture("Small", SolidImage(2, 2, kWhite));
  list.BuildAll();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "Error creating texture Huge");
  EXPECT_EQ(reports[0].caption, "Error");
  EXPECT_EQ(reports[0].tier, engine::TErrorTier::Screen);
  EXPECT_EQ(reports[0].source, &list.ImageList());
  EXPECT_TRUE(fx.Boxes().empty());
  EXPECT_FALSE(fx.app.Terminated());
  EXPECT_NE(after->Texture(), 0u);  // the other items are still built
}

TEST_F(ImageListTest, MissingAndMalformedArchivesAreReported) {
  const auto dir = archive_fixtures::MakeTempDir("archives");
  auto& items = list.ImageList();

  // Gives the failed load something to lose: the file is read before the old items are dropped, so
  // this item has to survive.
  items.Add()->Name = "kept";
  EXPECT_FALSE(items.LoadFromFile((dir / "none.oil").string()));
  ASSERT_EQ(fx.Boxes().size(), 1u);
  EXPECT_EQ(fx.Boxes()[0].text, "Cannot be loaded - file error or file crypted!");
  EXPECT_EQ(items.Count(), 1);  // a file that cannot be read changes nothing

  // A good archive cut inside its third item: the first two stay, without textures.
  std::vector<archive::ArchiveItem> entries;
  for (const char* name : {"one", "two", "three"})
    entries.push_back(PngEntry(name, SolidImage(4, 4, kWhite)));
  const std::vector<uint8_t> whole = archive::WriteArchive(entries);
  // Ten bytes off the end leave the first two items whole. The damage is found only while reading,
  // when the old items are already gone, so "kept" is not among the results.
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 10);
  archive_fixtures::WriteFileBytes(dir / "cut.oil", cut);
  EXPECT_FALSE(items.LoadFromFile((dir / "cut.oil").string()));
  ASSERT_EQ(fx.Boxes().size(), 2u);
  EXPECT_EQ(fx.Boxes()[1].text, kStreamError);
  EXPECT_EQ(fx.Boxes()[1].caption, "Error!");
  // At least two, because whether the half-read third item stays in the list is left open.
  ASSERT_GE(items.Count(), 2);
  EXPECT_EQ(items.Items(0)->Name, "one");
  EXPECT_EQ(items.Items(1)->Name, "two");
  EXPECT_TRUE(items.Items(0)->Picture().HasGraphic());
  EXPECT_EQ(items.Items(0)->Texture(), 0u);

  // Picture bytes the decoder refuses spoil the load like any other bad value.
  entries[1].pictureData.resize(40);
  EXPECT_FALSE(items.LoadFromStream(archive::WriteArchive(entries)));
  ASSERT_EQ(fx.Boxes().size(), 3u);
  EXPECT_EQ(fx.Boxes()[2].text, kStreamError);
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Items(1)->Name, "two");
  EXPECT_FALSE(items.Items(1)->Picture().HasGraphic());

  // The whole archive from a file loads without a word.
  archive_fixtures::WriteFileBytes(dir / "whole.oil", whole);
  EXPECT_TRUE(items.LoadFromFile((dir / "whole.oil").string()));
  EXPECT_EQ(items.Count(), 3);
  EXPECT_EQ(fx.Boxes().size(), 3u);
  std::filesystem::remove_all(dir);
}

// Read from an archive file, pictures keep none of its bytes: they read theirs from the file again
// whenever their texture is made. Read from memory, they keep their bytes.
// Tile sizes go into pixel arithmetic: a damaged archive's sizes beyond any picture (or negative)
// make that item damaged; the items before it stay, and nothing overflows drawing them.
TEST_F(ImageListTest, TileSizesOutsideAnyPictureAreDamage) {
  struct Case {
    const char* name;
    int32_t width, height;
    bool ok;
  };
  // The limit for a side is 16384: that value loads and 16385 does not. The lowest integer is
  // written as -2147483647 - 1 because 2147483648 does not fit an int before the minus is applied.
  const Case cases[] = {
      {"whole picture", 0, 0, true},
      {"its own size", 40, 24, true},
      {"the largest side", 16384, 1, true},
      {"negative width", -5, 4, false},
      {"negative height", 4, -1, false},
      {"beyond any picture", 16385, 4, false},
      {"near the integer limit", 2147483647, 2147483647, false},
      {"the integer minimum", 4, -2147483647 - 1, false},
  };
  auto& items = list.ImageList();
  // The fixture lives through all the cases and its boxes add up, so the expected total grows by
  // one with each refused archive.
  size_t boxes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<archive::ArchiveItem> entries = {PngEntry("before", SolidImage(40, 24, kWhite)),
                                                 PngEntry("tiled", SolidImage(40, 24, kWhite))};
    entries[1].hasTileWidth = entries[1].hasTileHeight = true;
    entries[1].tileWidth = c.width;
    entries[1].tileHeight = c.height;
    EXPECT_EQ(items.LoadFromStream(archive::WriteArchive(entries)), c.ok);
    if (!c.ok) ++boxes;
    EXPECT_EQ(fx.Boxes().size(), boxes);
    ASSERT_EQ(items.Count(), c.ok ? 2 : 1);
    EXPECT_EQ(items.Items(0)->Name, "before");
    list.BuildAll();
    // A sprite on every tile index of what was kept.
    for (int i = 0; i < items.Count(); ++i) {
      // Lives for one item only, so it is gone before the next case's load replaces the items it
      // points to.
      TSprite sprite(nullptr);
      sprite.SetImage(items.Items(i));
      // Huge indices would overflow if row times tile height were computed carelessly. With a tile
      // width of 16384 the 40-pixel picture holds no whole column, so the rectangle also has to
      // come out ordered when there are no columns to divide by.
      for (const int32_t pattern : {0, 1, 1000, 2147483647}) {
        sprite.SetPatternIndex(pattern);
        const TRect r = sprite.GetPatternRect();
        EXPECT_LE(r.Left, r.Right);
        EXPECT_LE(r.Top, r.Bottom);
      }
    }
  }
}

// An archive beyond any the game ships is refused unread, as a file that cannot be read.
TEST_F(ImageListTest, AnArchiveFileLargerThanTheBoundIsNotRead) {
  namespace fs = std::filesystem;
  const auto dir = archive_fixtures::MakeTempDir("huge");
  const fs::path path = dir / "huge.oil";
  // A well-formed archive, so that its size is the only ground for refusing it once it has been
  // stretched to one byte over the bound.
  archive_fixtures::WriteFileBytes(path, archive::WriteArchive({PngEntry("one", SolidImage(4, 4, kWhite))}));
  fs::resize_file(path, engine::TImageListCollection::kMaxArchiveBytes + 1);  // sparse: costs no disk
  EXPECT_FALSE(list.ImageList().LoadFromFile(path.string()));
  ASSERT_EQ(fx.Boxes().size(), 1u);
  EXPECT_EQ(fx.Boxes()[0].text, "Cannot be loaded - file error or file crypted!");
  fs::remove_all(dir);
}

TEST_F(ImageListTest, ArchiveFilePicturesReadTheirBytesAgainInsteadOfKeepingThem) {
  const auto dir = archive_fixtures::MakeTempDir("reread");
  platform::Image png = SolidImage(6, 4, kWhite);
  png.pixels[5] = kMagenta;
  platform::Image bmp = SolidImage(3, 5, kBlack);
  bmp.pixels[7] = kWhite;
  const std::vector<platform::Image> images = {png, bmp};
  const std::vector<archive::ArchiveItem> entries = {PngEntry("png", png), BmpEntry("bmp", bmp)};
  const std::vector<uint8_t> bytes = archive::WriteArchive(entries);
  archive_fixtures::WriteFileBytes(dir / "pictures.oil", bytes);
  auto& items = list.ImageList();

  ASSERT_TRUE(items.LoadFromStream(bytes));
  // Checked before any build: loaded from memory, each picture keeps exactly its encoded bytes, as
  // there is no file to go back to.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(items.Items(i)->Picture().KeptBytes(), entries[i].pictureData.size());

  ASSERT_TRUE(items.LoadFromFile((dir / "pictures.oil").string()));
  list.BuildAll();
  for (int i = 0; i < 2; ++i) {
    TImageListItem* item = items.Items(i);
    SCOPED_TRACE(item->Name);
    EXPECT_EQ(item->Picture().KeptBytes(), 0u);
    // Made, freed, and made again from the file: the same texels each time.
    for (int round = 0; round < 2; ++round) {
      // In the second round the texture was unloaded just before, so this has to read the file
      // again; with no kept bytes and no pixels there is no other source.
      const platform::Image* texels = Texels(item);
      ASSERT_NE(texels, nullptr) << round;
      EXPECT_EQ(texels->pixels, images[static_cast<size_t>(i)].pixels) << round;
      EXPECT_FALSE(item->Picture().HasPixels());
      item->Unload();
      EXPECT_EQ(item->Texture(), 0u);
    }
  }
  EXPECT_TRUE(fx.Boxes().empty());
  std::filesystem::remove_all(dir);
}

// An archive file cut short or changed in place after loading cannot give its pictures back: the
// player is told once that the file cannot be read (what follows is the game's call, as for a
// texture that cannot be made), and nothing is drawn in place of the pictures. One removed or replaced under
// its name (a package upgrade) cannot reach the game: the open file still gives the old pictures.
TEST(ImageListArchiveFile, AFileSpoiledAfterLoadingIsReportedOnceAndDrawsNothing) {
  namespace fs = std::filesystem;
  const auto dir = archive_fixtures::MakeTempDir("spoiled");
  const fs::path path = dir / "pictures.oil";
  const std::vector<uint8_t> original = archive::WriteArchive(
      {PngEntry("a", SolidImage(6, 4, kWhite)), PngEntry("b", SolidImage(5, 4, kWhite))});
  // Other pixels in as many bytes: only the checksum can tell.
  const std::vector<uint8_t> recoloured = archive::WriteArchive(
      {PngEntry("a", SolidImage(6, 4, kBlack)), PngEntry("b", SolidImage(5, 4, kBlack))});
  // Equal length matters, as a different size would give the change away without looking at the
  // contents.
  ASSERT_EQ(recoloured.size(), original.size());
  ASSERT_NE(recoloured, original);
  // Finds where the first picture's bytes begin. Cutting one byte after that leaves the archive's
  // start intact but takes nearly all of "a" and the whole of "b".
  const size_t firstPicture =
      archive::ReadArchive(original.data(), original.size(), archive::PictureBytes::Located)
          .pictures.at(0)
          .offset;
  const struct {
    const char* label;
    std::function<void()> spoil;
  } cases[] = {
      {"cut short", [&] { fs::resize_file(path, firstPicture + 1); }},
      {"changed", [&] { archive_fixtures::WriteFileBytes(path, recoloured); }},
      {"removed", [&] { fs::remove(path); }},
      {"replaced",
       [&] {
         // Written under another name and then renamed over the first, so the loaded file itself
         // is untouched. Writing straight to the path would change it in place, which is the
         // "changed" case.
         archive_fixtures::WriteFileBytes(dir / "new.oil", recoloured);
         fs::rename(dir / "new.oil", path);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test_support::ScreenFixture fixture;
    TOmegaImageList images;
    images.SetOmegaScreen(&fixture.screen);
    // Written afresh for each case, as the one before has spoiled or removed it.
    archive_fixtures::WriteFileBytes(path, original);
    ASSERT_TRUE(images.ImageList().LoadFromFile(path.string()));
    images.BuildAll();
    TImageListItem* a = images.ImageList().Items(0);
    TImageListItem* b = images.ImageList().Items(1);
    ASSERT_NE(a->UseTexture(), 0u);
    // Without this "a" would still be drawn from its texture and the file would not be read again.
    // Its texture was made first to show that the file was good when loaded.
    images.UnloadAll();
    c.spoil();

    // A running total over all frames, so the comparison covers every draw below: two items in
    // three frames add 6 quads if the pictures can still be read and none if they cannot.
    const uint64_t quads = fixture.Recorder().TotalQuads();
    for (int frame = 0; frame < 3; ++frame) {
      a->Draw(0, 0, -1);
      b->Draw(0, 0, -1);
    }
    if (std::string(c.label) == "removed" || std::string(c.label) == "replaced") {
      EXPECT_EQ(fixture.Recorder().TotalQuads(), quads + 6);
      EXPECT_NE(a->Texture(), 0u);
      EXPECT_EQ(a->Picture().Width(), 6);
      EXPECT_TRUE(fixture.Boxes().empty());
      EXPECT_FALSE(fixture.app.Terminated());
      continue;
    }
    EXPECT_EQ(fixture.Recorder().TotalQuads(), quads);
    EXPECT_EQ(a->Texture(), 0u);
    EXPECT_EQ(b->Texture(), 0u);
    // Six draws of two unreadable pictures give one box: the failure is remembered for the file,
    // not for each picture or frame.
    ASSERT_EQ(fixture.Boxes().size(), 1u);
    EXPECT_EQ(fixture.Boxes()[0].text, "Cannot be loaded - file error or file crypted!");
    EXPECT_FALSE(fixture.app.Terminated());
  }
  fs::remove_all(dir);
}

}  // namespace
