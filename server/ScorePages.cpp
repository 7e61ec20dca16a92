/*
 * Renders one page of the score table as HTML or as JSON, from the same TTablePage. Both builders
 * append to one string and number the rows from FirstRank. Names and tags come from players, so
 * they go through HtmlEscape or JsonString on their way in, while fixed markup is added as it is.
 * The date helpers give UTC and also serve the request log.
 */
#include "server/ScorePages.h"

#include "protocol/ScoreProtocol.h"

#include <ctime>

namespace server {

namespace {

// Ranks that get a medal colour.
constexpr int64_t kMedalRanks = 3;

// The class names here must match those written by AppendRow, PageLink and ScoreTableHtml. The
// flag is a 12px tile of four quarters in two colours, repeated into a chequered strip. Below
// 560px the tag and date columns are hidden and .sub is shown in their place.
constexpr char kStyle[] = R"css(
:root{color-scheme:dark}
*{box-sizing:border-box}
body{margin:0;background:#15181c;color:#eceff1;
font:16px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
header{background:#23272e;padding-top:20px;text-align:center}
h1{margin:0;font-size:2.1rem;font-style:italic;letter-spacing:.08em;color:#ffb300;text-shadow:0 2px 0 #7a4f00}
header p{margin:2px 0 14px;color:#b0bec5;font-size:.95rem}
.flag{height:12px;background:conic-gradient(#eceff1 25%,#15181c 0 50%,#eceff1 0 75%,#15181c 0) 0 0/12px 12px}
main{max-width:760px;margin:0 auto;padding:12px 10px 24px}
table{width:100%;border-collapse:collapse;font-variant-numeric:tabular-nums}
td{padding:10px 8px;border-bottom:1px solid #262b31;vertical-align:middle}
tbody tr:nth-child(odd){background:#1b1f24}
td.rank{width:3.4em;text-align:center}
td.rank span{display:inline-block;min-width:2em;padding:2px 6px;border-radius:1em;background:#2c323a;font-weight:600}
.m1 td.rank span{background:#ffb300;color:#1b1300}
.m2 td.rank span{background:#cfd8dc;color:#1b1f24}
.m3 td.rank span{background:#c77d3a;color:#1b0f00}
td.name{font-weight:600;word-break:break-word}
td.score{text-align:right;font-weight:700;color:#ffca28;white-space:nowrap}
.ok{display:inline-block;margin-left:6px;padding:0 6px;border-radius:1em;background:#2e7d32;color:#e8f5e9;
font-size:.75rem;font-weight:600;vertical-align:middle}
.pick{text-align:center;margin:0 0 10px;font-size:.9rem;color:#90a4ae}
.pick a{color:#ffca28}
td.tag{color:#b0bec5;font-style:italic;word-break:break-word}
td.date{color:#78909c;white-space:nowrap;font-size:.9rem;text-align:right}
th{font-size:.75rem;font-weight:600;text-transform:uppercase;letter-spacing:.08em;color:#90a4ae;text-align:left;
padding:8px;border-bottom:2px solid #37474f}
th.rank{text-align:center}
th.score,th.date{text-align:right}
.sub{display:none;color:#90a4ae;font-weight:400;font-size:.85rem}
.sub i{color:#b0bec5}
.empty{text-align:center;color:#90a4ae;padding:40px 8px}
nav{display:flex;justify-content:space-between;align-items:center;gap:8px;margin-top:16px}
nav a,nav .off{padding:8px 14px;border-radius:8px;background:#263238;color:#ffca28;text-decoration:none;font-weight:600}
nav .off{color:#546e7a}
nav .at{color:#b0bec5;font-size:.9rem}
footer{text-align:center;margin-top:18px;font-size:.85rem;color:#607d8b}
footer a{color:#90a4ae}
@media (max-width:560px){
h1{font-size:1.7rem}
th.tag,td.tag,th.date,td.date{display:none}
.sub{display:block}
td{padding:9px 6px}
main{padding:8px 6px 20px}
}
)css";

// The address starts at "?", so the browser resolves it against the path the page came from.
// Defaults are left out: page 2 of the checked entries ends in "&checked=1&page=2", page 1 of them
// in "&checked=1". The ampersands are raw, so a caller that puts it into HTML must pass it through
// HtmlEscape.
std::string TableAddress(int64_t page, bool json, bool checkedOnly) {
  std::string address = "?" + protocol::ScoreTableQuery();
  if (checkedOnly) address += "&checked=1";
  if (page > 1) address += "&page=" + std::to_string(page);
  if (json) address += "&format=json";
  return address;
}

// The mark of an entry whose replay the server played to the same score.
constexpr char kCheckedMark[] =
    "<span class=\"ok\" title=\"The server replayed this career to this score\">"
    "&#10003; checked</span>";

std::string FormatTime(int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // Room for the longest format used, 20 characters as in "2023-11-14T22:13:20Z". It starts empty,
  // so a time that gmtime_r cannot convert gives an empty text.
  char text[32] = "";
  // gmtime_r fills a local struct, where gmtime would share one between the threads.
  if (gmtime_r(&t, &parts) != nullptr) std::strftime(text, sizeof(text), format, &parts);
  return text;
}

// Writes the tag and the date twice, under the name and in cells of their own; the style sheet
// shows one of the two. The date needs no escaping, as its format gives only digits and hyphens.
void AppendRow(std::string& html, int64_t rank, const TScoreRow& row) {
  const std::string name = HtmlEscape(row.Name);
  const std::string tag = HtmlEscape(row.Tag);
  const std::string date = DateText(row.CreatedAt);
  // Rank 2 gets class "m2" and its medal colour, rank 4 a plain row. The style sheet has rules for
  // m1 to m3, so a larger kMedalRanks needs more of them.
  html += rank <= kMedalRanks ? "<tr class=\"m" + std::to_string(rank) + "\">" : "<tr>";
  html += "<td class=\"rank\"><span>" + std::to_string(rank) + "</span></td>";
  // On a phone the tag and the date move under the name.
  html += "<td class=\"name\">" + name + "<span class=\"sub\">";
  // Without a tag the separator goes too, so that the date does not start with a dot.
  if (!tag.empty()) html += "<i>" + tag + "</i> · ";
  html += date + "</span></td>";
  html += "<td class=\"score\">" + std::to_string(row.Score) + (row.Checked ? kCheckedMark : "") + "</td>";
  html += "<td class=\"tag\">" + tag + "</td>";
  html += "<td class=\"date\">" + date + "</td></tr>\n";
}

// label is added unescaped, since it holds entities such as &lsaquo;, so it must never carry a
// player's text. A disabled link becomes a span, which keeps its place in the row and the page
// number in the middle.
std::string PageLink(int64_t page, bool checkedOnly, bool enabled, const char* label, const char* rel) {
  if (!enabled) return std::string("<span class=\"off\">") + label + "</span>";
  return "<a rel=\"" + std::string(rel) + "\" href=\"" + HtmlEscape(TableAddress(page, false, checkedOnly)) +
         "\">" + label + "</a>";
}

}  // namespace

// Makes text fit for element content and for quoted attributes, hence both kinds of quote. Use it
// once per text: "a&b" becomes "a&amp;b", and a second pass would make "a&amp;amp;b". Bytes of
// multi-byte UTF-8 characters match no case and pass unchanged.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Returns the text with its surrounding quotes. Bytes from 0x80 up are copied as they are, so the
// result is valid JSON only if the input is valid UTF-8.
std::string JsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, a UTF-8 byte would be negative and pass for a control character in the
    // test below.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (u < 0x20 || c == '<') {
      // "<" too, so that the text can never close a script element it is pasted into.
      out += "\\u00";
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 0x0F]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
  return out;
}

std::string DateText(int64_t secondsSinceEpoch) {
  return FormatTime(secondsSinceEpoch, "%Y-%m-%d");
}

std::string TimestampText(int64_t secondsSinceEpoch) {
  // The Z is right because FormatTime works in UTC.
  return FormatTime(secondsSinceEpoch, "%Y-%m-%dT%H:%M:%SZ");
}

std::string ScoreTableHtml(const TTablePage& page) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Kartova · Best scores</title>\n<style>";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<header><h1>KARTOVA</h1><p>Best scores · ";
  html += std::to_string(page.Total) + (page.Total == 1 ? " entry" : " entries");
  if (page.CheckedOnly) html += " checked";
  html += "</p><div class=\"flag\"></div></header>\n<main>\n";
  // Switching the filter goes back to page 1, because the two lists differ in length and a page
  // number of one means nothing in the other.
  html += page.CheckedOnly ? "<p class=\"pick\">Checked entries only · <a href=\"" +
                                 HtmlEscape(TableAddress(1, false, false)) + "\">Show all</a></p>\n"
                           : "<p class=\"pick\"><a href=\"" + HtmlEscape(TableAddress(1, false, true)) +
                                 "\">Show only checked entries</a></p>\n";
  // No rows can mean two things: with a Total of 0 there are no entries yet, otherwise the page
  // asked for holds none.
  if (page.Rows.empty()) {
    html +=
        page.Total == 0
            ? (page.CheckedOnly ? "<p class=\"empty\">No checked scores yet.</p>\n"
                                : "<p class=\"empty\">No scores yet. Finish a career and send yours!</p>\n")
            : "<p class=\"empty\">This page is empty.</p>\n";
  } else {
    html +=
        "<table>\n<thead><tr><th class=\"rank\">#</th><th>Name</th><th class=\"score\">Score</th>"
        "<th class=\"tag\">Tag</th><th class=\"date\">Date</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < page.Rows.size(); ++i) {
      // With a FirstRank of 51, the third row (i = 2) gets rank 53.
      AppendRow(html, page.FirstRank + static_cast<int64_t>(i), page.Rows[i]);
    }
    html += "</tbody>\n</table>\n";
  }
  // The second test keeps the links on a page past the end of a one-page table, so that the
  // visitor can still go back.
  if (page.Pages > 1 || page.Page > 1) {
    html += "<nav>" + PageLink(page.Page - 1, page.CheckedOnly, page.Page > 1, "&lsaquo; Better", "prev");
    html += "<span class=\"at\">Page " + std::to_string(page.Page) + " of " + std::to_string(page.Pages) +
            "</span>";
    html += PageLink(page.Page + 1, page.CheckedOnly, page.Page < page.Pages, "More &rsaquo;", "next") +
            "</nav>\n";
  }
  // Keeps the page number and the filter, so the JSON holds the same entries as this page.
  html += "<footer><a href=\"" + HtmlEscape(TableAddress(page.Page, true, page.CheckedOnly)) +
          "\">This page as JSON</a></footer>\n";
  html += "</main>\n</body>\n</html>\n";
  return html;
}

std::string ScoreTableJson(const TTablePage& page) {
  std::string json = "{\"program\":" + JsonString(protocol::kScoreProgramId);
  // Added without quotes, so the constant must itself be a complete JSON value.
  json += ",\"type\":" + std::string(protocol::kScoreTableType);
  json += ",\"page\":" + std::to_string(page.Page);
  json += ",\"pages\":" + std::to_string(page.Pages);
  json += ",\"total\":" + std::to_string(page.Total);
  json += ",\"scores\":[";
  for (size_t i = 0; i < page.Rows.size(); ++i) {
    const TScoreRow& row = page.Rows[i];
    // The comma goes before each entry but the first, since JSON allows none after the last.
    if (i > 0) json += ",";
    json += "{\"rank\":" + std::to_string(page.FirstRank + static_cast<int64_t>(i));
    json += ",\"name\":" + JsonString(row.Name);
    json += ",\"score\":" + std::to_string(row.Score);
    json += ",\"tag\":" + JsonString(row.Tag);
    // The full time in UTC, where the HTML table shows only the day.
    json += ",\"date\":" + JsonString(TimestampText(row.CreatedAt));
    json += std::string(",\"checked\":") + (row.Checked ? "true" : "false") + "}";
  }
  json += std::string("],\"checked_only\":") + (page.CheckedOnly ? "true" : "false") + "}\n";
  return json;
}

}  // namespace server
