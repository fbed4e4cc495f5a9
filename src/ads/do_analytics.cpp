/*
 * Cleans up screen names and sends each to GoogleAnalytics, to the analytics service and to the
 * log. On start it also asks the SDK to check its dependencies, and touches the default instance
 * only once they are reported available.
 */
#include "ads/do_analytics.h"

#include "ads/google_analytics.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/services/analytics_sdk.h"
#include "platform/services/services.h"

RK_REGISTER(DOAnalytics)

void DOAnalytics::Describe(engine::TypeBuilder<DOAnalytics>& b) {
  b.Op("LogScreen", &DOAnalytics::LogScreen).Op("InitCrashlytics", &DOAnalytics::InitCrashlytics);
}

void DOAnalytics::OnCreate() {
  PlainInstance<DOAnalytics>::Claim(this);
}

void DOAnalytics::OnStart() { InitCrashlytics(); }

void DOAnalytics::InitCrashlytics() {
  engine::AnalyticsSdk& sdk = engine::Services::Get().analytics();
  using Status = engine::AnalyticsSdk::DependencyStatus;
  sdk.CheckAndFixDependenciesAsync([](Status status) {
    // The check finishes later, when the services may be gone, so they are looked up again instead
    // of capturing sdk.
    engine::Services* s = engine::Services::Find();
    if (!s) return;
    if (status == Status::Available)
      s->analytics().DefaultInstance();
    else
      engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                         engine::AnalyticsSdk::StatusName(status));
  });
  sdk.SetLogLevel(engine::AnalyticsSdk::LogLevel::Debug);
}

std::string DOAnalytics::Filter(const std::string& str) {
  // Firebase event names cannot start with a digit, so leading numbering is dropped. "1. Main
  // Menu!!" becomes "Main_Menu_": a run of other characters gives one underscore, while each space
  // gives its own. A text of only digits, dots and spaces gives an empty name.
  size_t start = str.find_first_not_of(". 0123456789");
  std::string out;
  if (start == std::string::npos) return out;
  bool inRun = false;
  for (size_t i = start; i < str.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(str[i]);
    bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' ';
    if (word) {
      out += c == ' ' ? '_' : static_cast<char>(c);
      inRun = false;
    } else if (!inRun) {
      out += '_';
      inRun = true;
    }
  }
  return out;
}

void DOAnalytics::LogScreen(std::string str) {
  std::string name = Filter(str);
  GoogleAnalytics::Instance()->LogScreen(name);
  engine::Services::Get().analytics().LogEvent(name);
  engine::Log::Info(name);
}
