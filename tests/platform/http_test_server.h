#pragma once
// A local HTTP server on 127.0.0.1 for the services' tests: records every
// request it gets, and serves what a test puts at a path, including the
// bad cases a download meets: an error status, a slow answer, one that
// never comes (held until the test ends), a body dripped a byte at a time
// with no length.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HttpTestServer {
 public:
  struct Route {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    double delaySeconds = 0;  // before answering
    bool stall = false;       // never answer (until the server stops)
    bool drip = false;        // body a byte every dripSeconds, chunked, no length
    double dripSeconds = 0.05;
    std::string redirect;  // answer 302 to this address
  };

  HttpTestServer() {
    server_.Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    server_.set_keep_alive_max_count(1);  // no idle connection holds up the end of a test
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HttpTestServer() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
    }
    wake_.notify_all();
    server_.stop();
    thread_.join();
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void Serve(const std::string& path, Route r) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_[path] = std::move(r);
  }
  void Serve(const std::string& path, const std::string& body, int status = 200) {
    Route r;
    r.body = body;
    r.status = status;
    Serve(path, r);
  }

  // Request targets (path and query, as sent), in arrival order.
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }
  std::vector<std::string> RequestsTo(const std::string& path) const {
    std::vector<std::string> out;
    for (const std::string& t : Requests())
      if (t.substr(0, t.find('?')) == path) out.push_back(t);
    return out;
  }
  size_t Count() const { return Requests().size(); }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    Route r;
    {
      std::unique_lock<std::mutex> lock(mu_);
      requests_.push_back(req.target);
      auto it = routes_.find(req.path);
      if (it == routes_.end()) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
      }
      r = it->second;
      if (r.stall) {
        wake_.wait(lock, [this] { return stopping_; });
        res.status = 503;
        return;
      }
      if (r.delaySeconds > 0)
        wake_.wait_for(lock, std::chrono::duration<double>(r.delaySeconds), [this] { return stopping_; });
    }
    if (!r.redirect.empty()) {
      res.set_redirect(r.redirect);
      return;
    }
    res.status = r.status;
    if (!r.drip) {
      res.set_content(r.body, r.contentType.c_str());
      return;
    }
    auto body = std::make_shared<std::string>(r.body);
    double pause = r.dripSeconds;
    res.set_chunked_content_provider(r.contentType.c_str(), [this, body, pause](size_t offset, httplib::DataSink& sink) {
      if (offset >= body->size() || Stopping()) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::duration<double>(pause));
      sink.write(body->data() + offset, 1);
      return true;
    });
  }
  bool Stopping() {
    std::lock_guard<std::mutex> lock(mu_);
    return stopping_;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<std::string, Route> routes_;
  std::vector<std::string> requests_;
};

}  // namespace testing_support
