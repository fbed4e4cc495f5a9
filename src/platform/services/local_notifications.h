#pragma once
// The desktop stand-in of the local-notification library, on the surviving
// object "Notifications". Scheduled notifications are kept in
// notifications.json in the data folder (replaced atomically on every
// change), so one scheduled before the game ends is still there at the next
// start; one that is due by then is logged as "Notification: TITLE: TEXT",
// shown as a toast and dropped. Due times are wall-clock times.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class LocalNotifications final : public Behaviour {
 public:
  RK_COMPONENT(LocalNotifications, Behaviour)

  static Ref<LocalNotifications> Instance() { return instance_; }

  // ---- read back ----
  int pending = 0;
  std::string lastTitle;
  std::string lastText;
  float lastDelayMinutes = 0;

  struct Scheduled {
    std::string title, text, customData;
    int64_t due = 0;  // seconds since the epoch
  };

  // Reads the kept notifications, delivers the due ones and keeps the rest.
  void Start(const std::string& dataDir);

  void Initialize(bool cancelPending);
  void SendNotification(const std::string& title, const std::string& text, float delayMinutes,
                        const std::string& smallIcon, const std::string& largeIcon, const std::string& customData);
  void CancelAll();
  const std::vector<Scheduled>& scheduled() const { return scheduled_; }

  // Wall clock in seconds; tests move it.
  std::function<int64_t()> clock;

 private:
  void OnCreate() override;
  void Save();
  int64_t Now() const;

  static inline Ref<LocalNotifications> instance_;
  std::string path_;
  std::vector<Scheduled> scheduled_;
};

}  // namespace engine
