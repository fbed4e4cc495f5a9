/*
 * Claims the shared slot at creation and makes the holder's object persistent at start; a
 * component that loses the claim destroys itself.
 */
#include "core/dont_destry_onload.h"

#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(DontDestryOnload)

void DontDestryOnload::Describe(engine::TypeBuilder<DontDestryOnload>&) {}

void DontDestryOnload::OnCreate() {
  if (!instance.Claim(this)) engine::Destroy(this);
}

void DontDestryOnload::OnStart() {
  if (instance == this) engine::Engine::Current().scenes().DontDestroyOnLoad(&gameObject());
}
