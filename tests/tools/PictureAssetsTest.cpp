// The pictures the build draws into the game folder: every name the game looks up is in the right
// archive with the tiles and sizes the game relies on; the road pieces put the asphalt where the
// road geometry and the walls expect it; the exit screen's configuration reads as the game reads it.

#include "tests/engine/ArchiveFixtures.h"

#include "engine/ImageArchive.h"
#include "engine/OmegaImageList.h"
#include "platform/ImageCodec.h"
#include "tools/pictures/RoadGeometry.h"
#include "world/RoadGeometry.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace road = pictures::road;
using archive_fixtures::ReadFileBytes;

const fs::path kGame = KARTOVA_GAME_DIR;

struct TEntry {
  platform::Image image;
  int tileWidth = 0;
  int tileHeight = 0;
  std::string pictureClass;
  bool transparent = true;
  int Tiles() const { return (image.width / tileWidth) * (image.height / tileHeight); }
};

struct TArchive {
  std::vector<std::string> order;
  std::map<std::string, TEntry> entries;
};

// Reads and decodes a whole archive once per test program.
const TArchive& Archive(const std::string& file) {
  static std::map<std::string, TArchive> cache;
  auto found = cache.find(file);
  if (found != cache.end()) return found->second;
  TArchive& out = cache[file];
  const std::vector<uint8_t> bytes = ReadFileBytes(kGame / "Data" / file);
  const archive::ReadResult read = archive::ReadArchive(bytes.data(), bytes.size());
  EXPECT_TRUE(read.ok) << file << ": " << read.error;
  for (const archive::ArchiveItem& item : read.items) {
    TEntry entry;
    std::string error;
    EXPECT_TRUE(platform::DecodeImage(item.pictureData.data(), item.pictureData.size(), entry.image, &error))
        << item.name << ": " << error;
    entry.tileWidth = item.hasTileWidth && item.tileWidth > 0 ? item.tileWidth : entry.image.width;
    entry.tileHeight = item.hasTileHeight && item.tileHeight > 0 ? item.tileHeight : entry.image.height;
    entry.pictureClass = item.pictureClass;
    entry.transparent = item.hasTransparent && item.transparent;
    out.order.push_back(item.name);
    out.entries[item.name] = std::move(entry);
  }
  return out;
}

const TEntry* Find(const TArchive& a, const std::string& name) {
  auto found = a.entries.find(name);
  return found == a.entries.end() ? nullptr : &found->second;
}

struct TNeed {
  std::string name;
  int tiles;
  int tileWidth = 0;  // fixed tile size when not 0
  int tileHeight = 0;
};

std::vector<TNeed> Needs(const std::vector<std::string>& names, int tiles) {
  std::vector<TNeed> out;
  for (const std::string& n : names) out.push_back({n, tiles});
  return out;
}

std::vector<TNeed> MenuNeeds() {
  std::vector<TNeed> needs = {{"logo_qtr", 1},
                              {"logo", 1},
                              {"mainback", 2, 800, 600},
                              {"undermenu", 2, 800, 600},
                              {"logo_qtrm", 2},
                              {"mousecursor", 8},
                              {"opt_bar", 2, 168, 28},
                              {"bar", 1},
                              {"chooseline", 1},
                              {"light1", 1},
                              {"light2", 1},
                              {"e_name", 1},
                              {"Edit", 1},
                              {"b_on", 2},
                              {"b_off", 2},
                              {"dim", 5},
                              {"arrows", 3},
                              {"groundpoint", 1}};
  for (const TNeed& n :
       Needs({"b_stgame",    "b_opt",      "b_hiscr",      "b_help",   "b_visit", "b_exit",   "b_logo",
              "b_presshere", "b_back",     "b_next",       "b_prev",   "b_apply", "b_cancel", "b_menuleft",
              "b_menuright", "b_clrhiscr", "b_viewwhiscr", "b_yes",    "b_no",    "b_add",    "b_up",
              "b_down",      "b_delete",   "b_back2",      "b_select", "bc_next", "bc_prev",  "bc_race"},
             3)) {
    needs.push_back(n);
  }
  for (const TNeed& n :
       Needs({"scr_add", "scr_change", "scr_delete", "scr_opt", "scr_choosecar", "scr_help", "scr_help2",
              "scr_help3", "scr_help4", "scr_hiscr", "scr_clearhiscr", "scr_ExitTheGame"},
             1)) {
    needs.push_back(n);
  }
  for (int i = 1; i <= 5; ++i) {
    needs.push_back({"c_car" + std::to_string(i), 1});
    needs.push_back({"car" + std::to_string(i), 3});
  }
  for (int i = 1; i <= 12; ++i) needs.push_back({"tr_track" + std::to_string(i), 1});
  return needs;
}

