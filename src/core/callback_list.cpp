/*
 * Lets a callback list be changed from inside its own callbacks. Edits go through Editable, which
 * returns the live list when idle and a side copy during a run; the outermost run moves that copy
 * in when it ends, even by an exception.
 */
#include "core/callback_list.h"

std::vector<Callback>& CallbackList::Editable() {
  if (depth_ == 0) return list_;
  // The first edit during a run copies the list; later ones, also from nested runs, go to the same
  // copy.
  if (!pending_) pending_ = std::make_unique<std::vector<Callback>>(list_);
  return *pending_;
}

void CallbackList::Remove(const Callback& c) {
  std::vector<Callback>& v = Editable();
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if (*it == c) {
      // A reverse iterator's base() lies one past its element, so stepping on once first gives the
      // match itself. Removing A from A, B, A erases the entry at index 2.
      v.erase(std::next(it).base());
      return;
    }
}

void CallbackList::Run() {
  struct Scope {
    CallbackList& l;
    explicit Scope(CallbackList& x) : l(x) { ++l.depth_; }
    ~Scope() {
      // A nested run must leave list_ alone, since the outer loop still holds a pointer into it.
      if (--l.depth_ == 0 && l.pending_) {
        l.list_ = std::move(*l.pending_);
        l.pending_.reset();
      }
    }
  } scope(*this);
  // list_ does not change while any run is in progress.
  const Callback* data = list_.data();
  size_t n = list_.size();
  for (size_t i = 0; i < n; ++i) data[i]();
}
