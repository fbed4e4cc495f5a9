#pragma once
// A notification an SDK stand-in delivers to whoever subscribed, in
// subscription order. Invoke walks a snapshot, so a handler may subscribe
// or unsubscribe others; a throwing handler is logged and the rest still
// run (an SDK does not let one listener silence the others).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

template <class... A>
class SdkEvent {
 public:
  using Handler = std::function<void(A...)>;
  using Id = uint64_t;

  Id Subscribe(Handler h) {
    auto next = std::make_shared<List>(handlers_ ? *handlers_ : List{});
    next->emplace_back(++lastId_, std::move(h));
    handlers_ = std::move(next);
    return lastId_;
  }
  void Unsubscribe(Id id) {
    if (!handlers_) return;
    auto next = std::make_shared<List>();
    for (auto& e : *handlers_)
      if (e.first != id) next->push_back(e);
    handlers_ = std::move(next);
  }
  void Invoke(A... args) const {
    auto snapshot = handlers_;
    if (!snapshot) return;
    for (auto& e : *snapshot) Engine::Safe([&] { e.second(args...); });
  }
  size_t size() const { return handlers_ ? handlers_->size() : 0; }

 private:
  using List = std::vector<std::pair<Id, Handler>>;
  std::shared_ptr<const List> handlers_;
  Id lastId_ = 0;
};

}  // namespace engine