std::vector<TNeed> RaceNeeds() {
  std::vector<TNeed> needs = {{"speeder", 1, 800, 600 - 431},
                              {"dim", 5},
                              {"arrows", 3},
                              {"barier", 2},
                              {"boxes", 2},
                              {"trees", 6},
                              {"desert", 6},
                              {"houses", 6}};
  for (const TNeed& n :
       Needs({"scr_exitgame", "scr_gameover", "scr_yourscore", "scr_send",   "scr_raceover", "scr_timesup",
              "svetophor",    "redlight",     "yellowlight",   "greenlight", "inplace",      "startline",
              "groundpoint",  "wall1",        "wall2",         "bonus1",     "bonus2",       "bonus3",
              "luga",         "kolodec2",     "kolodec1",      "bomb",       "repair",       "life",
              "time",         "shipi",        "speedup",       "fline",      "begarrows",    "radar",
              "panel",        "healthbar",    "speedarrow",    "backlight",  "radarcar1",    "radarcar2"},
             1)) {
    needs.push_back(n);
  }
  for (const TNeed& n : Needs({"b_no1", "b_yes1", "bro_next"}, 3)) needs.push_back(n);
  for (const TNeed& n : Needs({"exploid", "exploid2", "exploid3"}, 8)) needs.push_back(n);
  for (int i = 1; i <= 4; ++i) needs.push_back({"back" + std::to_string(i), 1, 800, 300});
  for (int i = 1; i <= 5; ++i) {
    needs.push_back({"carten" + std::to_string(i), 1});
    needs.push_back({"car" + std::to_string(i), 3});
  }
  for (const road::TPieceGeometry& g : road::kRoadGeometry)
    needs.push_back({g.picture, 1, 0, road::kPieceHeight});
  return needs;
}

void ExpectNeeds(const std::string& file, const std::vector<TNeed>& needs) {
  const TArchive& a = Archive(file);
  for (const TNeed& need : needs) {
    SCOPED_TRACE(file + ": " + need.name);
    const TEntry* e = Find(a, need.name);
    ASSERT_NE(e, nullptr) << "missing";
    EXPECT_GE(e->Tiles(), need.tiles);
    if (need.tileWidth > 0) {
      EXPECT_EQ(e->tileWidth, need.tileWidth);
    }
    if (need.tileHeight > 0) {
      EXPECT_EQ(e->tileHeight, need.tileHeight);
    }
  }
}

TEST(PictureArchives, MenuArchiveHoldsEveryMenuPicture) {
  ExpectNeeds("data1.oil", MenuNeeds());
  // Item 0, whatever its name, is the bitmap font: one tile per character of the default string.
  const TArchive& a = Archive("data1.oil");
  ASSERT_FALSE(a.order.empty());
  EXPECT_GE(a.entries.at(a.order.front()).Tiles(), 109);
}

TEST(PictureArchives, RaceArchiveHoldsEveryRacePicture) {
  ExpectNeeds("data2.oil", RaceNeeds());
  const TEntry* shade = Find(Archive("data2.oil"), "undermenu");
  ASSERT_NE(shade, nullptr);
  EXPECT_GE(shade->tileWidth, 800);
  EXPECT_GE(shade->tileHeight, 600);
}

