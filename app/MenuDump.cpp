// The menus' part of the headless state dump. Names are stored in code page 1251; the writer shows
// them as UTF-8.

#include "app/Form1.h"
#include "app/JsonWriter.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaEdit.h"
#include "engine/OmegaScrollBar.h"

namespace app {

// Writes its keys straight into whatever object the caller has open, so the caller must have begun
// one and must end it. The groups opened here are closed here.
void TForm1::DumpMenuState(JsonWriter& json) const {
  json.BeginObject("options");
  json.Value("fullScreenMode", FullScreenMode);
  json.Value("appliedFullScreen", AppliedFullScreen);
  json.Value("screenFullScreen", OmegaScreen1->FullScreen());
  json.Value("musicEnabled", MusicEnabled);
  // The cast picks the integer overload by name. The writer also takes int, double and bool, and a
  // type such as uint32_t would match them equally well and not compile.
  json.Value("soundLevel", static_cast<int64_t>(SoundLevel));
  json.Value("addText", AddText);
  json.EndObject();

  json.Value("playerName", PlayerName);
  json.BeginObject("profiles");
  json.Value("count", static_cast<int64_t>(Profiles.PlayerCount));
  json.Value("index", static_cast<int64_t>(Profiles.PlayerIndex));
  json.Value("cursor", static_cast<int64_t>(Profiles.PlayerCursor));
  json.BeginArray("names");
  // The second bound keeps the index inside the table whatever the count says. The count above is
  // written as it stands, so it can be larger than the number of names listed.
  for (int32_t i = 0; i < Profiles.PlayerCount && i < TPlayerTable::kMaxPlayers; ++i) {
    json.Element(Profiles.Players[i].Name);
  }
  json.EndArray();
  json.EndObject();

  json.BeginArray("highScores");
  for (const THighScoreRow& row : HighScores.Rows) {
    json.BeginObject();
    // Rank and score go out as strings, the way the row holds them: the default first score
    // appears as "1000" in quotes.
    json.Value("rank", row.RankText);
    json.Value("name", row.NameText);
    json.Value("score", row.ScoreText);
    json.EndObject();
  }
  json.EndArray();

  json.BeginObject("career");
  json.Value("lives", static_cast<int64_t>(Race->Lives));
  json.Value("carIndex", static_cast<int64_t>(Race->Catalogues.CarIndex));
  json.Value("gameImagesPending", GameImagesPending);
  json.EndObject();

  json.Value("helpPage", static_cast<int64_t>(HelpPage));
  json.Value("editActive", EditActive);
  // The current screen's pictures and page.
  const TScreen* shown = TopScreen();
  const TMenuScreen* menuPicture = shown != nullptr ? shown->MenuPicture : nullptr;
  const TGameMenuScreen* gamePicture = shown != nullptr ? shown->GamePicture : nullptr;
  // Name() is the name given to the sprite, not that of its image. With no screen, no sprite or a
  // sprite whose image was not found, the text is empty.
  json.Value("menuPicture", menuPicture != nullptr && menuPicture->Image() ? menuPicture->Name() : "");
  json.Value("gamePicture", gamePicture != nullptr && gamePicture->Image() ? gamePicture->Name() : "");
  json.BeginArray("buttons");
  // Takes the place of the page when no screen is shown: its slots are all null, so the array
  // comes out empty.
  const std::array<engine::TOmegaButton*, TScreen::kPageButtonSlots> noButtons{};
  for (const engine::TOmegaButton* button : shown != nullptr ? shown->PageButtons : noButtons) {
    // Empty slots are left out, so a position in the dumped array need not be the button's slot
    // number.
    if (button == nullptr) continue;
    const engine::TImageListItem* image = button->StateImage(engine::TOmegaGUIComponent::kStateNormal);
    json.BeginObject();
    json.Value("image", image != nullptr ? image->Name : "");
    json.Value("x", static_cast<int64_t>(button->Left));
    json.Value("y", static_cast<int64_t>(button->Top));
    json.Value("available", button->Visible && button->Enabled);
    json.EndObject();
  }
  json.EndArray();
  // The keys editText and levelBar are missing altogether when the screen has no such widget, so a
  // reader must not expect them.
  if (shown != nullptr && shown->EditBox != nullptr) json.Value("editText", shown->EditBox->Text);
  if (shown != nullptr && shown->LevelBar != nullptr) {
    json.Value("levelBar", static_cast<int64_t>(shown->LevelBar->Position));
  }
  json.BeginObject("cursor");
  // Without a pointer sprite the position and tile are written as 0 and visible as false, so zeros
  // alone do not mean that the pointer is in the corner.
  json.Value("x", static_cast<int64_t>(Cursor != nullptr ? Cursor->X() : 0));
  json.Value("y", static_cast<int64_t>(Cursor != nullptr ? Cursor->Y() : 0));
  json.Value("visible", Cursor != nullptr && Cursor->Visible);
  json.Value("tile", static_cast<int64_t>(Cursor != nullptr ? Cursor->PatternIndex() : 0));
  json.EndObject();
  json.BeginArray("texts");
  for (const TScreenText& text : ScreenTexts) {
    // DrawScreenText drops old texts only when it draws a new one. If frame 40 drew texts and
    // frame 41 drew none, the list still holds those of frame 40, and this test keeps them out.
    if (text.Frame != FrameCount) continue;
    json.BeginObject();
    json.Value("text", text.Text);
    json.Value("x", static_cast<int64_t>(text.X));
    json.Value("y", static_cast<int64_t>(text.Y));
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace app
