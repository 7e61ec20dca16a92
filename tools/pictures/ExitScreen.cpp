// The closing screen: wdata/config.ini, the pictures it names and the pages its buttons open. All
// links lead to files in the game folder.

#include "tools/pictures/ExitScreen.h"

#include "tools/pictures/Logo.h"
#include "tools/pictures/Style.h"
#include "tools/pictures/Trucks.h"

#include <cmath>
#include <filesystem>
#include <sstream>

namespace pictures {

using namespace palette;

namespace {

namespace fs = std::filesystem;

// Builds the closing screen as a folder of button pictures, two HTML pages and a config.ini that
// ties them together. Pictures draws the background and the button states afresh on each call, and
// both WriteExitScreen and DrawExitScreenPreview take their images from it. Both also share the
// button rectangles and countdown constants below, so the preview and the written config place
// things alike. WriteExitScreen stores the pictures first, then the manual's icons, the pages, and
// config.ini last. File names are repeated as plain strings in Pictures, ConfigIni and the
// preview, so a rename has to reach each of them.
struct TRect {
  // Top left corner and size; the brace lists below rely on this field order.
  int x, y, w, h;
};

// Button places (screen pixels).
constexpr TRect kManualButton = {270, 296, 260, 58};
// LinkButton draws both link pictures at the manual button's size, so w and h here must stay equal
// to those of kManualButton.
constexpr TRect kCreditsButton = {270, 368, 260, 58};
// Centred on the 800 pixel wide background: 300 + 200 / 2 = 400. The normal, hover and waiting
// pictures share this size, so swapping them does not move the button.
constexpr TRect kExitButton = {300, 470, 200, 64};
// The countdown number is drawn centred here, in the waiting picture's round window.
constexpr int kCountdownX = kExitButton.x + 164;
// Half the button's height of 64, giving 470 + 32 = 502 on the screen. Change the 32 along with
// the height or the window leaves the middle.
constexpr int kCountdownY = kExitButton.y + 32;
constexpr int kCountdownStart = 5;
// A size in points, written as it is to config.ini; the preview converts it to pixels.
constexpr int kCountdownPoints = 24;
// Kept as three separate numbers because config.ini lists them with spaces between; the preview
// packs them into one colour value.
constexpr int kCountdownRgb[3] = {255, 210, 60};

// Serves both as the directory created under the game folder and as the prefix of the paths inside
// config.ini, so the two cannot drift apart.
const char* const kFolder = "wdata";

// Names in this file carry their .png ending because WriteExitScreen uses them unchanged as file
// names. The layers are painted back to front, so the gradient that covers the whole area has to
// come first.
TPicture Background() {
  return MakeSingle("exit_back.png", 800, 600, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 800, 600);
    SetLinear(cr, 0, 0, 0, 600, {{0, Rgb(0x2A1B6B)}, {0.55, Rgb(0x7B3FE0)}, {1, Rgb(0x1A2A8F)}});
    cairo_fill(cr);
    Sunburst(cr, 400, 150, 700, 30, 0.16);
    Chequer(cr, 0, 0, 800, 16, 8);
    // The lower strip starts at 584 so that its 16 pixels end exactly at the bottom edge, 600.
    Chequer(cr, 0, 584, 800, 16, 8);
    DrawTitleLogo(cr, 400, 118, 440, true);
    TTextStyle thanks;
    thanks.font = TFont::Display;
    thanks.size = 30;
    thanks.fill = Rgb(0xFFFFFF);
    thanks.outline = 2.5;
    thanks.outlineColor = kNavy;
    thanks.shadow = 3;
    DrawText(cr, "Thanks for playing!", 400, 248, thanks, TAlign::Center);
    // Trucks parked either side of the buttons.
    for (int i = 0; i < 2; ++i) {
      cairo_save(cr);
      // Cairo applies the latest transform to the drawing first, so read these upwards: the
      // truck's middle moves to the origin, is scaled and turned there, and only then goes to
      // (150, 420) or (650, 420). The half sizes are therefore in the truck's own unscaled units.
      // The save and restore pair keeps the second truck and the text below from inheriting the
      // first truck's transform.
      cairo_translate(cr, i == 0 ? 150 : 650, 420);
      cairo_rotate(cr, i == 0 ? -M_PI / 2 : M_PI / 2);
      cairo_scale(cr, 2.2, 2.2);
      const int type = i == 0 ? 4 : 1;
      cairo_translate(cr, -TruckWidth(type) / 2.0, -TruckHeight(type) / 2.0);
      DrawTruck(cr, type, i);
      cairo_restore(cr);
    }
    TTextStyle small = BodyStyle(13);
    small.fill = Rgb(0xD8D0FF);
    DrawText(cr, "The exit button works once the count reaches zero.", 400, 556, small, TAlign::Center);
  });
}

