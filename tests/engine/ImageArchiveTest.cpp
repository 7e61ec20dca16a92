/*
 * Checks the archive reader and writer against each other and against bytes laid down by hand.
 * Round trips over SampleItems show that nothing gets lost between WriteArchive and ReadArchive;
 * StreamBuilder supplies input that owes nothing to WriteArchive, so a mistake shared by both
 * sides still shows. Bad input has one contract throughout: ok is false, error has a text, and the
 * items read before the fault stay in the result. The corpus tests hold truncated, mutated and
 * random bytes to it, with fixed random seeds so that a failing round can be repeated.
 */
#include "tests/engine/ArchiveFixtures.h"

#include "engine/ImageArchive.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

using archive::ArchiveItem;
using archive::ReadArchive;
using archive::ReadResult;
using archive::WriteArchive;
using archive_fixtures::StreamBuilder;

ReadResult Read(const std::vector<uint8_t>& bytes) {
  // Leaves the third argument at its default, the mode in which the picture bytes are copied into
  // the items.
  return ReadArchive(bytes.data(), bytes.size());
}

// Items covering every property and every way the writer encodes a value.
std::vector<ArchiveItem> SampleItems() {
  std::vector<ArchiveItem> items(6);
  items[0].name = "Logo";
  items[0].pictureClass = archive::kPngClass;
  items[0].pictureData = archive_fixtures::MakePng(5, 3, 0xFFFF00FF);
  // The has... flags record that a property is present, apart from its value, so a property that
  // is set to zero or false still differs from a missing one.
  items[0].hasTileWidth = items[0].hasTileHeight = true;
  items[0].tileWidth = 5;
  items[0].tileHeight = 3;
  items[0].hasTransparentColor = true;
  items[0].transparentColor = 0x00FF00FF;
  items[0].transparentColorName = "clFuchsia";
  items[0].hasTransparent = true;
  items[0].transparent = true;

  items[1].name = "\xCA\xE0\xF0\xF2\xE0";  // Cyrillic in the game's code page
  items[1].pictureClass = archive::kBitmapClass;
  items[1].pictureData = archive_fixtures::MakeBmp(3, 2, 40);
  items[1].hasTileWidth = items[1].hasTileHeight = true;
  items[1].tileWidth = 128;    // needs 16 bits
  items[1].tileHeight = -129;  // needs 16 bits
  items[1].hasTransparentColor = true;
  items[1].transparentColor = 0x00123456;  // needs 32 bits
  items[1].hasTransparent = true;
  // False but present: the writer has to store this value rather than leave the property out, or
  // the round trip loses hasTransparent.
  items[1].transparent = false;

  items[2].name = std::string(300, 'n');          // long string
  items[2].pictureClass = archive::kBitmapClass;  // empty bitmap
  items[2].filepath = "Pictures\\extra.png";

  items[3].name = "Icon";
  items[3].pictureClass = "TIcon";  // kept, not shown
  // These bytes are no picture at all. They pass because the class is not one whose payload the
  // reader checks.
  items[3].pictureData = {1, 2, 3};
  items[3].hasTileWidth = true;
  // Above 32767, so this width needs the 32-bit form; together with 5 and 128 the samples use all
  // three integer sizes.
  items[3].tileWidth = 70000;

  // One more than the 255 that a length byte can hold, so the long string form is needed here too.
  items[4].filepath = std::string(256, 'p');  // no name, long file path

  items[5].name = "Dup";  // nothing else
  return items;
}

TEST(ImageArchive, WriteReadWriteIsByteExact) {
  const auto items = SampleItems();
  // MakePng returns nothing when encoding fails. Stopping here blames the fixture instead of
  // letting the round trip run without a PNG.
  ASSERT_FALSE(items[0].pictureData.empty()) << "PNG fixture";
  const auto bytes = WriteArchive(items);
  const ReadResult result = Read(bytes);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.items, items);
  // Equal items alone would not notice a value that is written in a different form the second
  // time; equal bytes do.
  EXPECT_EQ(WriteArchive(result.items), bytes);
}

