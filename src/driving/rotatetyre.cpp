/*
 * Turns each listed wheel about its own x axis while yesRotate is set.
 */
#include "driving/rotatetyre.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"

RK_REGISTER(Rotatetyre)

void Rotatetyre::Describe(engine::TypeBuilder<Rotatetyre>& b) {
  b.Field("tyre", &Rotatetyre::tyre).Field("RotationSpeed", &Rotatetyre::RotationSpeed).Field("yesRotate", &Rotatetyre::yesRotate);
  b.Op("CAnRotate", &Rotatetyre::CAnRotate);
}

void Rotatetyre::CAnRotate(bool yes) { yesRotate = yes; }

void Rotatetyre::OnFrame() {
  // Runs before the switch is tested, so a component that is not spinning can still fill the
  // static instance.
  instance.Claim(this);
  if (!yesRotate) return;
  // At 360 degrees per second, a 0.02 s frame turns 7.2 degrees.
  float step = RotationSpeed * engine::Time::deltaTime();
  for (const auto& t : tyre) t->Rotate({step, 0, 0}, engine::Space::Self);
}