TEST(PictureArchives, EveryPictureIsAPngWithRealAlphaAndWholeTiles) {
  for (const char* file : {"data1.oil", "data2.oil"}) {
    const TArchive& a = Archive(file);
    EXPECT_EQ(a.order.size(), a.entries.size()) << file << ": a name appears twice";
    for (const auto& [name, e] : a.entries) {
      SCOPED_TRACE(std::string(file) + ": " + name);
      EXPECT_EQ(e.pictureClass, "TPNGObject");
      EXPECT_FALSE(e.transparent) << "colour-keyed instead of alpha";
      ASSERT_FALSE(e.image.Empty());
      EXPECT_EQ(e.image.width % e.tileWidth, 0);
      EXPECT_EQ(e.image.height % e.tileHeight, 0);
    }
  }
}

// The game's own image list loads both archives and finds every name it asks for, with a picture.
TEST(PictureArchives, TheGamesImageListFindsEveryName) {
  const std::pair<const char*, std::vector<TNeed>> archives[] = {{"data1.oil", MenuNeeds()},
                                                                 {"data2.oil", RaceNeeds()}};
  for (const auto& [file, needs] : archives) {
    engine::TImageListCollection list;
    ASSERT_TRUE(list.LoadFromFile((kGame / "Data" / file).string())) << file;
    for (const TNeed& need : needs) {
      const engine::TImageListItem* item = list.Find(need.name);
      ASSERT_NE(item, nullptr) << file << ": " << need.name;
      EXPECT_TRUE(item->Picture().HasGraphic()) << file << ": " << need.name;
    }
  }
}

// Placement rules of the game that fix a picture's proportions.
TEST(PictureArchives, PicturesFitTheWayTheGamePlacesThem) {
  const TArchive& race = Archive("data2.oil");
  const TArchive& menu = Archive("data1.oil");
  // The needle is placed by its width in both directions, so only a square keeps the pivot put.
  const TEntry* needle = Find(race, "speedarrow");
  ASSERT_NE(needle, nullptr);
  EXPECT_EQ(needle->tileWidth, needle->tileHeight);
  // A truck's shadow is laid over the truck with the same anchor: same size as the race truck.
  const char* const raceTruck[5] = {"car1", "car4", "car5", "car2", "car3"};
  for (int type = 0; type < 5; ++type) {
    const TEntry* truck = Find(race, raceTruck[type]);
    const TEntry* shadow = Find(race, "carten" + std::to_string(type + 1));
    ASSERT_TRUE(truck && shadow) << type;
    EXPECT_EQ(shadow->tileWidth, truck->tileWidth) << type;
    EXPECT_EQ(shadow->tileHeight, truck->tileHeight) << type;
  }
  // The finish rectangle must reach both straight walls.
  const TEntry* fline = Find(race, "fline");
  const TEntry* wall = Find(race, "wall1");
  ASSERT_TRUE(fline && wall);
  EXPECT_GE(fline->tileWidth, 2 * (road::kWalls[0][0].dx - wall->tileWidth / 2));
  // The corner logo is centred on (70, 550) by the whole picture's size; its tile 1 must be on screen.
  const TEntry* small = Find(menu, "logo_qtrm");
  ASSERT_NE(small, nullptr);
  const int columns = small->image.width / small->tileWidth;
  const int left = 70 - small->image.width / 2 + (1 % columns) * small->tileWidth;
  const int top = 550 - small->image.height / 2 + (1 / columns) * small->tileHeight;
  EXPECT_GE(left, 0);
  EXPECT_GE(top, 0);
  EXPECT_LE(left + small->tileWidth, 800);
  EXPECT_LE(top + small->tileHeight, 600);
}

// ---- road pieces ----

// Asphalt and its painted lines: opaque and without colour. The verge beyond the edge is tinted,
// the rest of the picture clear.
bool IsRoad(const platform::Image& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
  const uint32_t p = image.At(x, y);
  const int a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return a >= 128 && std::max({r, g, b}) - std::min({r, g, b}) <= 40;
}

bool IsPaint(const platform::Image& image, int x, int y) {
  const uint32_t p = image.At(x, y);
  return (p >> 24) >= 200 && ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
}

