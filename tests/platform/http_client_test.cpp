/*
 * Runs the HTTP client against a small server on the loopback address, so the requests that get
 * through cross real sockets. Tests start a request with Fetch or Get, then call DeliverResults on
 * the test thread, usually through PumpUntil. That delivery runs the callback, which fills the
 * shared Fetched record the test inspects. Failures are checked as a table through one
 * parameterised test. The queue tests park requests on a stalling route, so that in-flight and
 * queued counts hold still while they are compared.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/http_test_server.h"

using engine::HttpClient;
using engine::HttpRequestOptions;
using engine::HttpResponse;
using testing_support::HttpTestServer;

namespace {

using Clock = std::chrono::steady_clock;

// Hands results over as frames would, until `done` holds or the wall-clock limit passes.
bool PumpUntil(HttpClient& c, const std::function<bool()>& done, double seconds = 5) {
  // The monotonic clock keeps a change of the system time from stretching or cutting the wait.
  // Adding a double-based duration gives a floating-point time point, so fractional limits need no
  // cast.
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    // Deliver first, then test: `done` usually reads what a callback has just written, so a result
    // counts in the same pass that hands it over.
    c.DeliverResults();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// `response` stays empty until the callback has run, which separates "no answer yet" from an
// answer that reports a failure.
struct Fetched {
  std::optional<HttpResponse> response;
  std::thread::id thread;
};

// The callback holds its own reference to the record, so a caller may throw the returned pointer
// away and a late callback still writes to live memory. The default cap is 1 << 20 = 1,048,576
// bytes.
std::shared_ptr<Fetched> Fetch(HttpClient& c, const std::string& url, size_t maxBytes = 1 << 20) {
  auto f = std::make_shared<Fetched>();
  HttpRequestOptions o;
  o.maxBytes = maxBytes;
  c.Get(url, o, [f](const HttpResponse& r) {
    f->response = r;
    f->thread = std::this_thread::get_id();
  });
  return f;
}

TEST(HttpClient, Get_HandsTheBodyToTheCallbackOnTheCallingThreadAtTheNextDelivery) {
  HttpTestServer server;
  server.Serve("/hello", "hi there");
  HttpClient c;
  // The server looks routes up by path alone but records the whole target, so this request is
  // served from "/hello" and appears in Requests() with its query.
  auto f = Fetch(c, server.Url("/hello?x=1"));
  EXPECT_FALSE(f->response) << "a result is never handed over inside Get";
  // The request counts as pending until its callback has been delivered, even if the transfer
  // itself has already finished.
  EXPECT_EQ(c.pending(), 1u);
  ASSERT_TRUE(PumpUntil(c, [&] { return f->response.has_value(); }));
  EXPECT_TRUE(f->response->ok);
  EXPECT_EQ(f->response->status, 200);
  EXPECT_EQ(f->response->body, "hi there");
  EXPECT_EQ(f->thread, std::this_thread::get_id());
  EXPECT_EQ(c.pending(), 0u);
  EXPECT_EQ(server.Requests(), std::vector<std::string>{"/hello?x=1"});
}

struct FailureCase {
  const char* name;
  HttpTestServer::Route route;
  size_t maxBytes;
  const char* errorStart;  // what the error text begins with
};

class HttpFailures : public ::testing::TestWithParam<FailureCase> {};

// `dripSeconds` has an effect only together with `drip`; a stalled route ignores status, body and
// delay, because the server waits before it looks at them.
HttpTestServer::Route With(int status, std::string body, double delay = 0, bool stall = false, bool drip = false,
                           double dripSeconds = 0.05) {
  HttpTestServer::Route r;
  r.dripSeconds = dripSeconds;
  r.status = status;
  r.body = std::move(body);
  r.delaySeconds = delay;
  r.stall = stall;
  r.drip = drip;
  return r;
}

TEST_P(HttpFailures, Get_FailsWithAReasonAndNoBody) {
  const FailureCase& fc = GetParam();
  HttpTestServer server;
  server.Serve("/x", fc.route);
  HttpClient c;
  // The limit of 0.6 s is shorter than the 2 s delay of TooSlow and the 1000 * 0.05 = 50 s that
  // DrippingForever would need. DrippedPastTheCap passes its 16 bytes after about 17 * 0.005 =
  // 0.085 s, so it meets the cap well before the limit.
  c.Configure(0.6, false);
  auto start = Clock::now();
  auto f = Fetch(c, server.Url("/x"), fc.maxBytes);
  ASSERT_TRUE(PumpUntil(c, [&] { return f->response.has_value(); }, 5)) << "the request was never given up";
  double took = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_FALSE(f->response->ok);
  EXPECT_TRUE(f->response->body.empty());
  // rfind with position 0 can match only at the very start, so this is a prefix test: it gives 0
  // on a match and npos otherwise.
  EXPECT_EQ(f->response->error.rfind(fc.errorStart, 0), 0u) << f->response->error;
  // A limit that restarted with each received byte would not end DrippingForever, where a byte
  // comes every 0.05 s. The 3 s bound leaves slack over 0.6 s for a slow machine.
  EXPECT_LT(took, 3.0) << "the timeout bounds the whole request";
}

INSTANTIATE_TEST_SUITE_P(
    Table, HttpFailures,
    ::testing::Values(FailureCase{"NotFound", With(404, "gone"), 1 << 20, "HTTP/1.1 404"},
                      FailureCase{"ServerError", With(500, "oops"), 1 << 20, "HTTP/1.1 500"},
                      FailureCase{"LargerThanTheCap", With(200, std::string(5000, 'x')), 4096, "response larger"},
                      // No length to check up front: the cap holds as bytes arrive.
                      FailureCase{"DrippedPastTheCap", With(200, std::string(64, 'x'), 0, false, true, 0.005), 16,
                                  "response larger"},
                      FailureCase{"Stalled", With(200, "late", 0, true), 1 << 20, "Operation timed out"},
                      FailureCase{"TooSlow", With(200, "late", 2.0), 1 << 20, "Operation timed out"},
                      FailureCase{"DrippingForever", With(200, std::string(1000, 'x'), 0, false, true), 1 << 20,
                                  "Operation timed out"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClient, SlowButInTime_Arrives) {
  HttpTestServer server;
  server.Serve("/slow", With(200, "worth the wait", 0.2));
  HttpClient c;
  // The counterpart to TooSlow: a delay of 0.2 s is well inside the 2 s limit, so waiting alone
  // must not count as a failure.
  c.Configure(2, false);
  auto f = Fetch(c, server.Url("/slow"));
  ASSERT_TRUE(PumpUntil(c, [&] { return f->response.has_value(); }));
  EXPECT_TRUE(f->response->ok);
  EXPECT_EQ(f->response->body, "worth the wait");
}

TEST(HttpClient, OnlyHttpAndHttps_OtherSchemesFailWithoutAnyTransfer) {
  HttpClient c;
  // The list includes addresses with no scheme at all, which must get the same refusal. No server
  // runs here; the refusal still arrives through a delivery, like any other result.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "", "127.0.0.1/x"}) {
    auto f = Fetch(c, url);
    ASSERT_TRUE(PumpUntil(c, [&] { return f->response.has_value(); }, 1)) << url;
    EXPECT_FALSE(f->response->ok) << url;
    EXPECT_EQ(f->response->error, "only http and https addresses can be fetched") << url;
  }
}

TEST(HttpClient, Redirects_AreFollowedOnlyToHttpAndHttps) {
  HttpTestServer server;
  server.Serve("/target", "moved here");
  HttpTestServer::Route local, away;
  local.redirect = server.Url("/target");
  // The first address is plain http and passes the check made on the caller's address, so the
  // refusal has to happen when the redirect is followed.
  away.redirect = "file:///etc/passwd";
  server.Serve("/local", local);
  server.Serve("/away", away);
  HttpClient c;
  auto followed = Fetch(c, server.Url("/local"));
  auto refused = Fetch(c, server.Url("/away"));
  // Both requests are under way together and may finish in either order, so the wait covers the
  // two of them.
  ASSERT_TRUE(PumpUntil(c, [&] { return followed->response && refused->response; }));
  EXPECT_TRUE(followed->response->ok);
  EXPECT_EQ(followed->response->body, "moved here");
  EXPECT_FALSE(refused->response->ok);
  EXPECT_TRUE(refused->response->body.empty());
}

TEST(HttpClient, Offline_EveryRequestFailsAtOnceAndNothingReachesTheServer) {
  HttpTestServer server;
  server.Serve("/hit", "ok");
  HttpClient c;
  c.Configure(10, true);
  auto f = Fetch(c, server.Url("/hit"));
  EXPECT_FALSE(f->response);
  // One direct delivery instead of PumpUntil: the failure must already be waiting, with no time
  // allowed for a worker to produce it.
  c.DeliverResults();
  ASSERT_TRUE(f->response.has_value()) << "offline failures come with the next delivery, without waiting";
  EXPECT_FALSE(f->response->ok);
  EXPECT_EQ(f->response->error, "No internet connection");
  EXPECT_EQ(server.Count(), 0u);
}

TEST(HttpClient, FullQueue_DropsTheOldestHitsAndNeverGrowsPastItsBound) {
  HttpTestServer server;
  server.Serve("/stall", With(200, "", 0, true));
  HttpClient c;
  c.Configure(30, false);
  HttpRequestOptions hit;
  hit.droppable = true;
  int answered = 0;
  const size_t extra = 25;
  const size_t total = HttpClient::kMaxInFlight + HttpClient::kMaxQueued + extra;
  // Let the first ones reach the worker, so they are in flight and not queued.
  for (size_t i = 0; i < HttpClient::kMaxInFlight; ++i) c.Get(server.Url("/stall?n=" + std::to_string(i)), hit, [&](auto&) { ++answered; });
  // The server records a request before it stalls, so its count shows how many have really left
  // the queue. A stalled handler occupies a server thread, so kMaxInFlight must not exceed the
  // server's thread pool or this count is not reached.
  ASSERT_TRUE(PumpUntil(c, [&] { return server.Count() == HttpClient::kMaxInFlight; }));
  for (size_t i = HttpClient::kMaxInFlight; i < total; ++i)
    c.Get(server.Url("/stall?n=" + std::to_string(i)), hit, [&](auto&) { ++answered; });
  // The in-flight slots and the queue are filled exactly by the first kMaxInFlight + kMaxQueued
  // requests, so the remaining 25 each push one out.
  EXPECT_EQ(c.dropped(), extra);
  EXPECT_EQ(c.pending(), HttpClient::kMaxInFlight + HttpClient::kMaxQueued);
  c.DeliverResults();
  EXPECT_EQ(answered, 0) << "dropped hits are dropped silently";
}

TEST(HttpClient, FullQueueOfDownloads_RefusesTheNewOneInsteadOfDroppingOne) {
  HttpTestServer server;
  server.Serve("/stall", With(200, "", 0, true));
  HttpClient c;
  c.Configure(30, false);
  // Fetch leaves `droppable` at its default, unlike the hits in the previous test, and that is
  // what turns dropping into refusing.
  for (size_t i = 0; i < HttpClient::kMaxInFlight; ++i) Fetch(c, server.Url("/stall"));
  ASSERT_TRUE(PumpUntil(c, [&] { return server.Count() == HttpClient::kMaxInFlight; }));
  std::vector<std::shared_ptr<Fetched>> queued;
  for (size_t i = 0; i < HttpClient::kMaxQueued; ++i) queued.push_back(Fetch(c, server.Url("/stall")));
  auto refused = Fetch(c, server.Url("/stall"));
  c.DeliverResults();
  ASSERT_TRUE(refused->response.has_value());
  EXPECT_EQ(refused->response->error, "too many requests waiting");
  EXPECT_EQ(c.dropped(), 0u);
  // The oldest queued download is the one that would have gone if these requests were treated as
  // hits; it must still be waiting without an answer.
  EXPECT_FALSE(queued.front()->response.has_value());
}

TEST(HttpClient, UrlEscape_KeepsUnreservedCharactersAndEscapesTheRest) {
  // A space becomes '+', not %20, and '/' is escaped too, so a value cannot add path segments.
  // Multi-byte characters are escaped byte by byte, which also covers bytes above 0x7F, negative
  // where char is signed.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Level_10-Completed.~", "Level_10-Completed.~"},
      {"a b", "a+b"},
      {"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"},
      {"com.x/../y", "com.x%2F..%2Fy"},
      {"\xE0\xA4\x85", "%E0%A4%85"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::UrlEscape(c.in), c.out) << c.in;
}

}  // namespace
