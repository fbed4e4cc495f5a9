#include "missions/button_invoker.h"

#include "platform/core/type_builder.h"
#include "platform/ui/button.h"

RK_REGISTER(ButtonInvoker)

void ButtonInvoker::Describe(engine::TypeBuilder<ButtonInvoker>& b) {
  b.Field("Button", &ButtonInvoker::Button);
  b.Op("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
}

// Runs the hooks whatever the button's state: a script's press is not a
// player's, so hidden or locked buttons still act.
void ButtonInvoker::OnClickInvokeButtton() { Button->onClick.Run(); }
