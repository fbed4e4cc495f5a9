#include "missions/level_traffic.h"

#include "core/traffic_starter.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(LevelTraffic)

void LevelTraffic::Describe(engine::TypeBuilder<LevelTraffic>& b) { b.Field("density", &LevelTraffic::density); }

void LevelTraffic::OnEnable() { StartSequence(Apply()); }

engine::Sequence LevelTraffic::Apply() {
  // The environment scene comes a frame or so after the level; a level
  // played without one keeps no traffic to set.
  for (int frame = 0; frame < 600; ++frame) {
    if (auto* starter = engine::FindObjectOfType<TrafficStarter>()) {
      starter->SetDensity(density);
      co_return;
    }
    engine::NextFrame next;
    co_await next;
  }
  engine::Log::Warning("LevelTraffic on " + gameObject().name() + ": no TrafficStarter loaded; the traffic stays as it is");
}
