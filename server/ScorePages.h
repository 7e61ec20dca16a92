#pragma once
// The score table for people (an HTML page that reads well on a phone) and for programs (JSON).

#include "server/ScoreStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// One page of the table. Rank of Rows[i] is FirstRank + i.
struct TTablePage {
  int64_t Page = 1;   // 1-based
  int64_t Pages = 1;  // at least 1, even for an empty table
  int64_t Total = 0;
  int64_t FirstRank = 1;
  bool CheckedOnly = false;  // the table of checked entries only
  std::vector<TScoreRow> Rows;
};

// Text for HTML element content and attribute values: & < > " ' replaced by entities.
std::string HtmlEscape(std::string_view text);
// A JSON string literal with its quotes; control characters, quotes, backslashes and "<" escaped.
std::string JsonString(std::string_view text);
// "2025-05-01" and "2025-05-01T12:34:56Z", both in UTC.
std::string DateText(int64_t secondsSinceEpoch);
std::string TimestampText(int64_t secondsSinceEpoch);

std::string ScoreTableHtml(const TTablePage& page);
std::string ScoreTableJson(const TTablePage& page);

}  // namespace server
