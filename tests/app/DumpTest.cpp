// The headless runner's state dump is valid UTF-8 JSON whatever bytes a damaged or planted file put
// into the game's texts or the names of the files it opened.

#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/JsonWriter.h"
#include "app/SettingsFiles.h"
#include "online/GoToLink.h"
#include "platform/Codepage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

// Strict UTF-8 as the C library's converter judges it (a check apart from the game's own code).
bool IsUtf8(const std::string& text) {
  iconv_t cd = ::iconv_open("UTF-32LE", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = text;
  std::vector<char> out(in.size() * 4 + 4);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  const size_t result = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  return result != static_cast<size_t>(-1) && inLeft == 0;
}

// Every byte value, and the sequences a UTF-8 reader trips on.
const std::vector<std::string>& HostileTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    std::string everyByte;
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    t.push_back(everyByte);
    t.push_back("\xC2\xE0\xF1\xFF");              // a name in code page 1251
    t.push_back("\xD0\xB0");                      // also well-formed UTF-8
    t.push_back("\x98\xAD\xC0\x80\xED\xA0\x80");  // unmapped, soft hyphen, overlong, surrogate
    t.push_back("\"\\\x01\x1F/");
    t.push_back("\xF4\x90\x80\x80\xFF\xFE");  // beyond U+10FFFF, bytes never in UTF-8
    return t;
  }();
  return texts;
}

TEST(JsonWriter, EveryTextComesOutAsUtf8) {
  for (const std::string& text : HostileTexts()) {
    app::JsonWriter json;
    json.BeginObject().Value("text", text).FileName("file", text).BeginArray("list");
    json.Element(text).FileElement(text).EndArray().EndObject();
    EXPECT_TRUE(IsUtf8(json.Text())) << json.Text();
  }
  // Game texts are read as code page 1251; file names keep their UTF-8 and mark what is not.
  app::JsonWriter json;
  json.BeginObject().Value("name", "\xC2\xE0\xF1\xFF").FileName("file", "/tmp/\xD0\xB0\xFF.png").EndObject();
  EXPECT_EQ(json.Text(), "{\"name\":\"Вася\",\"file\":\"/tmp/а\xEF\xBF\xBD.png\"}");
}

TEST(Dump, TextsFromADamagedSettingsFileAndOddFileNamesStayValidUtf8) {
  test_support::ScopedGameFolder folder;
  // A settings file with names and score texts of hostile bytes.
  app::TSettingsData settings;
  const std::vector<std::string>& texts = HostileTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    settings.HighScores.Rows[i].NameText = texts[i];
    settings.HighScores.Rows[i].ScoreText = texts[texts.size() - 1 - i];
  }
  settings.AddText = texts[3];
  settings.PlayerName = texts[1];
  settings.Profiles.Add(texts[1]);
  settings.Profiles.Add(texts[0]);
  std::ofstream(app::kSettingsFile, std::ios::binary) << app::FormatSettings(settings);
  // A link file whose name is not UTF-8.
  const std::string oddName = "\xE8\xE3\xF0\xE0.url";
  std::ofstream(oddName, std::ios::binary) << "[InternetShortcut]\n";

  app::GameHarness game;
  ASSERT_TRUE(game.Start());
  game.RunFrames(3);
  // The texts with control characters (every byte, quotes and controls) are no name the game types:
  // the file counts as damaged once and those keep their start values; the others come in.
  ASSERT_EQ(game.Backend().MessageBoxes().size(), 1u);
  EXPECT_EQ(game.Form().HighScores.Rows[0].NameText, app::THighScoreTable().Rows[0].NameText);
  EXPECT_EQ(game.Form().HighScores.Rows[3].NameText, texts[3]);
  ASSERT_TRUE(online::OpenLink(oddName));
  const std::string dump = game.DumpJson();
  EXPECT_TRUE(IsUtf8(dump));
  EXPECT_NE(dump.find("\"name\":\"Вася\""), std::string::npos);
  EXPECT_NE(dump.find("\"score\":\"" + platform::Cp1251ToUtf8(texts[1]) + "\""), std::string::npos);
}

}  // namespace
