#pragma once
// The ways a game class is reached as the one live object of its class. Each
// class keeps the style its design gives it:
//
//   LazyInstance<T>    `T::Instance()` searches the loaded scenes whenever the
//                      stored object is gone (most classes also claim the slot
//                      at creation);
//   PlainInstance<T>   `T::Instance()` returns what was claimed at creation,
//                      never searching (so it reads empty, or stale, until the
//                      new scene's object has been created);
//   InstanceField<T>   the public static field `T::instance`, claimed by the
//                      object itself at the moment its design says;
//   Singleton<T>       (singleton.h) made on demand and kept across loads.
//
// Every slot is a Ref, so a destroyed object reads as empty and is replaced by
// the next claim: that is how a scene load refills them. The slots live for the
// whole process; handles of earlier engine runs resolve to nothing.

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"

namespace instance_detail {

// Loading creates a file's objects one by one, and only marks each active as
// its turn comes; an object whose own flags (and its parents') are all on in
// a loaded scene is about to be, and counts as found, so no lookup depends on
// where in the file the object stands.
inline bool ActiveOrActivating(const engine::GameObject& go) {
  if (go.activeInHierarchy()) return true;
  if (!go.scene() || !go.scene()->isLoaded()) return false;
  for (const engine::Transform* t = &go.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

template <class T>
T* FindLive() {
  for (engine::Scene* s : engine::Engine::Current().scenes().loadedScenes())
    for (const auto& go : s->objects())
      if (ActiveOrActivating(*go))
        if (T* t = go->template GetComponent<T>()) return t;
  return nullptr;
}

// Stores `self` when the slot is empty or its object is gone; true when
// `self` holds the slot afterwards.
template <class T>
bool Claim(engine::Ref<T>& slot, T* self) {
  if (!slot) slot = self;
  return slot.Get() == self;
}

}  // namespace instance_detail

template <class T>
class LazyInstance {
 public:
  static engine::Ref<T> Get() {
    if (!slot_) slot_ = instance_detail::FindLive<T>();
    return slot_;
  }
  static bool Claim(T* self) { return instance_detail::Claim(slot_, self); }

 private:
  static inline engine::Ref<T> slot_;
};

template <class T>
class PlainInstance {
 public:
  static engine::Ref<T> Get() { return slot_; }
  static bool Claim(T* self) { return instance_detail::Claim(slot_, self); }

 private:
  static inline engine::Ref<T> slot_;
};

// Reads like the Ref it is (`T::instance->...`, `T::instance.Get()`).
template <class T>
class InstanceField : public engine::Ref<T> {
 public:
  using engine::Ref<T>::Ref;
  bool Claim(T* self) { return instance_detail::Claim<T>(*this, self); }
};
