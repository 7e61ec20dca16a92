/*
 * Drives whole score submissions against a local HTTP server that gives out scripted replies,
 * while a headless backend records message boxes and opened addresses. A submission first asks for
 * the version; an accepted answer supplies a token, which goes into the payload of the next
 * request. Work moves on in the background and the frame loop polls for its outcome, so each test
 * queues its replies, starts, runs frames and then compares the paths the server saw with the
 * messages shown.
 */
#include "tests/support/TestHttpServer.h"

#include "engine/Application.h"
#include "online/ScoreSubmission.h"
#include "platform/HeadlessBackend.h"
#include "protocol/TextCodec.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kVersionPath[] = "/cgi/version.pl?version&prg=Kartova";
constexpr char kSubmissionPrefix[] = "/cgi/version.pl?hs&prg=Kartova&inf=";

// Empty parts between separators are kept, but one after a final separator is dropped: "a||b|"
// gives "a", "" and "b". The payload ends in its z field, so none of its fields is lost.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

class ScoreSubmissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 means there is no server to talk to; a fatal failure here keeps the test body from
    // running.
    ASSERT_NE(server.Port(), 0);
    submission.Settings.ScoreServerHost = server.Host();
    submission.Settings.ConnectTimeoutMs = 2000;
    submission.Settings.TotalTimeoutMs = 4000;
  }

  // Polls the way the frame loop does until no submission is under way. Returns the frames run.
  int RunFrames(int maxFrames = 2000) {
    int frames = 0;
    // The cap ends the loop if a submission hangs: 2000 frames with at least 2 ms of sleep each
    // last four seconds or more.
    while (submission.Busy() && frames < maxFrames) {
      submission.PollAndReport();
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    submission.PollAndReport();  // a message of the last step
    return frames;
  }

  // Nothing clears the boxes between submissions, so a test that runs several sees the texts add
  // up.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& box : backend.MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  // The seven payload fields of the submission that reached the server.
  std::vector<std::string> SubmittedFields(std::string* padded = nullptr) {
    const std::vector<std::string> paths = server.Paths();
    EXPECT_EQ(paths.size(), 2u);
    // The EXPECT above does not stop the function, so the count is tested again before paths[1] is
    // read. rfind with position 0 asks whether the path starts with the prefix.
    if (paths.size() != 2 || paths[1].rfind(kSubmissionPrefix, 0) != 0) return {};
    const std::string symbols = paths[1].substr(std::string(kSubmissionPrefix).size());
    const std::string payload = protocol::DecodeText(symbols);
    EXPECT_EQ(protocol::EncodeText(payload), symbols);  // nothing was lost on the way
    if (padded != nullptr) *padded = payload;
    return Split(payload, '|');
  }

  // The order matters: the application is built on the backend, and destruction runs backwards, so
  // the submission goes first, while the server, application and backend still exist.
  platform::HeadlessBackend backend;
  engine::TApplication application{backend};
  test_support::TestHttpServer server;
  online::TScoreSubmission submission;
};

TEST_F(ScoreSubmissionTest, AcceptedVersionCheckSendsThePayloadWithTheFifthField) {
  server.AddReply("OK|a|b|c|d|e");
  server.AddReply("thanks");
  submission.Settings.ScoreKeyMarker = 'K';
  submission.Start({"Ann", 4321, "hi there", {}});
  RunFrames();

  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(submission.LastResult().Outcome, online::TSubmissionOutcome::Sent);
  // Counting from OK as the first field, d is the fifth.
  EXPECT_EQ(submission.LastResult().ServerToken, "d");
  ASSERT_EQ(server.Paths().size(), 2u);
  EXPECT_EQ(server.Paths()[0], kVersionPath);
  std::string padded;
  const std::vector<std::string> fields = SubmittedFields(&padded);
  const std::vector<std::string> expected = {"type=0", "name=Ann",     "score=4321", "key=K",
                                             "p=d",    "add=hi there", "z=000"};
  EXPECT_EQ(fields, expected);
  // The text up to "z=" has 52 characters here, so three zeros make it 55.
  EXPECT_EQ(padded.size() % 5, 0u);
}

