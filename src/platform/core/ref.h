#pragma once
// Ref<T>: a validating handle to an Object. It reads as empty once its object
// is destroyed, and using an empty Ref throws NullReferenceException, which
// the engine logs like any other exception without stopping the frame loop.
// Game code holds Refs for everything it does not own.

#include <type_traits>

#include "platform/core/exceptions.h"
#include "platform/core/object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}

  // Empty or destroyed reads as null.
  T* Get() const { return static_cast<T*>(ObjectDB::Resolve(h_)); }
  T* operator->() const {
    T* p = Get();
    if (!p) ThrowNullReference();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Compares like the engine does: two dead references are equal (both null).
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }

  Handle handle() const { return h_; }
  static Ref FromHandleUnchecked(Handle h) {
    Ref r;
    r.h_ = h;
    return r;
  }

 private:
  Handle h_;
};

}  // namespace engine
