#pragma once
// An ordered multicast list of (target, method) pairs without arguments.
// Add appends; Remove takes out the last equal pair (same target and
// method); a pair may stand in the list several times and then runs once per
// entry. A run works on the list as it stood when the run began. Targets
// destroyed since they were added are skipped. An exception from a callback
// ends the run and reaches the caller.

#include <vector>

#include "platform/core/object.h"

class Callback {
 public:
  // The callback that calls `Method` on `target`, e.g. Callback::Of<&UIManager::TickUpdate>(this).
  template <auto Method, class T>
  static Callback Of(T* target) {
    Callback c;
    c.target_ = target;
    c.handle_ = static_cast<engine::Object*>(target)->handle();
    c.invoke_ = [](engine::Object* o) { (static_cast<T*>(o)->*Method)(); };
    return c;
  }
  bool operator==(const Callback& o) const { return target_ == o.target_ && invoke_ == o.invoke_; }
  void operator()() const { invoke_(target_); }
  bool alive() const { return engine::ObjectDB::Resolve(handle_) == target_; }

 private:
  engine::Object* target_ = nullptr;
  engine::Handle handle_;
  void (*invoke_)(engine::Object*) = nullptr;
};

class CallbackList {
 public:
  void Add(const Callback& c) { list_.push_back(c); }
  void Remove(const Callback& c);
  void Run();
  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }
  void Clear() { list_.clear(); }

 private:
  std::vector<Callback> list_;
  std::vector<Callback> scratch_;  // reused snapshot, so a run allocates nothing
  int depth_ = 0;
};

// The three list types of the dispatcher.
using m_InitAll = CallbackList;
using TickUpdate = CallbackList;
using FixedTickUpdate = CallbackList;
