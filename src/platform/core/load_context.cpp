/*
 * Turns load mistakes into LoadErrors that carry their place, and gathers them for a loader that
 * collects. Fail puts Location() before the message and throws; Report sends the same throw
 * through Try, which lets it out or hands it to Keep. ThrowKept ends a collection with one error
 * that lists everything.
 */
#include "platform/core/load_context.h"

#include <algorithm>

namespace engine {

namespace {

constexpr size_t kListedErrors = 100;  // a file broken everywhere need not flood the log

std::string Listing(const std::string& file, const std::vector<std::string>& errors) {
  // A lone message goes out as it is, without the count line. 150 errors give that line, 100
  // messages and "... and 50 more".
  if (errors.size() == 1) return errors.front();
  std::string out = file + ": " + std::to_string(errors.size()) + " errors";
  for (size_t i = 0; i < errors.size() && i < kListedErrors; ++i) {
    out += '\n';
    out += errors[i];
  }
  if (errors.size() > kListedErrors) out += "\n... and " + std::to_string(errors.size() - kListedErrors) + " more";
  return out;
}

}  // namespace

LoadError::LoadError(const std::string& file, std::vector<std::string> errors)
    : std::runtime_error(Listing(file, errors)), errors_(std::move(errors)) {}

std::string LoadContext::Location() const {
  std::string out = prefix_;
  for (const std::string& p : location_) {
    if (!out.empty()) out += ": ";
    out += p;
  }
  return out;
}

void LoadContext::Fail(const std::string& what) const {
  std::string loc = Location();
  throw LoadError(loc.empty() ? what : loc + ": " + what);
}

void LoadContext::Report(const std::string& what) {
  Try([&] { Fail(what); });
}

void LoadContext::Keep(const LoadError& e) {
  for (std::string& m : e.errors()) kept_.push_back({order_, std::move(m)});
}

void LoadContext::ThrowKept() {
  // Deferred work reports late, so sorting brings its mistakes back beside their object; the
  // stable sort leaves those of one object in the order they were found.
  std::stable_sort(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) { return a.order < b.order; });
  std::vector<std::string> all;
  for (Kept& k : kept_) all.push_back(std::move(k.message));
  kept_.clear();
  throw LoadError(prefix_, std::move(all));
}

}  // namespace engine