TPicture LinkButton(const std::string& file, const std::string& label, bool over) {
  // The callback captures the label and state by reference, so it is only valid while this call is
  // running.
  return MakeSingle(file, kManualButton.w, kManualButton.h, [&](cairo_t* cr) {
    LabelledButton(cr, kManualButton.w, kManualButton.h, label,
                   over ? TButtonState::Over : TButtonState::Normal, 22);
  });
}

TPicture ExitButton(bool over) {
  return MakeSingle(over ? "exit_over.png" : "exit.png", kExitButton.w, kExitButton.h, [over](cairo_t* cr) {
    LabelledButton(cr, kExitButton.w, kExitButton.h, "Exit", over ? TButtonState::Over : TButtonState::Normal,
                   28);
  });
}

// The exit button while the count runs: greyed, with a round window for the number.
TPicture WaitingButton() {
  return MakeSingle("exit_wait.png", kExitButton.w, kExitButton.h, [](cairo_t* cr) {
    // Only the bare face is drawn here because the label has to move left to make room for the
    // window: it is centred on 72, while the window's rim starts at 164 - 24 = 140.
    ButtonFace(cr, 0, 0, kExitButton.w, kExitButton.h, TButtonState::Greyed);
    TTextStyle label = ButtonLabel(TButtonState::Greyed, 20);
    DrawText(cr, "Exit in", 72, kExitButton.h / 2.0, label, TAlign::Center);
    // Turns the screen position of the number back into button coordinates, (464 - 300, 502 - 470)
    // = (164, 32), so the window stays under the number if the button moves.
    const double cx = kCountdownX - kExitButton.x, cy = kCountdownY - kExitButton.y;
    Circle(cr, cx, cy, 24);
    SetColor(cr, kNavy);
    cairo_fill(cr);
    // The radius is 3 less than that of the navy disc beneath, which leaves a 3 pixel rim.
    Circle(cr, cx, cy, 21);
    // The gradient's centre sits 6 pixels above the window's, so the lighter part lies towards the
    // top.
    SetRadial(cr, cx, cy - 6, 2, 22, {{0, Rgb(0x3A4A9A)}, {1, Rgb(0x0B1030)}});
    cairo_fill(cr);
  });
}

// Title and body are inserted without escaping, so callers pass finished HTML and write special
// characters as entities. The title goes only into the head; a visible heading has to be part of
// the body.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         "</title>\n<style>\n"
         "body { font-family: 'DejaVu Sans', 'Liberation Sans', sans-serif; background: #1a2a8f; color: "
         "#14215a;"
         " margin: 0; }\n"
         "main { max-width: 760px; margin: 24px auto; background: #fffdf6; border: 6px solid #14215a;"
         " border-radius: 18px; padding: 8px 32px 24px; }\n"
         "h1 { color: #ff8c1a; text-shadow: 2px 2px 0 #14215a; font-style: italic; }\n"
         "h2 { border-bottom: 3px solid #ffd23c; padding-bottom: 4px; }\n"
         "table { border-collapse: collapse; width: 100%; }\n"
         "td, th { padding: 6px 8px; border-bottom: 1px solid #e3e8f5; text-align: left; vertical-align: "
         "middle; }\n"
         "kbd { background: #fff; border: 2px solid #14215a; border-radius: 6px; padding: 1px 7px;"
         " font-weight: bold; }\n"
         "img { image-rendering: auto; }\n"
         "a { color: #1c4fc4; }\n"
         "</style>\n</head>\n<body>\n<main>\n" +
         body + "</main>\n</body>\n</html>\n";
}

