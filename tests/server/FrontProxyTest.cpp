// The nginx site configuration in server/ with a real nginx from the system, started in a temporary
// folder as a plain process in front of the real server, with a throw-away self-signed certificate:
// games are sent through it over HTTPS and over the game's plain HTTP, and the server stores the
// player's address that nginx saw, not nginx's own.

#include "tests/scoresupport/ScoreServerProcess.h"
#include "tests/scoresupport/TestStore.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::TScoreServerProcess;
using test_support::TStoreKind;
using test_support::TTestStore;

constexpr char kNginx[] = "/usr/sbin/nginx";
// nginx connects to the server from this address, so that the server's peer is not the player's.
constexpr char kProxyAddress[] = "127.0.0.2";
constexpr auto kStartWait = 10s;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A port nobody listens on right now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return ok;
}

// Runs a program to its end; returns its exit code and what it wrote to both streams.
int RunProgram(const std::vector<std::string>& args, std::string& output) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  char buffer[4096];
  ssize_t n;
  while (spawned == 0 && (n = ::read(fds[0], buffer, sizeof(buffer))) > 0)
    output.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// nginx with the site configuration, in a folder of its own, until the end of the test.
class TFrontProxy {
 public:
  TFrontProxy(int serverPort, std::string& problem) {
    std::string pattern = (fs::temp_directory_path() / "kartova-nginx-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      problem = "cannot make a temporary folder";
      return;
    }
    folder_ = pattern;
    // nginx's workers run as an unprivileged user when it is started as root: they must get in.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    Cert = (folder_ / "cert.pem").string();
    const std::string key = (folder_ / "key.pem").string();
    std::string output;
    if (RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", Cert, "-days", "1",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"},
                   output) != 0) {
      problem = "openssl could not make a certificate: " + output;
      return;
    }

    std::string site = ReadFile(std::string(KARTOVA_SOURCE_DIR) + "/server/kartova-scores.nginx");
    HttpPort = FreePort();
    HttpsPort = FreePort();
    // The operator's values for the test's: its ports, its certificate, the server's port, and the
    // address nginx connects from.
    const std::pair<std::string, std::string> edits[] = {
        {"    listen 80;\n", "    listen 127.0.0.1:" + std::to_string(HttpPort) + ";\n"},
        {"    listen [::]:80;\n", ""},
        {"    listen 443 ssl http2;\n",
         "    listen 127.0.0.1:" + std::to_string(HttpsPort) + " ssl http2;\n"},
        {"    listen [::]:443 ssl http2;\n", ""},
        {"/etc/ssl/certs/scores.example.org.pem", Cert},
        {"/etc/ssl/private/scores.example.org.key", key},
        {"server 127.0.0.1:8080;", "server 127.0.0.1:" + std::to_string(serverPort) + ";"},
        {"proxy_pass http://kartova_scores;",
         "proxy_pass http://kartova_scores;\n        proxy_bind " + std::string(kProxyAddress) + ";"},
    };
    for (const auto& [from, to] : edits) {
      if (site.find(from) == std::string::npos) {
        problem = "the site configuration has no \"" + from + "\" any more";
        return;
      }
      for (size_t at = 0; (at = site.find(from, at)) != std::string::npos; at += to.size())
        site.replace(at, from.size(), to);
    }
    std::ofstream(folder_ / "site.conf") << site;
    const std::string dir = folder_.string();
    std::ofstream(folder_ / "nginx.conf") << "daemon off;\n"
                                          << "worker_processes 1;\n"
                                          << "pid " << dir << "/nginx.pid;\n"
                                          << "error_log " << dir << "/error.log info;\n"
                                          << "events { worker_connections 256; }\n"
                                          << "http {\n"
                                          << "  access_log " << dir << "/access.log;\n"
                                          << "  client_body_temp_path " << dir << "/body;\n"
                                          << "  proxy_temp_path " << dir << "/proxy;\n"
                                          << "  fastcgi_temp_path " << dir << "/fastcgi;\n"
                                          << "  uwsgi_temp_path " << dir << "/uwsgi;\n"
                                          << "  scgi_temp_path " << dir << "/scgi;\n"
                                          << "  include " << dir << "/site.conf;\n"
                                          << "}\n";

    const std::string errors = dir + "/error.log";
    const std::string conf = dir + "/nginx.conf";
    std::vector<char*> argv = {const_cast<char*>(kNginx),         const_cast<char*>("-e"),
                               const_cast<char*>(errors.c_str()), const_cast<char*>("-p"),
                               const_cast<char*>(dir.c_str()),    const_cast<char*>("-c"),
                               const_cast<char*>(conf.c_str()),   nullptr};
    if (posix_spawn(&pid_, kNginx, nullptr, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
      problem = "nginx did not start";
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (!(Listening(HttpsPort) && Listening(HttpPort))) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
        pid_ = -1;
        problem = "nginx did not come up: " + ReadFile(errors);
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  ~TFrontProxy() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);  // a fast stop
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  TFrontProxy(const TFrontProxy&) = delete;
  TFrontProxy& operator=(const TFrontProxy&) = delete;

  std::string ErrorLog() const { return ReadFile(folder_ / "error.log"); }

  int HttpPort = 0;
  int HttpsPort = 0;
  std::string Cert;

 private:
  fs::path folder_;
  pid_t pid_ = -1;
};