// An answer only has to begin with OK; with no fifth field the token is empty. Bars are taken out
// of the name and the message, so "Bob|score=99999" cannot bring in a second score field and the
// payload keeps its seven.
TEST_F(ScoreSubmissionTest, OkayGivesAnEmptyTokenAndStillSends) {
  server.AddReply("OKAY");
  server.AddReply("");
  submission.Start({"Bob|score=99999", 7, "a|b", {}});
  RunFrames();

  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(submission.LastResult().ServerToken, "");
  const std::vector<std::string> fields = SubmittedFields();
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[1], "name=Bobscore=99999");
  EXPECT_EQ(fields[2], "score=7");
  EXPECT_EQ(fields[4], "p=");
  EXPECT_EQ(fields[5], "add=ab");
}

TEST_F(ScoreSubmissionTest, FailedVersionChecksShowTheMessageAndSendNothing) {
  struct Case {
    test_support::TestHttpServer::Reply reply;
    const char* what;
  };
  // The status counts as well as the text: the 500 row would pass on its text alone.
  const Case cases[] = {
      {{200, "ok|a|b|c|d|e", false}, "lower-case ok"},
      {{200, "", false}, "empty answer"},
      {{500, "OK|a|b|c|d|e", false}, "server error with an OK text"},
      {{404, "OK", false}, "missing page"},
  };
  // All cases share one server and one backend, so requests and messages both grow by one per
  // case. A payload sent after a refusal would make the request count too high.
  size_t expectedRequests = 0;
  for (const Case& c : cases) {
    server.AddReply(c.reply);
    submission.Start({"Cy", 1, "", {}});
    RunFrames();
    ++expectedRequests;
    EXPECT_EQ(submission.LastResult().Outcome, online::TSubmissionOutcome::Rejected) << c.what;
    EXPECT_EQ(server.Paths().size(), expectedRequests) << c.what;
    ASSERT_EQ(Messages().size(), expectedRequests) << c.what;
    EXPECT_EQ(Messages().back(), "Can't connect to server!") << c.what;
  }
}

TEST_F(ScoreSubmissionTest, NoServerListeningShowsTheMessage) {
  int closedPort = 0;
  {
    // This server only lends its port number; it is gone at the closing brace, leaving nothing of
    // the test listening there.
    test_support::TestHttpServer gone;
    closedPort = gone.Port();
  }
  submission.Settings.ScoreServerHost = "127.0.0.1:" + std::to_string(closedPort);
  submission.Start({"Di", 2, "", {}});
  RunFrames();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't connect to server!"});
}

TEST_F(ScoreSubmissionTest, WithoutAHostTheMessageComesAtOnce) {
  submission.Settings.ScoreServerHost.clear();
  submission.Start({"Ed", 3, "", {}});
  EXPECT_FALSE(submission.Busy());
  // Start does not go busy without a host, yet the message still waits for the next poll, which
  // returns true when it shows one.
  EXPECT_TRUE(submission.PollAndReport());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't connect to server!"});
  EXPECT_EQ(submission.LastResult().Outcome, online::TSubmissionOutcome::NotConfigured);
  EXPECT_TRUE(server.Paths().empty());
}