// The picture is named without folder or ending. WriteExitScreen exports the icons from its own
// list of names, so a new row also needs its picture added there.
std::string Row(const std::string& picture, const std::string& name, const std::string& text) {
  return "<tr><td><img src=\"manual/" + picture + ".png\" alt=\"\"></td><th>" + name + "</th><td>" + text +
         "</td></tr>\n";
}

// The rules and figures are literal text, so a change to the game's values has to be repeated here
// by hand.
std::string ManualPage() {
  std::string body;
  body += "<h1>KARTOVA: how to play</h1>\n";
  body +=
      "<p>Race your truck up a new road every level, against the clock and a growing field of rivals. "
      "Collect coins and aids, dodge the hazards, and keep your truck in one piece.</p>\n";
  body += "<h2>Controls</h2>\n<table>\n";
  body += "<tr><td><kbd>&uarr;</kbd></td><td>accelerate</td></tr>\n";
  body += "<tr><td><kbd>&darr;</kbd></td><td>brake, then reverse</td></tr>\n";
  body +=
      "<tr><td><kbd>&larr;</kbd> <kbd>&rarr;</kbd></td><td>steer (only while the truck is "
      "moving)</td></tr>\n";
  body +=
      "<tr><td><kbd>Space</kbd> or <kbd>Ctrl</kbd></td><td>handbrake: slide round tight bends</td></tr>\n";
  body += "<tr><td><kbd>P</kbd></td><td>pause; <kbd>P</kbd> or <kbd>Esc</kbd> goes on</td></tr>\n";
  body += "<tr><td><kbd>H</kbd></td><td>horn</td></tr>\n";
  body += "<tr><td><kbd>Esc</kbd></td><td>leave the race (the game asks first)</td></tr>\n";
  body += "</table>\n";
  body +=
      "<h2>On the screen</h2>\n<p>The panel at the bottom shows your <b>place</b>, the race <b>time</b> "
      "left, your <b>lives</b>, your truck's <b>health</b> bar, the speedometer, a lamp that lights while "
      "you reverse, and your <b>score</b>. The strip on the right is the race map: your marker (yellow) "
      "and your rivals' (red) climb from the start to the chequered flag.</p>\n";
  body += "<h2>Pick these up</h2>\n<table>\n";
  body += Row("bonus3", "Coins", "10, 20 or 30 points, added at once.");
  body += Row("repair", "Repair kit", "Mends 30 points of damage.");
  body += Row("life", "Extra life", "One more truck in reserve.");
  body += Row("time", "Extra time", "Five more seconds on the race clock.");
  body +=
      Row("speedup", "Nitro", "Doubles top speed and acceleration for a while. It also cures flat tyres.");
  // Closes the pickup table and opens the hazard table, which the next paragraph's text closes in
  // turn.
  body += "</table>\n<h2>Watch out for</h2>\n<table>\n";
  body += Row("luga", "Puddle", "Your truck skids and veers off line.");
  body += Row("kolodec2", "Oily manhole", "Slippery, like a puddle.");
  body += Row("kolodec1", "Clean manhole", "Harmless.");
  body += Row("bomb", "Bomb", "Explodes: 40 damage and a spin.");
  body += Row("shipi", "Spikes", "Flat tyres: half speed for a while. Nitro cures them.");
  body += Row("barier", "Barrier", "15 damage and a jolt. Once knocked over it is harmless.");
  body += Row("boxes", "Crates", "The same as a barrier.");
  body +=
      "</table>\n<p>Walls hurt more the faster you hit them. When the health bar runs empty, your "
      "truck is wrecked.</p>\n";
  // By this wording the bonus at level 3 is 3 * 500 = 1500 points, so second place earns 750 and
  // third place 500.
  body +=
      "<h2>Winning and scoring</h2>\n<ul>\n"
      "<li>Reach the finish line before the race clock runs out, or the game is over.</li>\n"
      "<li>The finish bonus is 500 points at level 1 and 500 more every level, divided by your place: "
      "a win earns it whole, second place half, third place a third.</li>\n"
      "<li>Coins count at once; the bonus is added on the results screen.</li>\n"
      "<li>You start with three lives. A wrecked truck costs one and restarts a little way back; with no "
      "life left, the game is over.</li>\n"
      "<li>Every level brings one more rival (up to nine), a longer road and a few more seconds.</li>\n"
      "<li>The ten best games go into the high-score table, and you can send your score online.</li>\n"
      "</ul>\n";
  body +=
      "<h2>Menus</h2>\n<p><b>Players</b> keeps up to ten driver names; the highlighted one plays. "
      "<b>Options</b> switches full screen and music, sets the sound volume and a short tag sent with "
      "online scores. <b>High scores</b> shows the local table.</p>\n";
  body += "<p><a href=\"credits.html\">Credits</a></p>\n";
  return Page("KARTOVA manual", body);
}

