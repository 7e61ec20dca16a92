/*
 * Turns a request target into a TReply without dealing in HTTP itself. Answer parses the query and
 * Dispatch picks the version check, the submission or the table, while AnswerReplay brings a
 * replay to the same Submission. The version check puts a token in the store, and a submission
 * later uses it up together with storing its row. Exceptions become a 503 in Answer, AnswerReplay
 * and Health; SweepExpiredTokens lets them through to its caller.
 */
#include "server/ScoreService.h"

#include "protocol/Codepage.h"
#include "protocol/ScoreProtocol.h"
#include "server/AddressRange.h"
#include "server/QueryString.h"
#include "server/ScorePages.h"
#include "server/ScoreStore.h"
#include "server/TokenSource.h"

namespace server {

namespace {

constexpr int kBadRequest = 400;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kUnavailable = 503;
constexpr int kMethodNotAllowed = 405;
constexpr char kPageParam[] = "page";
constexpr char kFormatParam[] = "format";
// "checked=1": only the entries whose replay played to their score.
constexpr char kCheckedParam[] = "checked";
// Nine digits keep the page arithmetic far inside 64 bits: with 500 rows a page, the last page's
// first rank is 999999998 * 500 + 1 = 499999999001.
constexpr size_t kMaxPageDigits = 9;

// A page number: 1 to 999999999 in plain digits.
bool ParsePage(const std::string& text, int64_t& page) {
  // The test for a leading zero turns down "0" and "007" alike. On failure page keeps its old
  // value.
  if (text.empty() || text.size() > kMaxPageDigits || text[0] == '0') return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  page = value;
  return true;
}

}  // namespace

TReply Refusal(int status, std::string reason) {
  TReply reply;
  reply.Status = status;
  reply.Body = reason + "\n";
  // Moved only now, since the body above still needed the text.
  reply.Note = std::move(reason);
  return reply;
}

TScoreService::TScoreService(const TServerOptions& options, TScoreStore& store, TClock clock)
    : options_(options), store_(store), clock_(std::move(clock)) {}

std::string FoldedName(std::string_view cp1251) {
  const size_t first = cp1251.find_first_not_of(' ');
  // An empty name, or one of spaces alone, folds to an empty string.
  if (first == std::string_view::npos) return {};
  const size_t last = cp1251.find_last_not_of(' ');
  std::string folded(cp1251.substr(first, last - first + 1));
  for (char& c : folded) {
    // char may be signed, and 0xC0 would then be negative and miss the ranges below.
    const auto byte = static_cast<unsigned char>(c);
    // In code page 1251 the Cyrillic capitals from 0xC0 to 0xDF have their small letters 0x20
    // higher, the same distance as in Latin: 0x41 becomes 0x61 and 0xC0 becomes 0xE0. One letter
    // lies outside that row and has its own branch.
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDF)) {
      c = static_cast<char>(byte + 0x20);
    } else if (byte == 0xA8) {  // Ё
      c = static_cast<char>(0xB8);
    }
  }
  return folded;
}

// Starts from the plain table query and appends just the page, format and checked items, so
// "/?x=1&format=json" adds "&format=json" and drops x.
std::string TableLocation(std::string_view target) {
  std::string location = std::string(protocol::kScoreServerPath) + "?" + protocol::ScoreTableQuery();
  const size_t mark = target.find('?');
  if (mark == std::string_view::npos) return location;
  // The items are passed on as they came (still percent-encoded); the table checks their values.
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view item = rest.substr(0, amp);
    // Without a '=' find gives npos and substr takes the whole item, so a bare "page" is passed on
    // too.
    const std::string_view name = item.substr(0, item.find('='));
    if (name == kPageParam || name == kFormatParam || name == kCheckedParam) {
      location += '&';
      location += item;
    }
    // The last item has no '&' after it. Going on would compute npos + 1, which wraps to 0, and
    // read the same item forever.
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return location;
}

TReply TScoreService::Answer(std::string_view target, const std::string& client, bool readOnly) {
  TQuery query;
  if (!query.Parse(target)) return Refusal(kBadRequest, "bad query");
  try {
    return Dispatch(query, client, readOnly);
  } catch (const std::exception& e) {
    TReply reply = Refusal(kUnavailable, "store unavailable");
    // The exception's text goes into the log note only; the client's body stays the short reason.
    reply.Note += std::string(" (") + e.what() + ")";
    return reply;
  }
}