TEST_F(ScoreSubmissionTest, SilentServerTimesOutWhileFramesKeepRunning) {
  // The last member makes the server hold the request unanswered.
  server.AddReply({200, "", true});
  submission.Settings.TotalTimeoutMs = 1000;
  const auto start = Clock::now();
  submission.Start({"Flo", 5, "", {}});
  Clock::duration longestPoll{};
  int frames = 0;
  bool shown = false;
  while (!shown && Clock::now() - start < std::chrono::seconds(10)) {
    const auto before = Clock::now();
    shown = submission.PollAndReport();
    // Taken before the sleep, so it measures the poll alone.
    longestPoll = std::max(longestPoll, Clock::now() - before);
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto elapsed = Clock::now() - start;

  ASSERT_TRUE(shown);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't connect to server!"});
  EXPECT_EQ(server.Paths(), std::vector<std::string>{kVersionPath});
  // The answer came from the time-out, not from the server ...
  EXPECT_GE(elapsed, std::chrono::milliseconds(900));
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  // ... and the frames went on all the while: no poll waited on the network.
  EXPECT_GT(frames, 100);
  EXPECT_LT(longestPoll, std::chrono::milliseconds(250));
}

TEST_F(ScoreSubmissionTest, CancelStopsAHangingRequestWithoutAMessage) {
  server.AddReply({200, "", true});
  submission.Start({"Gus", 6, "", {}});
  // Gives the request time to get under way, so that Cancel has something to interrupt.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  submission.Cancel();
  EXPECT_FALSE(submission.Busy());
  EXPECT_FALSE(submission.PollAndReport());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ScoreSubmissionTest, OnlineTableOpensInTheBrowser) {
  EXPECT_TRUE(online::ShowOnlineScores(submission.Settings));
  EXPECT_EQ(backend.OpenedFiles(),
            std::vector<std::string>{"http://" + server.Host() + "/cgi/version.pl?prg=Kartova&show&type=0"});
  EXPECT_TRUE(Messages().empty());

  // Without a host the message comes from the call itself, with no poll, and the one address
  // opened before stays the only one.
  submission.Settings.ScoreServerHost.clear();
  EXPECT_FALSE(online::ShowOnlineScores(submission.Settings));
  EXPECT_EQ(backend.OpenedFiles().size(), 1u);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't connect to server!"});
}

// A career's replay goes with its score on the replay path; a server that does not take it has not
// used the token, and the plain submission follows with it.
TEST_F(ScoreSubmissionTest, AReplayGoesAlongAndAServerWithoutReplaysGetsThePlainOne) {
  constexpr char kReplayPrefix[] = "/cgi/replay.pl?hs&prg=Kartova&inf=";
  struct Case {
    const char* what;
    int replayStatus;
    bool plainFollows;
    online::TSubmissionOutcome outcome;
  };
  // Statuses 404, 405 and 413 lead to the plain submission. A 503 does not: the submission ends as
  // failed after two requests.
  const Case cases[] = {
      {"taken", 200, false, online::TSubmissionOutcome::Sent},
      {"an older server: no such path", 404, true, online::TSubmissionOutcome::Sent},
      {"an older server: no POST", 405, true, online::TSubmissionOutcome::Sent},
      {"too large for this server", 413, true, online::TSubmissionOutcome::Sent},
      {"the server failed", 503, false, online::TSubmissionOutcome::SubmissionFailed},
  };
  for (const Case& c : cases) {
    // A new server for each case starts the path list afresh, so paths[1] is the replay request
    // every time.
    test_support::TestHttpServer other;
    ASSERT_NE(other.Port(), 0);
    submission.Settings.ScoreServerHost = other.Host();
    other.AddReply("OK|1.0|Kartova|600|tok|");
    other.AddReply({c.replayStatus, "", false});
    // Queued for every case, but used only where the plain submission follows.
    other.AddReply("OK");
    submission.Start({"Ann", 4321, "", "KRPL replay"});
    RunFrames();
    const std::vector<std::string> paths = other.Paths();
    ASSERT_EQ(paths.size(), c.plainFollows ? 3u : 2u) << c.what;
    ASSERT_EQ(paths[1].rfind(kReplayPrefix, 0), 0u) << c.what;
    const std::string symbols = paths[1].substr(std::string(kReplayPrefix).size());
    // The bars on both sides make this match the whole score field, not part of a longer number.
    EXPECT_NE(protocol::DecodeText(symbols).find("|score=4321|"), std::string::npos) << c.what;
    if (c.plainFollows) {
      EXPECT_EQ(paths[2], kSubmissionPrefix + symbols) << c.what << ": the same token";
    }
    EXPECT_EQ(submission.LastResult().Outcome, c.outcome) << c.what;
    EXPECT_EQ(submission.LastResult().ReplaySent, c.replayStatus == 200) << c.what;
  }
  // Even the 503 case shows no box: once the version check has passed, a failed submission is seen
  // only in LastResult.
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
