// The server's parts that need no network: the query reader, the options, the rate limit, the pages.

#include "server/AddressRange.h"
#include "server/QueryString.h"
#include "server/RateLimiter.h"
#include "server/RequestLog.h"
#include "server/ScorePages.h"
#include "server/ScoreService.h"
#include "server/ServerOptions.h"
#include "server/TokenSource.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// One TQuery object goes through the parses below, so a successful Parse must drop what the one
// before it held: after four parts, a target without a query has to give a size of 0.
TEST(QueryString, FlagsParametersAndWhatIsRefused) {
  server::TQuery query;
  ASSERT_TRUE(query.Parse("/cgi/version.pl?hs&prg=Kartova&inf=AB%43&e="));
  EXPECT_EQ(query.Size(), 4u);
  EXPECT_TRUE(query.IsFlag("hs"));
  EXPECT_FALSE(query.IsFlag("prg"));
  // Null stands for "no value": hs is there, but as a flag. The parameter e= gives a pointer to an
  // empty string instead, so a caller must test the pointer before reading through it.
  EXPECT_EQ(query.Value("hs"), nullptr);
  ASSERT_NE(query.Value("inf"), nullptr);
  // Escapes are decoded in values: %43 is the byte 0x43, the letter C, so AB%43 reads as ABC.
  EXPECT_EQ(*query.Value("inf"), "ABC");
  ASSERT_NE(query.Value("e"), nullptr);
  EXPECT_EQ(*query.Value("e"), "");
  EXPECT_TRUE(query.OnlyFrom({"hs", "prg", "inf", "e"}));
  // OnlyFrom fails as soon as the query holds a name that is not listed, here e.
  EXPECT_FALSE(query.OnlyFrom({"hs", "prg", "inf"}));

  ASSERT_TRUE(query.Parse("/cgi/version.pl"));
  EXPECT_EQ(query.Size(), 0u);
  ASSERT_TRUE(query.Parse("/cgi/version.pl?"));
  EXPECT_EQ(query.Size(), 0u);

  // Refused are empty parts, an empty name, a name given twice (as a flag or with values), an
  // escape cut short or not in hex, in a name as well as in a value, and a ninth part.
  for (const char* bad : {"/?a&&b", "/?a&", "/?&a", "/?=x", "/?a&a", "/?a=1&a=2", "/?a=%4", "/?a=%g0",
                          "/?%=1", "/?1&2&3&4&5&6&7&8&9"}) {
    EXPECT_FALSE(query.Parse(bad)) << bad;
  }
  // Eight parts are still accepted, so the nine above fail by their number alone.
  EXPECT_TRUE(query.Parse("/?1&2&3&4&5&6&7&8"));
}

