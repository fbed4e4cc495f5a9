#include "core/callback_list.h"

void CallbackList::Remove(const Callback& c) {
  for (auto it = list_.rbegin(); it != list_.rend(); ++it)
    if (*it == c) {
      list_.erase(std::next(it).base());
      return;
    }
}

void CallbackList::Run() {
  // A callback that runs this same list again gets its own snapshot.
  std::vector<Callback> nested;
  std::vector<Callback>& snap = depth_ == 0 ? scratch_ : nested;
  snap.assign(list_.begin(), list_.end());
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } guard(depth_);
  for (const Callback& c : snap)
    if (c.alive()) c();
}
