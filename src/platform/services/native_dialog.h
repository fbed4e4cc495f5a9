#pragma once
// The desktop stand-in of the native popup library, on the surviving object
// "NativeDialog": a modal panel drawn as an ordinary UI tree above every
// other canvas, active while a dialog is open, with the children "Title"
// and "Message" (Text) and one Button per answer under "Buttons", named by
// its label. A dim backdrop catches the pointer so nothing under the dialog
// can be clicked. A dialog asked for while another is open waits its turn.
// The answer closes the dialog, then the completion notification runs (the
// rate answer opens the dialog's link first).

#include <deque>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/services/sdk_event.h"

namespace engine {

class GameObject;

enum class RateResult { Rate, Later, Decline };

class NativeDialog final : public Behaviour {
 public:
  RK_COMPONENT(NativeDialog, Behaviour)

  static Ref<NativeDialog> Instance() { return instance_; }

  // Builds the dialog's objects under `root` (the "NativeDialog" object, which
  // it leaves inactive).
  static NativeDialog* Build(GameObject& root);

  // An empty label makes no button.
  void ShowRateDialog(const std::string& title, const std::string& message, const std::string& rateLabel,
                      const std::string& laterLabel, const std::string& declineLabel, const std::string& appLink);
  void ShowDialog(const std::string& title, const std::string& message, const std::string& yesLabel,
                  const std::string& noLabel);
  void ShowMessageBox(const std::string& title, const std::string& message);

  SdkEvent<RateResult> onRateComplete;
  SdkEvent<bool> onDialogComplete;  // true for yes
  SdkEvent<> onMessageComplete;

  bool isOpen() const;
  size_t waiting() const { return queue_.size(); }

 private:
  void OnCreate() override;

  enum class Kind { Rate, YesNo, Message };
  struct Request {
    Kind kind;
    std::string title, message, link;
    std::vector<std::string> labels;  // by answer; empty ones make no button
  };

  void Enqueue(Request r);
  void Open(const Request& r);
  void Answer(size_t index);
  GameObject* Child(const char* name) const;

  static inline Ref<NativeDialog> instance_;
  std::deque<Request> queue_;
  bool open_ = false;
  Request current_;
};

}  // namespace engine