TEST(ServerOptions, CommandLineAndKey) {
  server::TServerOptions options;
  server::TServerRequest request = server::TServerRequest::Serve;
  std::string error;
  ASSERT_TRUE(server::ParseServerOptions(
      {"--listen", "0.0.0.0:9000", "--db", "postgresql:///scores", "--key", "Q", "--rate", "2.5", "--burst",
       "9", "--threads", "4", "--token-lifetime", "60", "--max-score", "1000", "--page-size", "10"},
      nullptr, options, request, error))
      << error;
  EXPECT_EQ(request, server::TServerRequest::Serve);
  EXPECT_EQ(options.ListenHost, "0.0.0.0");
  EXPECT_EQ(options.ListenPort, 9000);
  EXPECT_EQ(options.Database, "postgresql:///scores");
  EXPECT_TRUE(server::IsPostgresAddress(options.Database));
  EXPECT_EQ(options.KeyMarker, 'Q');
  EXPECT_DOUBLE_EQ(options.RatePerSecond, 2.5);
  EXPECT_EQ(options.RateBurst, 9);
  EXPECT_EQ(options.Threads, 4);
  EXPECT_EQ(options.TokenLifetimeSeconds, 60);
  EXPECT_EQ(options.MaxScore, 1000);
  EXPECT_EQ(options.PageSize, 10);

  // The key from the environment, the command line winning over it; ":port" and "[v6]:port".
  server::TServerOptions fromEnvironment;
  ASSERT_TRUE(server::ParseServerOptions({"--listen", ":8081"}, "Z", fromEnvironment, request, error))
      << error;
  EXPECT_EQ(fromEnvironment.KeyMarker, 'Z');
  EXPECT_EQ(fromEnvironment.ListenHost, "0.0.0.0");
  EXPECT_FALSE(server::IsPostgresAddress(fromEnvironment.Database));
  // The same options object is parsed into again, so the new host and key must replace those of
  // the first call. The brackets keep the colons of an IPv6 address apart from the one before the
  // port, and are not part of ListenHost.
  ASSERT_TRUE(server::ParseServerOptions({"--listen", "[::1]:80", "--key", "W"}, "Z", fromEnvironment,
                                         request, error));
  EXPECT_EQ(fromEnvironment.KeyMarker, 'W');
  EXPECT_EQ(fromEnvironment.ListenHost, "::1");

  server::TServerOptions limits;
  ASSERT_TRUE(server::ParseServerOptions(
      {"--trust-proxy", "127.0.0.1", "--trust-proxy", "fd00::/8", "--connections-per-address", "8",
       "--max-connections", "100", "--head-timeout", "3", "--idle-timeout", "2"},
      "K", limits, request, error))
      << error;
  // A repeated --trust-proxy adds to the list in the order given; it does not replace the earlier
  // range.
  ASSERT_EQ(limits.TrustedProxies.size(), 2u);
  EXPECT_EQ(limits.TrustedProxies[1].Text(), "fd00::/8");
  EXPECT_EQ(limits.ConnectionsPerAddress, 8);
  EXPECT_EQ(limits.MaxConnections, 100);
  EXPECT_EQ(limits.HeadTimeoutSeconds, 3);
  EXPECT_EQ(limits.IdleTimeoutSeconds, 2);
  // A classroom of 40 sends two requests each at once.
  EXPECT_GE(server::TServerOptions{}.RateBurst, 80);

  ASSERT_TRUE(server::ParseServerOptions({"--help"}, nullptr, options, request, error));
  EXPECT_EQ(request, server::TServerRequest::Help);
  // Neither needs the key, and both win over any mistake after them.
  ASSERT_TRUE(server::ParseServerOptions({"--version", "--bogus"}, nullptr, options, request, error));
  EXPECT_EQ(request, server::TServerRequest::Version);
}

