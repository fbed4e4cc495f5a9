#pragma once
// An event hook list: the calls configured in scene data, then the listeners
// code adds. Run() walks a snapshot taken when it starts, so listeners added
// or removed by a call take effect from the next run; calls whose target has
// been destroyed are skipped. An exception from a call stops the run and
// reaches the caller. RemoveAllListeners() removes only the code listeners;
// the scene's calls stay.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/value.h"

namespace engine {

class TypeInfo;
struct OpInfo;

class HookList {
 public:
  struct Call {
    Handle target;                   // the object or component called
    const TypeInfo* type = nullptr;  // the class the operation was found on
    const OpInfo* op = nullptr;
    bool hasArg = false;
    Value arg;
  };
  using Listener = std::function<void()>;
  using ListenerId = uint64_t;

  ListenerId AddListener(Listener fn);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners();
  void AddCall(Call c);
  void ClearCalls();

  void Run() const;

  size_t callCount() const { return calls_ ? calls_->size() : 0; }
  size_t listenerCount() const { return listeners_ ? listeners_->size() : 0; }
  const std::vector<Call>& calls() const;
  bool empty() const { return callCount() == 0 && listenerCount() == 0; }

 private:
  // Copy on write: a run holds the lists it started with.
  std::shared_ptr<const std::vector<Call>> calls_;
  std::shared_ptr<const std::vector<std::pair<ListenerId, Listener>>> listeners_;
};

// Invokes a resolved call on its target now (what Run() does per call).
void InvokeCall(const HookList::Call& c);

}  // namespace engine
