// oiltool: lists, extracts and packs the game's image archives (.oil) for people who make or mod
// pictures. See README.md beside this file.

#include "engine/ImageArchive.h"
#include "platform/Codepage.h"
#include "platform/ImageCodec.h"
#include "tools/oiltool/FileNames.h"
#include "tools/oiltool/Manifest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kExitOk = 0;
// Also returned for a damaged archive, even when the images before the fault were listed or
// extracted.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Long names are cut so that file names stay well inside every file system's limit.
constexpr size_t kMaxStemBytes = 100;

// The caller picks the stream: help that was asked for goes to stdout, help after a mistake to
// stderr.
void Usage(FILE* out) {
  std::fprintf(out,
               "usage:\n"
               "  oiltool list ARCHIVE              show the images of an archive\n"
               "  oiltool extract ARCHIVE DIR       write the pictures and %s into DIR\n"
               "  oiltool pack DIR MANIFEST ARCHIVE  build an archive from a manifest and DIR's pictures\n"
               "  oiltool --help | --version\n",
               oiltool::kManifestFileName);
}

// Binary mode keeps every byte as stored. An empty file is a success with no bytes, so callers
// must judge the content themselves.
bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes to a temporary name first, so that a failed write never leaves half a file behind.
bool WriteWholeFile(const fs::path& path, const void* data, size_t size) {
  // The temporary file sits beside the target, so the rename stays within one folder and need not
  // copy data.
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closed by hand before the check, because buffered bytes may reach the disk only now and a
    // full disk shows up here. The destructor would hide that error.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // Runs after the stream's scope has ended, and replaces a file already at path.
  fs::rename(temp, path, ec);
  return !ec;
}

// True means only that the file could be read. The archive itself may be damaged, so callers use
// result.items first and then look at result.ok.
bool LoadArchive(const char* path, archive::ReadResult& result) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    std::fprintf(stderr, "oiltool: cannot read %s\n", path);
    return false;
  }
  result = archive::ReadArchive(bytes.data(), bytes.size());
  return true;
}

void ReportDamage(const char* path, const archive::ReadResult& result) {
  std::fprintf(stderr, "oiltool: %s is damaged (%s); %zu image(s) read before the fault\n", path,
               result.error.c_str(), result.items.size());
}

// These are the two classes for which Extract picks a telling extension and LoadPicture can work
// the class back out from it.
bool IsShownClass(const std::string& cls) {
  return cls == archive::kPngClass || cls == archive::kBitmapClass;
}

// The size comes from decoding the picture, not from archive fields, so listing also shows which
// pictures cannot be decoded.
std::string PictureSize(const archive::ArchiveItem& item) {
  if (!IsShownClass(item.pictureClass) || item.pictureData.empty()) return "-";
  platform::Image image;
  if (!platform::DecodeImage(item.pictureData.data(), item.pictureData.size(), image)) return "undecodable";
  return std::to_string(image.width) + "x" + std::to_string(image.height);
}

// Each side is optional by itself: a width of 64 without a height prints as "64x-".
std::string TileSize(const archive::ArchiveItem& item) {
  return (item.hasTileWidth ? std::to_string(item.tileWidth) : "-") + "x" +
         (item.hasTileHeight ? std::to_string(item.tileHeight) : "-");
}

// The rows read before a fault are printed first, then the damage goes to stderr, so redirected
// output holds nothing but the table.
int List(const char* archivePath) {
  archive::ReadResult result;
  if (!LoadArchive(archivePath, result)) return kExitFailed;
  std::printf("#\tname\tpicture\tsize\ttile\ttransparent\tfilepath\n");
  for (size_t i = 0; i < result.items.size(); ++i) {
    const archive::ArchiveItem& item = result.items[i];
    // A stored colour is shown only when transparency is present and switched on.
    const std::string transparency =
        item.hasTransparent && item.transparent ? "yes " + oiltool::FormatColor(item) : std::string("no");
    // Text is escaped so that a tab or line break in a name cannot shift the columns. The
    // temporary strings behind c_str() live until the call ends.
    std::printf("%zu\t%s\t%s\t%s\t%s\t%s\t%s\n", i, oiltool::EscapeGameText(item.name).c_str(),
                item.pictureClass.empty() ? "-" : oiltool::EscapeGameText(item.pictureClass).c_str(),
                PictureSize(item).c_str(), TileSize(item).c_str(), transparency.c_str(),
                oiltool::EscapeGameText(item.filepath).c_str());
  }
  if (!result.ok) {
    ReportDamage(archivePath, result);
    return kExitFailed;
  }
  return kExitOk;
}

