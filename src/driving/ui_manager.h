#pragma once
// The in-level HUD of the gameplay scene: fades the controls and markers,
// turns the speedometer needle, shows hints, and opens the end panels,
// pause and the level-skip alert. Opening an end panel freezes the game,
// pays the reward, stops the timer and the fuel drain and asks for an ad.
// One per gameplay scene, on the HUD canvas; other Parts reach it through
// Instance().

#include <memory>
#include <string>

#include "core/instance.h"
#include "core/update_optimizer.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

class UIManager : public engine::Behaviour, public IUpdateOptimizer {
 public:
  RK_COMPONENT(UIManager, engine::Behaviour)

  bool InitFromGameManager = true;                   // Init from GameManager's initialisation list
  engine::Ref<engine::Button> ActionButton;          // contextual action, hidden at Init
  engine::Ref<engine::CanvasGroup> ControlsGroup;    // on-screen controls
  engine::Ref<engine::CanvasGroup> HUDIndicatorGroup;  // navigation markers
  engine::Ref<engine::GameObject> KMH_Needle;        // speedometer needle
  float KMHNeedleRotation = -90;                     // last needle value, degrees
  engine::Ref<engine::Text> MissionRewardTxt;
  engine::Ref<engine::Text> MissionFailedText;
  engine::Ref<engine::GameObject> MissionCompletePanel;
  engine::Ref<engine::GameObject> MissionFailedPanel;
  engine::Ref<engine::GameObject> PausePanel;
  engine::Ref<engine::Image> lvlSkipAlertPanelBG;    // dimmed background of the skip alert
  engine::Ref<engine::Image> lvlSkipAlertPanel;      // the box that scales in and out
  engine::Ref<engine::GameObject> Loading;           // loading panel
  engine::Ref<engine::Text> hinttext;
  engine::Ref<engine::GameObject> Hintpanel;
  engine::Ref<engine::Button> HintButton;
  engine::Ref<engine::GameObject> TimerObj;          // countdown display (mission timer)
  engine::Ref<engine::Text> Timetext;
  engine::Ref<engine::AudioSource> Audios;           // plays the jingles
  std::shared_ptr<engine::AudioClip> levelcpmletesound;
  std::shared_ptr<engine::AudioClip> Levelfailsound;

  // ---- runtime ----
  bool isFocus = false;     // HUD hidden for a focus shot or an end panel
  bool isRewarded = false;  // set by skip, consumed by the next MissionComplete

  static engine::Ref<UIManager> Instance() { return LazyInstance<UIManager>::Get(); }

  void AddUpdate() override;
  void RemoveUpdate() override;
  void TickUpdate() override;

  void Init();
  void Focus(bool focus);
  void Hinttext(std::string text);
  void showhint();
  void MissionComplete(int Coins);
  void MissionFailed(std::string msg);
  void Ads();
  void RewardedAds();
  void Rateus();

  void Pause();
  void Resume();
  void Restart();
  void Next();
  void Home();
  void LoadScene(std::string str);
  void OpenSkipAlertPanel(bool status);
  void skip();
  void WatchVideo(int coin);

 private:
  void OnCreate() override;
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
  void OnStart() override;
  void Fade(engine::CanvasGroup* group);
  void UpdateNeedle();
  void PlayJingle(const std::shared_ptr<engine::AudioClip>& clip);
  engine::Sequence HideHintLater();
  engine::Sequence LoadingScene(std::string scene);
};
