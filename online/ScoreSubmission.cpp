/*
 * Sends scores as a list of jobs, each of which owns its request and a copy of the settings. Start
 * creates a job with the version check, and Poll moves each job on when its request has finished,
 * to a submission or to its end. Failure texts wait in a queue shared by the jobs, from which Poll
 * hands out one per call. Nothing moves between polls, so the owner has to keep calling Poll.
 */
#include "online/ScoreSubmission.h"

#include "platform/HttpClient.h"

#include <algorithm>
#include <utility>

namespace online {

namespace {

// Answers of a server that does not take this replay (an older one, or one with a lower size
// limit): the token is still unused, and the plain submission goes instead.
bool ReplayNotTaken(const platform::HttpResponse& response) {
  // Other failures, such as status 500, are not tried again: the job ends as SubmissionFailed.
  return response.state == platform::HttpState::Failed && (response.status == 404 || response.status == 405 ||
                                                           response.status == 411 || response.status == 413);
}

}  // namespace

TScoreSubmission::TScoreSubmission(TScoreServerSettings settings) : Settings(std::move(settings)) {}

// Defined here because destroying the jobs needs the complete HttpGet type, which the header only
// declares.
TScoreSubmission::~TScoreSubmission() = default;

void TScoreSubmission::Start(const TScoreEntry& entry) {
  auto job = std::make_unique<TJob>();
  job->Entry = entry;
  job->Settings = Settings;
  const std::string url = VersionCheckUrl(job->Settings);
  // This job never enters the list, so Busy stays unchanged and the message comes out of the next
  // Poll.
  if (url.empty()) {
    messages_.push_back(kServerFailureMessage);
    Finish(*job, TSubmissionOutcome::NotConfigured);
    return;
  }
  job->Request = std::make_unique<platform::HttpGet>(url, ScoreServerRequestOptions(job->Settings));
  jobs_.push_back(std::move(job));
}

// Only marks the job; Poll or Cancel removes it from the list. The last result belongs to the job
// that finished last, not the one started last.
void TScoreSubmission::Finish(TJob& job, TSubmissionOutcome outcome) {
  job.Phase = TPhase::Done;
  job.Result.Outcome = outcome;
  last_ = job.Result;
}

void TScoreSubmission::Advance(TJob& job) {
  if (job.Request == nullptr || !job.Request->Finished()) return;
  // Taken by value, since the request is destroyed on the next line and its slot may receive the
  // follow-up request.
  const platform::HttpResponse response = job.Request->Response();
  job.Request.reset();

  if (job.Phase == TPhase::VersionCheck) {
    // A failed request is an empty answer, which the "OK" test turns away like any other.
    job.Result.Answer = response.state == platform::HttpState::Succeeded ? response.body : std::string();
    if (!protocol::VersionAnswerAccepted(job.Result.Answer)) {
      messages_.push_back(kServerFailureMessage);
      Finish(job, TSubmissionOutcome::Rejected);
      return;
    }
    job.Result.ServerToken = protocol::ServerTokenFromAnswer(job.Result.Answer);
    if (job.Entry.Replay.empty()) {
      SendPlain(job);
      return;
    }
    job.Result.SubmissionUrl = ReplaySubmissionUrl(
        job.Settings, protocol::EncodeScorePayload(
                          ScorePayloadFor(job.Entry, job.Settings.ScoreKeyMarker, job.Result.ServerToken)));
    platform::HttpRequestOptions options = ScoreServerRequestOptions(job.Settings);
    options.post = true;
    // Moved because only this request needs the replay; the plain submission that may follow must
    // not count on Entry.Replay.
    options.postBody = std::move(job.Entry.Replay);
    options.postContentType = protocol::kReplayContentType;
    job.Request = std::make_unique<platform::HttpGet>(job.Result.SubmissionUrl, options);
    job.Phase = TPhase::SubmittingReplay;
    return;
  }

  if (job.Phase == TPhase::SubmittingReplay) {
    if (ReplayNotTaken(response)) {
      SendPlain(job);
      return;
    }
    job.Result.ReplaySent = response.state == platform::HttpState::Succeeded;
  }

  // The submission's answer is not looked at, and no message follows it either way.
  Finish(job, response.state == platform::HttpState::Succeeded ? TSubmissionOutcome::Sent
                                                               : TSubmissionOutcome::SubmissionFailed);
}

// Reached straight after the version check or after a refused replay. In the second case it uses
// the same token again and replaces the replay address in the result.
void TScoreSubmission::SendPlain(TJob& job) {
  job.Result.SubmissionUrl =
      SubmissionUrl(job.Settings, protocol::EncodeScorePayload(ScorePayloadFor(
                                      job.Entry, job.Settings.ScoreKeyMarker, job.Result.ServerToken)));
  job.Request =
      std::make_unique<platform::HttpGet>(job.Result.SubmissionUrl, ScoreServerRequestOptions(job.Settings));
  job.Phase = TPhase::Submitting;
}

std::optional<std::string> TScoreSubmission::Poll() {
  for (auto& job : jobs_) Advance(*job);
  // Finished jobs are removed after the loop, because erasing inside it would invalidate the
  // iteration.
  jobs_.erase(
      std::remove_if(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->Phase == TPhase::Done; }),
      jobs_.end());
  if (messages_.empty()) return std::nullopt;
  std::string message = std::move(messages_.front());
  messages_.pop_front();
  return message;
}

bool TScoreSubmission::PollAndReport() {
  const std::optional<std::string> message = Poll();
  if (!message) return false;
  ShowServerMessage(*message);
  return true;
}

// Messages queued earlier by finished submissions stay and still come out of Poll.
void TScoreSubmission::Cancel() {
  for (auto& job : jobs_) {
    if (job->Request != nullptr) job->Request->Cancel();
    Finish(*job, TSubmissionOutcome::Cancelled);
  }
  jobs_.clear();
}

}  // namespace online