struct TRow {
  int left = -1;           // first road pixel
  int right = -1;          // last road pixel
  std::vector<int> paint;  // white pixels, relative to the row's centre offset
};

TRow ScanRow(const platform::Image& image, int y, int centre) {
  TRow row;
  for (int x = 0; x < image.width; ++x) {
    if (!IsRoad(image, x, y)) continue;
    if (row.left < 0) row.left = x;
    row.right = x;
    if (IsPaint(image, x, y)) row.paint.push_back(x - centre);
  }
  return row;
}

const platform::Image& Piece(int kind) {
  return Archive("data2.oil").entries.at(road::kRoadGeometry[kind].picture).image;
}

TEST(RoadPieces, AsphaltLiesOnTheGeometrysCentreLineAtBothEnds) {
  for (int kind = 0; kind < road::kPieceKinds; ++kind) {
    const road::TPieceGeometry& g = road::kRoadGeometry[kind];
    SCOPED_TRACE(g.picture);
    const platform::Image& image = Piece(kind);
    ASSERT_EQ(image.height, road::kPieceHeight);
    struct TEnd {
      int y;
      int offset;
      road::TJoin join;
    };
    for (const TEnd& end : {TEnd{image.height - 1, g.entryOffset, road::kJoins[kind].bottom},
                            TEnd{0, g.exitOffset, road::kJoins[kind].top}}) {
      SCOPED_TRACE(end.y == 0 ? "top row" : "bottom row");
      const TRow row = ScanRow(image, end.y, end.offset);
      ASSERT_GE(row.left, 0) << "no asphalt";
      const double centre = (row.left + row.right + 1) / 2.0;
      const int width = row.right - row.left + 1;
      EXPECT_NEAR(centre, end.offset, 1.0);
      EXPECT_NEAR(width, 2 * road::DrawnHalfWidth(end.join), 2);
      // Where the geometry's own half width is the drawn one (the bends), the two agree outright.
      if (road::kJoins[kind].bottom == road::kJoins[kind].top && end.join != road::TJoin::Straight) {
        EXPECT_NEAR(width, 2 * g.halfWidth, 2);
      }
    }
  }
}

// The pictures are drawn from the tool's copy of the road geometry: it must be the game's.
TEST(RoadPieces, TheToolsGeometryIsTheGames) {
  for (int kind = 0; kind < road::kPieceKinds; ++kind) {
    SCOPED_TRACE(kind);
    const road::TPieceGeometry& tool = road::kRoadGeometry[kind];
    const game::TRoadKindGeometry* g = game::RoadGeometryFor(kind);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(tool.picture, g->Picture);
    EXPECT_EQ(tool.entryOffset, g->EntryOffset);
    EXPECT_EQ(tool.exitOffset, g->ExitOffset);
    EXPECT_EQ(tool.halfWidth, g->HalfWidth);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(road::kWalls[kind][i].dx, g->Walls[i].DX) << i;
      EXPECT_EQ(road::kWalls[kind][i].dy, g->Walls[i].DY) << i;
      EXPECT_EQ(road::kWalls[kind][i].kind, g->Walls[i].Kind) << i;
      EXPECT_EQ(road::kWalls[kind][i].angle, g->Walls[i].Angle) << i;
    }
  }
}

