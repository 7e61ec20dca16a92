#include "protocol/TextCodec.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace {

// The codec written out the long way, as strings of "0" and "1", to check the real one against.
std::string ReferenceEncode(const std::string& plain) {
  std::string bits;
  for (unsigned char c : plain) {
    for (int b = 7; b >= 0; --b) bits.push_back(((c >> b) & 1) != 0 ? '1' : '0');
  }
  while (bits.size() % 5 != 0) bits.insert(bits.begin(), '0');
  std::string out;
  for (size_t i = 0; i < bits.size(); i += 5)
    out.push_back(protocol::CodecAlphabet[std::stoi(bits.substr(i, 5), nullptr, 2)]);
  return out;
}

std::string ReferenceDecode(const std::string& line) {
  std::string bits;
  for (char c : line) {
    const size_t v = protocol::CodecAlphabet.find(c);
    if (v == std::string_view::npos) continue;
    for (int b = 4; b >= 0; --b) bits.push_back(((v >> b) & 1) != 0 ? '1' : '0');
  }
  while (bits.size() % 8 != 0) bits.insert(bits.begin(), '0');
  if (bits.size() < 8) return {};
  std::string out;
  for (size_t i = 0; i < bits.size(); i += 8)
    out.push_back(static_cast<char>(std::stoi(bits.substr(i, 8), nullptr, 2)));
  return out;
}

TEST(TextCodec, AlphabetIsThirtyTwoDistinctCapitalsAndDigits) {
  const std::set<char> distinct(protocol::CodecAlphabet.begin(), protocol::CodecAlphabet.end());
  EXPECT_EQ(distinct.size(), 32u);
  for (char c : protocol::CodecAlphabet) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << c;
}

TEST(TextCodec, StoredLinesNeverChange) {
  // Files already written and the score server depend on these exact symbols.
  EXPECT_EQ(protocol::EncodeText("false"), "B6NPGESM");
  EXPECT_EQ(protocol::EncodeText(std::string("\x00\x01\xff", 3)), "KKKHA");
}

TEST(TextCodec, MatchesTheBitStringFormForAnyBytes) {
  std::mt19937 rng(1234);
  for (int length = 0; length <= 23; ++length) {
    std::string plain(length, '\0');
    for (char& c : plain) c = static_cast<char>(rng() & 0xFF);
    const std::string line = protocol::EncodeText(plain);
    EXPECT_EQ(line, ReferenceEncode(plain)) << length;
    EXPECT_EQ(protocol::DecodeText(line), ReferenceDecode(line)) << length;
  }
  // Lines that no writer made: any symbols, with foreign characters mixed in.
  const std::string symbolsAndNoise = std::string(protocol::CodecAlphabet) + "a-1O \r\x80";
  for (int length = 0; length <= 30; ++length) {
    std::string line(length, ' ');
    for (char& c : line) c = symbolsAndNoise[rng() % symbolsAndNoise.size()];
    EXPECT_EQ(protocol::DecodeText(line), ReferenceDecode(line)) << line;
  }
}

TEST(TextCodec, WholeBlocksOfFiveBytesSurviveUnchanged) {
  const std::string cases[] = {"", "false", "Kartova!!!", std::string("\x00\xff\x7f\x80\x01", 5),
                               "0123456789abcdefghij"};
  for (const std::string& plain : cases) {
    EXPECT_EQ(protocol::EncodeText(plain).size(), plain.size() / 5 * 8);
    EXPECT_EQ(protocol::DecodeText(protocol::EncodeText(plain)), plain);
  }
}

TEST(TextCodec, ShortValuesGainLeadingZeroBytes) {
  EXPECT_EQ(protocol::DecodeText(protocol::EncodeText("true")), std::string("\0true", 5));
  EXPECT_EQ(protocol::DecodeText(protocol::EncodeText("x")), std::string("\0x", 2));
  // Exactly one zero byte, whatever the length: 8n bits never need more than 4 padding bits.
  EXPECT_EQ(protocol::DecodeText(protocol::EncodeText("123456")), std::string(1, '\0') + "123456");
}

TEST(TextCodec, DecodingSkipsForeignCharacters) {
  const std::string line = protocol::EncodeText("false");
  EXPECT_EQ(protocol::DecodeText(line + "\r"), "false");
  EXPECT_EQ(protocol::DecodeText("?" + line.substr(0, 4) + "io \t" + line.substr(4)), "false");
  EXPECT_EQ(protocol::DecodeText("abc \r"), "");
  EXPECT_EQ(protocol::DecodeText(""), "");
}

TEST(TextCodec, PaddingRules) {
  struct Case {
    std::string value;
    size_t width;
    std::string padded;
    std::string readBack;
  };
  const Case cases[] = {
      {"", 5, "", ""},
      {"Bob", 5, "Bob%%", "Bob"},
      {"Bob%", 5, "Bob%%", "Bob"},  // a name ending in "%" loses it
      {"50%", 10, "50%%%%%%%%", "50"},
      {"%%%%%", 5, "%%%%%", ""},  // a value of "%" only reads as empty
      {"12345", 5, "12345", "12345"},
      {"123456", 10, "123456%%%%", "123456"},
      {"true", 0, "true", std::string("\0true", 5)},  // no padding: the zero byte stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(protocol::PadValue(c.value, c.width), c.padded) << c.value;
    EXPECT_EQ(protocol::DecodeValue(protocol::EncodeValue(c.value, c.width)), c.readBack) << c.value;
  }
  // Flags are read without stripping: "false" comes back exactly, "true" does not.
  EXPECT_EQ(protocol::DecodeValue(protocol::EncodeValue("false", 0), false), "false");
  EXPECT_NE(protocol::DecodeValue(protocol::EncodeValue("true", 0), false), "false");
  // A line of "%" only.
  EXPECT_EQ(protocol::DecodeValue(protocol::EncodeText("%%%%%%%%%%")), "");
  EXPECT_EQ(protocol::StripPadding("a%b%%"), "a%b");
}

}  // namespace
