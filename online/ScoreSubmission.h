#pragma once
// Sending a finished game's score: the version check, then the submission that echoes its token;
// with the career's replay when there is one (POSTed on the replay path), and the plain submission
// when the server does not take replays.
// Both requests run off the game's thread; the main form polls once per frame and shows the message
// that a failed version check produces when it arrives. The game never waits for the server.

#include "online/ScoreClient.h"
#include "online/ScoreServerSettings.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class HttpGet;
}

namespace online {

enum class TSubmissionOutcome : uint8_t {
  None,              // nothing finished yet
  NotConfigured,     // no score server set: the failure message at once, nothing sent
  Rejected,          // the version check failed or did not answer "OK": the failure message
  Sent,              // the submission was answered (its answer is not looked at)
  SubmissionFailed,  // the submission got no answer; like a sent one, this shows nothing
  Cancelled,
};

struct TSubmissionResult {
  TSubmissionOutcome Outcome = TSubmissionOutcome::None;
  std::string Answer;  // the version check's answer ("" when the request failed)
  std::string ServerToken;
  std::string SubmissionUrl;  // "" when nothing was sent
  bool ReplaySent = false;    // the server took the score with its replay
};

class TScoreSubmission {
 public:
  explicit TScoreSubmission(TScoreServerSettings settings = {});
  ~TScoreSubmission();
  TScoreSubmission(const TScoreSubmission&) = delete;
  TScoreSubmission& operator=(const TScoreSubmission&) = delete;

  // Read when a submission starts; changing it does not touch submissions under way.
  TScoreServerSettings Settings;

  // Starts sending one score. A submission still under way goes on beside it.
  void Start(const TScoreEntry& entry);
  // Advances every submission; call once per frame. Returns the next message to show, if any.
  std::optional<std::string> Poll();
  // Poll, and show a message that arrived in an information box. True when one was shown.
  bool PollAndReport();
  // Stops every submission under way; they report nothing.
  void Cancel();

  bool Busy() const { return !jobs_.empty(); }
  // The last submission that finished.
  const TSubmissionResult& LastResult() const { return last_; }

 private:
  enum class TPhase : uint8_t { VersionCheck, SubmittingReplay, Submitting, Done };
  struct TJob {
    TScoreEntry Entry;
    TScoreServerSettings Settings;
    TPhase Phase = TPhase::VersionCheck;
    std::unique_ptr<platform::HttpGet> Request;
    TSubmissionResult Result;
  };

  void Advance(TJob& job);
  void Finish(TJob& job, TSubmissionOutcome outcome);
  void SendPlain(TJob& job);

  std::vector<std::unique_ptr<TJob>> jobs_;
  std::deque<std::string> messages_;
  TSubmissionResult last_;
};

}  // namespace online
