#pragma once
// The menu scenes' loader: shows the loading panel and its progress while
// the next scene loads asynchronously (after setting the time scale to 1).

#include <memory>
#include <string>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class AsyncLoad;
class GameObject;
class Slider;
class Text;
}  // namespace engine

class Loading : public engine::Behaviour {
 public:
  RK_COMPONENT(Loading, engine::Behaviour)

  engine::Ref<engine::GameObject> loading;  // the loading panel
  engine::Ref<engine::Slider> loadingSlider;
  engine::Ref<engine::Text> loadingText;    // not written
  std::shared_ptr<engine::AsyncLoad> operation;

  // Set at creation when empty; never searched for.
  static engine::Ref<Loading> Instance() { return PlainInstance<Loading>::Get(); }

  void LoadingScreen(std::string str);
  // The load sequence; callers run it on their own behaviour or through LoadingScreen.
  engine::Sequence LoadScene(std::string scene);
  void Back();

 private:
  void OnCreate() override;
};
