// In-memory stand-in; the persistent implementation replaces this file.
#include "platform/persist/prefs_store.h"

namespace engine {

struct PrefsStore::Writer {};

PrefsStore::PrefsStore(std::string dir) : dir_(std::move(dir)) {
  if (!dir_.empty()) path_ = dir_ + "/prefs.json";
}
PrefsStore::~PrefsStore() = default;

int PrefsStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int32_t>(it->second)) return def;
  return std::get<int32_t>(it->second);
}
float PrefsStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<float>(it->second)) return def;
  return std::get<float>(it->second);
}
std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::string(def);
  return std::get<std::string>(it->second);
}
void PrefsStore::SetInt(std::string_view key, int value) { values_[std::string(key)] = int32_t(value); dirty_ = true; }
void PrefsStore::SetFloat(std::string_view key, float value) { values_[std::string(key)] = value; dirty_ = true; }
void PrefsStore::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}
bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
PrefsStore::Type PrefsStore::TypeOf(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return Type::None;
  return static_cast<Type>(it->second.index() + 1);
}
void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  dirty_ = true;
}
void PrefsStore::DeleteAll() { values_.clear(); dirty_ = true; }
void PrefsStore::EndFrame() { dirty_ = false; }
void PrefsStore::WaitDurable() {}
void PrefsStore::Load() {}
std::string PrefsStore::Serialise() const { return {}; }

}  // namespace engine