// Located, the reader copies no picture bytes but says where they lie; the items are otherwise the same.
TEST(ImageArchive, PictureSpansPointAtThePictureBytes) {
  const auto items = SampleItems();
  const auto bytes = WriteArchive(items);
  const ReadResult copied = Read(bytes);
  const ReadResult located = ReadArchive(bytes.data(), bytes.size(), archive::PictureBytes::Located);
  ASSERT_TRUE(copied.ok) << copied.error;
  ASSERT_TRUE(located.ok) << located.error;
  ASSERT_EQ(copied.pictures.size(), items.size());
  ASSERT_EQ(located.pictures.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const archive::PictureSpan& span = located.pictures[i];
    // Must stop the test on failure, because the iterators formed below would otherwise run past
    // the end of bytes. An item without picture data has to give a span of size 0.
    ASSERT_LE(span.offset + span.size, bytes.size()) << i;
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(span.offset);
    EXPECT_EQ(std::vector<uint8_t>(first, first + static_cast<std::ptrdiff_t>(span.size)),
              items[i].pictureData)
        << i;
    EXPECT_EQ(copied.pictures[i].offset, span.offset) << i;
    EXPECT_EQ(copied.pictures[i].size, span.size) << i;
    // What the located read should return: the same item with its picture bytes missing and all
    // else unchanged.
    ArchiveItem withoutBytes = items[i];
    withoutBytes.pictureData.clear();
    EXPECT_EQ(located.items[i], withoutBytes) << i;
  }
}

TEST(ImageArchive, WrittenHeaderDescribesTheStream) {
  const auto bytes = WriteArchive(SampleItems());
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1] | (bytes[2] << 8), 10);
  // The resource name starts at byte 3 and runs to its zero byte, so the place of every later
  // field depends on its length.
  const auto zero = std::find(bytes.begin() + 3, bytes.end(), 0);
  ASSERT_NE(zero, bytes.end());
  // Skips the zero byte and a two-byte field to reach the 32-bit size. With an eight-letter name
  // the zero is at 11, the size at 14 and the signature at 18.
  const size_t sizeAt = static_cast<size_t>(zero - bytes.begin()) + 1 + 2;
  const uint32_t size = bytes[sizeAt] | (bytes[sizeAt + 1] << 8) | (bytes[sizeAt + 2] << 16) |
                        (static_cast<uint32_t>(bytes[sizeAt + 3]) << 24);
  // The size counts from the signature to the end of the archive, leaving out the header and the
  // size field itself.
  EXPECT_EQ(size, bytes.size() - sizeAt - 4);
  EXPECT_EQ(std::string(bytes.begin() + sizeAt + 4, bytes.begin() + sizeAt + 8), "TPF0");
  // No flags prefix: the class name's length byte follows the signature.
  EXPECT_EQ(bytes[sizeAt + 8], std::strlen("TImageListCollectionComponent"));
}

// The bytes the writer gives one TileWidth value, tag included.
std::vector<uint8_t> EncodedTileWidth(int32_t value) {
  // Only the width is set, so its value is the last thing before the closing bytes and can be cut
  // out by position. A second property written after it would end up in the result.
  ArchiveItem item;
  item.hasTileWidth = true;
  item.tileWidth = value;
  const auto bytes = WriteArchive({item});
  // A property name is stored behind its length byte, 9 for TileWidth. Searching for both avoids a
  // match on the bare letters.
  const std::string key = "\x09TileWidth";
  const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
  if (at == bytes.end()) return {};
  // Tag, payload, then the item's closing zero.
  return std::vector<uint8_t>(at + key.size(), bytes.end() - 4);
}

TEST(ImageArchive, WriterUsesTheSmallestIntegerTag) {
  // Values on both sides of each limit. Tags 2, 3 and 4 carry 8, 16 and 32 bits, low byte first
  // and signed: -129 is 0xFF7F in 16 bits, hence 0x7F, 0xFF.
  const struct {
    int32_t value;
    std::vector<uint8_t> encoded;
  } cases[] = {
      {0, {2, 0}},
      {127, {2, 0x7F}},
      {-128, {2, 0x80}},
      {128, {3, 0x80, 0}},
      {-129, {3, 0x7F, 0xFF}},
      {32767, {3, 0xFF, 0x7F}},
      {32768, {4, 0, 0x80, 0, 0}},
      {INT32_MIN, {4, 0, 0, 0, 0x80}},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodedTileWidth(c.value), c.encoded) << c.value;
}

TEST(ImageArchive, StringTagDependsOnLength) {
  for (size_t length : {255u, 256u}) {
    ArchiveItem item;
    item.name = std::string(length, 'x');
    const auto bytes = WriteArchive({item});
    const std::string key = "\x04Name";
    const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    ASSERT_NE(at, bytes.end());
    // The byte right after the property name is the value's tag: 6 has a one-byte length, which
    // ends at 255, and 12 has a 32-bit length.
    EXPECT_EQ(at[key.size()], length <= 255 ? 6 : 12) << length;
  }
}

