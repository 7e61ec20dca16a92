#pragma once
// The local top ten: place, name and score text per row.

#include <array>
#include <cstdint>
#include <string>

namespace app {

struct THighScoreRow {
  std::string RankText;  // never saved, never changes
  std::string NameText;
  std::string ScoreText;
};

class THighScoreTable {
 public:
  static constexpr int kRows = 10;
  static constexpr char kDefaultName[] = "Anonymous";

  THighScoreTable() { Reset(); }

  // Row i (1..10) becomes i, "Anonymous", 1100 - 100 i.
  void Reset();
  // Enters score above the first row whose score it reaches (equal scores go above); the rows below
  // move down and the last drops out. False when the score reaches no row.
  bool Record(int64_t score, const std::string& playerName);

  std::array<THighScoreRow, kRows> Rows;
};

}  // namespace app
