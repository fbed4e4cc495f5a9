/*
 * Fetches http and https addresses on one background thread and hands the answers to callbacks on
 * the thread that calls DeliverResults. Get stores the callback under a new id and queues a job;
 * the worker runs jobs through a curl multi handle and puts results in done_; DeliverResults
 * matches them to callbacks by id. mu_ guards queue_ and done_, but not callbacks_ and local_, so
 * Get and DeliverResults belong on the same thread. With a feed set, Get sends nothing and the
 * answers come from the feed.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <thread>

#include "platform/core/log.h"

namespace engine {

namespace {

std::once_flag g_curlInit;

bool IsHttpUrl(std::string_view url) {
  auto starts = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

// One running transfer; lives on the worker thread only.
struct Transfer {
  uint64_t id = 0;
  size_t maxBytes = 0;
  bool tooBig = false;
  std::string body;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
};

static size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // A body of exactly maxBytes is accepted: with a limit of 100 and 90 held, 10 more bytes fit and
  // 11 do not.
  if (t->body.size() + n > t->maxBytes) {
    t->tooBig = true;
    return 0;  // curl ends the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

struct HttpClient::Worker {
  HttpClient& owner;
  CURLM* multi = nullptr;
  std::atomic<bool> stop{false};
  std::thread thread;
  std::vector<std::unique_ptr<Transfer>> running;

  explicit Worker(HttpClient& o) : owner(o) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
    thread = std::thread([this] { Loop(); });
  }
  ~Worker() {
    stop = true;
    // Cuts short a poll that could otherwise sleep for up to a second. The join has to come before
    // the cleanup, as Loop uses the same handles.
    curl_multi_wakeup(multi);
    thread.join();
    for (auto& t : running) {
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(multi);
  }

  void Start(const Job& job) {
    // curl keeps raw pointers to this object; being on the heap, it stays put when the running
    // vector grows.
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    t->maxBytes = job.maxBytes;
    CURL* e = curl_easy_init();
    t->easy = e;
    // curl takes a transfer timeout of 0 as no limit, so 0.0004 s, which truncates to 0, becomes 1
    // ms.
    long ms = std::max(1L, static_cast<long>(job.timeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "RickshawDriver/1.0");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_multi_add_handle(multi, e);
    running.push_back(std::move(t));
  }

  HttpResponse Result(Transfer& t, CURLcode code) {
    HttpResponse r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Checked first, because the aborted write also arrives here as a curl error, which would hide
    // the real cause.
    if (t.tooBig) {
      r.error = "response larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
    } else if (r.status < 200 || r.status >= 300) {
      r.error = "HTTP/1.1 " + std::to_string(r.status);
    } else {
      r.ok = true;
      r.body = std::move(t.body);
    }
    return r;
  }

  void Loop() {
    while (!stop) {
      std::vector<Job> starting;
      {
        std::lock_guard<std::mutex> lock(owner.mu_);
        // Both lists count towards the limit, as jobs taken in this pass are not in running yet.
        while (running.size() + starting.size() < kMaxInFlight && !owner.queue_.empty()) {
          starting.push_back(std::move(owner.queue_.front()));
          owner.queue_.pop_front();
        }
      }
      for (const Job& j : starting) Start(j);

      int still = 0;
      curl_multi_perform(multi, &still);
      int left = 0;
      bool freed = false;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        // Read before the handle is removed, which invalidates the message m points to.
        HttpResponse r = Result(*t, m->data.result);
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        {
          std::lock_guard<std::mutex> lock(owner.mu_);
          owner.done_.push_back({t->id, std::move(r)});
        }
        running.erase(std::find_if(running.begin(), running.end(), [&](auto& p) { return p.get() == t; }));
        freed = true;
      }
      // A finished transfer frees a slot for a queued one at once.
      if (!freed) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { worker_.reset(); }

void HttpClient::Configure(double timeoutSeconds, bool offline) {
  timeoutSeconds_ = timeoutSeconds > 0 ? timeoutSeconds : 10;
  offline_ = offline;
}

// For answers known without the network. It takes no lock, so Get can call it while holding mu_.
void HttpClient::Finish(uint64_t id, HttpResponse r) { local_.push_back({id, std::move(r)}); }

void HttpClient::Get(std::string url, const HttpRequestOptions& options, Callback done) {
  uint64_t id = nextId_++;
  // Registered before the early returns, so a refusal also reaches the callback through
  // DeliverResults and not from inside Get.
  callbacks_.emplace(id, std::move(done));
  if (observer) observer(url);
  if (feed) return;  // a replay: the recorded answer comes through the feed
  if (offline_) return Finish(id, {false, 0, "", "No internet connection"});
  if (!IsHttpUrl(url)) return Finish(id, {false, 0, "", "only http and https addresses can be fetched"});

  Job job{id, std::move(url), options.maxBytes, options.droppable, timeoutSeconds_};
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (queue_.size() >= kMaxQueued) {
      // A full queue gives up its oldest droppable job, whose callback is erased and never runs.
      // With none to drop, the new request fails instead.
      auto victim = std::find_if(queue_.begin(), queue_.end(), [](const Job& j) { return j.droppable; });
      if (victim == queue_.end()) {
        Finish(id, {false, 0, "", "too many requests waiting"});
        return;
      }
      callbacks_.erase(victim->id);
      queue_.erase(victim);
      ++dropped_;
      if (!warnedFull_) {
        warnedFull_ = true;
        Log::Warning("HTTP: too many requests waiting; the oldest hits are dropped");
      }
    }
    queue_.push_back(std::move(job));
  }
  if (!worker_) worker_ = std::make_unique<Worker>(*this);
  curl_multi_wakeup(worker_->multi);
}

size_t HttpClient::finished() {
  std::lock_guard<std::mutex> lock(mu_);
  return local_.size() + done_.size();
}

void HttpClient::DeliverResults() {
  std::vector<Done> ready;
  // Swapped out first, so a callback that calls Get adds to a fresh list, delivered on a later
  // call.
  ready.swap(local_);
  if (feed) {
    for (auto& [id, r] : feed()) ready.push_back({id, std::move(r)});
  } else {
    std::lock_guard<std::mutex> lock(mu_);
    if (ready.empty()) {
      ready.swap(done_);
    } else {
      for (Done& d : done_) ready.push_back(std::move(d));
      done_.clear();
    }
    // The warning is armed again only below half full, so a queue hovering at its limit logs once.
    if (queue_.size() < kMaxQueued / 2) warnedFull_ = false;
  }
  for (Done& d : ready) {
    auto it = callbacks_.find(d.id);
    if (it == callbacks_.end()) continue;
    // Moved out and erased before the call: it runs at most once, and a Get inside it may change
    // the map.
    Callback cb = std::move(it->second);
    callbacks_.erase(it);
    if (tap) tap(d.id, d.response);
    if (cb) Engine::Safe([&] { cb(d.response); });
  }
}

std::string UrlEscape(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // An ampersand, 0x26, becomes %26. Bytes above 127 are escaped one by one, so a UTF-8 é
      // gives %C3%A9; c being unsigned keeps both indexes within 0 to 15.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace engine
