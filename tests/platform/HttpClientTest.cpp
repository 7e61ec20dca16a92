#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/TestHttpServer.h"

namespace {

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
  options.maxBodyBytes = 16;

  server.AddReply("hello");
  platform::HttpGet ok(base + "/a?b=c", options);
  platform::HttpResponse r = Wait(ok);
  EXPECT_EQ(r.state, platform::HttpState::Succeeded);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");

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

TEST(HttpClient, OnlyWebAddressesAreFetched) {
  platform::HttpGet local("file:///etc/hostname");
  EXPECT_EQ(Wait(local).state, platform::HttpState::Failed);
}

}  // namespace
