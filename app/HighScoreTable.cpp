/*
 * Keeps ten rows whose scores are stored as text and turned into numbers only to be compared.
 * Reset fills them with falling defaults, from 1000 down to 100, and Record relies on that falling
 * order when it stops at the first row the score reaches.
 */
#include "app/HighScoreTable.h"

#include <cstdlib>

namespace app {

namespace {
constexpr int kTopDefaultScore = 1100;
constexpr int kDefaultScoreStep = 100;

// The row's score as a number; text that is not a number counts as 0, like an empty row.
int64_t ScoreValue(const std::string& text) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : v;
}
}  // namespace

void THighScoreTable::Reset() {
  for (int i = 1; i <= kRows; ++i) {
    THighScoreRow& row = Rows[i - 1];
    row.RankText = std::to_string(i);
    row.NameText = kDefaultName;
    row.ScoreText = std::to_string(kTopDefaultScore - kDefaultScoreStep * i);
  }
}

bool THighScoreTable::Record(int64_t score, const std::string& playerName) {
  int place = 0;
  for (int i = 1; i <= kRows; ++i) {
    if (score >= ScoreValue(Rows[i - 1].ScoreText)) {
      place = i;
      break;
    }
  }
  if (place == 0) return false;
  // Copies from the bottom up, so each row is read before it is overwritten. RankText stays put
  // because it belongs to the place. For place 10 the loop does not run and the last row is simply
  // replaced.
  for (int k = kRows - 1; k >= place; --k) {
    Rows[k].NameText = Rows[k - 1].NameText;
    Rows[k].ScoreText = Rows[k - 1].ScoreText;
  }
  Rows[place - 1].NameText = playerName;
  Rows[place - 1].ScoreText = std::to_string(score);
  return true;
}

}  // namespace app
