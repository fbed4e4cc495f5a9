/*
 * Moves its object from wherever the scene placed it into the HUD's controls group, once, at scene
 * start. The group is reached by type and field names through the engine's registry, so those
 * strings must match what the HUD registers.
 */
#include "menus/ui_send.h"

#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(UiSend)

void UiSend::Describe(engine::TypeBuilder<UiSend>&) {}

// Goes from the class name to the first such component in the scenes, then to its field, the
// object that field refers to, and finally that object's transform. A break at any step gives
// null.
engine::Transform* UiSend::HudControlsGroup() {
  // The HUD is found through the registry by its class name, so this
  // behaviour does not depend on the HUD's header.
  const engine::TypeInfo* hudType = engine::Registry::Find("UIManager");
  if (!hudType) return nullptr;
  engine::Component* hud = engine::Engine::Current().scenes().FindFirst(hudType);
  if (!hud) return nullptr;
  const engine::FieldInfo* field = hudType->FindField("ControlsGroup");
  if (!field) return nullptr;
  // Here write hands back the field's value; for a reference that is an object id, which still has
  // to be resolved to a live component.
  engine::Value v = field->write(hudType->fromObject(hud));
  if (!v.isObject()) return nullptr;
  auto* group = dynamic_cast<engine::Component*>(engine::ObjectDB::Resolve(v.asObject()));
  return group ? &group->transform() : nullptr;
}

void UiSend::OnStart() {
  if (!GameManager::Instance()) return;
  engine::Transform* controls = HudControlsGroup();
  if (!controls) {
    engine::Log::Warning("UiSend on " + gameObject().name() +
                         ": the gameplay scene has no UIManager with a ControlsGroup; left in place");
    return;
  }
  transform().SetParent(controls, true);
  // Must follow SetParent, because the sibling order wanted is the one under the new parent.
  transform().SetAsLastSibling();
  engine::Destroy(this);
}
