#pragma once
// What "the network is idle" means to whoever waits for it (the scenario
// command `network-idle`): the services layer reports its requests that are
// in flight or queued, counting those whose results the main thread has not
// handled yet. Until a services layer registers itself there are none.

namespace engine {

class NetworkActivity {
 public:
  virtual ~NetworkActivity() = default;
  virtual int requestsPending() const = 0;
};

}  // namespace engine
