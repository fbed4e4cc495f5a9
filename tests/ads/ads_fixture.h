#pragma once
// The ad services online against a local server: analytics hits and
// cross-promotion downloads go to it, the ad network's loads take one
// second, and every in-house slot gets the apps the test serves.

#include <string>
#include <vector>

#include "ads/services_fixture.h"
#include "platform/http_test_server.h"
#include "platform/persist/prefs_store.h"
#include "platform/services/ad_network_sdk.h"

namespace testing_support {

class AdsTest : public ServicesTest {
 protected:
  // Serves one app ("Bus Simulator", id com.kestavel.bus) with its icon.
  void ServeOneApp() {
    server.Serve("/icons/bus.png", Png());
    server.Serve("/apps.json", Descriptor({{"Bus Simulator", server.Url("/icons/bus.png"), "com.kestavel.bus"}}));
  }
  // Starts the services online (analytics to the local server), loads the
  // services scene and runs until its downloads are done.
  void StartAds(const std::string& moreSettings = "", ServicesScene scene = {}) {
    if (scene.descriptorUrl == ServicesScene{}.descriptorUrl) scene.descriptorUrl = server.Url("/apps.json");
    StartServices(R"({"online": true, "httpTimeoutSeconds": 2, "analyticsUrl": ")" + server.Url() + "\"" +
                  moreSettings + "}");
    sdk = Get<engine::AdNetworkSdk>("AdNetwork");
    services().http().observer = [this](const std::string& url) { sent.push_back(url); };
    LoadJson(scene.Json());
    Step();
    ASSERT_TRUE(NetworkIdle());
  }
  // Screen names of the analytics hits sent so far, in the order sent.
  std::vector<std::string> Screens() {
    std::vector<std::string> out;
    for (const std::string& url : sent)
      if (url.rfind(server.Url("/collect?"), 0) == 0) out.push_back(QueryValue(url, "cd"));
    return out;
  }
  void ForgetHits() { hitsSeen_ = Screens().size(); }
  std::vector<std::string> NewScreens() {
    std::vector<std::string> all = Screens();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(hitsSeen_, all.size())), all.end());
  }
  bool WindowShown(const std::string& slot) { return Find("Ads/" + slot + "/Window")->activeSelf(); }
  engine::PrefsStore& prefs() { return eng->prefs(); }

  HttpTestServer server;
  engine::AdNetworkSdk* sdk = nullptr;
  std::vector<std::string> sent;  // every address asked for

 private:
  size_t hitsSeen_ = 0;
};

}  // namespace testing_support
