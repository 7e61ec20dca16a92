// The review sheet of whole screens: backgrounds, panels, buttons, instruments and sample texts,
// each at the position and in the font and colour the game uses, so that one look shows whether
// the pictures line up with what the game writes over them.

#include "tools/pictures/ExitScreen.h"
#include "tools/pictures/Layout.h"
#include "tools/pictures/RoadGeometry.h"
#include "tools/pictures/Sheets.h"

#include <cmath>
#include <string>
#include <vector>

namespace pictures {

namespace {

using layout::TPoint;

// The preview derives its cell size from these two. TScreen writes its 800 by 600 canvas as plain
// numbers, so a change here has to be made there too.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The game's system-font texts: "Gungsuh" and "Verdana" resolve to DejaVu Sans, "Arial" to
// Liberation Sans; sizes are points at 96 dots per inch.
struct TGameFont {
  TFont font;
  // Points, not pixels: GameText multiplies by 96/72, so 9 points become 12 pixels and 15 become
  // 20.
  double points;
  TColor colour;
};
// The two makers below fix the font face, so callers choose just the size and colour, and a change
// of substitute font is made in one place.
TGameFont Gungsuh(double points, uint32_t rgb) {
  return {TFont::SansBold, points, Rgb(rgb)};
}
TGameFont Arial(double points, uint32_t rgb) {
  return {TFont::Arial, points, Rgb(rgb)};
}

// Text with its top-left at (x, y), or centred on x when centred (the game subtracts half the width).
void GameText(cairo_t* cr, const std::string& text, double x, double y, const TGameFont& f, bool centred) {
  // The save and restore pair keeps the font and colour chosen here from leaking into whatever is
  // drawn next on the same context.
  cairo_save(cr);
  SelectFont(cr, f.font, f.points * 96 / 72);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_text_extents_t te;
  // Measured after SelectFont, because cairo reports extents for the font that is current at the
  // time of the call.
  cairo_text_extents(cr, text.c_str(), &te);
  // The advance width is used rather than the inked width, so spaces at the ends count. The half
  // is cut to a whole pixel: an advance of 45 moves the start 22 pixels left of x.
  const double left = centred ? x - std::trunc(te.x_advance / 2) : x;
  // Cairo places text by its baseline, while callers pass the top of the line, so the font's
  // ascent is added.
  cairo_move_to(cr, left, y + fe.ascent);
  SetColor(cr, f.colour);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

// One screen being drawn: a canvas, the two picture books and short helpers that the screen
// functions call. It keeps references to the books, so both must outlive it.
class TScreen {
 public:
  // The canvas starts out black, so parts that a screen leaves uncovered show black rather than
  // transparent.
  TScreen(const TPictureBook& menu, const TPictureBook& race) : menu_(menu), race_(race), canvas_(800, 600) {
    SetColor(Cr(), Rgb(0x000000));
    cairo_paint(Cr());
  }
  cairo_t* Cr() const { return canvas_.Cr(); }
  // FullScreens keeps this pointer after its TScreen is gone, so the surface must not depend on
  // the canvas object staying alive.
  TSurfacePtr Surface() const { return canvas_.Surface(); }

  const TPicture& Menu(const std::string& name) const { return menu_.Get(name); }
  const TPicture& Race(const std::string& name) const { return race_.Get(name); }
  // Draws one tile unturned and at its natural size with (x, y) as its top-left corner. Callers
  // that need rotation, a pivot or stretching call DrawTile themselves.
  void Draw(const TPicture& p, int tile, double x, double y, double alpha = 1) {
    DrawTile(Cr(), p, tile, x, y, 0, 0, 0, 1, 1, alpha);
  }
  // M looks the name up in the menu book and R in the race book. The same name may be asked of
  // both, as with "undermenu", so the letter decides which picture appears.
  void M(const std::string& name, double x, double y, int tile = 0) { Draw(Menu(name), tile, x, y); }
  void R(const std::string& name, double x, double y, int tile = 0) { Draw(Race(name), tile, x, y); }
  void Text(const std::string& text, double x, double y, const TGameFont& f, bool centred = false) {
    GameText(Cr(), text, x, y, f, centred);
  }
  void Cursor(double x, double y) { M("mousecursor", x, y, 2); }

 private:
  const TPictureBook& menu_;
  const TPictureBook& race_;
  TCanvas canvas_;
};

using TScreenDraw = std::function<void(TScreen&)>;

// ---- the race world under the in-game screens ----

void RaceScene(TScreen& s, bool startLights) {
  // Later drawing covers earlier drawing, so the order of the blocks matters: ground, road and
  // walls, scenery, pickups, trucks, then instruments. Moving a block changes what hides what.
  cairo_t* cr = s.Cr();
  const double x0 = 400;  // the road's centre line, under the player's truck
  // The rows start at y = -300, 0, 300 and 600. The first and last begin outside the 600-pixel
  // picture and are there for whatever reaches over its edges.
  for (int row = -1; row < 3; ++row) {
    // Two backgrounds are placed per row, at x = -400 and x = 400, so the second begins at the
    // road's centre line. The stretch of 1.1 in height makes a row run on under the next one,
    // which is drawn later.
    const double top = row * 300.0;
    for (int offset : {-800, 0})
      DrawTile(cr, s.Race(row == 0 ? "back4" : "back1"), 0, x0 + offset, top, 0, 0, 0, 1, 1.1);
  }
  // A second pass over the same rows: drawn in the first loop, a piece of road could be covered by
  // the background of the row after it.
  for (int row = -1; row < 3; ++row) {
    // Wall offsets are measured from the bottom of a piece, so the bottom is the reference here;
    // for row 0 it is 300.
    const double bottom = row * 300.0 + 300;
    // Taking off entryOffset puts the point where the road enters the piece on x0, instead of the
    // picture's left edge.
    s.R("r_str", x0 - road::kRoadGeometry[0].entryOffset, bottom - 300);
    for (const road::TWall& w : road::kWalls[0]) {
      const TPicture& p = s.Race("wall1");
      // The wall table gives centres while DrawTile takes a corner, hence the half tile taken off.
      // The pivot of 0.5, 0.5 turns the wall about that same centre.
      DrawTile(cr, p, 0, x0 + w.dx - p.tileWidth / 2.0, bottom + w.dy - p.tileHeight / 2.0, w.angle, 0.5,
               0.5);
    }
  }
  DrawTile(cr, s.Race("trees"), 1, x0 + 430 - 72, 120 - 72, 40, 0.5, 0.5);
  DrawTile(cr, s.Race("houses"), 0, x0 - 470 - 72, 250 - 72, 200, 0.5, 0.5);
  DrawTile(cr, s.Race("desert"), 5, x0 + 420 - 72, 420 - 72, 10, 0.5, 0.5);
  s.R("inplace", x0 - 70 - 38, 410 - 38);
  s.R("inplace", x0 + 70 - 38, 270 - 38);
  // Starting half a road width left of the centre line sets the picture's left edge on the left
  // edge of the asphalt.
  s.R("startline", x0 - road::kDrawnHalfWidthStraight, 200);
  s.R("bonus3", x0 + 50, 90);
  s.R("speedup", x0 - 60, 40);
  // Draws the shadow first, 2 pixels right and down, so that the truck covers most of it. Both are
  // placed by the truck's tile size and turned half round about the same relative point, so the
  // two pictures need equal tile sizes to match.
  auto truck = [&](const std::string& picture, const std::string& shadow, int tile, double cx, double cy) {
    const TPicture& p = s.Race(picture);
    DrawTile(cr, s.Race(shadow), 0, cx - p.tileWidth / 2.0 + 2, cy - p.tileHeight / 2.0 + 2, 180, 0.5, 0.3);
    DrawTile(cr, p, tile, cx - p.tileWidth / 2.0, cy - p.tileHeight / 2.0, 180, 0.5, 0.3);
  };
  truck("car4", "carten2", 1, x0 + 70, 320);
  truck("car3", "carten5", 2, x0 - 70, 180);
  truck("car1", "carten1", 0, layout::kPlayerTruck.x, layout::kPlayerTruck.y);
  // The arrows go over the trucks but under the instruments, which is why the start lights are
  // handled in two separate places of this function.
  if (startLights) {
    const TPicture& arrows = s.Race("begarrows");
    s.Draw(arrows, 0, 397 - arrows.tileWidth / 2.0, 423 - arrows.tileHeight / 2.0, 0.8);
  }
  // Instruments.
  s.R("speeder", layout::kSpeederCorner.x, layout::kSpeederCorner.y);
  s.R("radar", layout::kRadarCorner.x, layout::kRadarCorner.y);
  const TPicture& marker2 = s.Race("radarcar2");
  s.Draw(marker2, 0, 775 - marker2.tileWidth / 2.0, 230 - marker2.tileHeight / 2.0);
  const TPicture& marker1 = s.Race("radarcar1");
  s.Draw(marker1, 0, 774 - marker1.tileWidth / 2.0, 290 - marker1.tileHeight / 2.0);
  const TPicture& bar = s.Race("healthbar");
  // The bar is cut to 70 percent of its width to show partly lost health. Without the restore the
  // clip would stay in force and cut off everything drawn afterwards.
  cairo_save(cr);
  cairo_rectangle(cr, layout::kHealthBarCorner.x, layout::kHealthBarCorner.y, bar.tileWidth * 0.7,
                  bar.tileHeight);
  cairo_clip(cr);
  s.Draw(bar, 0, layout::kHealthBarCorner.x, layout::kHealthBarCorner.y);
  cairo_restore(cr);
  const TPicture& needle = s.Race("speedarrow");
  // The angle comes to 0.62 * 197 - 135 = -12.86 degrees, so the needle is turned back slightly
  // from the way its picture is drawn.
  DrawTile(cr, needle, 0, layout::kNeedlePivot.x - needle.tileWidth / 2.0,
           layout::kNeedlePivot.y - 0.9 * needle.tileWidth, 0.62 * 197 - 135, 0.5, 0.9);
  const TPicture& lamp = s.Race("backlight");
  s.Draw(lamp, 0, layout::kReverseLamp.x - lamp.tileWidth / 2.0,
         layout::kReverseLamp.y - lamp.tileHeight / 2.0);
  const TGameFont hud = Arial(8, 0x141414);
  // The place text starts at its x, while the clock, lives and score are centred on theirs, so
  // their layout points mean different things.
  s.Text("2/4", layout::kPlaceText.x, layout::kPlaceText.y, hud);
  s.Text("0:48:07", layout::kClockText.x, layout::kClockText.y, hud, true);
  s.Text("3", layout::kLivesText.x, layout::kLivesText.y, hud, true);
  s.Text("1250", layout::kScoreText.x, layout::kScoreText.y, hud, true);
  if (startLights) {
    // The housing comes before its lamps, which would otherwise be hidden under it.
    s.R("svetophor", layout::kLightsCorner.x, layout::kLightsCorner.y);
    s.R("redlight", layout::kRedLamp.x, layout::kRedLamp.y);
    s.R("yellowlight", layout::kYellowLamp.x, layout::kYellowLamp.y);
    s.Text("Level 1", 400, 260, Arial(30, 0x141414), true);
  }
}

// The shared base of the in-game panels: the race without start lights, the race book's
// "undermenu" over it, then the panel. Call it first in a screen, because it paints over what is
// already there; buttons and texts follow.
void InGame(TScreen& s, const std::string& panel) {
  RaceScene(s, false);
  s.R("undermenu", 0, 0);
  s.R(panel, layout::kPanel.x, layout::kPanel.y);
}

// At 11 points the text is about 14.7 pixels in size, which fits the 17-pixel row step of the high
// score table.
const TGameFont kTableFont = Gungsuh(11, 0x15108A);

// Pairs each screen's name with a function that draws it. Nothing is drawn here; the callers run
// each function on a fresh TScreen, so an entry can't rely on what another has drawn. The order of
// the list is the order on the sheet and in the result of FullScreens.
std::vector<std::pair<std::string, TScreenDraw>> Screens() {
  std::vector<std::pair<std::string, TScreenDraw>> screens;
  screens.push_back({"main menu", [](TScreen& s) {
                       s.M("mainback", 0, 0, 1);
                       const TPicture& small = s.Menu("logo_qtrm");
                       s.Draw(small, 1, 70 - small.Width() / 2, 550 - small.Height() / 2);
                       s.M("b_stgame", 56, 415, 1);
                       s.M("b_opt", 29, 355);
                       s.M("b_hiscr", 69, 89);
                       s.M("b_help", 696, 124);
                       s.M("b_visit", 637, 245);
                       s.M("b_exit", 606, 371);
                       s.M("b_logo", 270, 510);
                       s.M("b_presshere", 605, 540);
                       s.Text("Hello, Driver!", 675, 517, Gungsuh(11, 0x000000), true);
                       s.Cursor(120, 440);
                     }});
  screens.push_back({"first player / new player", [](TScreen& s) {
                       s.M("undermenu", 0, 0, 1);
                       s.M("scr_add", 60, 90);
                       s.M("e_name", 200, 276);
                       // The text starts 3 pixels right of and 7 below the corner of the edit
                       // field. The options screen keeps the same distance, so move field and text
                       // together.
                       s.Text("123_ЛЕНА.", 203, 283, Gungsuh(28, 0x15108A));
                       s.M("b_add", 330, 426);
                       s.M("light1", 376, 353);
                       s.M("light2", 403, 370);
                     }});
  screens.push_back({"players", [](TScreen& s) {
                       s.M("undermenu", 0, 0, 0);
                       s.M("scr_change", 60, 90);
                       // Drawn before the names so that the chosen one stays readable on top. Its
                       // y of 223 belongs to the name with i = 1, which is written at 206 + 20 =
                       // 226 and gets the other colour.
                       s.Draw(s.Menu("chooseline"), 0, 236, 223, 0.7);
                       const char* names[] = {"Ivan", "Anna-7", "Dmitri", "Olga"};
                       for (int i = 0; i < 4; ++i) {
                         s.Text(names[i], 405, 206 + 20 * i, Gungsuh(9, i == 1 ? 0xFF5656 : 0x15108A), true);
                       }
                       s.M("b_up", 206, 209);
                       s.M("b_down", 575, 209);
                       s.M("b_add", 257, 434);
                       s.M("b_delete", 408, 434);
                       s.M("b_back2", 103, 434);
                       s.M("b_select", 560, 434, 1);
                     }});
  screens.push_back({"delete player", [](TScreen& s) {
                       s.M("undermenu", 0, 0, 0);
                       s.M("scr_delete", 60, 90);
                       s.Text("Dmitri", 400, 280, Gungsuh(28, 0x15108A), true);
                       s.M("b_yes", 278, 327);
                       s.M("b_no", 415, 378);
                     }});
  screens.push_back({"options", [](TScreen& s) {
                       s.M("undermenu", 0, 0, 0);
                       s.M("scr_opt", 60, 90);
                       s.M("b_apply", 206, 435);
                       s.M("b_cancel", 416, 435);
                       s.M("b_off", 646, 171, 1);
                       s.M("b_on", 646, 221, 1);
                       s.M("b_on", 646, 271, 1);
                       s.M("b_menuleft", 453, 323);
                       s.M("b_menuright", 653, 323);
                       const TPicture& bar = s.Menu("opt_bar");
                       // Tile 1 is drawn as the whole bar, then one 28-pixel square of it is
                       // painted over from the picture's top-left corner. With index 3 that square
                       // begins at x = 482 + 84 = 566.
                       s.Draw(bar, 1, 482, 323);
                       cairo_save(s.Cr());
                       cairo_rectangle(s.Cr(), 482 + 3 * 28, 323, 28, 28);
                       // The paint below would spread the rest of the surface over the screen if
                       // it weren't held to the square.
                       cairo_clip(s.Cr());
                       cairo_set_source_surface(s.Cr(), bar.surface.get(), 482 + 3 * 28, 323);
                       cairo_paint(s.Cr());
                       cairo_restore(s.Cr());
                       s.M("Edit", 466, 377);
                       s.Text("RACER", 469, 384, Gungsuh(14, 0xFAFAFA));
                     }});
  screens.push_back({"high scores", [](TScreen& s) {
                       s.M("undermenu", 0, 0, 0);
                       s.M("scr_hiscr", 60, 90);
                       for (int i = 1; i <= 10; ++i) {
                         // Rows count from 1, so the first line is at y = 230 and the tenth at
                         // 383, with sample scores falling from 1000 to 100.
                         const int y = 213 + 17 * i;
                         s.Text(std::to_string(i), 244, y, kTableFont, true);
                         s.Text(i == 2 ? "Driver" : "Anonymous", 380, y, kTableFont, true);
                         s.Text(std::to_string(1100 - 100 * i), 540, y, kTableFont, true);
                       }
                       s.M("b_back", 116, 435);
                       s.M("b_clrhiscr", 331, 457);
                       s.M("b_viewwhiscr", 331, 436);
                     }});
  screens.push_back({"clear high scores", [](TScreen& s) {
                       s.M("undermenu", 0, 0, 0);
                       s.M("scr_clearhiscr", 60, 90);
                       s.M("b_yes", 278, 327);
                       s.M("b_no", 415, 378, 1);
                     }});
  screens.push_back({"truck selection", [](TScreen& s) {
                       s.M("undermenu", 0, 0, 1);
                       s.M("scr_choosecar", 60, 90);
                       s.M("c_car1", 320, 228);
                       // Horizontal stretch of the four bars, kept as sums: they come to 0.6, 0.6,
                       // 0.7 and 0.85 of the full length.
                       const double scales[] = {9.0 / 15, 0.05 * 10 + 0.1, 0.5 + 0.2, 0.85};
                       // The gaps are 20, 19 and 20 pixels, so the rows are listed instead of
                       // computed.
                       const int rows[] = {341, 361, 380, 400};
                       const TPicture& bar = s.Menu("bar");
                       for (int i = 0; i < 4; ++i)
                         DrawTile(s.Cr(), bar, 0, 397, rows[i], 0, 0, 0, scales[i], 1);
                       s.M("bc_next", 521, 254);
                       s.M("bc_prev", 257, 254);
                       s.M("b_back", 201, 436);
                       s.M("bc_race", 407, 436);
                     }});
  const char* pages[] = {"scr_help", "scr_help2", "scr_help3", "scr_help4"};
  for (int page = 0; page < 4; ++page) {
    // Both captures are by value, which also copies the array of names. The function runs after
    // Screens has returned, when references to these locals would be dead.
    screens.push_back({"help page " + std::to_string(page + 1), [page, pages](TScreen& s) {
                         s.M("undermenu", 0, 0, 1);
                         s.M(pages[page], 55, 80);
                         s.M("b_back", 97, 435);
                         // The first page gets no button back to an earlier page and the last none
                         // to a later one.
                         if (page > 0) s.M("b_prev", 308, 435);
                         if (page < 3) s.M("b_next", 516, 435);
                       }});
  }
  screens.push_back({"leave the game?", [](TScreen& s) {
                       s.M("undermenu", 0, 0, 1);
                       s.M("scr_ExitTheGame", 55, 80);
                       s.M("b_yes", 278, 327);
                       s.M("b_no", 415, 378);
                     }});
  screens.push_back({"race start", [](TScreen& s) { RaceScene(s, true); }});
  screens.push_back({"quit the race?", [](TScreen& s) {
                       InGame(s, "scr_exitgame");
                       s.R("b_yes1", 200, 436);
                       s.R("b_no1", 412, 438);
                       s.Cursor(450, 455);
                     }});
  screens.push_back({"race results", [](TScreen& s) {
                       InGame(s, "scr_raceover");
                       const TGameFont f = Gungsuh(15, 0x15108A);
                       s.Text("1", 593, 220, f, true);
                       s.Text("0:21:07", 593, 270, f, true);
                       s.Text("312", 593, 323, f, true);
                       s.Text("1438", 593, 376, f, true);
                       s.R("bro_next", 308, 430);
                     }});
  screens.push_back({"time's up", [](TScreen& s) { InGame(s, "scr_timesup"); }});
  screens.push_back({"game over", [](TScreen& s) { InGame(s, "scr_gameover"); }});
  screens.push_back({"final score", [](TScreen& s) {
                       InGame(s, "scr_yourscore");
                       s.Text("2750", 410, 300, Arial(20, 0x1E1E1E), true);
                       s.R("bro_next", 310, 400);
                     }});
  screens.push_back({"send the score?", [](TScreen& s) {
                       InGame(s, "scr_send");
                       s.R("b_yes1", 200, 436);
                       s.R("b_no1", 412, 438);
                     }});
  screens.push_back({"loading", [](TScreen& s) {
                       s.M("undermenu", 1, 0, 0);
                       s.Text("Loading", 400, 450, Arial(62, 0xFAFAFA), true);
                     }});
  screens.push_back({"start-up logos", [](TScreen& s) {
                       const TPicture& studio = s.Menu("logo_qtr");
                       // Width and height are whole numbers, so the halves are rounded down and
                       // the corner stays on whole pixels.
                       s.Draw(studio, 0, 400 - studio.Width() / 2, 150 - studio.Height() / 2);
                       const TPicture& logo = s.Menu("logo");
                       s.Draw(logo, 0, 400 - logo.Width() / 2, 420 - logo.Height() / 2);
                     }});
  return screens;
}

}  // namespace

// Draws the screens at half size in a grid of four columns, with the name above each.
TSurfacePtr ScreensPreview(const TPictureBook& menu, const TPictureBook& race) {
  std::vector<std::pair<std::string, TScreenDraw>> screens = Screens();
  // Added here and not in Screens, so FullScreens doesn't return the exit screen. It draws
  // straight on the context and takes no picture book.
  screens.push_back({"exit screen", [](TScreen& s) { DrawExitScreenPreview(s.Cr(), 3); }});
  constexpr int kColumns = 4;
  constexpr double kScale = 0.5;
  // A cell is 400 + 16 = 416 wide and 300 + 40 = 340 high; the extra height holds the 24-pixel
  // label strip and a 16-pixel gap.
  constexpr int kCellWidth = static_cast<int>(kScreenWidth * kScale) + 16;
  constexpr int kCellHeight = static_cast<int>(kScreenHeight * kScale) + 40;
  // Rounds up so that a part-filled last row gets its space: 23 screens give (23 + 3) / 4 = 6
  // rows.
  const int rows = (static_cast<int>(screens.size()) + kColumns - 1) / kColumns;
  TCanvas sheet(kColumns * kCellWidth + 16, rows * kCellHeight + 16);
  cairo_t* cr = sheet.Cr();
  SetColor(cr, Rgb(0x2B2F3A));
  cairo_paint(cr);
  for (size_t i = 0; i < screens.size(); ++i) {
    TScreen screen(menu, race);
    screens[i].second(screen);
    // Fills the grid row by row: screen 5 lands in column 1 of row 1, at x = 432 and y = 356.
    const double x = 16 + (i % kColumns) * kCellWidth, y = 16 + (i / kColumns) * kCellHeight;
    cairo_save(cr);
    // The move comes before the scaling, so x and y stay in sheet pixels; the other way round they
    // would be halved too.
    cairo_translate(cr, x, y + 24);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_surface(cr, screen.Surface().get(), 0, 0);
    // The filter belongs to the current source pattern, so it has to be set after the source;
    // setting a new source would lose it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    TTextStyle label;
    label.size = 14;
    label.fill = Rgb(0xFFD23C);
    // Written after the restore, so the label isn't shrunk along with the screen.
    DrawText(cr, screens[i].first, x, y + 10, label);
  }
  return sheet.Surface();
}

// Returns the screens at full size, each on a surface of its own beside its name, in the order
// Screens lists them.
std::vector<std::pair<std::string, TSurfacePtr>> FullScreens(const TPictureBook& menu,
                                                             const TPictureBook& race) {
  std::vector<std::pair<std::string, TSurfacePtr>> out;
  for (const auto& [name, draw] : Screens()) {
    TScreen screen(menu, race);
    draw(screen);
    out.push_back({name, screen.Surface()});
  }
  return out;
}

}  // namespace pictures
