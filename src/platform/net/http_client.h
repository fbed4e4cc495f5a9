#pragma once
// HTTP GETs for the services (analytics hits, cross-promotion downloads).
//
// Requests run on one worker thread (libcurl's multi interface); their
// results are handed to the callbacks on the main thread at the start of a
// frame, never inside Get. Every request is bounded: http or https only, a
// connection and a total timeout, a size cap checked as bytes arrive (a
// server that sends no length, or drips, is cut off all the same).
//
// At most kMaxInFlight requests run at once; the rest wait in a queue of at
// most kMaxQueued. Get never blocks: when the queue is full the oldest
// droppable request (a fire-and-forget hit) goes without a word, or, when
// none can go, the new request fails. Offline, every request fails at once
// without touching the network.
//
// Owned by the engine as a module; the worker starts with the first request
// and is joined when the engine ends (requests still running are abandoned).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

struct HttpResponse {
  bool ok = false;    // the transfer finished and the status was 2xx
  long status = 0;    // HTTP status; 0 when no answer came
  std::string body;   // only when ok
  std::string error;  // why not, for log lines ("Timeout was reached", "HTTP/1.1 404 Not Found", ...)
};

struct HttpRequestOptions {
  size_t maxBytes = 1 << 20;
  bool droppable = false;  // may be dropped unanswered when the queue overflows
};

class HttpClient : public EngineModule {
 public:
  static constexpr size_t kMaxInFlight = 4;
  static constexpr size_t kMaxQueued = 256;

  using Callback = std::function<void(const HttpResponse&)>;

  HttpClient();
  ~HttpClient() override;

  // Applies to requests made from now on.
  void Configure(double timeoutSeconds, bool offline);
  double timeoutSeconds() const { return timeoutSeconds_; }
  bool offline() const { return offline_; }

  void Get(std::string url, const HttpRequestOptions& options, Callback done);

  // Requests made and not yet handed to their callbacks: queued, running, or
  // finished and waiting for the next frame.
  size_t pending() const { return callbacks_.size(); }
  // Of those, the ones finished and waiting to be handed over.
  size_t finished();
  // Requests dropped unanswered because the queue was full.
  uint64_t dropped() const { return dropped_; }
  // Sees every address asked for, in the order asked (requests run in
  // parallel, so a server may see another order). For tests and tools.
  std::function<void(const std::string& url)> observer;
  // Replays. `tap` sees every result as it is handed over, in order; with a
  // `feed`, nothing is sent at all and the results it returns (request id
  // and answer) are handed over instead, each time results are.
  std::function<void(uint64_t id, const HttpResponse& r)> tap;
  std::function<std::vector<std::pair<uint64_t, HttpResponse>>()> feed;

  // Hands finished requests to their callbacks (the engine calls it at the
  // start of every frame; tests and tools may call it between frames).
  void DeliverResults();
  void BeginFrame() override { DeliverResults(); }

 private:
  struct Job {
    uint64_t id;
    std::string url;
    size_t maxBytes;
    bool droppable;
    double timeoutSeconds;
  };
  struct Done {
    uint64_t id;
    HttpResponse response;
  };
  struct Worker;

  void Finish(uint64_t id, HttpResponse r);  // main thread, before the worker sees the job

  double timeoutSeconds_ = 10;
  bool offline_ = false;
  uint64_t nextId_ = 1;
  uint64_t dropped_ = 0;
  bool warnedFull_ = false;
  std::unordered_map<uint64_t, Callback> callbacks_;  // main thread only
  std::vector<Done> local_;                           // failures decided on the main thread

  // Shared with the worker.
  std::mutex mu_;
  std::deque<Job> queue_;
  std::vector<Done> done_;
  std::unique_ptr<Worker> worker_;
};

// Form-style escaping of one query value (RFC 3986 unreserved characters
// stay, a space becomes "+", every other byte %XX).
std::string UrlEscape(std::string_view s);

}  // namespace engine