TEST(ServerOptions, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* env;
    const char* error;
  };
  // A null environment key means none was given, while an empty one is a key of the wrong length,
  // hence two messages. An unknown option is named as such even when its value is missing too.
  // Numbers sit just past their limits: 65536 is one above the highest port, 2147483648 one above
  // the largest signed 32-bit integer.
  const Case cases[] = {
      {{}, nullptr, "no key marker: give --key C or set KARTOVA_SCORE_KEY"},
      {{"--key", "KK"}, nullptr, "the key marker must be one printable character other than |"},
      {{"--key", "|"}, nullptr, "the key marker must be one printable character other than |"},
      {{}, "", "the key marker must be one printable character other than |"},
      {{"--key"}, nullptr, "--key needs a value"},
      {{"--port", "1"}, "K", "unknown option --port"},
      {{"--port"}, "K", "unknown option --port"},
      {{"stray"}, "K", "unknown argument stray"},
      {{"--listen", "8080"}, "K", "bad value for --listen"},
      {{"--listen", "host:65536"}, "K", "bad value for --listen"},
      {{"--threads", "0"}, "K", "bad value for --threads"},
      {{"--rate", "-1"}, "K", "bad value for --rate"},
      {{"--max-score", "2147483648"}, "K", "bad value for --max-score"},
      {{"--token-lifetime", "10s"}, "K", "bad value for --token-lifetime"},
      {{"--db", ""}, "K", "bad value for --db"},
      {{"--trust-proxy", "proxy.example.org"}, "K", "bad value for --trust-proxy"},
      {{"--trust-proxy", "10.0.0.1/8"}, "K", "bad value for --trust-proxy"},
      {{"--trust-proxy", "10.0.0.0/33"}, "K", "bad value for --trust-proxy"},
      {{"--head-timeout", "0"}, "K", "bad value for --head-timeout"},
      {{"--connections-per-address", "0"}, "K", "bad value for --connections-per-address"},
  };
  for (const Case& c : cases) {
    // Fresh options for each case, so that a key accepted in one cannot hide its absence in the
    // next.
    server::TServerOptions options;
    server::TServerRequest request = server::TServerRequest::Serve;
    std::string error;
    EXPECT_FALSE(server::ParseServerOptions(c.args, c.env, options, request, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(RateLimiter, BurstThenRatePerAddress) {
  // Each address has a bucket that starts full with 3 requests and refills at 2 a second; times
  // are passed in as milliseconds, so the test needs no sleeping.
  server::TRateLimiter limiter(2, 3);  // 2 a second, 3 at once
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", 1000)) << i;
  EXPECT_FALSE(limiter.Allow("a", 1000));
  EXPECT_TRUE(limiter.Allow("b", 1000));   // another address has its own bucket
  EXPECT_FALSE(limiter.Allow("a", 1400));  // 0.8 of a request refilled
  // Half a second at 2 a second makes exactly one request. The refusals at 1000 and 1400 must
  // therefore neither cost anything nor restart the refill.
  EXPECT_TRUE(limiter.Allow("a", 1500));
  EXPECT_FALSE(limiter.Allow("a", 1500));
  EXPECT_TRUE(limiter.Allow("a", 60000));  // never more than the burst after a long pause
  EXPECT_TRUE(limiter.Allow("a", 60000));
  EXPECT_TRUE(limiter.Allow("a", 60000));
  EXPECT_FALSE(limiter.Allow("a", 60000));
  EXPECT_FALSE(limiter.Allow("a", 59000));  // a clock that goes back gives nothing

  // A rate of 0 turns the limit off altogether: the burst of 1 is not applied and time need not
  // pass.
  server::TRateLimiter off(0, 1);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(off.Allow("a", 0));
}

TEST(RateLimiter, TheTableOfAddressesStaysBounded) {
  server::TRateLimiter limiter(1, 2, 100);
  // A spent request takes 1000 ms to come back, and in that time 100 more addresses arrive, 10 ms
  // apart. The table thus runs at its cap of 100 with hardly any refilled entries to drop.
  for (int i = 0; i < 1000; ++i) limiter.Allow("10.0.0." + std::to_string(i), 1000 + i * 10);
  EXPECT_LE(limiter.TrackedAddresses(), 100u);
  // When the table is full, addresses that have refilled go first; a busy one keeps its bucket.
  server::TRateLimiter busy(1, 2, 3);
  // Two calls empty x's bucket of 2. By 1500 ms it is back to 1.5 only, while q1 and q2, which
  // spent one each, are full. Dropping a full bucket loses nothing, since a new one starts full as
  // well.
  EXPECT_TRUE(busy.Allow("x", 0));
  EXPECT_TRUE(busy.Allow("x", 0));
  busy.Allow("q1", 0);
  busy.Allow("q2", 0);
  busy.Allow("q3", 1500);  // full: q1 and q2 have refilled by now, x has not
  // Left are x and the newcomer q3.
  EXPECT_EQ(busy.TrackedAddresses(), 2u);
  EXPECT_TRUE(busy.Allow("x", 1500));
  EXPECT_FALSE(busy.Allow("x", 1500));  // a forgotten x would have had a full bucket again
}

TEST(AddressRange, AddressesAndRanges) {
  struct Case {
    const char* range;
    const char* address;
    bool inside;
  };
  const Case cases[] = {
      {"192.0.2.7", "192.0.2.7", true},
      {"192.0.2.7", "192.0.2.8", false},
      {"192.0.2.0/24", "192.0.2.255", true},
      {"192.0.2.0/24", "192.0.3.0", false},
      {"0.0.0.0/0", "203.0.113.1", true},
      {"0.0.0.0/0", "2001:db8::1", false},      // a family is never the other's
      {"10.0.0.0/8", "::ffff:10.1.2.3", true},  // IPv4 seen through an IPv6 socket
      {"2001:db8::/32", "2001:db8:ffff::1", true},
      {"2001:db8::/32", "2001:db9::1", false},
      {"::1", "::1", true},
      {"192.0.2.0/25", "192.0.2.128", false},
      {"192.0.2.128/25", "192.0.2.200", true},
  };
  for (const Case& c : cases) {
    const auto range = server::TAddressRange::Parse(c.range);
    ASSERT_TRUE(range) << c.range;
    EXPECT_EQ(range->Contains(c.address), c.inside) << c.range << " " << c.address;
  }
  for (const char* bad : {"", "192.0.2", "192.0.2.7/", "192.0.2.7/24", "192.0.2.0/33", "2001:db8::1/32",
                          "host", "192.0.2.0/-1", "192.0.2.0/8x"}) {
    EXPECT_FALSE(server::TAddressRange::Parse(bad)) << bad;
  }
  // Text gives the short, normalised form, so it can differ from what was typed; a single address
  // is shown without a prefix length.
  EXPECT_EQ(server::TAddressRange::Parse("2001:0db8:0::/32")->Text(), "2001:db8::/32");
  EXPECT_EQ(server::TAddressRange::Parse("192.0.2.7")->Text(), "192.0.2.7");
  // An address that cannot be read counts as outside the range.
  EXPECT_FALSE(server::TAddressRange::Parse("10.0.0.0/8")->Contains("not an address"));
}

TEST(RequestLog, FieldsAreEscapedAndCut) {
  // The backslash is escaped as well; otherwise a client sending the four characters \x0a would
  // look in the log just like one sending a real line break.
  EXPECT_EQ(server::EscapeForLog("/x\n\x1b[2J\"q\"\\\xff"), "/x\\x0a\\x1b[2J\\x22q\\x22\\x5c\\xff");
  // An empty field becomes a dash, so the fields after it keep their places in the line.
  EXPECT_EQ(server::EscapeForLog(""), "-");
  // The limit counts the characters kept; the dots come on top of it.
  EXPECT_EQ(server::EscapeForLog(std::string(300, 'a'), 4), "aaaa...");
  // The duration of 1.25 lies exactly between two one-digit results and comes out as 1.2.
  server::TLogEntry entry{1700000000, "192.0.2.7", "GET", "/a\nb", "hs", 403, 1.25, "no\r\nway"};
  EXPECT_EQ(server::FormatLogLine(entry),
            "2023-11-14T22:13:20Z 192.0.2.7 GET /a\\x0ab hs 403 1.2ms \"no\\x0d\\x0away\"");
}

TEST(RequestLog, RefusalsOfAnAddressAreSummedUpPerInterval) {
  std::vector<std::string> lines;
  // Intervals last 10000 ms, and at most two refused addresses are followed one by one.
  server::TRequestLog log([&](const std::string& line) { lines.push_back(line); }, 10000, 2);
  // A duration of -1 means not measured: the expected lines below carry no "ms" field.
  const auto entry = [](const char* address, int status) {
    return server::TLogEntry{1700000000, address, "GET", "/",
                             "-",        status,  -1,    status == 200 ? "" : "not found"};
  };
  log.Write(entry("a", 200), 0);
  log.Write(entry("a", 200), 1);  // answered requests: every one
  for (int i = 0; i < 50; ++i) log.Write(entry("b", 404), 100 + i);
  log.Write(entry("c", 429), 200);
  log.Write(entry("d", 404), 300);  // the table holds two addresses: d is summed up with the others
  log.Write(entry("e", 404), 300);
  // Two answered requests, then the first refusals of b and of c. The other 49 of b are only
  // counted, and d and e get no line of their own.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "2023-11-14T22:13:20Z b GET / - 404 \"not found\"");
  log.Flush(5000);  // nobody's interval is over
  EXPECT_EQ(lines.size(), 4u);
  // The intervals began at 100, 200 and 300 ms, so all are over by 10400. b has 49 refusals left
  // to report, and the shared entry has d and e.
  log.Flush(10400);  // c was refused once only: nothing to sum up
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "2023-11-14T22:13:20Z b refused 49 more times in 10 s (last: 404 \"not found\")");
  EXPECT_EQ(lines[5],
            "2023-11-14T22:13:20Z other addresses refused 2 more times in 10 s (last: 404 \"not found\")");
  // A new interval for b starts with a line in full again.
  log.Write(entry("b", 404), 10500);
  EXPECT_EQ(lines.size(), 7u);
  log.Write(entry("b", 404), 10600);
  // With true, Flush also reports intervals still running, here one only 200 ms old. The line
  // still names the full 10 s, and the count of one takes the singular "time".
  log.Flush(10700, true);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[7], "2023-11-14T22:13:20Z b refused 1 more time in 10 s (last: 404 \"not found\")");
}

TEST(ScoreService, NamesAreComparedWithoutCaseOrSurroundingSpaces) {
  EXPECT_EQ(server::FoldedName("  Ann Lee "), "ann lee");
  // Names are single-byte Windows-1251 text, not UTF-8. А to Я lie 0x20 below their small letters
  // (C0 to E0, DF to FF), but Ё stands outside that run and moves by 0x10, from A8 to B8.
  EXPECT_EQ(server::FoldedName("\xC0\xDF\xA8"), "\xE0\xFF\xB8");  // А Я Ё
  EXPECT_EQ(server::FoldedName("   "), "");
}

TEST(ScorePages, TextIsEscapedForHtmlAndJson) {
  EXPECT_EQ(server::HtmlEscape("<a href=\"x\">Tom & 'Jerry'</a>"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
  EXPECT_EQ(server::JsonString("a\"b\\c\n</script>\x01Ж"), "\"a\\\"b\\\\c\\u000a\\u003c/script>\\u0001Ж\"");
  EXPECT_EQ(server::DateText(0), "1970-01-01");
  EXPECT_EQ(server::TimestampText(1700000000), "2023-11-14T22:13:20Z");
}

TEST(ScorePages, AnEmptyTableAndMedalsForTheFirstThree) {
  server::TTablePage empty;
  const std::string none = server::ScoreTableHtml(empty);
  EXPECT_NE(none.find("No scores yet"), std::string::npos);
  EXPECT_EQ(none.find("<table"), std::string::npos);
  EXPECT_EQ(none.find("<nav"), std::string::npos);  // one page: no paging
  EXPECT_NE(none.find("name=\"viewport\""), std::string::npos);

  server::TTablePage page;
  page.Total = 4;
  // The rows carry no rank: the medal class comes from the position in the page, so the fourth row
  // must get none.
  for (int i = 0; i < 4; ++i) page.Rows.push_back({"N" + std::to_string(i), 40 - i, "", 0, ""});
  const std::string html = server::ScoreTableHtml(page);
  EXPECT_NE(html.find("<tr class=\"m1\">"), std::string::npos);
  EXPECT_NE(html.find("<tr class=\"m3\">"), std::string::npos);
  EXPECT_EQ(html.find("<tr class=\"m4\">"), std::string::npos);
  EXPECT_NE(html.find("4 entries"), std::string::npos);
}

TEST(TokenSource, TokensAreLongRandomAndHex) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string token = server::NewToken();
    // Each random byte is written as two hex digits.
    ASSERT_EQ(token.size(), 2 * server::kTokenBytes);
    ASSERT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(token);
  }
  // The set merges equal tokens, so a single repeat among the 1000 would make it smaller.
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