// A file name made from an image name: letters (Latin and Cyrillic), digits, '_', '-', '.', and
// spaces stay; everything else, a leading dot included, becomes '_'.
std::string SafeStem(const std::string& cp1251Name) {
  std::string stem;
  for (char c : cp1251Name) {
    const auto b = static_cast<unsigned char>(c);
    const bool ascii = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                       b == '_' || b == '-' || b == '.' || b == ' ';
    const bool cyrillic = b >= 0xC0 || b == 0xA8 || b == 0xB8;  // А..я, Ё, ё
    // Tested before a whole character is added, so no UTF-8 letter is cut in half. At 99 bytes a
    // two-byte Cyrillic letter still goes in, and the stem ends at 101.
    if (stem.size() >= kMaxStemBytes) break;
    if (cyrillic) {
      stem += platform::Cp1251ToUtf8(std::string(1, c));
    } else {
      stem.push_back(ascii ? c : '_');
    }
  }
  // Must come before the test of the first character, which needs a stem that is not empty.
  // Several nameless images share this stem and are told apart by UniqueFileNames.
  if (stem.empty()) stem = "image";
  if (stem[0] == '.') stem[0] = '_';
  return stem;
}

// Pictures are written first and the manifest last, so a failed picture ends the run before this
// run's manifest is written. A damaged archive still yields the images read before the fault.
int Extract(const char* archivePath, const char* dirArg) {
  archive::ReadResult result;
  if (!LoadArchive(archivePath, result)) return kExitFailed;
  const fs::path dir(dirArg);
  std::error_code ec;
  fs::create_directories(dir, ec);
  // This test decides, not ec: a folder that was already there is fine.
  if (!fs::is_directory(dir)) {
    std::fprintf(stderr, "oiltool: cannot create folder %s\n", dirArg);
    return kExitFailed;
  }
  oiltool::UniqueFileNames names;
  // Reserved before the first Make, so no picture can be given the manifest's name.
  names.Reserve(oiltool::kManifestFileName);
  std::vector<oiltool::ManifestEntry> entries;
  for (const archive::ArchiveItem& item : result.items) {
    oiltool::ManifestEntry entry;
    entry.item = item;
    // The bytes go to a file of their own, and the manifest has no field for them.
    entry.item.pictureData.clear();
    // An item without bytes keeps an empty file field and its class, which is how LoadPicture
    // later tells an empty bitmap from a missing file.
    if (!item.pictureData.empty()) {
      std::string extension = ".bin";
      if (item.pictureClass == archive::kPngClass) extension = ".png";
      if (item.pictureClass == archive::kBitmapClass) extension = ".bmp";
      // Names differing only in case count as equal: PNG images "road" and "Road" become road.png
      // and Road_2.png.
      entry.file = names.Make(SafeStem(item.name), extension);
      // The extension says the class of the two the game shows; only other classes need the field.
      if (IsShownClass(item.pictureClass)) entry.item.pictureClass.clear();
      if (!WriteWholeFile(dir / entry.file, item.pictureData.data(), item.pictureData.size())) {
        std::fprintf(stderr, "oiltool: cannot write %s\n", (dir / entry.file).string().c_str());
        return kExitFailed;
      }
    }
    entries.push_back(std::move(entry));
  }
  const std::string manifest = oiltool::FormatManifest(entries);
  if (!WriteWholeFile(dir / oiltool::kManifestFileName, manifest.data(), manifest.size())) {
    std::fprintf(stderr, "oiltool: cannot write the manifest in %s\n", dirArg);
    return kExitFailed;
  }
  if (!result.ok) {
    ReportDamage(archivePath, result);
    return kExitFailed;
  }
  return kExitOk;
}

// The manifest's file, as a path that cannot leave dir: no absolute paths, no "..", and no
// symbolic link that leads out.
bool ResolveInside(const fs::path& dir, const std::string& file, fs::path& out, std::string& error) {
  const fs::path relative(file);
  // Both tests are needed: on Windows a path such as \x or C:x has a root without being absolute.
  if (relative.is_absolute() || relative.has_root_path()) {
    error = "absolute path";
    return false;
  }
  for (const fs::path& part : relative) {
    // Compares whole parts, so "a..b.png" passes, while "a/../b.png" is refused even though it
    // would end up inside.
    if (part == "..") {
      error = "path leaves the folder";
      return false;
    }
  }
  std::error_code ec;
  // Both paths are resolved in the same way; if dir were itself reached through a link, a resolved
  // file would not match an unresolved folder.
  const fs::path base = fs::weakly_canonical(dir, ec);
  if (ec) {
    error = "cannot resolve the folder";
    return false;
  }
  const fs::path full = fs::weakly_canonical(dir / relative, ec);
  if (ec) {
    error = "cannot resolve the path";
    return false;
  }
  // Compared part by part rather than as text: /a/pics is a text prefix of /a/pics2/x.png, but the
  // part "pics" differs from "pics2".
  auto b = base.begin();
  auto f = full.begin();
  for (; b != base.end(); ++b, ++f) {
    if (f == full.end() || *b != *f) {
      error = "path leads out of the folder";
      return false;
    }
  }
  // The caller gets the resolved path, the one that was compared.
  out = full;
  return true;
}

