/*
 * Builds and reads the text exchanged with the score server: the query strings, the version answer
 * that carries a token, and the score payload. A submission goes from BuildScorePayload through
 * EncodeText to symbols; DecodeScorePayload goes the other way, checking symbols and length before
 * decoding and handing the plain text to ParseScorePayload. Fields are split at bars without any
 * escaping, so the builders strip bars from the texts they are given and the validators refuse
 * them. The functions share no mutable state.
 */
#include "protocol/ScoreProtocol.h"

#include "protocol/Codepage.h"
#include "protocol/TextCodec.h"

#include <array>
#include <cctype>

namespace protocol {

namespace {

constexpr char kAcceptedPrefix[] = "OK";
// The token is the field of the fifth split step.
constexpr int kTokenField = 5;
constexpr char kPayloadFill = '0';
constexpr size_t kSymbolsPerBlock = 8;
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;

// The payload's fields in their order, each "name=value".
enum TField : uint8_t { kType, kName, kScore, kKey, kToken, kAdd, kFill, kFieldCount };
// Indexed by TField, as is the values array in BuildScorePayload: the three must keep the same
// order.
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {"type", "name", "score", "key",
                                                                   "p",    "add",  "z"};

bool IsSymbol(char c) {
  return CodecAlphabet.find(c) != std::string_view::npos;
}

bool ValidScoreText(std::string_view text, int64_t& score) {
  // At most ten digits, so the value built below stays under 10^10 and cannot overflow 64 bits
  // before it is compared with kMaxScore.
  if (text.empty() || text.size() > kMaxScoreDigits) return false;
  // Canonical decimal, as the game writes it: no sign, no leading zero.
  if (text.size() > 1 && text[0] == '0') return false;
  int64_t value = 0;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxScore) return false;
  score = value;
  return true;
}

bool ValidToken(std::string_view token) {
  if (token.empty() || token.size() > kMaxTokenLength) return false;
  for (char c : token) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// True for empty text too, which is how an empty name is refused: ValidPlayerText lets it through.
bool Blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string VersionCheckQuery() {
  return std::string(kVersionCheckFlag) + "&" + kProgramParam + "=" + kScoreProgramId;
}

std::string SubmissionQuery(std::string_view symbols) {
  return std::string(kSubmissionFlag) + "&" + kProgramParam + "=" + kScoreProgramId + "&" + kPayloadParam +
         "=" + std::string(symbols);
}

std::string ScoreTableQuery() {
  return std::string(kProgramParam) + "=" + kScoreProgramId + "&" + kScoreTableFlag + "&" + kTableTypeParam +
         "=" + kScoreTableType;
}

bool VersionAnswerAccepted(std::string_view answer) {
  return answer.substr(0, 2) == kAcceptedPrefix;
}

std::string ServerTokenFromAnswer(std::string_view answer) {
  std::string_view rest = answer;
  std::string_view field;
  for (int step = 1; step <= kTokenField; ++step) {
    const size_t bar = rest.find(kFieldSeparator);
    if (bar == std::string_view::npos) {
      // rest is left alone, so every later step misses as well and the result is empty.
      field = {};
    } else {
      field = rest.substr(0, bar);
      rest = rest.substr(bar + 1);
    }
  }
  return std::string(field);
}

std::string BuildVersionAnswer(std::string_view serverVersion, int64_t tokenLifetimeSeconds,
                               std::string_view token) {
  std::string answer = kAcceptedPrefix;
  // Removing bars here keeps the token in fifth place whatever the version text holds.
  for (const std::string& field : {RemoveFieldSeparators(serverVersion), std::string(kScoreProgramId),
                                   std::to_string(tokenLifetimeSeconds), RemoveFieldSeparators(token)}) {
    answer += kFieldSeparator;
    answer += field;
  }
  answer += kFieldSeparator;
  return answer;
}

std::string RemoveFieldSeparators(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != kFieldSeparator) out.push_back(c);
  }
  return out;
}

bool ValidKeyMarker(std::string_view marker) {
  if (marker.size() != 1) return false;
  const char c = marker[0];
  // Bytes from 0x80 up fail whether char is signed (negative, so below the space) or unsigned
  // (above kDelete).
  return c > ' ' && c < kDelete && c != kFieldSeparator;
}

bool ValidPlayerText(std::string_view text) {
  if (text.size() > kMaxPlayerTextLength) return false;
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < kFirstPrintable || b == kDelete || c == kFieldSeparator || !Cp1251Assigned(b)) return false;
  }
  return true;
}

