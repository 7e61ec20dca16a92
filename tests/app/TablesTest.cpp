// The profile table and the high-score table.

#include "app/HighScoreTable.h"
#include "app/PlayerProfiles.h"

#include <gtest/gtest.h>

namespace {

using app::TPlayerTable;

TPlayerTable Table(std::initializer_list<const char*> names, int index, int cursor) {
  TPlayerTable t;
  for (const char* n : names) t.Add(n);
  t.PlayerIndex = index;
  t.PlayerCursor = cursor;
  return t;
}

std::string Names(const TPlayerTable& t) {
  std::string out;
  for (int i = 0; i < t.PlayerCount; ++i) out += (i ? "," : "") + t.Players[i].Name;
  return out;
}

TEST(PlayerTable, AddTrimsNamesRefusesBlankOnesAndStopsAtTen) {
  TPlayerTable t;
  EXPECT_TRUE(t.Add("  Ivan "));
  EXPECT_EQ(t.Players[0].Name, "Ivan");
  EXPECT_EQ(t.CurrentName(), "Ivan");
  EXPECT_FALSE(t.Add("   "));
  EXPECT_FALSE(t.Add(""));
  for (int i = 1; i < TPlayerTable::kMaxPlayers; ++i) EXPECT_TRUE(t.Add("P" + std::to_string(i)));
  EXPECT_TRUE(t.Full());
  EXPECT_FALSE(t.Add("Eleven"));
  EXPECT_EQ(t.PlayerCount, 10);
  EXPECT_EQ(t.PlayerIndex, 9);
}

TEST(PlayerTable, DeleteKeepsTheRightProfileCurrent) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> names;
    int index, cursor;
    const char* namesAfter;
    int indexAfter, cursorAfter;
  };
  const Case cases[] = {
      // The current profile, not on the last row: the next one moves into its slot and is current.
      {"current, middle", {"A", "B", "C"}, 1, 1, "A,C", 1, 1},
      // The last row while current: the row above becomes current and highlighted.
      {"current, last", {"A", "B", "C"}, 2, 2, "A,B", 1, 1},
      // A row above the current one: the same person stays current.
      {"above current", {"A", "B", "C"}, 2, 0, "B,C", 1, 0},
      // A row below the current one.
      {"below current", {"A", "B", "C"}, 0, 1, "A,C", 0, 1},
      // The only profile: nothing left.
      {"only", {"A"}, 0, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    TPlayerTable t = Table(c.names, c.index, c.cursor);
    t.DeleteHighlighted();
    EXPECT_EQ(Names(t), c.namesAfter) << c.what;
    EXPECT_EQ(t.PlayerIndex, c.indexAfter) << c.what;
    EXPECT_EQ(t.PlayerCursor, c.cursorAfter) << c.what;
    EXPECT_EQ(t.PlayerCount, static_cast<int>(c.names.size()) - 1) << c.what;
  }
  // A slot emptied from the last row is marked with value 1; a new profile there starts afresh with
  // value 0 (its value is its truck).
  TPlayerTable t = Table({"A", "B"}, 0, 1);
  t.DeleteHighlighted();
  EXPECT_EQ(t.Players[1].Value, 1);
  t.Add("C");
  EXPECT_EQ(t.Players[1].Value, 0);
}

TEST(PlayerTable, HighlightStaysInsideTheList) {
  TPlayerTable t = Table({"A", "B"}, 0, 0);
  t.HighlightUp();
  EXPECT_EQ(t.PlayerCursor, 0);
  t.HighlightDown();
  t.HighlightDown();
  EXPECT_EQ(t.PlayerCursor, 1);
  t.SelectHighlighted();
  EXPECT_EQ(t.CurrentName(), "B");
}

TEST(HighScores, RecordPlacesEqualScoresAboveAndDropsTheLastRow) {
  app::THighScoreTable table;
  EXPECT_EQ(table.Rows[0].ScoreText, "1000");
  EXPECT_EQ(table.Rows[9].ScoreText, "100");
  EXPECT_EQ(table.Rows[9].NameText, "Anonymous");

  EXPECT_FALSE(table.Record(99, "Low"));  // below every row: unchanged
  EXPECT_EQ(table.Rows[9].ScoreText, "100");

  EXPECT_TRUE(table.Record(100, "Tie"));  // equal to the tenth row: replaces it
  EXPECT_EQ(table.Rows[9].NameText, "Tie");
  EXPECT_EQ(table.Rows[8].ScoreText, "200");

  EXPECT_TRUE(table.Record(5000, "Best"));  // a new best moves everything down
  EXPECT_EQ(table.Rows[0].NameText, "Best");
  EXPECT_EQ(table.Rows[1].ScoreText, "1000");
  EXPECT_EQ(table.Rows[9].ScoreText, "200");  // "Tie" dropped out
  for (int i = 0; i < app::THighScoreTable::kRows; ++i)
    EXPECT_EQ(table.Rows[i].RankText, std::to_string(i + 1));

  table.Reset();
  EXPECT_EQ(table.Rows[0].NameText, "Anonymous");
}

}  // namespace
