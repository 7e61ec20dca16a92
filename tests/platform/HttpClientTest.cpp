/*
 * Sends HTTP requests to a test server and checks how each one ends. A request is created, polled
 * to its end by one shared helper, and judged by the state, status, body and error text of its
 * response. Replies are queued on the server before the request that is to receive them, and the
 * paths the server saw tell afterwards which requests reached it.
 */
#include "tests/support/TestHttpServer.h"

#include "platform/HttpClient.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Polls every 2 ms for at most 10 seconds, so a stuck request does not keep this loop running. A
// timeout is not reported: the caller gets whatever Response() holds then, and its own
// expectations have to catch it.
platform::HttpResponse Wait(platform::HttpGet& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request.Finished() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return request.Response();
}

TEST(HttpClient, AnswerStatusAndSizeDecideTheOutcome) {
  test_support::TestHttpServer server;
  ASSERT_NE(server.Port(), 0);
  const std::string base = "http://" + server.Host();
  platform::HttpRequestOptions options;
  // The limit lies between the 5 bytes of "hello", which pass, and the 17-byte reply further down,
  // one byte too many.
  options.maxBodyBytes = 16;

  server.AddReply("hello");
  platform::HttpGet ok(base + "/a?b=c", options);
  platform::HttpResponse r = Wait(ok);
  EXPECT_EQ(r.state, platform::HttpState::Succeeded);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");

  // The reply has a body, yet the response must come back with an empty one: the status is kept on
  // a refusal, the text is not.
  server.AddReply({503, "busy", false});
  platform::HttpGet refused(base + "/", options);
  r = Wait(refused);
  EXPECT_EQ(r.state, platform::HttpState::Failed);
  EXPECT_EQ(r.status, 503);
  EXPECT_EQ(r.body, "");

  server.AddReply(std::string(17, 'x'));
  platform::HttpGet oversized(base + "/", options);
  EXPECT_EQ(Wait(oversized).state, platform::HttpState::Failed);

  EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/a?b=c", "/", "/"}));
}

// Without a usable HTTP library a request fails at once, like a network failure, and says why;
// the library is loaded by the first request rather than at start.
TEST(HttpClient, AnUnusableLibraryFailsTheRequestAndNamesIt) {
  test_support::TestHttpServer server;
  ASSERT_NE(server.Port(), 0);
  struct Case {
    const char* library;
    const char* error;
  };
  // The first name cannot be loaded at all; the second loads but has no curl functions, so it gets
  // as far as the symbol lookup.
  const Case cases[] = {
      {"libkartova-no-such-http.so.4", "the HTTP library libkartova-no-such-http.so.4 could not be loaded: "},
      {"libc.so.6", "the HTTP library libc.so.6 lacks curl_global_init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    platform::HttpRequestOptions options;
    options.library = c.library;
    // Asked twice: the second request gets the same answer from the library looked up once.
    for (int attempt = 0; attempt < 2; ++attempt) {
      platform::HttpGet request("http://" + server.Host() + "/", options);
      const platform::HttpResponse r = Wait(request);
      EXPECT_EQ(r.state, platform::HttpState::Failed);
      // rfind with position 0 matches only at the start, so the system's own reason after the
      // colon may vary.
      EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    }
  }
  EXPECT_TRUE(server.Paths().empty());
}

TEST(HttpClient, OnlyWebAddressesAreFetched) {
  platform::HttpGet local("file:///etc/hostname");
  EXPECT_EQ(Wait(local).state, platform::HttpState::Failed);
}

}  // namespace
