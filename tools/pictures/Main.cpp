// kartova_pictures GAME_DIR [--screens DIR]
// kartova_pictures --icons DIR NAME
// Draws every picture of the game and writes, inside GAME_DIR: Data/data1.oil (menu pictures),
// Data/data2.oil (race pictures), review sheets beside them, and the exit screen's wdata/ folder.
// With --screens, also each review screen at full size into DIR. With --icons, only the icon,
// as DIR/hicolor/<size>/apps/NAME.png and .svg, the layout of an icon theme.
// The output depends on nothing but this program and the fonts of the install script, so every
// run writes the same bytes.

#include "engine/ImageArchive.h"
#include "tools/pictures/Art.h"
#include "tools/pictures/ExitScreen.h"
#include "tools/pictures/Icon.h"
#include "tools/pictures/Sheets.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace pictures;

std::vector<uint8_t> ArchiveOf(const TPictureBook& book) {
  std::vector<archive::ArchiveItem> items;
  for (const TPicture& p : book.All()) {
    archive::ArchiveItem item;
    item.name = p.name;
    item.pictureClass = "TPNGObject";
    item.pictureData = EncodePng(p.surface.get());
    item.hasTileWidth = item.hasTileHeight = true;
    item.tileWidth = p.tileWidth;
    item.tileHeight = p.tileHeight;
    // Real alpha in every picture: no colour key.
    item.hasTransparent = true;
    item.transparent = false;
    items.push_back(std::move(item));
  }
  return archive::WriteArchive(items);
}

// Written under a temporary name and renamed, so an interrupted run never leaves half a file.
bool Publish(const fs::path& path, const std::vector<uint8_t>& bytes) {
  const fs::path temporary = path.string() + ".part";
  if (!WriteFile(temporary.string(), bytes)) return false;
  std::error_code error;
  fs::rename(temporary, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr char kUsage[] =
      "usage: kartova_pictures GAME_DIR [--screens DIR]\n"
      "       kartova_pictures --icons DIR NAME\n"
      "       kartova_pictures --help | --version\n";
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("kartova_pictures %s\n", KARTOVA_VERSION);
    return 0;
  }
  const bool screens = argc == 4 && std::string(argv[2]) == "--screens";
  const bool icons = argc == 4 && first == "--icons";
  // A word that looks like an option is never taken for a folder name.
  std::string mistake = argc != 2 && !screens && !icons ? "wrong arguments" : "";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind('-', 0) == 0 && !(i == 1 && icons) && !(i == 2 && screens))
      mistake = "unknown option " + arg;
  }
  if (!mistake.empty()) {
    std::fprintf(stderr, "kartova_pictures: %s\n%s", mistake.c_str(), kUsage);
    return 2;
  }
  const std::string missing = CheckFonts();
  if (!missing.empty()) {
    std::fprintf(stderr, "kartova_pictures: fonts not found: %s (see scripts/install-deps.sh)\n",
                 missing.c_str());
    return 1;
  }
  if (icons) {
    if (!WriteIcons(argv[2], argv[3])) {
      std::fprintf(stderr, "kartova_pictures: could not write the icons into %s\n", argv[2]);
      return 1;
    }
    std::printf("kartova_pictures: %zu icon sizes and a scalable icon\n", kIconSizes.size());
    return 0;
  }
  const fs::path game = argv[1];
  std::error_code error;
  fs::create_directories(game / "Data", error);
  fs::create_directories(game / "wdata", error);

  TPictureBook race;
  AddRoadPictures(race);
  AddRaceTruckPictures(race);
  AddPickupPictures(race);
  AddHudPictures(race);
  AddEffectPictures(race);
  AddRaceWidgets(race);
  AddRacePanels(race);

  TPictureBook menu;
  AddFontPicture(menu);
  AddMenuScenery(menu);
  AddMenuWidgets(menu);
  AddMenuPanels(menu, race);
  AddMenuTruckPictures(menu);
  AddMenuEffectPictures(menu);

  bool ok = Publish(game / "Data" / "data1.oil", ArchiveOf(menu)) &&
            Publish(game / "Data" / "data2.oil", ArchiveOf(race)) && WriteExitScreen(game.string(), race);
  ok = ok &&
       Publish(game / "Data" / "contact_sheet_data1.png",
               EncodePng(ContactSheet(menu, "Data/data1.oil: menu pictures").get())) &&
       Publish(game / "Data" / "contact_sheet_data2.png",
               EncodePng(ContactSheet(race, "Data/data2.oil: race pictures").get())) &&
       Publish(game / "Data" / "preview_road.png", EncodePng(RoadPreview(race).get())) &&
       Publish(game / "Data" / "preview_screens.png", EncodePng(ScreensPreview(menu, race).get()));
  // For whoever draws: every review screen at full size.
  if (ok && screens) {
    fs::create_directories(argv[3], error);
    int index = 0;
    for (const auto& [name, surface] : FullScreens(menu, race)) {
      char file[32];
      std::snprintf(file, sizeof(file), "screen%02d.png", ++index);
      ok = ok && Publish(fs::path(argv[3]) / file, EncodePng(surface.get()));
    }
  }
  if (!ok) {
    std::fprintf(stderr, "kartova_pictures: could not write into %s\n", game.string().c_str());
    return 1;
  }
  std::printf("kartova_pictures: %zu menu and %zu race pictures\n", menu.All().size(), race.All().size());
  return 0;
}
