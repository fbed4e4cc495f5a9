/*
 * Reads the stick and buttons each tick, builds a world-space move relative to the camera and
 * hands it to CharacterController::Move. Enabling and disabling the component adds and removes the
 * tick in GameManager's list, and Init supplies the camera and character it works with.
 */
#include "story/controller_input_manager.h"

#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/input/virtual_input.h"
#include "platform/render/camera.h"
#include "story/camera_manager.h"
#include "story/character_controller.h"

using engine::Vec3;

RK_REGISTER(ControllerInputManager)

void ControllerInputManager::Describe(engine::TypeBuilder<ControllerInputManager>& b) {
  b.Field("CanControl", &ControllerInputManager::CanControl)
      .Field("m_Character", &ControllerInputManager::m_Character)
      .Field("m_Cam", &ControllerInputManager::m_Cam)
      .Field("m_CamForward", &ControllerInputManager::m_CamForward)
      .Field("m_Move", &ControllerInputManager::m_Move)
      .Field("m_Jump", &ControllerInputManager::m_Jump)
      .Field("m_Run", &ControllerInputManager::m_Run);
  b.Op("AddUpdate", &ControllerInputManager::AddUpdate)
      .Op("RemoveUpdate", &ControllerInputManager::RemoveUpdate)
      .Op("TickUpdate", &ControllerInputManager::TickUpdate)
      .Op("Init", &ControllerInputManager::Init);
}

void ControllerInputManager::AddUpdate() {
  GameManager::Instance()->m_TickUpdate.Add(Callback::Of<&ControllerInputManager::TickUpdate>(this));
}

void ControllerInputManager::RemoveUpdate() {
  // The scene's GameManager may already be gone when the rig goes with it.
  if (auto gm = GameManager::Instance())
    gm->m_TickUpdate.Remove(Callback::Of<&ControllerInputManager::TickUpdate>(this));
}

void ControllerInputManager::TickUpdate() { InputHandler(); }

void ControllerInputManager::Init() {
  // A camera transform that is already assigned wins; the brain's is only the fallback.
  if (!m_Cam) {
    auto cm = CameraManager::Instance();
    if (cm && cm->CameraBrain) m_Cam = &cm->CameraBrain->transform();
  }
  if (!m_Cam)
    engine::Log::Warning(
        "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
        "camera-relative controls.");
  m_Character = gameObject().GetComponent<CharacterController>();
  if (!m_Character)
    engine::Log::Warning("ControllerInputManager on " + gameObject().name() + " has no CharacterController to move");
}

void ControllerInputManager::InputHandler() {
  // A rig without a character would throw here and end the whole frame list.
  if (!m_Character) return;
  if (!CanControl) {
    // Still call Move while controls are off, so ground checks, falling and animator parameters
    // keep updating.
    m_Character->Move(Vec3::Zero(), false);
    return;
  }
  engine::VirtualInput& in = engine::Engine::Current().input();
  float h = in.GetAxisRaw("Horizontal");
  float v = in.GetAxisRaw("Vertical");
  if (!m_Jump) m_Jump = in.GetButtonDown("Jump");
  if (m_Cam) {
    // Flatten and renormalise the view direction: a camera pitched 60 degrees down would otherwise
    // give a forward length of only 0.5.
    m_CamForward = engine::Scale(m_Cam->forward(), {1, 0, 1}).Normalized();
    m_Move = m_CamForward * v + m_Cam->right() * h;
  } else {
    m_Move = Vec3::Forward() * v + Vec3::Right() * h;
  }
  if (in.GetButtonDown("Run")) m_Run = !m_Run;
  // Halving keeps walking below the character's 0.75 run threshold: a full stick gives 0.5, and
  // even a raw diagonal of length 1.41 gives about 0.71.
  if (!m_Run) m_Move *= 0.5f;
  m_Character->Move(m_Move, m_Jump);
  // The request is used up by one Move, so one press asks for one jump.
  m_Jump = false;
}
