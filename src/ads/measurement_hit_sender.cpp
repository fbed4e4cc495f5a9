/*
 * Builds analytics hits as query strings and queues them as GET requests. LogScreen and LogEvent
 * each hand a finished query to Process; both kinds start with the prefix from Common and add
 * their own fields. The identity fields are read at the moment of the call, so changing one
 * affects later hits only.
 */
#include "ads/measurement_hit_sender.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/device/device.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"

using engine::UrlEscape;

void MeasurementHitSender::Describe(engine::TypeBuilder<MeasurementHitSender>& b) {
  b.Field("propertyID", &MeasurementHitSender::propertyID)
      .Field("bundleID", &MeasurementHitSender::bundleID)
      .Field("appName", &MeasurementHitSender::appName)
      .Field("appVersion", &MeasurementHitSender::appVersion)
      .Field("screenRes", &MeasurementHitSender::screenRes)
      .Field("clientID", &MeasurementHitSender::clientID);
  b.Op("LogScreen", &MeasurementHitSender::LogScreen).Op("LogEvent", &MeasurementHitSender::LogEvent);
}

void MeasurementHitSender::TakeDeviceFields() {
  engine::Device& d = engine::Engine::Current().device();
  // A screen of 1920 by 1080 gives "1920x1080".
  screenRes = std::to_string(d.screenWidth) + "x" + std::to_string(d.screenHeight);
  clientID = d.installId();
}

// Builds the part both hit kinds share. hitType goes in unescaped, so it must be a plain word like
// the two literals used below. The field values are escaped, which keeps an "&" in an app name
// from splitting the query. An empty field still sends its key, as in "&tid=".
std::string MeasurementHitSender::Common(const char* hitType) const {
  std::string q;
  q.reserve(256);
  q += "v=1&ul=en-us&t=";
  q += hitType;
  q += "&sr=" + UrlEscape(screenRes);
  q += "&an=" + UrlEscape(appName);
  q += "&a=448166238";
  q += "&tid=" + UrlEscape(propertyID);
  q += "&aid=" + UrlEscape(bundleID);
  q += "&cid=" + UrlEscape(clientID);
  q += "&_u=.sB";
  q += "&av=" + UrlEscape(appVersion);
  q += "&_v=ma1b3";
  return q;
}

// The title "Menu" adds "&cd=Menu" between the common part and the fixed tail.
std::string MeasurementHitSender::ScreenViewQuery(const std::string& title) const {
  return Common("appview") + "&cd=" + UrlEscape(title) + "&qt=2500&z=185";
}

std::string MeasurementHitSender::EventQuery(const std::string& category, const std::string& action) const {
  return Common("event") + "&ec=" + UrlEscape(category) + "&ea=" + UrlEscape(action) + "&qt=2500&z=185";
}

void MeasurementHitSender::LogScreen(std::string title) { Process(ScreenViewQuery(title)); }

void MeasurementHitSender::LogEvent(std::string titleCat, std::string titleAction) {
  Process(EventQuery(titleCat, titleAction));
}

void MeasurementHitSender::Process(const std::string& query) {
  engine::Services& s = engine::Services::Get();
  engine::HttpRequestOptions o;
  o.maxBytes = 16 * 1024;  // the answer is a tiny image nobody reads
  // Allows the queue to discard this hit. No callback is passed either, so a lost hit is not
  // reported to the caller.
  o.droppable = true;
  s.http().Get(s.config().analyticsUrl + "/collect?" + query, o, nullptr);
}
