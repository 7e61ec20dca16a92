// scoresend --host [http[s]://]HOST[:PORT] --name NAME --score N [--add TEXT] [--key C] [--ca-cert FILE]
// Sends one score the way the game does and prints the server's answers. NAME and TEXT are UTF-8;
// they are sent in code page 1251 like the game's own. An https:// host is reached over TLS, its
// certificate checked against the system's authorities or the one --ca-cert names (a front proxy's
// own certificate, say). Exit code 0 when the server stored the score.

#include "protocol/Codepage.h"
#include "protocol/ScoreProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <httplib.h>
#include <string>

namespace {

constexpr time_t kTimeoutSeconds = 15;
constexpr char kHttps[] = "https://";
constexpr char kHttp[] = "http://";

constexpr char kUsage[] =
    "usage: scoresend --host [http[s]://]HOST[:PORT] --name NAME --score N [--add TEXT] [--key C] "
    "[--ca-cert FILE]\n"
    "       scoresend --help | --version\n";

int Usage(const std::string& error) {
  std::fprintf(stderr, "scoresend: %s\n%s", error.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host;
  std::string name;
  std::string add;
  std::string key = "K";
  std::string caCert;
  long long score = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--version") {
      std::printf("scoresend %s\n", KARTOVA_VERSION);
      return 0;
    }
    std::string* text = nullptr;
    if (option == "--host") {
      text = &host;
    } else if (option == "--name") {
      text = &name;
    } else if (option == "--add") {
      text = &add;
    } else if (option == "--key") {
      text = &key;
    } else if (option == "--ca-cert") {
      text = &caCert;
    } else if (option != "--score") {
      return Usage((option.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + option);
    }
    if (i + 1 >= argc) return Usage(option + " needs a value");
    const std::string value = argv[++i];
    if (text != nullptr) {
      *text = value;
      continue;
    }
    char* end = nullptr;
    score = std::strtoll(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || score < 0) return Usage("bad value for --score: '" + value + "'");
  }
  if (host.empty() || name.empty() || score < 0) return Usage("--host, --name and --score are needed");
  if (!protocol::ValidKeyMarker(key)) return Usage("--key wants one printable character other than '|'");
  name = protocol::Utf8ToCp1251(name);
  add = protocol::Utf8ToCp1251(add);

  // Without a scheme, plain HTTP as the game speaks it (port 80 unless given).
  if (host.rfind(kHttps, 0) != 0 && host.rfind(kHttp, 0) != 0) host = kHttp + host;
  httplib::Client client(host);
  if (!client.is_valid()) {
    std::fprintf(stderr, "scoresend: cannot reach %s\n", host.c_str());
    return 1;
  }
  if (!caCert.empty()) client.set_ca_cert_path(caCert);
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
