// scoresend --host HOST[:PORT] --name NAME --score N [--add TEXT] [--key C]
// Sends one score the way the game does and prints the server's answers. NAME and TEXT are UTF-8;
// they are sent in code page 1251 like the game's own. Exit code 0 when the server stored the score.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "protocol/Codepage.h"
#include "protocol/ScoreProtocol.h"

namespace {

constexpr int kDefaultPort = 80;
constexpr time_t kTimeoutSeconds = 15;

int Usage() {
  std::fputs("usage: scoresend --host HOST[:PORT] --name NAME --score N [--add TEXT] [--key C]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host;
  std::string name;
  std::string add;
  std::string key = "K";
  long long score = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--host") {
      host = value;
    } else if (option == "--name") {
      name = protocol::Utf8ToCp1251(value);
    } else if (option == "--add") {
      add = protocol::Utf8ToCp1251(value);
    } else if (option == "--key") {
      key = value;
    } else if (option == "--score") {
      score = std::atoll(value.c_str());
    } else {
      return Usage();
    }
  }
  if (argc % 2 == 0 || host.empty() || name.empty() || score < 0 || !protocol::ValidKeyMarker(key))
    return Usage();

  int port = kDefaultPort;
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
    port = std::atoi(host.c_str() + colon + 1);
    host.resize(colon);
  }
  httplib::Client client(host, port);
  client.set_connection_timeout(kTimeoutSeconds);
  client.set_read_timeout(kTimeoutSeconds);
  const std::string path = std::string(protocol::kScoreServerPath) + "?";

  const auto version = client.Get(path + protocol::VersionCheckQuery());
  if (!version) {
    std::fprintf(stderr, "scoresend: no answer (%s)\n", httplib::to_string(version.error()).c_str());
    return 1;
  }
  if (!protocol::VersionAnswerAccepted(version->body)) {
    std::fprintf(stderr, "scoresend: version check refused: %d %s", version->status, version->body.c_str());
    return 1;
  }
  const std::string token = protocol::ServerTokenFromAnswer(version->body);
  const auto sent = client.Get(
      path + protocol::SubmissionQuery(protocol::EncodeScorePayload({name, score, key[0], token, add})));
  if (!sent) {
    std::fprintf(stderr, "scoresend: no answer to the submission\n");
    return 1;
  }
  std::printf("%d %s", sent->status, sent->body.c_str());
  return sent->status == 200 ? 0 : 1;
}
