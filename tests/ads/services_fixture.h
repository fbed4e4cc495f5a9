#pragma once
// The ad and analytics services for tests: the desktop service layer
// started on the test's data folder (offline unless a test says otherwise)
// and a scene with the services' objects as the splash carries them.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <stb_image_write.h>

#include "platform/core/engine.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "support/engine_fixture.h"

namespace testing_support {

// One surviving "Ads" object with Adds, AddsCalling, IH_AdsManager,
// AppLovinAdsManager, DOAnalytics and both hit senders, and below it the
// in-house slots "Ads/Big" (kind AppOpen), "Ads/Native", "Ads/TopBanner",
// "Ads/SmartBanner", "Ads/InHouseAd" and "Ads/Icon", each with a
// "Window" holding "Icon" (Image), "Name" (Text) and "Play" (Button).
struct ServicesScene {
  std::string descriptorUrl = "http://127.0.0.1:9/none.json";
  std::string banner = "None";
  bool logOn = true;
  bool showAdOnStart = false;
  bool useOldFile = false;
  // Extra objects (JSON, ids from 100 up) and their parent's path.
  std::string extra;

  std::string Json() const {
    std::string o;
    auto add = [&](const std::string& obj) { o += (o.empty() ? "" : ",\n") + obj; };
    auto str = [](const std::string& v) { return "\"" + v + "\""; };
    struct Slot {
      const char* name;
      const char* kind;
    };
    const Slot slots[] = {{"Big", "AppOpen"},         {"Native", "Native"},       {"TopBanner", "TopBanner"},
                          {"SmartBanner", "SmartBanner"}, {"InHouseAd", "InhouseAd"}, {"Icon", "Icon"}};
    int id = 10;
    std::vector<int> slotIds;
    for (const Slot& sl : slots) {
      int slot = id, window = id + 1, icon = id + 2, name = id + 3, play = id + 4;
      id += 10;
      slotIds.push_back(slot);
      add("{\"id\": " + std::to_string(slot) + ", \"name\": " + str(sl.name) +
          ", \"parent\": 1, \"components\": [{\"type\": \"CrossPromoController\", \"fields\": {"
          "\"inHouse\": " + str(sl.kind) + ", \"DescriptorUrl\": " + str(descriptorUrl) +
          ", \"LogOn\": " + (logOn ? "true" : "false") + ", \"ShowAdOnStart\": " +
          (showAdOnStart ? "true" : "false") + ", \"UseOldFile\": " + (useOldFile ? "true" : "false") +
          ", \"GAString\": " + str(std::string(sl.name) + "_Click") +
          ", \"PromoWindow\": {\"ref\": " + std::to_string(window) + "}, \"PromoImage\": {\"ref\": " +
          std::to_string(icon) + "}, \"AppName\": {\"ref\": " + std::to_string(name) +
          "}, \"PlayBtn\": {\"ref\": " + std::to_string(play) + "}}}]}");
      add("{\"id\": " + std::to_string(window) + ", \"name\": \"Window\", \"parent\": " + std::to_string(slot) + "}");
      add("{\"id\": " + std::to_string(icon) + ", \"name\": \"Icon\", \"parent\": " + std::to_string(window) +
          ", \"components\": [{\"type\": \"Image\"}]}");
      add("{\"id\": " + std::to_string(name) + ", \"name\": \"Name\", \"parent\": " + std::to_string(window) +
          ", \"components\": [{\"type\": \"Text\"}]}");
      add("{\"id\": " + std::to_string(play) + ", \"name\": \"Play\", \"parent\": " + std::to_string(window) +
          ", \"components\": [{\"type\": \"Button\"}]}");
    }
    auto ref = [](int i) { return "{\"ref\": " + std::to_string(i) + "}"; };
    std::string ads = "{\"id\": 1, \"name\": \"Ads\", \"components\": ["
                      "{\"type\": \"Adds\", \"fields\": {\"Banner\": " + str(banner) + "}}, "
                      "{\"type\": \"AddsCalling\"}, {\"type\": \"AppLovinAdsManager\"}, "
                      "{\"type\": \"DOAnalytics\"}, {\"type\": \"GoogleAnalytics\"}, "
                      "{\"type\": \"GoogleAnalytics_Android\", \"fields\": {\"bundleID\": \"com.kestavel.rickshaw\", "
                      "\"appName\": \"Rickshaw Driver\", \"appVersion\": \"5\"}}, "
                      "{\"type\": \"IH_AdsManager\", \"fields\": {\"Big\": " + ref(slotIds[0]) +
                      ", \"Native\": " + ref(slotIds[1]) + ", \"TopBanner\": " + ref(slotIds[2]) +
                      ", \"SmartBanner\": " + ref(slotIds[3]) + ", \"InHouseAd\": " + ref(slotIds[4]) + "}}]}";
    std::string all = ads + ",\n" + o;
    if (!extra.empty()) all += ",\n" + extra;
    return "{\"scene\": \"Services\", \"objects\": [\n" + all + "\n]}";
  }
};

// A w x h PNG of one colour.
inline std::string Png(int w = 4, int h = 4, uint32_t rgba = 0xff3366ffu) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, rgba);
  std::string out;
  stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                         &out, w, h, 4, px.data(), w * 4);
  return out;
}

struct PromoApp {
  std::string title, iconUrl, id;
};

// A cross-promotion descriptor listing `apps`.
inline std::string Descriptor(const std::vector<PromoApp>& apps) {
  std::string list;
  for (const PromoApp& a : apps)
    list += std::string(list.empty() ? "" : ", ") + "{\"AppTitle\": \"" + a.title + "\", \"IconUrl\": \"" +
            a.iconUrl + "\", \"Id\": \"" + a.id + "\"}";
  return "{\"Version\": 3, \"AppsList-Android\": [" + list + "], \"AppsList-iOS\": []}";
}

// The value of `key` in a request target's query, as sent.
inline std::string QueryValue(const std::string& target, const std::string& key) {
  size_t q = target.find('?');
  if (q == std::string::npos) return "";
  std::string query = target.substr(q + 1);
  size_t at = 0;
  while (at <= query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(at, end - at);
    size_t eq = pair.find('=');
    if (pair.substr(0, eq) == key) return eq == std::string::npos ? "" : pair.substr(eq + 1);
    at = end + 1;
  }
  return "";
}

class ServicesTest : public EngineTest {
 protected:
  void SetUp() override;
  // Writes services.json into the data folder (over the build's defaults)
  // and starts the services layer.
  void StartServices(const std::string& servicesJson = R"({"online": false})");
  engine::Services& services() { return engine::Services::Get(); }
  // Runs frames until no request is pending, or fails after `seconds` of wall-clock time.
  ::testing::AssertionResult NetworkIdle(double seconds = 5);
  std::string DataFile(const std::string& name) const { return dir + "/data/" + name; }
};

inline void ServicesTest::SetUp() {
  persistent = true;
  EngineTest::SetUp();
}

inline void ServicesTest::StartServices(const std::string& servicesJson) {
  std::filesystem::create_directories(dir + "/data");
  WriteFile("data/services.json", servicesJson);
  engine::Services::Start(*eng);
}

inline ::testing::AssertionResult ServicesTest::NetworkIdle(double seconds) {
  // Frames run only as answers arrive, so waiting for the network costs little game time.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Step();
  while (services().http().pending() > 0) {
    if (std::chrono::steady_clock::now() > end)
      return ::testing::AssertionFailure() << services().http().pending() << " requests still pending";
    if (services().http().finished() > 0)
      Step();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