std::string CreditsPage() {
  std::string body;
  body += "<h1>KARTOVA: credits</h1>\n";
  body +=
      "<p>Every picture, sound and song of KARTOVA is made by the game's own build tools, from code.</p>\n";
  body +=
      "<h2>Fonts</h2>\n<p>Texts in the pictures are set in DejaVu Sans (Bitstream Vera license and public "
      "domain changes) and Liberation Sans (SIL Open Font License 1.1), as installed by the operating "
      "system's packages.</p>\n";
  body += "<p><a href=\"manual.html\">Back to the manual</a></p>\n";
  return Page("KARTOVA credits", body);
}

// Entries carry no keys, so their meaning rests on their order alone; adding, dropping or swapping
// a line shifts the meaning of what follows.
std::string ConfigIni() {
  std::ostringstream ini;
  const std::string folder = std::string(kFolder) + "/";
  // Button count (the last is the exit button), then the background.
  ini << 3 << "\n" << folder << "exit_back.png\n";
  // Writes the five lines of one link button: two rectangles, then the normal picture, the hover
  // picture and the page to open. The same rectangle goes out twice, so both pictures appear in
  // the same place. Each call must be matched by the button count above, which is two links plus
  // the exit button.
  auto link = [&](const TRect& r, const std::string& normal, const std::string& over,
                  const std::string& target) {
    ini << r.x << " " << r.y << " " << r.w << " " << r.h << "\n";  // hover picture place (size unused)
    ini << r.x << " " << r.y << " " << r.w << " " << r.h << "\n";  // hot rectangle, normal picture place
    ini << folder << normal << "\n" << folder << over << "\n" << folder << target << "\n";
  };
  link(kManualButton, "link_manual.png", "link_manual_over.png", "manual.html");
  link(kCreditsButton, "link_credits.png", "link_credits_over.png", "credits.html");
  // The exit button differs from a link: it has a third rectangle and a third picture for the
  // waiting state, and no target page.
  const TRect& e = kExitButton;
  ini << e.x << " " << e.y << " " << e.w << " " << e.h << "\n";
  ini << e.x << " " << e.y << " " << e.w << " " << e.h << "\n";
  ini << e.x << " " << e.y << " " << e.w << " " << e.h << "\n";  // waiting picture place
  ini << folder << "exit.png\n" << folder << "exit_over.png\n" << folder << "exit_wait.png\n";
  ini << kCountdownX << " " << kCountdownY << "\n";
  ini << kCountdownStart << "\n";
  ini << kCountdownRgb[0] << " " << kCountdownRgb[1] << " " << kCountdownRgb[2] << "\n";
  ini << "TRUE\n" << kCountdownPoints << "\n";
  return ini.str();
}