// Two items, as written by hand with every optional part of the layout switched on or off.
std::vector<uint8_t> HandMade(const std::vector<uint8_t>& flagsPrefix,
                              const std::vector<std::vector<uint8_t>>& orderNumbers) {
  StreamBuilder b;
  b.Head(flagsPrefix);
  // An order number, if there is one, stands before the 1 that opens an item; the 0 at the end
  // closes the item's property list. orderNumbers must hold two entries, either of which may be
  // empty.
  b.Raw(orderNumbers[0]).U8(1).StrProp("Name", "A").Int8Prop("TileWidth", 4).U8(0);
  // Tag 9 is the value true by itself, with no payload after it.
  b.Raw(orderNumbers[1]).U8(1).StrProp("Name", "B").Prop("Transparent").U8(9).U8(0);
  return b.Tail().bytes;
}

TEST(ImageArchive, OrderNumbersAndFlagsPrefixDoNotChangeTheItems) {
  const std::vector<uint8_t> none;
  // A prefix byte has 0xF in its upper half. Where bit 0x02 is set, as in 0xF2, 0xF6 and 0xFF, a
  // tagged integer follows: {0xF2, 3, 0, 1} carries 256 in 16 bits. 0xF0 and 0xF1 have nothing
  // behind them.
  const std::vector<std::vector<uint8_t>> prefixes = {
      none, {0xF0}, {0xF1}, {0xF2, 2, 7}, {0xF2, 3, 0, 1}, {0xF6, 4, 1, 0, 0, 0}, {0xFF, 2, 0}};
  // Order numbers in all three integer sizes. The last pair numbers the first item 9 and the
  // second not at all, so the reader may neither sort by them nor expect them on every item.
  const std::vector<std::vector<std::vector<uint8_t>>> orders = {
      {none, none}, {{2, 0}, {2, 1}}, {{3, 0, 0}, {3, 1, 0}}, {{4, 9, 0, 0, 0}, none}};
  // The plainest layout, with neither prefix nor order numbers, is the measure for all 28
  // combinations below.
  const ReadResult reference = Read(HandMade(none, orders[0]));
  ASSERT_TRUE(reference.ok) << reference.error;
  ASSERT_EQ(reference.items.size(), 2u);
  EXPECT_EQ(reference.items[0].name, "A");
  EXPECT_EQ(reference.items[0].tileWidth, 4);
  EXPECT_TRUE(reference.items[1].hasTransparent && reference.items[1].transparent);
  for (size_t p = 0; p < prefixes.size(); ++p) {
    for (size_t o = 0; o < orders.size(); ++o) {
      const ReadResult r = Read(HandMade(prefixes[p], orders[o]));
      EXPECT_TRUE(r.ok) << "prefix " << p << " order " << o << ": " << r.error;
      EXPECT_EQ(r.items, reference.items) << "prefix " << p << " order " << o;
    }
  }
}

// One item whose properties are the given bytes.
ReadResult ReadItem(const std::vector<uint8_t>& properties) {
  StreamBuilder b;
  // Properties go in as they are, so a faulty value can also spoil how the closing zeros after it
  // are read.
  b.Head().U8(1).Raw(properties).U8(0).Tail();
  return Read(b.bytes);
}

TEST(ImageArchive, StringTagsGiveCodePageText) {
  // "Жук" (U+0416 U+0443 U+043A) is C6 F3 EA in the game's code page; U+4E2D has no byte there.
  const std::string expected = "\xC6\xF3\xEA";
  // The length counts bytes for tags 6, 12 and 20 but 16-bit units for tag 18. The third name has
  // 4 units and loses U+4E2D, the fourth has 5 and loses a surrogate pair, and the last has
  // 2+3+2+2 = 9 bytes of UTF-8. All end as the same three letters, with no substitute for what was
  // dropped.
  const std::vector<std::vector<uint8_t>> names = {
      StreamBuilder().Prop("Name").U8(6).U8(3).Raw(expected).bytes,
      StreamBuilder().Prop("Name").U8(12).U32(3).Raw(expected).bytes,
      StreamBuilder().Prop("Name").U8(18).U32(4).U16(0x0416).U16(0x4E2D).U16(0x0443).U16(0x043A).bytes,
      StreamBuilder()
          .Prop("Name")
          .U8(18)
          .U32(5)
          .U16(0x0416)
          .U16(0xD83D)
          .U16(0xDE00)
          .U16(0x0443)
          .U16(0x043A)
          .bytes,
      StreamBuilder().Prop("Name").U8(20).U32(9).Raw("\xD0\x96\xE4\xB8\xAD\xD1\x83\xD0\xBA").bytes,
  };
  for (size_t i = 0; i < names.size(); ++i) {
    const ReadResult r = ReadItem(names[i]);
    ASSERT_TRUE(r.ok) << i << ": " << r.error;
    EXPECT_EQ(r.items.at(0).name, expected) << i;
  }
}

