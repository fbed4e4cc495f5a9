/*
 * Runs the splash wait as a coroutine, then asks the current engine for the menu scene and a
 * screen that stays awake.
 */
#include "core/splash.h"

#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/device/device.h"

RK_REGISTER(Splash)

void Splash::Describe(engine::TypeBuilder<Splash>&) {}

engine::Sequence Splash::Wait() {
  engine::WaitSeconds w{10};
  co_await w;
  engine::Engine& e = engine::Engine::Current();
  e.scenes().LoadScene("MainMenu");
  e.device().setSleepTimeout(engine::Device::kNeverSleep);
}
