#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour and resumed by the
// engine once per frame, after the frame callbacks.
//
//   engine::Sequence Fading::Fade(float wait) {   // parameters by value
//     engine::WaitSeconds w{wait};                // awaitables in named locals
//     co_await w;
//     ...
//   }
//   StartSequence(Fade(1.0f));
//
// A sequence runs at once up to its first wait when started. It stops when
// its behaviour's object is deactivated or destroyed, when StopAllSequences
// is called, or when its body throws (the exception is logged).
//
// GCC 12 has coroutine bugs around temporaries in co_await expressions and
// reference parameters: keep awaitables in named locals, take parameters by
// value, and do not write capturing lambdas as coroutines.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

struct SequenceState;

class Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  ~Sequence();

  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

using SequenceId = uint64_t;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until };

// Resume in the first frame whose game time is `seconds` past the wait
// (never in the same frame, so a wait of 0 lasts until the next frame).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// The same on real time, unaffected by the time scale.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Checked once per frame, from the next frame on.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
