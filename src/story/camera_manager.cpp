/*
 * Gives other code one place to reach the scene's camera brain, orbit camera and shaker, and feeds
 * the orbit camera its input. OnCreate claims the shared instance; Init then runs from the
 * GameManager's init hooks or from OnStart, depending on InitFromGameManager. CameraInputCheck
 * uses the Controller that Init looked up to decide whether mouse movement reaches the orbit
 * camera.
 */
#include "story/camera_manager.h"

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/camera/free_look_camera.h"
#include "platform/camera/impulse_source.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/input/virtual_input.h"
#include "platform/render/camera.h"
#include "story/controller_input_manager.h"

RK_REGISTER(CameraManager)

void CameraManager::Describe(engine::TypeBuilder<CameraManager>& b) {
  b.Field("InitFromGameManager", &CameraManager::InitFromGameManager)
      .Field("CameraBrain", &CameraManager::CameraBrain)
      .Field("MainCamera", &CameraManager::MainCamera)
      .Field("DefaultCameraShaker", &CameraManager::DefaultCameraShaker)
      .Field("camera", &CameraManager::camera)
      .Field("gameManager", &CameraManager::gameManager)
      .Field("Controller", &CameraManager::Controller);
  b.Op("Init", &CameraManager::Init)
      .Op("Shake", &CameraManager::Shake)
      .Op("ChangeCameraUpdateMode", &CameraManager::ChangeCameraUpdateMode)
      .Op("CameraRotateTo", &CameraManager::CameraRotateTo)
      .Op("CameraInputCheck", &CameraManager::CameraInputCheck)
      .Op("AddUpdate", &CameraManager::AddUpdate)
      .Op("RemoveUpdate", &CameraManager::RemoveUpdate)
      .Op("TickUpdate", &CameraManager::TickUpdate);
}

void CameraManager::OnCreate() {
  LazyInstance<CameraManager>::Claim(this);
  if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(Callback::Of<&CameraManager::Init>(this));
}

void CameraManager::OnStart() {
  // The counterpart of the test in OnCreate, so that just one of the two routes leads to Init.
  if (!InitFromGameManager) Init();
}

void CameraManager::AddUpdate() {
  GameManager::Instance()->m_TickUpdate.Add(Callback::Of<&CameraManager::TickUpdate>(this));
}

void CameraManager::RemoveUpdate() {
  // Tolerates a GameManager that is already gone, in which case there is no list to leave.
  if (auto gm = GameManager::Instance()) gm->m_TickUpdate.Remove(Callback::Of<&CameraManager::TickUpdate>(this));
}

void CameraManager::Init() {
  // Stops at the first thing the scene lacks; what needs it later says so.
  gameManager = GameManager::Instance();
  if (!CameraBrain) {
    engine::Log::Warning("CameraManager on " + gameObject().name() + " has no CameraBrain");
    return;
  }
  // The Camera is looked up on the brain's own object, so it stays unset if the two sit apart.
  camera = CameraBrain->gameObject().GetComponent<engine::Camera>();
  if (!MainCamera) {
    engine::Log::Warning("CameraManager on " + gameObject().name() + " has no orbit camera (MainCamera)");
    return;
  }
  // The orbit camera hears only what CameraInputCheck passes on.
  MainCamera->xAxis.inputAxisName.clear();
  MainCamera->yAxis.inputAxisName.clear();
  // Without a player Controller keeps the value it had; if that is empty, CameraInputCheck holds
  // the orbit camera still.
  if (gameManager && gameManager->Player)
    Controller = gameManager->Player->gameObject().GetComponent<ControllerInputManager>();
}

void CameraManager::CameraInputCheck() {
  engine::FreeLookCamera* orbit = MainCamera.Get();
  if (!orbit) return;
  ControllerInputManager* c = Controller.Get();
  // The flag limits the warning to once per manager, however often the check runs.
  if (!c && !warnedNoController_) {
    warnedNoController_ = true;
    engine::Log::Warning("CameraManager: no on-foot controller; the orbit camera stays still");
  }
  if (c && c->CanControl) {
    engine::VirtualInput& in = engine::Engine::Current().input();
    orbit->yAxis.inputAxisValue = in.GetAxis("Mouse Y");
    orbit->xAxis.inputAxisValue = in.GetAxis("Mouse X");
  } else {
    // Zero has to be written, not just skipped: if the last Mouse X was 0.4 when CanControl went
    // false, the axis would keep that 0.4 as its input.
    orbit->yAxis.inputAxisValue = 0;
    orbit->xAxis.inputAxisValue = 0;
  }
}

void CameraManager::Shake() { DefaultCameraShaker->GenerateImpulse(); }

void CameraManager::ChangeCameraUpdateMode(engine::BrainUpdateMethod m_UpdateMethod) {
  // Needs CameraBrain, for which Init only logs a warning when it is not set.
  CameraBrain->updateMethod = m_UpdateMethod;
}

// Sets the horizontal axis value directly, with no blend, and leaves the vertical axis alone.
void CameraManager::CameraRotateTo(float X) { MainCamera->xAxis.value = X; }

// Stays the brain's default until the next call, so after a CameraFocus shot its end blend remains
// in force.
void CameraManager::BlendModeChange(engine::BlendDefinition Blend) { CameraBrain->defaultBlend = std::move(Blend); }