std::string BuildScorePayload(const TScorePayload& payload) {
  const std::array<std::string, kFieldCount> values = {
      kScoreTableType,
      RemoveFieldSeparators(payload.Name),
      std::to_string(payload.Score),
      std::string(1, payload.Key),
      RemoveFieldSeparators(payload.Token),
      RemoveFieldSeparators(payload.Add),
      "",
  };
  // "z" comes last and has no value of its own, so the zeros appended after the loop become its
  // value. Name "Ann", score 1200, key "K", token "abc" and no free text make 46 characters; four
  // zeros bring them to 50, which is 80 symbols.
  std::string text;
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (i > 0) text += kFieldSeparator;
    text += kFieldNames[i];
    text += '=';
    text += values[i];
  }
  while (text.size() % kPayloadBlock != 0) text.push_back(kPayloadFill);
  return text;
}

std::string EncodeScorePayload(const TScorePayload& payload) {
  return EncodeText(BuildScorePayload(payload));
}

const char* PayloadErrorReason(TPayloadError error) {
  switch (error) {
    case TPayloadError::None:
      return "ok";
    case TPayloadError::Symbols:
      return "bad symbols";
    case TPayloadError::Length:
      return "bad payload length";
    case TPayloadError::Fields:
      return "bad fields";
    case TPayloadError::Type:
      return "bad type";
    case TPayloadError::Name:
      return "bad name";
    case TPayloadError::Score:
      return "bad score";
    case TPayloadError::Key:
      return "bad key";
    case TPayloadError::Token:
      return "bad token";
    case TPayloadError::Add:
      return "bad add";
    case TPayloadError::Padding:
      return "bad padding";
  }
  return "bad payload";
}

TPayloadError ParseScorePayload(std::string_view plain, TScorePayload& out) {
  // The longest payload has 35 fixed characters, 24 of player text, 10 of score, 1 of key and 64
  // of token: 134, rounded up to 135.
  if (plain.empty() || plain.size() > kMaxPayloadLength || plain.size() % kPayloadBlock != 0) {
    return TPayloadError::Length;
  }
  std::array<std::string_view, kFieldCount> values;
  std::string_view rest = plain;
  for (size_t i = 0; i < kFieldCount; ++i) {
    // The first six fields need a bar after them and the seventh must have none, so too few and
    // too many fields both end as Fields.
    const size_t bar = rest.find(kFieldSeparator);
    const bool last = i + 1 == kFieldCount;
    // The last field runs to the end; every other one ends at a bar.
    if (last != (bar == std::string_view::npos)) return TPayloadError::Fields;
    const std::string_view field = rest.substr(0, bar);
    const std::string_view name = kFieldNames[i];
    // The size test keeps field[name.size()] in range. An empty value passes here and is judged by
    // its own check below.
    if (field.size() <= name.size() || field.substr(0, name.size()) != name || field[name.size()] != '=') {
      return TPayloadError::Fields;
    }
    values[i] = field.substr(name.size() + 1);
    if (!last) rest = rest.substr(bar + 1);
  }

  // Filled locally, so out stays untouched when a later check fails. The order of the checks
  // decides which fault is reported.
  TScorePayload payload;
  if (values[kType] != kScoreTableType) return TPayloadError::Type;
  if (!ValidPlayerText(values[kName]) || Blank(values[kName])) return TPayloadError::Name;
  if (!ValidScoreText(values[kScore], payload.Score)) return TPayloadError::Score;
  if (!ValidKeyMarker(values[kKey])) return TPayloadError::Key;
  if (!ValidToken(values[kToken])) return TPayloadError::Token;
  if (!ValidPlayerText(values[kAdd])) return TPayloadError::Add;
  // Exactly the zeros that complete the last block: none more, none fewer.
  const std::string_view fill = values[kFill];
  // Counts everything up to and including "z=". With 46 characters, 5 - 46 % 5 asks for 4 zeros;
  // with 45, the outer remainder turns 5 into 0.
  const size_t before = plain.size() - fill.size();
  if (fill.find_first_not_of(kPayloadFill) != std::string_view::npos ||
      fill.size() != (kPayloadBlock - before % kPayloadBlock) % kPayloadBlock) {
    return TPayloadError::Padding;
  }
  payload.Name = std::string(values[kName]);
  payload.Key = values[kKey][0];
  payload.Token = std::string(values[kToken]);
  payload.Add = std::string(values[kAdd]);
  out = std::move(payload);
  return TPayloadError::None;
}

TPayloadError DecodeScorePayload(std::string_view symbols, TScorePayload& out) {
  // The symbols are scanned first, so a bad character is reported as Symbols whatever the length;
  // an empty text passes the loop and ends as Length.
  for (char c : symbols) {
    if (!IsSymbol(c)) return TPayloadError::Symbols;
  }
  if (symbols.empty() || symbols.size() > kMaxPayloadSymbols || symbols.size() % kSymbolsPerBlock != 0) {
    return TPayloadError::Length;
  }
  return ParseScorePayload(DecodeText(symbols), out);
}

}  // namespace protocol
