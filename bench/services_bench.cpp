// What the services cost a frame: queuing an analytics hit, the memory that
// hits queued against a stalled server hold, and a frame with every service
// idle against the same frame without them.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "ads/google_analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"

using namespace engine;

namespace {

// A server that takes connections into its backlog and never answers.
class StalledServer {
 public:
  StalledServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 64);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~StalledServer() { close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// An engine on a fresh data folder with the services started by `settings`.
struct Game {
  explicit Game(const std::string& settings, bool services = true) {
    dir = (std::filesystem::temp_directory_path() / ("rk-bench-" + std::to_string(std::random_device{}()))).string();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/services.json") << settings;
    EngineConfig cfg;
    cfg.dataDir = dir;
    e = std::make_unique<Engine>(cfg);
    if (services) Services::Start(*e);
  }
  ~Game() {
    e.reset();
    std::filesystem::remove_all(dir);
  }
  Scene* Load(const std::string& json) {
    std::string path = dir + "/scene.json";
    std::ofstream(path) << json;
    return e->scenes().LoadNow(path);
  }
  std::string dir;
  std::unique_ptr<Engine> e;
};

const char* kSender = R"({"scene": "S", "objects": [{"id": 1, "name": "Ads", "components": [{"type": "GoogleAnalytics"}]}]})";

void BM_QueueAnalyticsHit_StalledServer(benchmark::State& state) {
  StalledServer server;
  LogCapture quiet;
  Game g(R"({"online": true, "httpTimeoutSeconds": 30, "analyticsUrl": ")" + server.Url() + "\"}");
  g.Load(kSender);
  g.e->Step(1.0 / 60);
  GoogleAnalytics& ga = *GoogleAnalytics::Instance();
  for (auto _ : state) ga.LogScreen("Level_3_Completed");
  state.SetItemsProcessed(state.iterations());
  state.counters["pending"] = static_cast<double>(Services::Get().http().pending());
}
BENCHMARK(BM_QueueAnalyticsHit_StalledServer);

// The baseline: the same hit built and failed at once, without the network.
void BM_QueueAnalyticsHit_Offline(benchmark::State& state) {
  LogCapture quiet;
  Game g(R"({"online": false})");
  g.Load(kSender);
  g.e->Step(1.0 / 60);
  GoogleAnalytics& ga = *GoogleAnalytics::Instance();
  HttpClient& http = Services::Get().http();
  int n = 0;
  for (auto _ : state) {
    ga.LogScreen("Level_3_Completed");
    if (++n % 256 == 0) http.DeliverResults();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueAnalyticsHit_Offline);

// 10,000 hits against a server that never answers: what stays in memory.
void BM_TenThousandHits_StalledServer_Memory(benchmark::State& state) {
  StalledServer server;
  LogCapture quiet;
  for (auto _ : state) {
    Game g(R"({"online": true, "httpTimeoutSeconds": 30, "analyticsUrl": ")" + server.Url() + "\"}");
    g.Load(kSender);
    g.e->Step(1.0 / 60);
    GoogleAnalytics& ga = *GoogleAnalytics::Instance();
    HttpClient& http = Services::Get().http();
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 10000; ++i) {
      ga.LogScreen("Level_" + std::to_string(i % 5) + "_Completed");
      if (i % 100 == 0) g.e->Step(1.0 / 60);
    }
    size_t after = mallinfo2().uordblks;
    state.counters["heap_growth_KiB"] = static_cast<double>(after - before) / 1024.0;
    state.counters["pending"] = static_cast<double>(http.pending());
    state.counters["dropped"] = static_cast<double>(http.dropped());
  }
}
BENCHMARK(BM_TenThousandHits_StalledServer_Memory)->Iterations(3)->Unit(benchmark::kMillisecond);

// A frame of a small scene, with the services and the ad objects idle or without them.
const char* kAdObjects = R"({"scene": "S", "objects": [
  {"id": 1, "name": "Ads", "components": [{"type": "Adds"}, {"type": "AddsCalling"}, {"type": "AppLovinAdsManager"},
    {"type": "DOAnalytics"}, {"type": "GoogleAnalytics"}, {"type": "GoogleAnalytics_Android"}, {"type": "IH_AdsManager"}]},
  {"id": 2, "name": "Popup", "components": [{"type": "PopupView"}]},
  {"id": 3, "name": "Thing", "components": [{"type": "Text"}]}]})";
const char* kPlain = R"({"scene": "S", "objects": [{"id": 3, "name": "Thing", "components": [{"type": "Text"}]}]})";

void BM_Frame(benchmark::State& state) {
  bool services = state.range(0) != 0;
  LogCapture quiet;
  Game g(R"({"online": true, "analyticsUrl": "http://127.0.0.1:9", "adNetwork": {"interstitial": {"loadSeconds": 0},
            "rewarded": {"loadSeconds": 0}}})",
         services);
  g.Load(services ? kAdObjects : kPlain);
  for (int i = 0; i < 600; ++i) g.e->Step(1.0 / 60);  // past start-up: loads done, windows asked for
  for (auto _ : state) g.e->Step(1.0 / 60);
  state.SetLabel(services ? "every service idle" : "no services");
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1);

}  // namespace