TEST(ImageArchive, BooleanAndColourIdentifiers) {
  // Identifiers match in any case, as True, false and clblack show, but the colour name is kept as
  // spelled. System colours have the top bit set above an index, so they are negative as int32_t:
  // clBtnFace is 0x8000000F.
  const struct {
    std::vector<uint8_t> properties;
    bool transparent;
    int32_t color;
    std::string colorName;
  } cases[] = {
      {StreamBuilder().Prop("Transparent").U8(9).Prop("TransparentColor").U8(7).Short("clFuchsia").bytes,
       true, 0x00FF00FF, "clFuchsia"},
      {StreamBuilder()
           .Prop("Transparent")
           .U8(7)
           .Short("True")
           .Prop("TransparentColor")
           .U8(7)
           .Short("clWhite")
           .bytes,
       true, 0x00FFFFFF, "clWhite"},
      {StreamBuilder()
           .Prop("Transparent")
           .U8(7)
           .Short("false")
           .Prop("TransparentColor")
           .U8(7)
           .Short("clblack")
           .bytes,
       false, 0, "clblack"},
      {StreamBuilder().Prop("Transparent").U8(8).Prop("TransparentColor").U8(7).Short("clBtnFace").bytes,
       false, static_cast<int32_t>(0x8000000F), "clBtnFace"},
      {StreamBuilder().Prop("Transparent").U8(9).Prop("TransparentColor").U8(7).Short("clMenuBar").bytes,
       true, static_cast<int32_t>(0x8000001E), "clMenuBar"},
      {StreamBuilder().Prop("Transparent").U8(9).Prop("TransparentColor").U8(7).Short("clNone").bytes, true,
       0x1FFFFFFF, "clNone"},
      {StreamBuilder().Prop("Transparent").U8(9).Prop("TransparentColor").U8(4).U32(0x00C0DCC0).bytes, true,
       0x00C0DCC0, ""},
  };
  for (const auto& c : cases) {
    const ReadResult r = ReadItem(c.properties);
    ASSERT_TRUE(r.ok) << c.colorName << ": " << r.error;
    const ArchiveItem& item = r.items.at(0);
    EXPECT_TRUE(item.hasTransparent && item.hasTransparentColor);
    EXPECT_EQ(item.transparent, c.transparent) << c.colorName;
    EXPECT_EQ(item.transparentColor, c.color) << c.colorName;
    EXPECT_EQ(item.transparentColorName, c.colorName);
    // The name survives a write, so the file keeps saying what its author wrote.
    EXPECT_EQ(Read(WriteArchive(r.items)).items, r.items) << c.colorName;
  }
}

TEST(ImageArchive, ColourNamesHaveTheLibraryValues) {
  // Colours are laid out as blue, green, red from the high byte down, so clRed is 0x0000FF and
  // clBlue 0xFF0000. Written in the usual web order, these entries would be wrong.
  const struct {
    const char* name;
    uint32_t value;
  } cases[] = {
      {"clMaroon", 0x000080},   {"clNavy", 0x800000},       {"clRed", 0x0000FF},
      {"clBlue", 0xFF0000},     {"clAqua", 0xFFFF00},       {"clLtGray", 0xC0C0C0},
      {"clDkGray", 0x808080},   {"clSkyBlue", 0xF0CAA6},    {"clCream", 0xF0FBFF},
      {"clMedGray", 0xA4A0A0},  {"clDefault", 0x20000000},  {"clScrollBar", 0x80000000},
      {"clInfoBk", 0x80000018}, {"clHotLight", 0x8000001A},
  };
  for (const auto& c : cases) {
    int32_t value = 0;
    ASSERT_TRUE(archive::ColorFromIdent(c.name, value)) << c.name;
    EXPECT_EQ(static_cast<uint32_t>(value), c.value) << c.name;
  }
  int32_t value = 0;
  EXPECT_FALSE(archive::ColorFromIdent("clPink", value));
  EXPECT_FALSE(archive::ColorFromIdent("", value));
}