TEST(FrontProxy, GamesGoThroughNginxOverHttpsAndHttpWithThePlayersAddress) {
  ASSERT_TRUE(fs::exists(kNginx)) << "nginx is not installed (scripts/install-deps.sh installs it)";
  TTestStore store(TStoreKind::Sqlite);
  KARTOVA_REQUIRE_STORE(store);
  TScoreServerProcess server({"--db", store.Database(), "--key", "K", "--trust-proxy", kProxyAddress});
  ASSERT_GT(server.Port(), 0);
  std::string problem;
  TFrontProxy proxy(server.Port(), problem);
  ASSERT_TRUE(problem.empty()) << problem;

  // A career's score and two more players over HTTPS, checked against the throw-away certificate.
  const std::string https = "https://127.0.0.1:" + std::to_string(proxy.HttpsPort);
  for (const char* name : {"Оля", "Ann", "Bob"}) {
    std::string output;
    EXPECT_EQ(RunProgram({KARTOVA_SCORESEND_PATH, "--host", https, "--ca-cert", proxy.Cert, "--name", name,
                          "--score", "1234"},
                         output),
              0)
        << output << proxy.ErrorLog();
    EXPECT_EQ(output, "200 OK\n");
  }
  // The game's own way, plain HTTP to port 80's stand-in.
  std::string output;
  EXPECT_EQ(RunProgram({KARTOVA_SCORESEND_PATH, "--host", "127.0.0.1:" + std::to_string(proxy.HttpPort),
                        "--name", "Game", "--score", "77"},
                       output),
            0)
      << output;
  // Without the certificate the TLS check fails: it really is TLS, with a certificate checked.
  output.clear();
  EXPECT_EQ(RunProgram({KARTOVA_SCORESEND_PATH, "--host", https, "--name", "Eve", "--score", "1"}, output), 1)
      << output;

  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM scores"), "4");
  // The player's address as nginx saw it, although the server's peer was nginx at 127.0.0.2.
  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM scores WHERE address = '127.0.0.1'"), "4");
  EXPECT_EQ(store.Query("SELECT name FROM scores WHERE score = 77"), "Game");

  // The table over HTTPS; a browser on plain HTTP is sent there; the health check answers locally.
  httplib::Client secure(https);
  secure.set_ca_cert_path(proxy.Cert);
  const auto table = secure.Get("/cgi/version.pl?prg=Kartova&show&type=0&format=json");
  ASSERT_TRUE(table) << httplib::to_string(table.error());
  EXPECT_EQ(table->status, 200);
  EXPECT_NE(table->body.find("\"total\":4"), std::string::npos) << table->body;
  EXPECT_EQ(table->get_header_value("Strict-Transport-Security"), "max-age=31536000");
  const auto health = secure.Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(health->body.rfind("ok\n", 0), 0u) << health->body;
  httplib::Client plain("127.0.0.1", proxy.HttpPort);
  const auto root = plain.Get("/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->status, 301);
  EXPECT_EQ(root->get_header_value("Location").rfind("https://", 0), 0u);
  // nginx's own limits hold at the edge: a head of 20 KB never reaches the server.
  const auto big = plain.Get("/cgi/version.pl?version&prg=Kartova", {{"X-Big", std::string(20000, 'a')}});
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 400);

  EXPECT_EQ(server.Terminate(), 0);
  for (const std::string& line : server.LogLines()) {
    EXPECT_EQ(line.find(" 127.0.0.2 "), std::string::npos) << "the proxy's address in: " << line;
  }
}

}  // namespace
