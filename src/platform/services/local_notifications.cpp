/*
 * Keeps scheduled notifications in a list and mirrors it to a JSON file whenever sending,
 * cancelling or delivery changes it. Start sets the path, replaces the list with the file's
 * contents and splits it by due time, so it has to run before anything is scheduled. Due times are
 * compared only there; SendNotification just computes and stores them.
 */
#include "platform/services/local_notifications.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/persist/atomic_file.h"
#include "platform/persist/fs_ops.h"
#include "platform/services/services.h"

namespace engine {

using nlohmann::json;

RK_REGISTER(LocalNotifications)

void LocalNotifications::Describe(TypeBuilder<LocalNotifications>& b) {
  b.Field("pending", &LocalNotifications::pending)
      .Field("lastTitle", &LocalNotifications::lastTitle)
      .Field("lastText", &LocalNotifications::lastText)
      .Field("lastDelayMinutes", &LocalNotifications::lastDelayMinutes);
  b.Op("CancelAll", &LocalNotifications::CancelAll);
}

void LocalNotifications::OnCreate() {
  // The first component created stays the instance while that reference holds; a later one does
  // not replace it.
  if (!instance_) instance_ = this;
}

int64_t LocalNotifications::Now() const {
  // A set clock replaces the system time both for computing due times and for deciding what is
  // due.
  if (clock) return clock();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void LocalNotifications::Start(const std::string& dataDir) {
  scheduled_.clear();
  // An empty path keeps the list in memory only, since Save then returns without writing.
  path_ = dataDir.empty() ? "" : dataDir + "/notifications.json";
  if (path_.empty()) return;
  auto text = ReadWholeFile(path_);
  if (!text) return;
  try {
    json doc = json::parse(*text);
    // A missing key or a wrong type throws like a syntax error does, so one bad entry sends the
    // whole file to the catch below. Only customData may be absent.
    for (const json& n : doc.at("notifications")) {
      Scheduled s;
      s.title = n.at("title").get<std::string>();
      s.text = n.at("text").get<std::string>();
      s.due = n.at("due").get<int64_t>();
      if (n.contains("customData")) s.customData = n["customData"].get<std::string>();
      scheduled_.push_back(std::move(s));
    }
  } catch (const json::exception& e) {
    std::string aside = path_ + ".damaged";
    // Moved away first, because the next Save writes to path_ and would replace the damaged
    // contents. Entries read before the error are discarded too.
    fsops::Rename(path_, aside);
    Log::Warning("notifications: " + path_ + " cannot be read (" + e.what() + "); kept aside as " + aside);
    scheduled_.clear();
  }

  int64_t now = Now();
  std::vector<Scheduled> later;
  bool delivered = false;
  for (Scheduled& s : scheduled_) {
    // An entry due exactly now counts as due and is delivered.
    if (s.due > now) {
      later.push_back(std::move(s));
      continue;
    }
    delivered = true;
    Log::Info("Notification: " + s.title + ": " + s.text);
    if (Services* services = Services::Find()) services->ShowToast(s.title + ": " + s.text);
  }
  scheduled_ = std::move(later);
  pending = static_cast<int>(scheduled_.size());
  // Takes the delivered entries out of the file; otherwise the next start would show them again.
  if (delivered) Save();
}

void LocalNotifications::Initialize(bool cancelPending) {
  if (cancelPending) CancelAll();
}

void LocalNotifications::CancelAll() {
  if (scheduled_.empty()) return;
  scheduled_.clear();
  pending = 0;
  Save();
}

void LocalNotifications::SendNotification(const std::string& title, const std::string& text, float delayMinutes,
                                          const std::string& smallIcon, const std::string& largeIcon,
                                          const std::string& customData) {
  (void)smallIcon;
  (void)largeIcon;  // the desktop toast has no icons
  // Minutes become whole seconds, rounded to nearest: 1.5 gives now + 90.
  Scheduled s{title, text, customData, Now() + static_cast<int64_t>(std::llround(delayMinutes * 60.0))};
  scheduled_.push_back(std::move(s));
  pending = static_cast<int>(scheduled_.size());
  lastTitle = title;
  lastText = text;
  lastDelayMinutes = delayMinutes;
  Save();
}

void LocalNotifications::Save() {
  if (path_.empty()) return;
  json list = json::array();
  for (const Scheduled& s : scheduled_)
    list.push_back({{"title", s.title}, {"text", s.text}, {"due", s.due}, {"customData", s.customData}});
  // The replace handler substitutes invalid UTF-8 in a title or text, where the default one would
  // throw.
  WriteFileAtomic(path_, json{{"notifications", list}}.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

}  // namespace engine
