#pragma once
// Calls into the optional services (ads, analytics) are guarded: any failure,
// a missing service included, becomes one fixed line in the engine log and
// the caller carries on.

#include <exception>
#include <string_view>

#include "platform/core/log.h"

template <class F>
void CallOrLog(F&& call, std::string_view fallback) {
  try {
    call();
  } catch (const std::exception&) {
    engine::Log::Info(fallback);
  }
}