// A piece's top row meets the next piece's bottom row: asphalt and edge lines must continue. The two
// rows lie one pixel apart, across which a diagonal road moves one pixel sideways.
TEST(RoadPieces, JoinedPiecesContinueAsphaltAndLines) {
  int joins = 0;
  for (int below = 0; below < road::kPieceKinds; ++below) {
    for (int above = 0; above < road::kPieceKinds; ++above) {
      if (road::kJoins[below].top != road::kJoins[above].bottom) continue;
      SCOPED_TRACE(std::string(road::kRoadGeometry[below].picture) + " then " +
                   road::kRoadGeometry[above].picture);
      const road::TJoin join = road::kJoins[below].top;
      const int rowShift = join == road::TJoin::RightDiagonal  ? 1
                           : join == road::TJoin::LeftDiagonal ? -1
                                                               : 0;
      // The lower piece's top row, measured as if it were the upper piece's bottom row.
      const TRow top = ScanRow(Piece(below), 0, road::kRoadGeometry[below].exitOffset - rowShift);
      const platform::Image& next = Piece(above);
      const TRow bottom = ScanRow(next, next.height - 1, road::kRoadGeometry[above].entryOffset);
      EXPECT_NEAR(top.left - road::kRoadGeometry[below].exitOffset + rowShift,
                  bottom.left - road::kRoadGeometry[above].entryOffset, 1);
      EXPECT_NEAR(top.right - road::kRoadGeometry[below].exitOffset + rowShift,
                  bottom.right - road::kRoadGeometry[above].entryOffset, 1);
      ASSERT_FALSE(top.paint.empty());
      ASSERT_FALSE(bottom.paint.empty());
      EXPECT_NEAR(top.paint.front(), bottom.paint.front(), 1);
      EXPECT_NEAR(top.paint.back(), bottom.paint.back(), 1);
      ++joins;
    }
  }
  // Three kinds end straight and three start straight; two each end and start on either diagonal.
  EXPECT_EQ(joins, 3 * 3 + 2 * 2 + 2 * 2);
}

// Every wall of the layout stands on the drawn edge: no asphalt lies under it (2 pixels behind its
// road-side face, past the edge's smoothing), and asphalt lies within the tolerance beyond that
// face.
TEST(RoadPieces, WallsStandOnTheDrawnRoadEdge) {
  const TArchive& race = Archive("data2.oil");
  const TEntry* wall1 = Find(race, "wall1");
  const TEntry* wall2 = Find(race, "wall2");
  ASSERT_TRUE(wall1 && wall2);
  const double tolerance = road::kWallEdgeTolerance;
  constexpr double kBehindFace = 2;
  for (int kind = 0; kind < road::kPieceKinds; ++kind) {
    const road::TPieceGeometry& g = road::kRoadGeometry[kind];
    const platform::Image& image = Piece(kind);
    for (const road::TWall& w : road::kWalls[kind]) {
      SCOPED_TRACE(std::string(g.picture) + " wall at " + std::to_string(w.dx) + "," + std::to_string(w.dy));
      const TEntry& picture = w.kind == 0 ? *wall1 : *wall2;
      const double a = w.angle * M_PI / 180;
      const double ux = std::cos(a), uy = std::sin(a);   // across the wall
      const double vx = -std::sin(a), vy = std::cos(a);  // along the wall
      const double cx = g.entryOffset + w.dx, cy = road::kPieceHeight + w.dy;
      const double half = picture.tileWidth / 2.0, length = picture.tileHeight;
      // The face turned towards the road's centre line.
      const double roadX =
          g.entryOffset + (g.exitOffset - g.entryOffset) * (road::kPieceHeight - cy) / road::kPieceHeight;
      const int side = (roadX - cx) * ux > 0 ? 1 : -1;
      // Where another wall of the piece covers the face, the picture under it is not seen.
      const auto covered = [&](double px, double py) {
        for (const road::TWall& o : road::kWalls[kind]) {
          if (&o == &w) continue;
          const TEntry& op = o.kind == 0 ? *wall1 : *wall2;
          const double oa = o.angle * M_PI / 180;
          const double rx = px - (g.entryOffset + o.dx), ry = py - (road::kPieceHeight + o.dy);
          if (std::abs(rx * std::cos(oa) + ry * std::sin(oa)) < op.tileWidth / 2.0 &&
              std::abs(-rx * std::sin(oa) + ry * std::cos(oa)) < op.tileHeight / 2.0) {
            return true;
          }
        }
        return false;
      };
      int checked = 0;
      for (double f = -0.45; f <= 0.46; f += 0.05) {
        const double fx = cx + side * ux * half + vx * f * length,
                     fy = cy + side * uy * half + vy * f * length;
        if (covered(fx, fy)) continue;
        const int ox = static_cast<int>(fx + side * ux * tolerance),
                  oy = static_cast<int>(fy + side * uy * tolerance);
        const int ix = static_cast<int>(std::lround(fx - side * ux * kBehindFace)),
                  iy = static_cast<int>(std::lround(fy - side * uy * kBehindFace));
        // Beyond the top or bottom row the neighbouring piece decides; sideways there is no road.
        if (std::min(oy, iy) < 1 || std::max(oy, iy) > image.height - 2) continue;
        EXPECT_TRUE(IsRoad(image, ox, oy)) << "gap between face and asphalt at " << f;
        EXPECT_FALSE(IsRoad(image, ix, iy)) << "wall stands on the asphalt at " << f;
        ++checked;
      }
      EXPECT_GT(checked, 0);
    }
  }
}