TReply TScoreService::AnswerReplay(std::string_view target, const std::string& replay,
                                   const std::string& client, int64_t& storedId) {
  // Reset before any return, so a value other than 0 tells the caller that this very call stored
  // an entry.
  storedId = 0;
  TQuery query;
  if (!query.Parse(target)) return Refusal(kBadRequest, "bad query");
  try {
    const std::string* program = query.Value(protocol::kProgramParam);
    TReply reply;
    if (program == nullptr) {
      reply = Refusal(kBadRequest, "no program");
    } else if (*program != protocol::kScoreProgramId) {
      reply = Refusal(kNotFound, "unknown program");
    } else if (!query.IsFlag(protocol::kSubmissionFlag) ||
               !query.OnlyFrom(
                   {protocol::kSubmissionFlag, protocol::kProgramParam, protocol::kPayloadParam})) {
      reply = Refusal(kBadRequest, "bad query");
    } else if (replay.empty()) {
      // An empty replay could not be told from a missing one later, because the store's Replay
      // gives "" for an entry that is gone.
      reply = Refusal(kBadRequest, "no replay");
    } else {
      reply = Submission(query, client, &replay, &storedId);
    }
    // Set after all the branches, so refusals are logged under the same kind as stored replays.
    reply.Kind = "replay";
    return reply;
  } catch (const std::exception& e) {
    TReply reply = Refusal(kUnavailable, "store unavailable");
    reply.Note += std::string(" (") + e.what() + ")";
    reply.Kind = "replay";
    return reply;
  }
}

TReply TScoreService::Health() {
  try {
    const TStoreHealth health = store_.Health();
    TReply reply;
    reply.Body = std::string("ok\nstore: ") + store_.Kind() + "\nscores: " + std::to_string(health.Scores) +
                 "\ntokens: " + std::to_string(health.Tokens) + "\n";
    return reply;
  } catch (const std::exception& e) {
    TReply reply = Refusal(kUnavailable, "store unavailable");
    // Replaces the body Refusal made: the health page shows the store's kind and its error, where
    // Answer keeps the error to the log.
    reply.Body = std::string("store unavailable: ") + store_.Kind() + ": " + e.what() + "\n";
    reply.Note += std::string(" (") + e.what() + ")";
    return reply;
  }
}

int64_t TScoreService::SweepExpiredTokens(const std::function<bool()>& stop) {
  // Read once, so tokens that expire during the sweep are left for the next one.
  const int64_t now = clock_();
  int64_t removed = 0;
  for (;;) {
    const int64_t batch = store_.RemoveExpiredTokens(now, options_.SweepBatch);
    removed += batch;
    // A batch that is not full means nothing expired is left: with a batch size of 500, removals
    // of 500, 500 and 120 end the loop with 1120. stop is asked only after a full batch.
    if (batch < options_.SweepBatch || stop()) return removed;
  }
}

TReply TScoreService::Dispatch(const TQuery& query, const std::string& client, bool readOnly) {
  const std::string* program = query.Value(protocol::kProgramParam);
  if (program == nullptr) return Refusal(kBadRequest, "no program");
  if (*program != protocol::kScoreProgramId) return Refusal(kNotFound, "unknown program");
  // Exactly one of the three flags must be present. With none or several the kind is not settled,
  // and the refusal is logged with the default "-".
  const int kinds = int{query.Has(protocol::kVersionCheckFlag)} + int{query.Has(protocol::kSubmissionFlag)} +
                    int{query.Has(protocol::kScoreTableFlag)};
  if (kinds != 1) return Refusal(kBadRequest, "unknown request");

  // A HEAD must not change anything: no token handed out, no score stored.
  if (readOnly && !query.Has(protocol::kScoreTableFlag)) {
    TReply reply = Refusal(kMethodNotAllowed, "method not allowed");
    reply.Kind =
        query.Has(protocol::kVersionCheckFlag) ? protocol::kVersionCheckFlag : protocol::kSubmissionFlag;
    return reply;
  }
  TReply reply;
  // Has alone picks the branch. A request that IsFlag or OnlyFrom then turns down is still logged
  // under the kind it asked for.
  if (query.Has(protocol::kVersionCheckFlag)) {
    reply = query.IsFlag(protocol::kVersionCheckFlag) &&
                    query.OnlyFrom({protocol::kVersionCheckFlag, protocol::kProgramParam})
                ? VersionCheck()
                : Refusal(kBadRequest, "bad query");
    reply.Kind = protocol::kVersionCheckFlag;
  } else if (query.Has(protocol::kSubmissionFlag)) {
    reply =
        query.IsFlag(protocol::kSubmissionFlag) &&
                query.OnlyFrom({protocol::kSubmissionFlag, protocol::kProgramParam, protocol::kPayloadParam})
            ? Submission(query, client)
            : Refusal(kBadRequest, "bad query");
    reply.Kind = protocol::kSubmissionFlag;
  } else {
    reply = query.IsFlag(protocol::kScoreTableFlag) &&
                    query.OnlyFrom({protocol::kScoreTableFlag, protocol::kProgramParam,
                                    protocol::kTableTypeParam, kPageParam, kFormatParam, kCheckedParam})
                ? ScoreTable(query)
                : Refusal(kBadRequest, "bad query");
    reply.Kind = protocol::kScoreTableFlag;
  }
  return reply;
}

