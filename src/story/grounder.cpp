/*
 * Casts a ray down from each probe point, eases the character toward the average height found and
 * can tilt it toward the ground normal. The settings for this come from JSON files: a loader
 * registered during static initialisation reads the fields into a new Grounder, through a context
 * that rejects references to scene objects and other assets.
 */
#include "story/grounder.h"

#include <cmath>

#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/load_context.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/physics/physics.h"

RK_REGISTER_ASSET(Grounder)

void Grounder::Describe(engine::TypeBuilder<Grounder>& b) {
  b.Field("HandleRotation", &Grounder::HandleRotation)
      .Field("PositionSpeed", &Grounder::PositionSpeed)
      .Field("RotationSpeed", &Grounder::RotationSpeed)
      .Field("GroundCheckOffset", &Grounder::GroundCheckOffset)
      .Field("Debuging", &Grounder::Debuging);
}

// Returns false and leaves the transform alone when no ray hits, which is also the result for an
// empty probe list.
bool Grounder::Grounded(engine::Transform& m_Transform, float distance, float offset, engine::LayerMask GroundMask,
                        CharacterController*) {
  using engine::Vec3;
  Vec3 pos = m_Transform.position();
  engine::Quat rot = m_Transform.rotation();
  // The sum starts with the current height, so misses and that share pull toward it.
  float heightSum = pos.y;
  Vec3 normalSum;
  int hits = 0;
  for (Vec3 o : GroundCheckOffset) {
    // Probe points turn with the character, but the lift is along world up. With distance 0.5 and
    // offset 0.2 the ray starts 0.5 above the point and ends 0.2 below it.
    Vec3 origin = pos + Vec3::Up() * distance + rot * o;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, Vec3::Down(), hit, distance + offset, GroundMask,
                                 engine::QueryTriggerInteraction::Ignore)) {
      heightSum += hit.point.y;
      normalSum += hit.normal;
      ++hits;
    } else {
      heightSum += pos.y;
    }
  }
  if (hits == 0) return false;
  // Four probes at height 1.0, three hitting at 0.8 and one missing, give (1.0 + 2.4 + 1.0) / 5 =
  // 0.88.
  float target = heightSum / static_cast<float>(GroundCheckOffset.size() + 1);
  float dt = engine::Time::deltaTime();
  // The exponential keeps the easing independent of frame rate. At speed 15 and a 0.02 s frame the
  // step is 1 - e^-0.3, about 26% of the gap.
  float y = pos.y + (target - pos.y) * (1 - std::exp(-PositionSpeed * dt));
  m_Transform.setPosition({pos.x, y, pos.z});
  if (HandleRotation) {
    // The divisor cannot be zero here, since at least one probe has hit.
    Vec3 n = normalSum / static_cast<float>(GroundCheckOffset.size());
    engine::Quat want = engine::Quat::FromToRotation(m_Transform.up(), n) * rot;
    m_Transform.setRotation(engine::Quat::Slerp(rot, want, dt * RotationSpeed));
  }
  return true;
}

namespace {

// Grounder files hold plain values: no scene objects, no other assets.
class GrounderFileContext final : public engine::LoadContext {
 public:
  explicit GrounderFileContext(std::string file) { prefix_ = std::move(file); }
  // Runs the work at once, as plain values have no other object to wait for.
  void Defer(std::function<void()> fn) override { fn(); }
  engine::Object* ResolveObject(const engine::Value&) override { Fail("a grounder cannot refer to scene objects"); }
  std::shared_ptr<engine::Asset> LoadAsset(const engine::Value& v, const engine::TypeInfo*) override {
    Fail("a grounder holds no assets: " + v.ToString());
  }
  int LayerIndex(const std::string& name) override {
    int l = engine::Engine::Current().scenes().LayerIndex(name);
    if (l < 0) Fail("unknown layer \"" + name + "\"");
    return l;
  }
};

std::shared_ptr<engine::Asset> LoadGrounderFile(const std::string& full, const std::string& path) {
  engine::Value doc = engine::ReadJsonFile(full, path);
  GrounderFileContext c(path);
  if (!doc.isMap()) c.Fail("a grounder is a JSON object of its fields");
  auto g = std::make_shared<Grounder>();
  engine::ReadFieldMap(engine::TypeOf<Grounder>(), g.get(), doc, c);
  return g;
}

// The comma expression registers the loader as a side effect of initialising this constant.
const bool kLoaderRegistered = (engine::Assets::RegisterLoader(".grounder.json", LoadGrounderFile), true);

}  // namespace
