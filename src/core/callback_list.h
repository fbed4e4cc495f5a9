#pragma once
// An ordered multicast list of (target, method) pairs without arguments.
// Add appends; Remove takes out the last equal pair (same target and
// method); a pair may stand in the list several times and then runs once per
// entry. A run works on the list as it stood when the run began: changes
// made by a callback are kept aside and applied when the run ends. Targets
// destroyed since they were added are skipped. An exception from a callback
// ends the run and reaches the caller.

#include <memory>
#include <vector>

#include "platform/core/object.h"

class Callback {
 public:
  // The callback that calls `Method` on `target`, e.g. Callback::Of<&UIManager::TickUpdate>(this).
  template <auto Method, class T>
  static Callback Of(T* target) {
    Callback c;
    c.handle_ = static_cast<engine::Object*>(target)->handle();
    c.invoke_ = [](engine::Object* o) { (static_cast<T*>(o)->*Method)(); };
    return c;
  }
  bool operator==(const Callback& o) const { return handle_ == o.handle_ && invoke_ == o.invoke_; }
  // Calls it unless its target is gone; returns whether it ran.
  bool operator()() const {
    engine::Object* o = engine::ObjectDB::Resolve(handle_);
    if (!o) return false;
    invoke_(o);
    return true;
  }

 private:
  engine::Handle handle_;  // the target, resolved on each call so a dead one is skipped
  void (*invoke_)(engine::Object*) = nullptr;
};

class CallbackList {
 public:
  void Add(const Callback& c) { Editable().push_back(c); }
  void Remove(const Callback& c);
  void Run();
  bool empty() const { return (pending_ ? *pending_ : list_).empty(); }
  size_t size() const { return (pending_ ? *pending_ : list_).size(); }
  void Clear() { Editable().clear(); }

 private:
  std::vector<Callback>& Editable();

  std::vector<Callback> list_;
  std::unique_ptr<std::vector<Callback>> pending_;  // changes made during a run
  int depth_ = 0;
};

// The three list types of the dispatcher.
using m_InitAll = CallbackList;
using TickUpdate = CallbackList;
using FixedTickUpdate = CallbackList;