// Reads the refusals afresh for each submission, so a change by the operator counts from the next
// one on. Stored names are UTF-8 and are brought to code page 1251 before folding, as the
// payload's name is in that code page. The first match decides the reason.
std::string TScoreService::RefusedBecause(const std::string& nameCp1251, const std::string& client) {
  const std::string name = FoldedName(nameCp1251);
  for (const TRefusal& refusal : store_.Refusals()) {
    if (refusal.Kind == kRefusedName && FoldedName(protocol::Utf8ToCp1251(refusal.Value)) == name)
      return "name refused";
    if (refusal.Kind == kRefusedAddress) {
      const std::optional<TAddressRange> range = TAddressRange::Parse(refusal.Value);
      // A value that does not parse as an address or range matches nobody and is passed over.
      if (range && range->Contains(client)) return "address refused";
    }
  }
  return {};
}

TReply TScoreService::VersionCheck() {
  const int64_t now = clock_();
  const std::string token = NewToken();
  // Stored before the answer is built: if the store throws, the client gets a 503 and not a token
  // that was never kept.
  store_.AddToken(token, now + options_.TokenLifetimeSeconds);
  TReply reply;
  reply.Body = protocol::BuildVersionAnswer(kServerVersion, options_.TokenLifetimeSeconds, token);
  return reply;
}

// The token is used last. Payload, key, score and the operator's refusals are checked before it,
// so a submission turned down by one of them leaves its token good for another try.
TReply TScoreService::Submission(const TQuery& query, const std::string& client, const std::string* replay,
                                 int64_t* storedId) {
  const std::string* symbols = query.Value(protocol::kPayloadParam);
  if (symbols == nullptr) return Refusal(kBadRequest, "no payload");
  protocol::TScorePayload payload;
  const protocol::TPayloadError error = protocol::DecodeScorePayload(*symbols, payload);
  if (error != protocol::TPayloadError::None)
    return Refusal(kBadRequest, protocol::PayloadErrorReason(error));
  if (payload.Key != options_.KeyMarker) return Refusal(kForbidden, "wrong key");
  if (payload.Score > options_.MaxScore) return Refusal(kBadRequest, "bad score");
  const std::string refused = RefusedBecause(payload.Name, client);
  if (!refused.empty()) return Refusal(kForbidden, refused);
  const int64_t now = clock_();
  // Texts change from code page 1251 to UTF-8 here, the form the store keeps. Checked is not given
  // and so starts false, with a replay or without.
  const TScoreRow row{protocol::Cp1251ToUtf8(payload.Name), payload.Score,
                      protocol::Cp1251ToUtf8(payload.Add), now, client};
  if (replay != nullptr) {
    const int64_t id = store_.SubmitReplayedScore(payload.Token, now, row, *replay);
    if (id == 0) return Refusal(kForbidden, "unknown, used or expired token");
    if (storedId != nullptr) *storedId = id;
  } else if (!store_.SubmitScore(payload.Token, now, row)) {
    return Refusal(kForbidden, "unknown, used or expired token");
  }
  TReply reply;
  reply.Body = "OK\n";
  return reply;
}

TReply TScoreService::ScoreTable(const TQuery& query) {
  const std::string* type = query.Value(protocol::kTableTypeParam);
  if (type == nullptr || *type != protocol::kScoreTableType) return Refusal(kNotFound, "no such table");
  TTablePage page;
  if (const std::string* number = query.Value(kPageParam)) {
    if (!ParsePage(*number, page.Page)) return Refusal(kBadRequest, "bad page");
  } else if (query.Has(kPageParam)) {
    // The item is there but has no value to read; it is refused and not taken as page 1.
    return Refusal(kBadRequest, "bad page");
  }
  const std::string* checked = query.Value(kCheckedParam);
  if ((checked != nullptr && *checked != "0" && *checked != "1") ||
      (checked == nullptr && query.Has(kCheckedParam)))
    return Refusal(kBadRequest, "bad checked");
  // Leaving the item out and "checked=0" both give the whole table.
  page.CheckedOnly = checked != nullptr && *checked == "1";
  const std::string* format = query.Value(kFormatParam);
  const bool json = format != nullptr && *format == "json";
  if ((format != nullptr && !json && *format != "html") || (format == nullptr && query.Has(kFormatParam))) {
    return Refusal(kBadRequest, "bad format");
  }

  const int64_t pageSize = options_.PageSize;
  page.Total = store_.CountScores(page.CheckedOnly);
  // Rounds up: 51 rows at 25 a page make (51 + 24) / 25 = 3 pages.
  page.Pages = page.Total == 0 ? 1 : (page.Total + pageSize - 1) / pageSize;
  page.FirstRank = (page.Page - 1) * pageSize + 1;
  // Ranks count from 1 and offsets from 0: page 3 at 25 rows starts at rank 51, offset 50. A page
  // past the end is no error; it is shown without rows and the store is not asked for them.
  if (page.Page <= page.Pages) page.Rows = store_.BestScores(page.FirstRank - 1, pageSize, page.CheckedOnly);

  TReply reply;
  if (json) {
    reply.ContentType = "application/json";
    reply.Body = ScoreTableJson(page);
  } else {
    reply.ContentType = "text/html; charset=utf-8";
    reply.Body = ScoreTableHtml(page);
  }
  return reply;
}

}  // namespace server
