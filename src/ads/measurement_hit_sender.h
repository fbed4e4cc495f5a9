#pragma once
// What the two measurement-hit senders share: six text fields and the hit
// they make of them, one HTTP GET of the analytics endpoint + "/collect"
// per screen view or event, fire-and-forget. Every query value is
// URL-escaped. Hits go through the services' HTTP queue, so a frame pays
// only for building the address; a stalled server makes the queue drop its
// oldest hits instead of growing.

#include <string>

#include "platform/core/component.h"
#include "platform/core/type_builder_fwd.h"

class MeasurementHitSender : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "MeasurementHitSender";
  using BaseType = engine::Behaviour;
  static void Describe(engine::TypeBuilder<MeasurementHitSender>& b);
  friend struct engine::TypeAccess;

  std::string propertyID;  // "tid"
  std::string bundleID;    // "aid"
  std::string appName;     // "an"
  std::string appVersion;  // "av"
  std::string screenRes;   // "sr", width x height, taken when the scene starts
  std::string clientID;    // "cid", the install id

  void LogScreen(std::string title);
  void LogEvent(std::string titleCat, std::string titleAction);

  // The query of a hit, without the leading "?".
  std::string ScreenViewQuery(const std::string& title) const;
  std::string EventQuery(const std::string& category, const std::string& action) const;

 protected:
  // screenRes and clientID from the device.
  void TakeDeviceFields();

 private:
  std::string Common(const char* hitType) const;
  void Process(const std::string& query);
};