TEST(ImageArchive, PictureFraming) {
  const auto bmp = archive_fixtures::MakeBmp(2, 2, 1);
  // A PNG signature and four zero bytes, no complete picture: the reader looks at the signature
  // and does not decode.
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
  // Frames a payload as the property stores it: tag 10, the size of the whole block, then the
  // class name and the payload. The size has to cover the name too; for the bitmap below it is 8 +
  // 4 + 70 = 82.
  auto picture = [](const std::string& cls, const std::vector<uint8_t>& payload) {
    StreamBuilder data;
    data.Short(cls).Raw(payload);
    return StreamBuilder()
        .Prop("Picture.Data")
        .U8(10)
        .U32(static_cast<uint32_t>(data.bytes.size()))
        .Raw(data.bytes)
        .bytes;
  };
  // A TBitmap payload has a size of its own before the BMP bytes, and 0 there means an empty
  // bitmap; a PNG follows its class name directly. Claiming 100 bytes for the 70-byte BMP
  // therefore fails, though the outer block is consistent.
  const struct {
    const char* what;
    std::vector<uint8_t> properties;
    bool ok;
    std::string cls;
    std::vector<uint8_t> data;
  } cases[] = {
      {"bitmap", picture("TBitmap", StreamBuilder().U32(static_cast<uint32_t>(bmp.size())).Raw(bmp).bytes),
       true, "TBitmap", bmp},
      {"empty bitmap", picture("TBitmap", {0, 0, 0, 0}), true, "TBitmap", {}},
      {"png", picture("TPNGObject", png), true, "TPNGObject", png},
      {"other class", picture("TMetafile", {7, 8}), true, "TMetafile", {7, 8}},
      {"bitmap size beyond the data",
       picture("TBitmap", StreamBuilder().U32(100).Raw(bmp).bytes),
       false,
       "",
       {}},
      {"bitmap not BMP", picture("TBitmap", {2, 0, 0, 0, 'X', 'Y'}), false, "", {}},
      {"png not PNG", picture("TPNGObject", bmp), false, "", {}},
      {"bitmap size cut off", picture("TBitmap", {1, 0}), false, "", {}},
      {"no class name", StreamBuilder().Prop("Picture.Data").U8(10).U32(0).bytes, false, "", {}},
      {"class name beyond the data",
       StreamBuilder().Prop("Picture.Data").U8(10).U32(2).U8(9).U8('T').bytes,
       false,
       "",
       {}},
  };
  for (const auto& c : cases) {
    const ReadResult r = ReadItem(c.properties);
    EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.error;
    // The item exists even when its picture was refused, but class and data are set together or
    // not at all.
    ASSERT_EQ(r.items.size(), 1u) << c.what;
    EXPECT_EQ(r.items[0].pictureClass, c.cls) << c.what;
    EXPECT_EQ(r.items[0].pictureData, c.data) << c.what;
  }
}

TEST(ImageArchive, BadItemFailsAndKeepsWhatWasRead) {
  // Each entry is a well-formed property of the wrong kind, so the failure comes from its meaning
  // and not from a broken length.
  const struct {
    const char* what;
    std::vector<uint8_t> bad;
  } cases[] = {
      {"unknown property", StreamBuilder().Int8Prop("Rows", 2).bytes},
      {"name as integer", StreamBuilder().Int8Prop("Name", 2).bytes},
      {"name as identifier", StreamBuilder().Prop("Name").U8(7).Short("X").bytes},
      {"tile size as string", StreamBuilder().StrProp("TileWidth", "4").bytes},
      {"tile size as list", StreamBuilder().Prop("TileHeight").U8(1).U8(0).bytes},
      {"Boolean identifier", StreamBuilder().Prop("Transparent").U8(7).Short("Yes").bytes},
      {"Boolean as integer", StreamBuilder().Int8Prop("Transparent", 1).bytes},
      {"unknown colour", StreamBuilder().Prop("TransparentColor").U8(7).Short("clPink").bytes},
      {"colour as Boolean", StreamBuilder().Prop("TransparentColor").U8(9).bytes},
      {"picture as string", StreamBuilder().StrProp("Picture.Data", "x").bytes},
      {"file path as collection", StreamBuilder().Prop("Filepath").U8(14).U8(0).bytes},
      {"value type 5", StreamBuilder().Prop("Name").U8(5).U8(0).bytes},
      {"value type 19", StreamBuilder().Prop("TileWidth").U8(19).U32(0).U32(0).bytes},
  };
  for (const auto& c : cases) {
    StreamBuilder b;
    b.Head();
    b.U8(1).StrProp("Name", "First").Int8Prop("TileWidth", 8).U8(0);
    // The bad property sits between two good ones: Name before it has to survive, while Filepath
    // after it must not be read.
    b.U8(1).StrProp("Name", "Second").Raw(c.bad).StrProp("Filepath", "never.png").U8(0);
    b.U8(1).StrProp("Name", "Third").U8(0);
    const ReadResult r = Read(b.Tail().bytes);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
    // Reading stops at the fault, so Third never appears. Second stays, half filled, so the last
    // item of a failed result may be incomplete.
    ASSERT_EQ(r.items.size(), 2u) << c.what;
    EXPECT_EQ(r.items[0].name, "First");
    EXPECT_EQ(r.items[0].tileWidth, 8);
    EXPECT_EQ(r.items[1].name, "Second");
    EXPECT_TRUE(r.items[1].filepath.empty()) << c.what;
  }
}

