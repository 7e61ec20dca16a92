#pragma once
// What the game and the score server say to each other: one path, the program's name, the version
// check's answer that hands out a token, and the score payload: seven "|"-separated fields, padded
// with "0" to whole blocks of five characters and sent in the text codec's symbols.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace protocol {

inline constexpr char kScoreServerPath[] = "/cgi/version.pl";
// A submission that brings its career's replay: the submission's query on this path, POSTed with
// the replay file's bytes as the body (application/octet-stream). A server that does not know the
// path (404 or 405) or finds the replay too large (413) has not used the token: the game then sends
// the plain submission with it.
inline constexpr char kReplaySubmissionPath[] = "/cgi/replay.pl";
inline constexpr char kReplayContentType[] = "application/octet-stream";
// The game's name on the server.
inline constexpr char kScoreProgramId[] = "Kartova";
inline constexpr char kFieldSeparator = '|';
// The one score table there is ("type=0" in the payload and in the table's address).
inline constexpr char kScoreTableType[] = "0";

// The words of the three queries: a flag that names the request, and the parameters.
inline constexpr char kVersionCheckFlag[] = "version";
inline constexpr char kSubmissionFlag[] = "hs";
inline constexpr char kScoreTableFlag[] = "show";
inline constexpr char kProgramParam[] = "prg";
inline constexpr char kPayloadParam[] = "inf";
inline constexpr char kTableTypeParam[] = "type";

// The queries after kScoreServerPath and "?", exactly as the game sends them:
// "version&prg=Kartova", "hs&prg=Kartova&inf=<symbols>" and "prg=Kartova&show&type=0".
std::string VersionCheckQuery();
std::string SubmissionQuery(std::string_view symbols);
std::string ScoreTableQuery();

// Name and free text hold at most this many code page 1251 characters (the game's edit boxes).
inline constexpr size_t kMaxPlayerTextLength = 12;
// The game keeps its score in 32 bits.
inline constexpr int64_t kMaxScore = 2147483647;
inline constexpr size_t kMaxScoreDigits = 10;
inline constexpr size_t kMaxTokenLength = 64;
inline constexpr size_t kPayloadBlock = 5;
// The longest payload a valid submission makes, and its length in symbols (8 for every 5 characters).
inline constexpr size_t kMaxPayloadLength =
    (sizeof("type=0|name=|score=|key=|p=|add=|z=") - 1 + 2 * kMaxPlayerTextLength + kMaxScoreDigits + 1 +
     kMaxTokenLength + kPayloadBlock - 1) /
    kPayloadBlock * kPayloadBlock;
inline constexpr size_t kMaxPayloadSymbols = kMaxPayloadLength / kPayloadBlock * 8;

// One submission's fields.
struct TScorePayload {
  std::string Name;  // code page 1251
  int64_t Score = 0;
  char Key = 'K';     // the marker agreed with the server's operator
  std::string Token;  // from the version check
  std::string Add;    // the player's free text, code page 1251
};

// The version check passed: the answer's first two characters are "OK" (case matters).
bool VersionAnswerAccepted(std::string_view answer);
// The token the submission echoes: the fifth "|"-separated field, counting the one that starts with
// "OK" as the first. A step that finds no "|" gives an empty field and leaves the rest as it was, so
// "OK|a|b|c|d|e" gives "d" while "OK|a|b|c|d" and "OKAY" give "".
std::string ServerTokenFromAnswer(std::string_view answer);
// The server's answer: "OK|<server version>|Kartova|<token lifetime in seconds>|<token>|". The bar
// after the token is what lets ServerTokenFromAnswer find it.
std::string BuildVersionAnswer(std::string_view serverVersion, int64_t tokenLifetimeSeconds,
                               std::string_view token);

// The text with every "|" removed, so that a player's text cannot add fields of its own.
std::string RemoveFieldSeparators(std::string_view text);
// One printable ASCII character other than "|".
bool ValidKeyMarker(std::string_view marker);
// At most kMaxPlayerTextLength characters, each a printable, assigned code page 1251 byte other than "|".
bool ValidPlayerText(std::string_view text);

// "type=0|name=..|score=..|key=..|p=..|add=..|z=" and "0"s up to a multiple of 5 characters. "|" is
// removed from the texts and the token.
std::string BuildScorePayload(const TScorePayload& payload);
// The payload in the codec's symbols.
std::string EncodeScorePayload(const TScorePayload& payload);

// Why a payload was turned away; the first fault found.
enum class TPayloadError : uint8_t {
  None,
  Symbols,  // a character that is not one of the codec's symbols
  Length,   // empty, too long, or not whole blocks of 8 symbols
  Fields,   // not the seven fields in their order
  Type,
  Name,
  Score,
  Key,
  Token,
  Add,
  Padding,
};
// A short reason for the answer ("bad score").
const char* PayloadErrorReason(TPayloadError error);

// Reads a decoded payload. The whole of it must be exactly what BuildScorePayload makes: the fields in
// order, type 0, a name of 1 to 12 characters that is not only spaces, a score in canonical decimal
// from 0 to kMaxScore, a valid key marker, a token of 1 to kMaxTokenLength letters and digits, a free
// text of up to 12 characters, and exactly the "0"s that complete the last block. out is set only when
// the result is None.
TPayloadError ParseScorePayload(std::string_view plain, TScorePayload& out);
// The same for the symbols of a submission; anything but codec symbols in whole blocks is refused
// before decoding.
TPayloadError DecodeScorePayload(std::string_view symbols, TScorePayload& out);

}  // namespace protocol
