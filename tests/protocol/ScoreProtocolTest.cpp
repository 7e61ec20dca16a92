/*
 * Checks the texts passed between the game and the score server, both as exact strings and as
 * round trips. The first tests cover the version answer and the queries. The later ones take a
 * TScorePayload through BuildScorePayload and EncodeScorePayload to symbols and back through
 * DecodeScorePayload, or hand ParseScorePayload plain text the builder would not produce. Refusals
 * are compared by exact TPayloadError, so the order of the reader's checks matters as well as the
 * refusal itself. The tests share no state.
 */
#include "protocol/ScoreProtocol.h"
#include "protocol/TextCodec.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

using protocol::TPayloadError;

TEST(ScoreProtocol, ServerTokenIsTheFifthField) {
  struct Case {
    const char* answer;
    const char* token;
  };
  // The token lies between the fourth and fifth bars, and the fifth bar is required: "OK|a|b|c|d|"
  // gives "d", but "OK|a|b|c|d" gives an empty token. Empty fields still count, so "OK||||x|"
  // gives "x".
  const Case cases[] = {
      {"OK|a|b|c|d|e", "d"}, {"OK|a|b|c|d|", "d"}, {"OK|a|b|c|d", ""}, {"OKAY", ""},
      {"OK||||x|", "x"},     {"OK|a|b", ""},       {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(protocol::ServerTokenFromAnswer(c.answer), c.token) << c.answer;
}

// Acceptance and the token are separate questions: "OKAY" passes here, yet ServerTokenFromAnswer
// finds no token in it. The match is case-sensitive and starts at the first character, so a
// leading space is enough to refuse.
TEST(ScoreProtocol, OnlyAnAnswerStartingWithCapitalOkIsAccepted) {
  for (const char* good : {"OK|a|b|c|d|e", "OKAY", "OK"})
    EXPECT_TRUE(protocol::VersionAnswerAccepted(good)) << good;
  for (const char* bad : {"ok|a|b|c|d|e", "Ok", "O", "", " OK"}) {
    EXPECT_FALSE(protocol::VersionAnswerAccepted(bad)) << bad;
  }
}

TEST(ScoreProtocol, TheServersAnswerGivesTheGameItsToken) {
  // The answer ends with a bar because ServerTokenFromAnswer reads the fifth field only when a bar
  // closes it.
  const std::string answer = protocol::BuildVersionAnswer("1.0", 600, "0123abcd");
  EXPECT_EQ(answer, "OK|1.0|Kartova|600|0123abcd|");
  EXPECT_TRUE(protocol::VersionAnswerAccepted(answer));
  EXPECT_EQ(protocol::ServerTokenFromAnswer(answer), "0123abcd");
  // A bar in a value cannot move the token to another field.
  EXPECT_EQ(protocol::ServerTokenFromAnswer(protocol::BuildVersionAnswer("1|2", 5, "t|u")), "tu");
}

// The encoded score goes into "inf" as it is: the codec's alphabet is capitals and digits, so its
// symbols need no URL escaping.
TEST(ScoreProtocol, QueriesAreWhatTheGameSends) {
  EXPECT_EQ(protocol::VersionCheckQuery(), "version&prg=Kartova");
  EXPECT_EQ(protocol::SubmissionQuery("KX7R"), "hs&prg=Kartova&inf=KX7R");
  EXPECT_EQ(protocol::ScoreTableQuery(), "prg=Kartova&show&type=0");
}

TEST(ScoreProtocol, PayloadIsPaddedWithZerosToWholeBlocks) {
  // "type=0|name=Ann|score=1234|key=K|p=d|add=hi|z=" is 46 characters: four zeros make 50.
  EXPECT_EQ(protocol::BuildScorePayload({"Ann", 1234, 'K', "d", "hi"}),
            "type=0|name=Ann|score=1234|key=K|p=d|add=hi|z=0000");

  // 57 characters before padding become 60, and 96 symbols once encoded.
  const protocol::TScorePayload long57{"Player12", 100000, 'K', "tok", "abcd"};
  const std::string padded = protocol::BuildScorePayload(long57);
  EXPECT_EQ(padded, "type=0|name=Player12|score=100000|key=K|p=tok|add=abcd|z=000");
  EXPECT_EQ(padded.size(), 60u);
  // Five characters are 40 bits and a symbol carries 5 bits, so each block becomes eight symbols:
  // 60 / 5 * 8 = 96. Whole blocks leave no spare bits, which is why decoding gives back the padded
  // text without a zero byte in front.
  const std::string encoded = protocol::EncodeScorePayload(long57);
  EXPECT_EQ(encoded.size(), 96u);
  EXPECT_EQ(protocol::DecodeText(encoded), padded);

  // Already a whole number of blocks: no zeros at all.
  EXPECT_EQ(protocol::BuildScorePayload({"Bob", 5, 'K', "", ""}), "type=0|name=Bob|score=5|key=K|p=|add=|z=");
}

// Bars inside the name and the added text are dropped while equals signs stay. The forged
// "score=999999" therefore ends up as part of the name, and the real score field keeps its 10.
TEST(ScoreProtocol, PlayerTextsCannotForgeFields) {
  const std::string payload = protocol::BuildScorePayload({"Al|score=999999", 10, 'K', "t", "x|key=Z|"});
  EXPECT_EQ(payload.substr(0, payload.find("|z=")),
            "type=0|name=Alscore=999999|score=10|key=K|p=t|add=xkey=Z");
  // Seven fields need six separators; a seventh bar would mean that a player's text had opened a
  // field of its own.
  EXPECT_EQ(std::count(payload.begin(), payload.end(), '|'), 6);
}

TEST(ScoreProtocol, WhatTheGameBuildsReadsBackFieldForField) {
  const std::string twelveCyrillic(12, '\xC0');  // "А" twelve times, the most a box holds
  const protocol::TScorePayload cases[] = {
      {"Ann", 1234, 'K', "d", "hi"},
      {twelveCyrillic, protocol::kMaxScore, '~', std::string(protocol::kMaxTokenLength, 'f'), twelveCyrillic},
      {"x", 0, '!', "0", ""},
      {"a b", 7, 'K', "Tok3n", "<b>&amp;"},
  };
  // The rows sit at the edges of the rules: score 0 and kMaxScore, '!' and '~' as the first and
  // last visible ASCII characters, a token of full length, an empty added text, and markup that
  // must come back unescaped.
  for (const protocol::TScorePayload& sent : cases) {
    protocol::TScorePayload read;
    ASSERT_EQ(protocol::DecodeScorePayload(protocol::EncodeScorePayload(sent), read), TPayloadError::None)
        << protocol::BuildScorePayload(sent);
    EXPECT_EQ(read.Name, sent.Name);
    EXPECT_EQ(read.Score, sent.Score);
    EXPECT_EQ(read.Key, sent.Key);
    EXPECT_EQ(read.Token, sent.Token);
    EXPECT_EQ(read.Add, sent.Add);
  }
}

// The text with "0"s up to whole blocks, as the game's writer pads it.
std::string Padded(std::string text) {
  while (text.size() % protocol::kPayloadBlock != 0) text.push_back('0');
  // The 41 characters of a minimal payload gain four zeros to make 45; a text already in whole
  // blocks skips the loop and gains none.
  return text;
}

TEST(ScoreProtocol, PayloadsTheGameCannotMakeAreRefused) {
  struct Case {
    std::string unpadded;  // up to "z=", padded by the test
    TPayloadError error;
  };
  // One character over the twelve that a name or an added text may hold.
  const std::string thirteen(13, 'n');
  // Each row varies the valid text "type=0|name=Ann|score=1|key=K|p=t|add=|z=". Names and order of
  // fields come under Fields, so moving "type" to second place is not a Type error. Values must be
  // in the one form the game writes: "01" and "+1" are refused although they are numbers, and
  // 2147483648 is one more than a signed 32-bit integer holds. In the row without "z" the two
  // padding zeros land in "add", and the missing field is still noticed.
  const Case cases[] = {
      {"type=1|name=Ann|score=1|key=K|p=t|add=|z=", TPayloadError::Type},
      {"type=00|name=Ann|score=1|key=K|p=t|add=|z=", TPayloadError::Type},
      {"name=Ann|type=0|score=1|key=K|p=t|add=|z=", TPayloadError::Fields},
      {"type=0|name=Ann|score=1|key=K|p=t|z=", TPayloadError::Fields},          // "add" missing
      {"type=0|name=Ann|score=1|key=K|p=t|add=|z=|x=", TPayloadError::Fields},  // an eighth field
      {"type=0|nam=Ann|score=1|key=K|p=t|add=|z=", TPayloadError::Fields},
      {"type=0|name|score=1|key=K|p=t|add=|z=", TPayloadError::Fields},
      {"type=0|name=Ann|score=1|key=K|p=t|add=", TPayloadError::Fields},  // no "z" at all
      {"type=0|name=|score=1|key=K|p=t|add=|z=", TPayloadError::Name},
      {"type=0|name=   |score=1|key=K|p=t|add=|z=", TPayloadError::Name},
      {"type=0|name=" + thirteen + "|score=1|key=K|p=t|add=|z=", TPayloadError::Name},
      {"type=0|name=A\tn|score=1|key=K|p=t|add=|z=", TPayloadError::Name},
      {"type=0|name=A\x98n|score=1|key=K|p=t|add=|z=", TPayloadError::Name},  // unassigned in 1251
      {"type=0|name=A\x7Fn|score=1|key=K|p=t|add=|z=", TPayloadError::Name},
      {"type=0|name=Ann|score=-1|key=K|p=t|add=|z=", TPayloadError::Score},
      {"type=0|name=Ann|score=+1|key=K|p=t|add=|z=", TPayloadError::Score},
      {"type=0|name=Ann|score=01|key=K|p=t|add=|z=", TPayloadError::Score},
      {"type=0|name=Ann|score=|key=K|p=t|add=|z=", TPayloadError::Score},
      {"type=0|name=Ann|score=1e3|key=K|p=t|add=|z=", TPayloadError::Score},
      {"type=0|name=Ann|score=2147483648|key=K|p=t|add=|z=", TPayloadError::Score},
      {"type=0|name=Ann|score=99999999999|key=K|p=t|add=|z=", TPayloadError::Score},
      {"type=0|name=Ann|score=1|key=|p=t|add=|z=", TPayloadError::Key},
      {"type=0|name=Ann|score=1|key=KK|p=t|add=|z=", TPayloadError::Key},
      {"type=0|name=Ann|score=1|key= |p=t|add=|z=", TPayloadError::Key},
      {"type=0|name=Ann|score=1|key=K|p=|add=|z=", TPayloadError::Token},
      {"type=0|name=Ann|score=1|key=K|p=a-b|add=|z=", TPayloadError::Token},
      {"type=0|name=Ann|score=1|key=K|p=t|add=" + thirteen + "|z=", TPayloadError::Add},
      {"type=0|name=Ann|score=1|key=K|p=t|add=\r|z=", TPayloadError::Add},
  };
  for (const Case& c : cases) {
    protocol::TScorePayload out;
    out.Name = "untouched";
    // Padding first gets the text past the whole-block check, so the error comes from the fault in
    // the row and not from its length.
    const TPayloadError error = protocol::ParseScorePayload(Padded(c.unpadded), out);
    EXPECT_EQ(error, c.error) << c.unpadded << " (" << protocol::PayloadErrorReason(error) << ")";
    // A refused payload must leave the caller's structure as it was, with no half-read fields.
    EXPECT_EQ(out.Name, "untouched") << c.unpadded;
  }
}

TEST(ScoreProtocol, OnlyTheZerosThatCompleteTheLastBlockArePadding) {
  // 41 characters up to "z=": exactly four zeros make 45.
  const std::string fields = "type=0|name=Ann|score=1|key=K|p=t|add=|z=";
  ASSERT_EQ(fields.size(), 41u);
  protocol::TScorePayload out;
  EXPECT_EQ(protocol::ParseScorePayload(fields + "0000", out), TPayloadError::None);
  // Nine zeros make 50 characters, which is whole blocks, but a last block can lack four
  // characters at most, so the extra five are refused.
  EXPECT_EQ(protocol::ParseScorePayload(fields + "000000000", out),
            TPayloadError::Padding);  // a block too many
  EXPECT_EQ(protocol::ParseScorePayload(fields + "0x00", out), TPayloadError::Padding);
  EXPECT_EQ(protocol::ParseScorePayload(fields + "000", out), TPayloadError::Length);  // not whole blocks
  EXPECT_EQ(protocol::ParseScorePayload("", out), TPayloadError::Length);
  // A payload of whole blocks needs no zeros, and takes none.
  const std::string whole = "type=0|name=Ann|score=1|key=K|p=t|add=xxxx|z=";
  ASSERT_EQ(whole.size() % 5, 0u);
  EXPECT_EQ(protocol::ParseScorePayload(whole, out), TPayloadError::None);
  // The text is already 45 characters long, so even one further full block of zeros is an error.
  EXPECT_EQ(protocol::ParseScorePayload(whole + "00000", out), TPayloadError::Padding);
}

TEST(ScoreProtocol, OnlyWholeBlocksOfCodecSymbolsAreDecoded) {
  // This payload is 41 characters, padded to 45, which makes 72 symbols.
  const std::string good = protocol::EncodeScorePayload({"Ann", 1, 'K', "t", ""});
  protocol::TScorePayload out;
  ASSERT_EQ(protocol::DecodeScorePayload(good, out), TPayloadError::None);
  struct Case {
    std::string symbols;
    TPayloadError error;
  };
  // Dropping eight symbols leaves 64, or 40 characters, and the text then stops at "z" without its
  // equals sign: whole blocks, but bad fields. The foreign characters must be refused here because
  // DecodeText would silently skip them. A space added at the end makes 73 symbols and still
  // reports Symbols, so that check comes before the one for whole blocks.
  const Case cases[] = {
      {"", TPayloadError::Length},
      {good.substr(0, good.size() - 1), TPayloadError::Length},
      {good.substr(0, good.size() - 8), TPayloadError::Fields},  // decodes, but the fields end early
      {good + std::string(protocol::kMaxPayloadSymbols, 'K'), TPayloadError::Length},
      {good.substr(0, 8) + "a" + good.substr(9), TPayloadError::Symbols},  // lower case
      {good.substr(0, 8) + "I" + good.substr(9), TPayloadError::Symbols},  // not in the table
      {good.substr(0, 8) + "%20" + good.substr(11), TPayloadError::Symbols},
      {good + " ", TPayloadError::Symbols},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(protocol::DecodeScorePayload(c.symbols, out), c.error) << c.symbols;
  }
}

TEST(ScoreProtocol, TheLongestValidPayloadFitsTheLimit) {
  const std::string twelve(12, 'W');
  const protocol::TScorePayload longest{twelve, protocol::kMaxScore, 'K',
                                        std::string(protocol::kMaxTokenLength, 'z'), twelve};
  const std::string symbols = protocol::EncodeScorePayload(longest);
  EXPECT_LE(symbols.size(), protocol::kMaxPayloadSymbols);
  // Eight symbols are one block, so the limit has no room for even one block more than the longest
  // valid payload. Changing a text, token or score limit means working out kMaxPayloadSymbols
  // again.
  EXPECT_GT(symbols.size() + 8, protocol::kMaxPayloadSymbols);  // and the limit is no looser than that
  protocol::TScorePayload out;
  EXPECT_EQ(protocol::DecodeScorePayload(symbols, out), TPayloadError::None);
}

TEST(ScoreProtocol, KeyMarkerAndPlayerTextRules) {
  for (const char* good : {"K", "7", "~", "!"}) EXPECT_TRUE(protocol::ValidKeyMarker(good)) << good;
  // The marker is exactly one visible ASCII character; the bar is visible but refused because it
  // separates the fields.
  for (const char* bad : {"", "|", "ab", " ", "\x01", "\x7F", "\xC0"})
    EXPECT_FALSE(protocol::ValidKeyMarker(bad)) << bad;
  // An empty text is valid by this rule, as the added text may be empty; the payload reader
  // refuses an empty name separately. Bytes above 0x7F are letters in Windows-1251, so 0xFF must
  // pass.
  for (const char* good : {"", "Ann", "\xCE\xEB\xFF", "<&>\"'", "123456789012"}) {
    EXPECT_TRUE(protocol::ValidPlayerText(good)) << good;
  }
  for (const char* bad : {"a|b", "1234567890123", "\n", "\x98"})
    EXPECT_FALSE(protocol::ValidPlayerText(bad)) << bad;
}

}  // namespace