// ---- exit screen ----

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Integers separated by exactly one space, as the game reads them.
std::vector<int> Numbers(const std::string& line, size_t count) {
  std::vector<int> out;
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t space = line.find(' ', at);
    const std::string token = line.substr(at, space == std::string::npos ? std::string::npos : space - at);
    EXPECT_FALSE(token.empty()) << "in \"" << line << "\"";
    out.push_back(std::atoi(token.c_str()));
    at = space == std::string::npos ? line.size() : space + 1;
  }
  return out;
}

TEST(ExitScreen, ConfigurationNamesPicturesAndLocalPagesThatExist) {
  const std::vector<std::string> lines = Lines(kGame / "wdata" / "config.ini");
  ASSERT_GE(lines.size(), 2u);
  size_t at = 0;
  auto next = [&]() { return at < lines.size() ? lines[at++] : std::string(); };
  auto picture = [&](const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(kGame / name));
    platform::Image image;
    EXPECT_TRUE(platform::LoadImageFile((kGame / name).string(), image));
  };
  const int buttons = std::atoi(next().c_str());
  ASSERT_GE(buttons, 1);
  picture(next());
  for (int b = 1; b <= buttons; ++b) {
    Numbers(next(), 4);
    const std::vector<int> hot = Numbers(next(), 4);
    EXPECT_GT(hot[2], 0);
    EXPECT_GT(hot[3], 0);
    EXPECT_LE(hot[0] + hot[2], 800);
    EXPECT_LE(hot[1] + hot[3], 600);
    if (b < buttons) {
      picture(next());
      picture(next());
      const std::string target = next();
      EXPECT_TRUE(fs::exists(kGame / target)) << target;
      EXPECT_EQ(target.find("://"), std::string::npos) << target;
    } else {
      Numbers(next(), 4);
      picture(next());
      picture(next());
      picture(next());
    }
  }
  Numbers(next(), 2);
  EXPECT_EQ(next(), "5");
  for (int c : Numbers(next(), 3)) {
    EXPECT_GE(c, 0);
    EXPECT_LE(c, 255);
  }
  EXPECT_EQ(next(), "TRUE");
  EXPECT_GT(std::atoi(next().c_str()), 0);
  EXPECT_EQ(at, lines.size());
}

TEST(ExitScreen, ManualLinksStayInTheGameFolder) {
  for (const char* page : {"manual.html", "credits.html"}) {
    const std::vector<uint8_t> bytes = ReadFileBytes(kGame / "wdata" / page);
    const std::string html(bytes.begin(), bytes.end());
    ASSERT_FALSE(html.empty()) << page;
    EXPECT_EQ(html.find("://"), std::string::npos) << page;
    // Every picture and page it refers to is there.
    for (size_t at = 0; (at = html.find("src=\"", at)) != std::string::npos;) {
      at += 5;
      const std::string target = html.substr(at, html.find('"', at) - at);
      EXPECT_TRUE(fs::exists(kGame / "wdata" / target)) << page << ": " << target;
    }
    for (size_t at = 0; (at = html.find("href=\"", at)) != std::string::npos;) {
      at += 6;
      const std::string target = html.substr(at, html.find('"', at) - at);
      EXPECT_TRUE(fs::exists(kGame / "wdata" / target)) << page << ": " << target;
    }
  }
}

}  // namespace
