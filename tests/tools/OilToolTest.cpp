/*
 * Runs the oiltool executable as a child process and checks its exit status, its listing and the
 * files it leaves, using the engine's archive reader and writer as an independent measure. The
 * fixture gives each of these tests a fresh temporary folder with one PNG and one BMP to pack. The
 * last two tests need no process or folder: they call the file name generator directly.
 */
#include "tests/engine/ArchiveFixtures.h"

#include "engine/ImageArchive.h"
#include "tools/oiltool/FileNames.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using archive_fixtures::ReadFileBytes;
using archive_fixtures::WriteFileBytes;

// The status stays -1 when no exit code was obtained, so it cannot match the 0, 1 or 2 that the
// tests expect.
struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs oiltool with the given arguments (each single-quoted; test paths hold no quotes).
ToolRun Tool(const std::vector<std::string>& args) {
  std::string command = "'" OILTOOL_PATH "'";
  for (const std::string& a : args) command += " '" + a + "'";
  // Error messages are dropped, so out holds standard output alone.
  command += " 2>/dev/null";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.out.append(buffer, n);
  const int raw = pclose(pipe);
  // pclose returns a wait status, not the exit code; a tool ended by a signal is reported as -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

void WriteText(const fs::path& path, const std::string& text) {
  WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

class OilTool : public ::testing::Test {
 protected:
  void SetUp() override {
    root = archive_fixtures::MakeTempDir("oiltool");
    in = root / "in";
    fs::create_directories(in / "sub");
    png = archive_fixtures::MakePng(6, 4, 0xFF00FF00);
    bmp = archive_fixtures::MakeBmp(3, 2, 9);
    // An empty PNG would weaken later checks: half of its size is what the damaged archive test
    // cuts off.
    ASSERT_FALSE(png.empty());
    WriteFileBytes(in / "logo.png", png);
    WriteFileBytes(in / "sub" / "CAR.BMP", bmp);
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root, in;
  std::vector<uint8_t> png, bmp;
};

// Manifest fields are separated by tabs: name, file, tile width, tile height, transparency,
// colour, file path and class. Trailing fields may be left out, and an empty one means the value
// is not set. The lines also cover comments, a blank line, a CRLF ending and escapes: \x23 gives
// the '#' that would otherwise start a comment line.
TEST_F(OilTool, PackListExtractAndPackAgain) {
  // Names a file system cannot take as they are: a slash, Cyrillic, a tab, a leading '#', and two
  // names that differ only in letter case.
  WriteText(in / "manifest.txt",
            "# comment\n"
            "Logo\tlogo.png\t3\t2\tyes\tclFuchsia\n"
            "\xD0\x96\xD1\x83\xD0\xBA/1\tsub/CAR.BMP\t\t-300\tno\t0x00123456\tPics\\\\car.png\r\n"
            "\\x23a\\tb\t\t\t\t\t\t\tTBitmap\n"
            "car\tlogo.png\n"
            "CAR\tlogo.png\t0\t0\n"
            "\n");
  const fs::path oil = root / "out.oil";
  ASSERT_EQ(Tool({"pack", in.string(), (in / "manifest.txt").string(), oil.string()}).status, 0);

  std::vector<archive::ArchiveItem> expected(5);
  expected[0].name = "Logo";
  expected[0].pictureClass = archive::kPngClass;
  expected[0].pictureData = png;
  expected[0].hasTileWidth = expected[0].hasTileHeight = true;
  expected[0].tileWidth = 3;
  expected[0].tileHeight = 2;
  expected[0].hasTransparent = expected[0].transparent = true;
  expected[0].hasTransparentColor = true;
  // The colour name is resolved to a number and also kept as text; the next entry gives its colour
  // as a number, so its name stays empty.
  expected[0].transparentColor = 0x00FF00FF;
  expected[0].transparentColorName = "clFuchsia";
  // The archive stores one byte per Cyrillic letter, so the six UTF-8 bytes before the slash in
  // the manifest become three.
  expected[1].name = "\xC6\xF3\xEA/1";
  expected[1].pictureClass = archive::kBitmapClass;
  expected[1].pictureData = bmp;
  expected[1].hasTileHeight = true;
  expected[1].tileHeight = -300;
  expected[1].hasTransparent = true;
  expected[1].hasTransparentColor = true;
  expected[1].transparentColor = 0x00123456;
  expected[1].filepath = "Pics\\car.png";
  expected[2].name = "#a\tb";
  expected[2].pictureClass = archive::kBitmapClass;
  expected[3].name = "car";
  expected[3].pictureClass = archive::kPngClass;
  expected[3].pictureData = png;
  // Both entries use the same picture, but a tile size written as 0 counts as set, while the
  // missing fields of "car" leave the flags false.
  expected[4] = expected[3];
  expected[4].name = "CAR";
  expected[4].hasTileWidth = expected[4].hasTileHeight = true;
  const auto packed = ReadFileBytes(oil);
  const archive::ReadResult read = archive::ReadArchive(packed.data(), packed.size());
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.items, expected);

  const ToolRun list = Tool({"list", oil.string()});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("\tLogo\tTPNGObject\t6x4\t3x2\tyes clFuchsia\t\n"), std::string::npos) << list.out;
  // An unset tile width is listed as a dash beside the set height of -300. The backslash in the
  // path is escaped, and a colour is not shown when transparency is "no".
  EXPECT_NE(list.out.find("\t\xD0\x96\xD1\x83\xD0\xBA/1\tTBitmap\t3x2\t-x-300\tno\tPics\\\\car.png\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("\t#a\\tb\tTBitmap\t-\t-x-\tno\t\n"), std::string::npos) << list.out;

  const fs::path out = root / "extracted";
  ASSERT_EQ(Tool({"extract", oil.string(), out.string()}).status, 0);
  // Only plain files, all directly in the folder, each picture as it was packed.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(out)) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files.size(), 5u);  // four pictures (the empty bitmap has none) and the manifest
  EXPECT_EQ(ReadFileBytes(out / "Logo.png"), png);
  // The slash in the entry's name becomes an underscore, so no subfolder is created.
  EXPECT_EQ(ReadFileBytes(out / "\xD0\x96\xD1\x83\xD0\xBA_1.bmp"), bmp);

  const fs::path again = root / "again.oil";
  ASSERT_EQ(Tool({"pack", out.string(), (out / "manifest.txt").string(), again.string()}).status, 0);
  // Byte equality proves that the extracted manifest preserves what the file names alone cannot:
  // original names, order, unset versus zero tile sizes, colours and the entry without a picture.
  EXPECT_EQ(ReadFileBytes(again), packed);
}

TEST_F(OilTool, PackRefusesBadEntries) {
  // This is a valid PNG, so the cases that point to it can be refused only for where it lies.
  // Likewise logo.gif holds PNG bytes, leaving its extension as the reason.
  WriteFileBytes(root / "outside.png", png);
  WriteFileBytes(in / "logo.gif", png);
  fs::create_symlink(root / "outside.png", in / "link.png");
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"parent folder", "A\t../outside.png"},
      {"parent folder inside", "A\tsub/../../outside.png"},
      {"absolute path", "A\t" + (root / "outside.png").string()},
      {"link leading out", "A\tlink.png"},
      {"missing file", "A\tnone.png"},
      {"unknown extension without class", "A\tlogo.gif"},
      {"PNG class on a BMP", "A\tsub/CAR.BMP\t\t\t\t\t\tTPNGObject"},
      {"PNG without a file", "A\t\t\t\t\t\t\tTPNGObject"},
      {"tile width not a number", "A\tlogo.png\tbig"},
      {"unknown colour", "A\tlogo.png\t\t\tyes\tclPink"},
      {"transparent not yes or no", "A\tlogo.png\t\t\tmaybe"},
      {"character outside the code page", "\xE4\xB8\xAD\tlogo.png"},
      {"broken escape", "A\\q\tlogo.png"},
      {"too many fields", "A\tlogo.png\t1\t1\tno\t0\t\tTBitmap\textra"},
  };
  for (const auto& c : cases) {
    // A valid entry comes first, so the bad one must make the whole pack fail rather than just be
    // skipped.
    WriteText(in / "m.txt", "Good\tlogo.png\n" + c.line + "\n");
    const fs::path oil = root / "refused.oil";
    EXPECT_EQ(Tool({"pack", in.string(), (in / "m.txt").string(), oil.string()}).status, 1) << c.what;
    // The cases share this output path, so an archive left by one would also fail the cases after
    // it.
    EXPECT_FALSE(fs::exists(oil)) << c.what;
  }
}

TEST_F(OilTool, DamagedArchiveGivesWhatCouldBeRead) {
  archive::ArchiveItem first;
  first.name = "First";
  first.pictureClass = archive::kPngClass;
  first.pictureData = png;
  archive::ArchiveItem second = first;
  second.name = "Second";
  auto bytes = archive::WriteArchive({first, second});
  // Removing half a picture's length from the end leaves the first entry whole.
  bytes.resize(bytes.size() - png.size() / 2);  // cut inside the second picture
  const fs::path oil = root / "cut.oil";
  WriteFileBytes(oil, bytes);

  const ToolRun list = Tool({"list", oil.string()});
  // Damage gives status 1 even though the readable entries are still printed.
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.out.find("\tFirst\t"), std::string::npos) << list.out;
  const fs::path out = root / "cut";
  EXPECT_EQ(Tool({"extract", oil.string(), out.string()}).status, 1);
  EXPECT_EQ(ReadFileBytes(out / "First.png"), png);
  // A picture that was cut short must not be written out as a partial file.
  EXPECT_FALSE(fs::exists(out / "Second.png"));

  // Status 2 stands for a missing argument, 1 for a file that could not be read.
  EXPECT_EQ(Tool({"list"}).status, 2);
  EXPECT_EQ(Tool({"list", (root / "missing.oil").string()}).status, 1);
}

