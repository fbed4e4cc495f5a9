/*
 * Registers the fade's three settings and its trigger by name with the engine.
 */
#include "core/fade_call.h"

#include "platform/core/type_builder.h"

RK_REGISTER(FadeCall)

void FadeCall::Describe(engine::TypeBuilder<FadeCall>& b) {
  b.Field("Mode", &FadeCall::Mode).Field("Speed", &FadeCall::Speed).Field("wait", &FadeCall::wait);
  b.Op("Fade", &FadeCall::Fade);
}
