// Names and the score tag in Latin letters as well as Cyrillic, kept in the files in code page 1251,
// and the answer to a character a box will not take: a short sound and a flash, never silence.

#include "tests/app/MenuFixture.h"

#include "app/Form1.h"
#include "app/SettingsFiles.h"
#include "engine/OmegaEdit.h"
#include "online/ScoreClient.h"
#include "platform/Backend.h"
#include "protocol/ScoreProtocol.h"

namespace menu_test {
namespace {

using namespace platform::vk;

class NameEntryTest : public MenuFixture {
 protected:
  void ToFirstPlayer() {
    ASSERT_TRUE(game.RunUntil([&] { return State() == app::ssFirstPlayer; }, 600));
  }
  uint32_t BoxColor() {
    return Form().TopScreen()->EditBox->State(engine::TOmegaGUIComponent::kStateNormal).Color;
  }
};

TEST_F(NameEntryTest, ALatinNameIsTypedSavedAndReadBack) {
  ToFirstPlayer();
  Type("Alex Kovalenko");  // 14 characters: the box keeps 12
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, "Alex Kovalen");
  Key(kReturn);
  ASSERT_EQ(State(), app::ssMainMenu);
  game.RunFrames(1);
  EXPECT_NE(Texts().find("Hello, Alex Kovalen!"), std::string::npos) << Texts();
  // A second profile mixing both alphabets.
  Click("b_presshere");
  Click("b_add");
  Type("Ivan Иванов");
  Key(kReturn);
  ASSERT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().PlayerName, Cp("Ivan Иванов"));
  Key(kEscape);

  // The file holds code page 1251 bytes, as before: the Cyrillic letters are single bytes.
  app::TSettingsData saved;
  app::ParseSettings(folder.Read(app::kSettingsFile), saved);
  ASSERT_EQ(saved.Profiles.PlayerCount, 2);
  EXPECT_EQ(saved.Profiles.Players[0].Name, "Alex Kovalen");
  EXPECT_EQ(saved.Profiles.Players[1].Name, "Ivan \xC8\xE2\xE0\xED\xEE\xE2");

  // The score server gets the same bytes.
  const std::string payload =
      protocol::BuildScorePayload(online::ScorePayloadFor({Form().PlayerName, 10, "", {}}, 'K', "t"));
  EXPECT_NE(payload.find("name=Ivan \xC8\xE2\xE0\xED\xEE\xE2|"), std::string::npos);

  app::GameHarness next({}, Options());
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.Form().Profiles.Players[0].Name, "Alex Kovalen");
  EXPECT_EQ(next.Form().PlayerName, Cp("Ivan Иванов"));
}

TEST_F(NameEntryTest, ARefusedCharacterSoundsAndFlashesTheBox) {
  ToFirstPlayer();
  const engine::TSoundListItem* refuse = Form().Sound3D->SoundList.Find("refuse");
  ASSERT_NE(refuse, nullptr);
  Type("Zo");
  EXPECT_FALSE(refuse->IsPlaying());
  EXPECT_EQ(Form().TopScreen()->EditFlashFrames, 0);
  Type("ë");  // no byte in the code page
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, "Zo");
  EXPECT_TRUE(refuse->IsPlaying());
  EXPECT_GT(Form().TopScreen()->EditFlashFrames, 0);
  game.RunFrames(1);
  EXPECT_NE(BoxColor(), engine::OpaqueWhite);  // tinted
  game.RunFrames(30);
  EXPECT_EQ(BoxColor(), engine::OpaqueWhite);  // and back
  EXPECT_EQ(Form().TopScreen()->EditFlashFrames, 0);

  // "€" is in the code page but not in the font; a thirteenth character does not fit.
  Type("€");
  EXPECT_GT(Form().TopScreen()->EditFlashFrames, 0);
  game.RunFrames(30);
  Type("0123456789");
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, "Zo0123456789");
  EXPECT_EQ(Form().TopScreen()->EditFlashFrames, 0);
  Type("x");
  EXPECT_GT(Form().TopScreen()->EditFlashFrames, 0);
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, "Zo0123456789");

  // Keys that are not characters for the box (Tab, Esc) are no refusals.
  game.RunFrames(30);
  Key(kTab);
  Key(kEscape);
  EXPECT_EQ(Form().TopScreen()->EditFlashFrames, 0);
}

TEST_F(NameEntryTest, TheFinalScoreOnlyPraisesAScore) {
  ToMainMenu();
  Click("b_stgame");
  Click("bc_race");
  for (const int score : {0, 350}) {
    Form().Race->Score = score;
    Form().EnterState(app::ssGameOver);
    ASSERT_TRUE(
        game.RunUntil([&] { return State() == app::ssYourScore && Form().MenuSlideFrame() > 110; }, 400));
    const std::string texts = Texts();
    EXPECT_EQ(texts.find("Well driven!") != std::string::npos, score > 0) << texts;
    EXPECT_NE(texts.find(std::to_string(score)), std::string::npos) << texts;
    Form().LeaveState(app::ssYourScore);
  }
}

}  // namespace
}  // namespace menu_test