// Order does not matter to the users of this list, since files are written by name and the preview
// searches by name.
std::vector<TPicture> Pictures() {
  return {Background(),
          LinkButton("link_manual.png", "How to play", false),
          LinkButton("link_manual_over.png", "How to play", true),
          LinkButton("link_credits.png", "Credits", false),
          LinkButton("link_credits_over.png", "Credits", true),
          ExitButton(false),
          ExitButton(true),
          WaitingButton()};
}

}  // namespace

// Returns true only if the folder and every file were written. The race book must already hold the
// twelve pictures named below.
bool WriteExitScreen(const std::string& gameDir, const TPictureBook& race) {
  const fs::path dir = fs::path(gameDir) / kFolder;
  std::error_code error;
  // Creates the outer folder as well. Success is judged by the error code, because the return
  // value is also false when the folder already exists.
  fs::create_directories(dir / "manual", error);
  bool ok = !error;
  // Since ok is tested first, nothing more is encoded or written after a failure, though files
  // already written stay in place.
  for (const TPicture& p : Pictures())
    ok = ok && WriteFile((dir / p.name).string(), EncodePng(p.surface.get()));
  // The manual shows the pickups and hazards as they lie on the road.
  for (const char* name : {"bonus3", "repair", "life", "time", "speedup", "luga", "kolodec2", "kolodec1",
                           "bomb", "shipi", "barier", "boxes"}) {
    const TPicture& p = race.Get(name);
    // Copies only tile 0 into a picture of one tile's size, so a sheet with several tiles shows up
    // in the manual as a single icon.
    const TPicture first =
        MakeSingle(name, p.tileWidth, p.tileHeight, [&p](cairo_t* cr) { DrawTile(cr, p, 0, 0, 0); });
    // Race pictures have names without an ending, so .png is added here to match the links made by
    // Row.
    ok = ok &&
         WriteFile((dir / "manual" / (std::string(name) + ".png")).string(), EncodePng(first.surface.get()));
  }
  ok = ok && WriteText((dir / "manual.html").string(), ManualPage());
  ok = ok && WriteText((dir / "credits.html").string(), CreditsPage());
  // Written last, so this call leaves no new config.ini behind if a picture or page before it
  // failed.
  ok = ok && WriteText((dir / "config.ini").string(), ConfigIni());
  return ok;
}

void DrawExitScreenPreview(cairo_t* cr, int countdown) {
  const std::vector<TPicture> pictures = Pictures();
  // Uses only the corner of the rectangle, as pictures are drawn at their own size. A name that
  // matches nothing draws nothing and gives no error.
  auto draw = [&](const std::string& name, const TRect& r) {
    for (const TPicture& p : pictures) {
      if (p.name == name) DrawTile(cr, p, 0, r.x, r.y);
    }
  };
  // The background has to come first because it covers the whole screen. The credits button is
  // shown in its hover state so that one preview displays both looks.
  draw("exit_back.png", {0, 0, 800, 600});
  draw("link_manual.png", kManualButton);
  draw("link_credits_over.png", kCreditsButton);
  draw("exit_wait.png", kExitButton);
  TTextStyle number;
  number.font = TFont::Sans;
  // Points to pixels at 96 per inch: 24 * 96 / 72 = 32. The 96.0 keeps fractions for sizes that do
  // not divide evenly.
  number.size = kCountdownPoints * 96.0 / 72;
  // Packs the three parts as 0xRRGGBB: 255, 210, 60 becomes 0xFFD23C. Each part must stay within 0
  // to 255 or it spills into its neighbour.
  number.fill = Rgb(static_cast<uint32_t>(kCountdownRgb[0] << 16 | kCountdownRgb[1] << 8 | kCountdownRgb[2]));
  DrawText(cr, std::to_string(countdown), kCountdownX, kCountdownY, number, TAlign::Center);
}

}  // namespace pictures