TEST(ImageArchive, BadFrameFails) {
  // Head writes a made-up size of 12345 and this still reads, so the reader does not hold the
  // stream to the header's size field.
  const auto good = StreamBuilder().Head().U8(1).StrProp("Name", "A").U8(0).Tail().bytes;
  ASSERT_TRUE(Read(good).ok);
  // Changes one byte in a copy of an archive known to read, so that byte alone is the cause of the
  // failure.
  auto patched = [&](size_t at, uint8_t value) {
    auto bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // The parts before the signature as Head writes them: 1 + 2 bytes of marker and type, 9 for the
  // name with its zero, 2 and then 4 for the size, which puts TPF0 at byte 18. The patch three
  // bytes on makes it TPF1.
  const size_t signatureAt = 1 + 2 + 9 + 2 + 4;
  // The entry without a list begin is a near miss: the length byte 4 of Name is also the tag of a
  // 32-bit order number, which would swallow the four letters. The 6 behind them then stands where
  // the opening 1 is due.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"first byte", patched(0, 0xFE)},
      {"resource type", patched(1, 11)},
      {"signature", patched(signatureAt + 3, '1')},
      {"resource name of 76 bytes", StreamBuilder()
                                        .U8(0xFF)
                                        .U16(10)
                                        .Raw(std::string(76, 'N'))
                                        .U8(0)
                                        .U16(0)
                                        .U32(0)
                                        .Raw(std::string("TPF0"))
                                        .bytes},
      {"child component",
       [&] {
         auto bytes = good;
         // The last byte is the empty child list. Any other value there is the length of a child's
         // class name.
         bytes.back() = 1;
         return bytes;
       }()},
      {"wrapper property", StreamBuilder()
                               .U8(0xFF)
                               .U16(10)
                               .U8(0)
                               .U16(0)
                               .U32(0)
                               .Raw(std::string("TPF0"))
                               .Short("C")
                               .Short("")
                               .Int8Prop("Tag", 1)
                               .U8(0)
                               .U8(0)
                               .bytes},
      {"List not a collection", StreamBuilder()
                                    .U8(0xFF)
                                    .U16(10)
                                    .U8(0)
                                    .U16(0)
                                    .U32(0)
                                    .Raw(std::string("TPF0"))
                                    .Short("C")
                                    .Short("")
                                    .Prop("List")
                                    .U8(1)
                                    .U8(0)
                                    .U8(0)
                                    .U8(0)
                                    .bytes},
      {"entry without list begin", StreamBuilder().Head().StrProp("Name", "A").Tail().bytes},
      {"flags position not an integer",
       [] {
         StreamBuilder b;
         // The prefix announces a position, but tag 6 makes it a string instead of an integer.
         b.Head({0xF2, 6, 1, 'x'});
         return b.Tail().bytes;
       }()},
  };
  for (const auto& c : cases) {
    const ReadResult r = Read(c.bytes);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
  // A 75-byte name is still a name.
  const auto longest = StreamBuilder()
                           .U8(0xFF)
                           .U16(10)
                           .Raw(std::string(75, 'N'))
                           .U8(0)
                           .U16(0)
                           .U32(0)
                           .Raw(std::string("TPF0"))
                           .Short("C")
                           .Short("")
                           .U8(0)
                           .U8(0)
                           .bytes;
  // Also shows that a wrapper without a List property, with an empty component name and a size
  // field of 0, still reads.
  EXPECT_TRUE(Read(longest).ok) << Read(longest).error;
}

TEST(ImageArchive, NonEmptyListReplacesEarlierItems) {
  StreamBuilder b;
  // Head has already opened the first list, so the last two zeros here close the item and then
  // that list.
  b.Head().U8(1).StrProp("Name", "Old").U8(0).U8(0);
  b.Prop("List").U8(14).U8(0);  // an empty list keeps what is there
  b.Prop("List").U8(14).U8(1).StrProp("Name", "New").U8(0).U8(0);
  b.U8(0).U8(0);
  ReadResult r = Read(b.bytes);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(r.items[0].name, "New");
  // The spans run parallel to the items, so the replaced list's span has to go along with its
  // item.
  EXPECT_EQ(r.pictures.size(), 1u);
}

TEST(ImageArchive, AbsurdLengthsFailWithoutReading) {
  const uint32_t huge = 0xFFFFFFFFu;
  // Lengths far beyond the input, each to be compared with the bytes left before anything is
  // allocated or copied. In the second entry the outer size of 12 is right (1 + 7 + 4) and only
  // the bitmap's own size is absurd. 0x80000001 units doubled give 2 in 32 bits, which would seem
  // to fit the four letters there.
  const std::vector<std::vector<uint8_t>> properties = {
      StreamBuilder().Prop("Picture.Data").U8(10).U32(huge).U8(7).Raw(std::string("TBitmap")).bytes,
      StreamBuilder().Prop("Picture.Data").U8(10).U32(12).U8(7).Raw(std::string("TBitmap")).U32(huge).bytes,
      StreamBuilder().Prop("Name").U8(12).U32(huge).Raw(std::string("abc")).bytes,
      StreamBuilder().Prop("Name").U8(20).U32(0x80000000u).Raw(std::string("abc")).bytes,
      StreamBuilder().Prop("Name").U8(18).U32(0x80000001u).Raw(std::string("abcd")).bytes,  // doubled: wraps
                                                                                            // in 32 bits
      StreamBuilder().Prop("Name").U8(18).U32(huge).bytes,
      StreamBuilder().Prop("Name").U8(6).U8(200).Raw(std::string("abc")).bytes,
  };
  for (size_t i = 0; i < properties.size(); ++i) {
    StreamBuilder b;
    // The input ends right after the bad length, with no closing zeros. The second item was opened
    // and so still counts in the result.
    b.Head().U8(1).StrProp("Name", "Kept").U8(0).U8(1).Raw(properties[i]);
    const ReadResult r = Read(b.bytes);
    EXPECT_FALSE(r.ok) << i;
    ASSERT_EQ(r.items.size(), 2u) << i;
    EXPECT_EQ(r.items[0].name, "Kept");
  }
}

TEST(ImageArchive, DeepListsAndLongRunsEndCleanly) {
  for (uint8_t fill : {uint8_t{1}, uint8_t{14}, uint8_t{2}, uint8_t{0xF2}}) {
    StreamBuilder b;
    b.Head();
    // A long run of one tag and not a single closing zero, so no reading can succeed. It must end
    // in an error without using up the stack or looping on.
    b.bytes.insert(b.bytes.end(), 200000, fill);
    const ReadResult r = Read(b.bytes);
    // Converted to int because a uint8_t would be printed as a character.
    EXPECT_FALSE(r.ok) << int(fill);
  }
}

// Checks one corrupted archive: it reads or fails cleanly, and whatever reads is stable to write.
void ExpectCleanResult(const std::vector<uint8_t>& bytes, const char* what, size_t index) {
  const ReadResult r = Read(bytes);
  // Failing is a fine outcome for damaged input, provided the error says something.
  if (!r.ok) {
    EXPECT_FALSE(r.error.empty()) << what << " " << index;
    return;
  }
  // Damage can yield items that no one would write, so they are not compared with an original.
  // Writing, reading and writing again must give the same bytes.
  const auto written = WriteArchive(r.items);
  const ReadResult again = Read(written);
  // In this helper a failed ASSERT leaves only the helper; the caller's loop goes on to its next
  // input.
  ASSERT_TRUE(again.ok) << what << " " << index << ": " << again.error;
  EXPECT_EQ(WriteArchive(again.items), written) << what << " " << index;
}

// A valid archive that uses every optional part of the layout, then a written one with pictures.
std::vector<std::vector<uint8_t>> CorpusSeeds() {
  StreamBuilder b;
  // A position of 1 in 16 bits behind the prefix byte. The two items then differ in the size of
  // their order numbers and in their string forms, to give the cuts and mutations more kinds of
  // value to hit.
  b.Head({0xF2, 3, 1, 0});
  b.U8(2)
      .U8(0)
      .U8(1)
      .Prop("Name")
      .U8(18)
      .U32(2)
      .U16(0x0416)
      .U16(0x0041)
      .Prop("Transparent")
      .U8(7)
      .Short("True")
      .Prop("TransparentColor")
      .U8(7)
      .Short("clFuchsia")
      .U8(0);
  b.U8(4)
      .U32(1)
      .U8(1)
      .Prop("Name")
      .U8(20)
      .U32(2)
      .Raw(std::string("\xD0\x96"))
      .Prop("Filepath")
      .U8(12)
      .U32(3)
      .Raw(std::string("a.b"))
      .Prop("TileWidth")
      .U8(3)
      .U16(300)
      .U8(0);
  return {b.Tail().bytes, WriteArchive(SampleItems())};
}

TEST(ImageArchiveCorpus, EveryTruncationFailsAndKeepsCompleteItems) {
  for (const auto& seed : CorpusSeeds()) {
    const ReadResult full = Read(seed);
    ASSERT_TRUE(full.ok) << full.error;
    // Stops one short of the full length, which would read. Even the cut that drops just the final
    // zero has to fail, since the child list is then missing.
    for (size_t length = 0; length < seed.size(); ++length) {
      const std::vector<uint8_t> cut(seed.begin(), seed.begin() + length);
      const ReadResult r = Read(cut);
      ASSERT_FALSE(r.ok) << length;
      ASSERT_LE(r.items.size(), full.items.size()) << length;
      // Every item but the last one read is complete.
      for (size_t i = 0; i + 1 < r.items.size(); ++i) ASSERT_EQ(r.items[i], full.items[i]) << length;
    }
  }
}

TEST(ImageArchiveCorpus, SeededMutationsReadOrFailCleanly) {
  // The generator's sequence for a given seed is fixed by the C++ standard, and the code takes
  // remainders instead of library distributions, so a round number means the same input
  // everywhere.
  std::mt19937 rng(20240611);
  const auto seeds = CorpusSeeds();
  const uint8_t interesting[] = {0x00, 0x01, 0x02, 0x04, 0x06, 0x07, 0x0A, 0x0C,
                                 0x0E, 0x12, 0x14, 0x7F, 0x80, 0xF2, 0xFF};
  for (int round = 0; round < 4000; ++round) {
    // Rounds alternate between the two seeds, each starting from an unchanged copy.
    std::vector<uint8_t> bytes = seeds[round % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 4);
    // Erasing can shrink the input; the check for empty keeps the remainder below from dividing by
    // zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = rng() % bytes.size();
      switch (rng() % 5) {
        case 0:
          bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
          break;
        case 1:
          bytes[at] = interesting[rng() % sizeof(interesting)];
          break;
        case 2:
          bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 3:
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng()));
          break;
        default:  // an absurd 32-bit length anywhere
          // Each of up to four bytes becomes 0xFF or 0x7F, cut short at the end of the input so
          // that the size stays as it was.
          for (size_t k = at; k < std::min(bytes.size(), at + 4); ++k) bytes[k] = (rng() % 2) ? 0xFF : 0x7F;
          break;
      }
    }
    ExpectCleanResult(bytes, "mutation", static_cast<size_t>(round));
  }
}

TEST(ImageArchiveCorpus, RandomBytesFailCleanly) {
  std::mt19937 rng(77);
  const auto head = StreamBuilder().Head().bytes;
  for (int round = 0; round < 2000; ++round) {
    // Half the inputs get a valid frame so that the item parser sees the noise.
    std::vector<uint8_t> bytes = (round % 2) ? head : std::vector<uint8_t>{};
    // From 0 to 299 bytes of noise. In odd rounds it follows the open List collection; with length
    // 0 the head stands there unclosed.
    const size_t length = rng() % 300;
    for (size_t i = 0; i < length; ++i) bytes.push_back(static_cast<uint8_t>(rng()));
    // A round that happens to read is accepted as well, as long as its items write stably.
    ExpectCleanResult(bytes, "random", static_cast<size_t>(round));
  }
}

}  // namespace
