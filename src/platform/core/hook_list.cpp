/*
 * Edits each list by building a new vector and swapping the shared pointer, so a vector that a run
 * is walking is not changed under it. Run passes the scene calls to InvokeCall and then calls the
 * listeners. Listener ids come from one counter shared by all lists, so an id from one list
 * matches nothing in another.
 */
#include "platform/core/hook_list.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace engine {

namespace {
HookList::ListenerId g_nextListener = 1;
// Lets calls() return a reference even when no call was added and the pointer is null.
const std::vector<HookList::Call> kNoCalls;
}  // namespace

HookList::ListenerId HookList::AddListener(Listener fn) {
  auto next = std::make_shared<std::vector<std::pair<ListenerId, Listener>>>();
  if (listeners_) *next = *listeners_;
  ListenerId id = g_nextListener++;
  next->emplace_back(id, std::move(fn));
  listeners_ = std::move(next);
  return id;
}

void HookList::RemoveListener(ListenerId id) {
  if (!listeners_) return;
  auto next = std::make_shared<std::vector<std::pair<ListenerId, Listener>>>(*listeners_);
  next->erase(std::remove_if(next->begin(), next->end(), [&](auto& p) { return p.first == id; }), next->end());
  listeners_ = std::move(next);
}

void HookList::RemoveAllListeners() { listeners_.reset(); }

void HookList::AddCall(Call c) {
  auto next = std::make_shared<std::vector<Call>>();
  if (calls_) *next = *calls_;
  next->push_back(std::move(c));
  calls_ = std::move(next);
}

void HookList::ClearCalls() { calls_.reset(); }

const std::vector<HookList::Call>& HookList::calls() const { return calls_ ? *calls_ : kNoCalls; }

void InvokeCall(const HookList::Call& c) {
  Object* o = ObjectDB::Resolve(c.target);
  if (!o) return;
  // A component marked as being destroyed may still resolve, so its flag is tested too. For a
  // target that is no component the cast gives null and the call goes ahead.
  if (auto* comp = dynamic_cast<Component*>(o); comp && comp->isDestroying()) return;
  void* self = c.type->fromObject(o);
  if (c.hasArg) {
    c.op->invoke(self, std::span<const Value>(&c.arg, 1));
  } else {
    c.op->invoke(self, {});
  }
}

void HookList::Run() const {
  auto calls = calls_;
  auto listeners = listeners_;
  if (calls)
    for (const Call& c : *calls) InvokeCall(c);
  if (listeners)
    for (const auto& [id, fn] : *listeners) fn();
}

}  // namespace engine
