#pragma once
// A named animation event and the hooks it runs.

#include <string>

#include "platform/core/hook_list.h"
#include "platform/core/type_builder_fwd.h"

struct AnimationEvents {
  RK_RECORD(AnimationEvents)

  std::string EventCallBack;  // event name, matched exactly
  engine::HookList OnEventCallBack;
};