// The cases run in order against one set of taken names. After "Logo.png" and "logo_2.png", "LOGO"
// gets 3. The stem "Logo_2" clashes with "logo_2.png" and gets its own suffix, "Logo_2_2.png".
// "Logo_4.png" is then taken as a plain name, so the next "logo" skips 4 and gets 5. A different
// extension is no clash, and the reserved manifest name pushes "MANIFEST.TXT" to 2.
TEST(OilToolFileNames, ClashesGetTheLowestFreeNumberIgnoringLetterCase) {
  oiltool::UniqueFileNames names;
  names.Reserve("manifest.txt");
  const struct {
    const char* stem;
    const char* extension;
    const char* file;
  } cases[] = {
      {"Logo", ".png", "Logo.png"},     {"logo", ".png", "logo_2.png"},
      {"LOGO", ".png", "LOGO_3.png"},   {"Logo_2", ".png", "Logo_2_2.png"},
      {"Logo", ".bmp", "Logo.bmp"},     {"MANIFEST", ".TXT", "MANIFEST_2.TXT"},
      {"Logo_4", ".png", "Logo_4.png"}, {"logo", ".png", "logo_5.png"},
      {"Logo", ".png", "Logo_6.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(names.Make(c.stem, c.extension), c.file) << c.stem << c.extension;
}

TEST(OilToolFileNames, ManyEqualNamesCostOneLookEach) {
  // Extracting 20,000 pictures of one name used to try every taken number again for each one.
  constexpr int kCount = 20000;
  oiltool::UniqueFileNames names;
  std::string last;
  for (int i = 0; i < kCount; ++i) last = names.Make("Same", ".png");
  // The first name has no number and the second gets 2, so the last number equals the count.
  EXPECT_EQ(last, "Same_20000.png");
  // Two probes per name allow 40,000 in total; starting again from 2 for each name would take
  // about 200 million.
  EXPECT_LE(names.Probes(), static_cast<size_t>(2 * kCount));
}

}  // namespace
