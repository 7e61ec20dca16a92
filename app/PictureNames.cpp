/*
 * Keeps two fixed lists of picture names, one for the menus and one for the races, and checks a
 * list against a loaded collection. Each list is built on the first call of its function, from
 * literal names plus numbered series added by Numbered, and later calls return the same object.
 * FirstMissingPicture works with any list and changes neither the list nor the collection.
 */
#include "app/PictureNames.h"

#include "engine/OmegaImageList.h"

namespace app {

namespace {

// Counts from 1 and adds no leading zeros: the stem "back" with 4 appends back1, back2, back3 and
// back4. The list comes in by value, so the caller has to assign the result back; a count of 0
// appends nothing.
std::vector<std::string> Numbered(std::vector<std::string> names, const char* stem, int count) {
  for (int i = 1; i <= count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

}  // namespace

const std::vector<std::string>& MenuPictureNames() {
  // The lambda runs once, and the returned reference stays valid until the static is destroyed at
  // program exit.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {
        "logo_qtr",
        "logo",
        "mainback",
        "undermenu",
        "logo_qtrm",
        "mousecursor",
        "b_stgame",
        "b_opt",
        "b_hiscr",
        "b_help",
        "b_visit",
        "b_exit",
        "b_logo",
        "b_presshere",
        "b_back",
        "b_next",
        "b_prev",
        "b_apply",
        "b_cancel",
        "b_menuleft",
        "b_menuright",
        "b_clrhiscr",
        "b_viewwhiscr",
        "b_yes",
        "b_no",
        "b_add",
        "b_up",
        "b_down",
        "b_delete",
        "b_back2",
        "b_select",
        "bc_next",
        "bc_prev",
        "bc_race",
        "b_on",
        "b_off",
        "e_name",
        "Edit",
        "opt_bar",
        "scr_add",
        "scr_change",
        "scr_delete",
        "scr_opt",
        "scr_choosecar",
        "scr_help",
        "scr_help2",
        "scr_help3",
        "scr_help4",
        "scr_hiscr",
        "scr_clearhiscr",
        "scr_ExitTheGame",
        "bar",
        "light1",
        "light2",
        "chooseline",
        "dim",
        "arrows",
        "groundpoint",
        "b_trial",
        "scr_trial",
    };
    n = Numbered(n, "c_car", 5);
    n = Numbered(n, "car", 5);
    // Gives tr_track1 to tr_track12, so the pictures must be named without padding (tr_track1, not
    // tr_track01).
    n = Numbered(n, "tr_track", 12);
    return n;
  }();
  return names;
}

const std::vector<std::string>& RacePictureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {
        "undermenu",   "scr_exitgame",  "scr_gameover", "scr_yourscore", "scr_send",   "scr_raceover",
        "scr_timesup", "b_no1",         "b_yes1",       "bro_next",      "svetophor",  "redlight",
        "yellowlight", "greenlight",    "r_str",        "r_left",        "r_right",    "r_str_right",
        "r_str_left",  "r_right_str",   "r_left_str",   "inplace",       "startline",  "trees",
        "desert",      "houses",        "groundpoint",  "wall1",         "wall2",      "luga",
        "kolodec2",    "kolodec1",      "bomb",         "repair",        "life",       "time",
        "shipi",       "speedup",       "barier",       "boxes",         "fline",      "begarrows",
        "speeder",     "radar",         "panel",        "healthbar",     "speedarrow", "backlight",
        "radarcar1",   "radarcar2",     "dim",          "arrows",        "exploid",    "exploid2",
        "exploid3",    "scr_trialover", "bt_again",     "bt_leave",
    };
    n = Numbered(n, "back", 4);
    n = Numbered(n, "bonus", 3);
    n = Numbered(n, "carten", 5);
    // The names car1 to car5 stand in the menu list as well, as undermenu does, so each list can
    // be checked without the other.
    n = Numbered(n, "car", 5);
    return n;
  }();
  return names;
}

// Stops at the first gap in list order, so with several pictures missing only the earliest is
// named, and the next shows up once that one is there.
std::string FirstMissingPicture(const engine::TImageListCollection& collection,
                                const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (collection.Find(name) == nullptr) return name;
  }
  // Empty means nothing is missing, which is also the answer for an empty list; a list must
  // therefore not contain an empty name.
  return {};
}

}  // namespace app