// The extension must be passed in small letters with its dot; the file's own may be in any case.
bool HasExtension(const std::string& file, const char* extension) {
  return oiltool::AsciiLower(fs::path(file).extension().string()) == extension;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const char* prefix, size_t length) {
  // The size test comes first so that a short file is not read past its end.
  return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

// Fills in the picture of one manifest entry; false with a reason.
bool LoadPicture(const fs::path& dir, oiltool::ManifestEntry& entry, std::string& error) {
  archive::ArchiveItem& item = entry.item;
  if (entry.file.empty()) {
    // Without a file PNG is refused, while other classes and items without a class go through with
    // no data.
    if (item.pictureClass == archive::kPngClass) {
      error = "a PNG picture needs a file";
      return false;
    }
    return true;  // no picture, or a class with no data (an empty bitmap)
  }
  fs::path path;
  if (!ResolveInside(dir, entry.file, path, error)) return false;
  if (!ReadWholeFile(path, item.pictureData)) {
    error = "cannot read " + entry.file;
    return false;
  }
  // A class given in the manifest wins over the extension, which is only asked when the field was
  // empty.
  if (item.pictureClass.empty()) {
    if (HasExtension(entry.file, ".png")) {
      item.pictureClass = archive::kPngClass;
    } else if (HasExtension(entry.file, ".bmp")) {
      item.pictureClass = archive::kBitmapClass;
    } else {
      error = "give the picture class of " + entry.file;
      return false;
    }
  }
  // Compares the opening bytes only, which catches another format saved under this extension; the
  // picture is not decoded.
  if (item.pictureClass == archive::kPngClass && !StartsWith(item.pictureData, "\x89PNG\r\n\x1a\n", 8)) {
    error = entry.file + " is not a PNG file";
    return false;
  }
  if (item.pictureClass == archive::kBitmapClass && !StartsWith(item.pictureData, "BM", 2)) {
    error = entry.file + " is not a BMP file";
    return false;
  }
  return true;
}

// Every picture is loaded before anything is written, so a bad entry leaves an existing archive as
// it was. The manifest path is used as given, while picture files are looked up in dir.
int Pack(const char* dirArg, const char* manifestPath, const char* archivePath) {
  std::vector<uint8_t> manifestBytes;
  if (!ReadWholeFile(manifestPath, manifestBytes)) {
    std::fprintf(stderr, "oiltool: cannot read %s\n", manifestPath);
    return kExitFailed;
  }
  std::vector<oiltool::ManifestEntry> entries;
  std::string error;
  if (!oiltool::ParseManifest(std::string(manifestBytes.begin(), manifestBytes.end()), entries, error)) {
    std::fprintf(stderr, "oiltool: %s: %s\n", manifestPath, error.c_str());
    return kExitFailed;
  }
  const fs::path dir(dirArg);
  std::vector<archive::ArchiveItem> items;
  for (oiltool::ManifestEntry& entry : entries) {
    if (!LoadPicture(dir, entry, error)) {
      std::fprintf(stderr, "oiltool: image \"%s\": %s\n", oiltool::EscapeGameText(entry.item.name).c_str(),
                   error.c_str());
      return kExitFailed;
    }
    // The item is moved out, so entry must not be used after this; the error message above still
    // needs its name.
    items.push_back(std::move(entry.item));
  }
  const std::vector<uint8_t> bytes = archive::WriteArchive(items);
  if (!WriteWholeFile(archivePath, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "oiltool: cannot write %s\n", archivePath);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // With no arguments this is empty, the same as an empty first argument, and both are reported as
  // no command.
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h") {
    Usage(stdout);
    return kExitOk;
  }
  if (command == "--version") {
    std::printf("oiltool %s\n", KARTOVA_VERSION);
    return kExitOk;
  }
  // How many words each command takes after its name.
  const std::pair<const char*, int> commands[] = {{"list", 1}, {"extract", 2}, {"pack", 3}};
  // The comparison goes through std::string, so it compares the text and not the pointers.
  const auto known = std::find_if(std::begin(commands), std::end(commands),
                                  [&](const auto& c) { return command == c.first; });
  // The order matters: command[0] is read only once the command is known not to be empty, and
  // argv[2] to argv[4] only once the count fits. For "list a.oil" argc is 3, which leaves 1
  // argument.
  if (command.empty()) {
    std::fprintf(stderr, "oiltool: no command given\n");
  } else if (known == std::end(commands)) {
    std::fprintf(stderr, "oiltool: unknown %s %s\n", command[0] == '-' ? "option" : "command",
                 command.c_str());
  } else if (argc - 2 != known->second) {
    std::fprintf(stderr, "oiltool: %s takes %d argument(s), not %d\n", known->first, known->second, argc - 2);
  } else if (command == "list") {
    return List(argv[2]);
  } else if (command == "extract") {
    return Extract(argv[2], argv[3]);
  } else {
    return Pack(argv[2], argv[3], argv[4]);
  }
  // Only the mistakes above get here, since each valid command has already returned.
  Usage(stderr);
  return kExitUsage;
}
