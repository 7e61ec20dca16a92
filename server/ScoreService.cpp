#include "server/ScoreService.h"

#include "protocol/Codepage.h"
#include "protocol/ScoreProtocol.h"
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
// Expired tokens are swept out at most this often.
constexpr int64_t kCleanupIntervalSeconds = 60;
constexpr char kPageParam[] = "page";
constexpr char kFormatParam[] = "format";
constexpr size_t kMaxPageDigits = 9;

// A page number: 1 to 999999999 in plain digits.
bool ParsePage(const std::string& text, int64_t& page) {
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
  reply.Note = std::move(reason);
  return reply;
}

TScoreService::TScoreService(const TServerOptions& options, TScoreStore& store, TClock clock)
    : options_(options), store_(store), clock_(std::move(clock)) {}

TReply TScoreService::Answer(std::string_view target) {
  TQuery query;
  if (!query.Parse(target)) return Refusal(kBadRequest, "bad query");
  try {
    return Dispatch(query);
  } catch (const std::exception& e) {
    TReply reply = Refusal(kUnavailable, "store unavailable");
    reply.Note += std::string(" (") + e.what() + ")";
    return reply;
  }
}

TReply TScoreService::Dispatch(const TQuery& query) {
  const std::string* program = query.Value(protocol::kProgramParam);
  if (program == nullptr) return Refusal(kBadRequest, "no program");
  if (*program != protocol::kScoreProgramId) return Refusal(kNotFound, "unknown program");
  const int kinds = int{query.Has(protocol::kVersionCheckFlag)} + int{query.Has(protocol::kSubmissionFlag)} +
                    int{query.Has(protocol::kScoreTableFlag)};
  if (kinds != 1) return Refusal(kBadRequest, "unknown request");

  TReply reply;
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
            ? Submission(query)
            : Refusal(kBadRequest, "bad query");
    reply.Kind = protocol::kSubmissionFlag;
  } else {
    reply = query.IsFlag(protocol::kScoreTableFlag) &&
                    query.OnlyFrom({protocol::kScoreTableFlag, protocol::kProgramParam,
                                    protocol::kTableTypeParam, kPageParam, kFormatParam})
                ? ScoreTable(query)
                : Refusal(kBadRequest, "bad query");
    reply.Kind = protocol::kScoreTableFlag;
  }
  return reply;
}

void TScoreService::RemoveExpiredTokensNowAndThen(int64_t now) {
  int64_t last = lastCleanup_.load();
  if (now - last < kCleanupIntervalSeconds) return;
  // One request does the sweep; the others go on.
  if (lastCleanup_.compare_exchange_strong(last, now)) store_.RemoveExpiredTokens(now);
}

TReply TScoreService::VersionCheck() {
  const int64_t now = clock_();
  RemoveExpiredTokensNowAndThen(now);
  const std::string token = NewToken();
  store_.AddToken(token, now + options_.TokenLifetimeSeconds);
  TReply reply;
  reply.Body = protocol::BuildVersionAnswer(kServerVersion, options_.TokenLifetimeSeconds, token);
  return reply;
}

TReply TScoreService::Submission(const TQuery& query) {
  const std::string* symbols = query.Value(protocol::kPayloadParam);
  if (symbols == nullptr) return Refusal(kBadRequest, "no payload");
  protocol::TScorePayload payload;
  const protocol::TPayloadError error = protocol::DecodeScorePayload(*symbols, payload);
  if (error != protocol::TPayloadError::None)
    return Refusal(kBadRequest, protocol::PayloadErrorReason(error));
  if (payload.Key != options_.KeyMarker) return Refusal(kForbidden, "wrong key");
  if (payload.Score > options_.MaxScore) return Refusal(kBadRequest, "bad score");
  const int64_t now = clock_();
  const TScoreRow row{protocol::Cp1251ToUtf8(payload.Name), payload.Score,
                      protocol::Cp1251ToUtf8(payload.Add), now};
  if (!store_.SubmitScore(payload.Token, now, row))
    return Refusal(kForbidden, "unknown, used or expired token");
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
    return Refusal(kBadRequest, "bad page");
  }
  const std::string* format = query.Value(kFormatParam);
  const bool json = format != nullptr && *format == "json";
  if ((format != nullptr && !json && *format != "html") || (format == nullptr && query.Has(kFormatParam))) {
    return Refusal(kBadRequest, "bad format");
  }

  const int64_t pageSize = options_.PageSize;
  page.Total = store_.CountScores();
  page.Pages = page.Total == 0 ? 1 : (page.Total + pageSize - 1) / pageSize;
  page.FirstRank = (page.Page - 1) * pageSize + 1;
  if (page.Page <= page.Pages) page.Rows = store_.BestScores(page.FirstRank - 1, pageSize);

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
