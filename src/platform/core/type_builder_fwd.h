#pragma once
// What a class header needs to take part in the registry. The full builder,
// with the field codecs, lives in type_builder.h and is only included by the
// .cpp files that describe a class.
//
//   class Timer : public engine::Behaviour {
//    public:
//     RK_COMPONENT(Timer, engine::Behaviour)
//     ...
//   };
//   // timer.cpp
//   RK_REGISTER(Timer)
//   void Timer::Describe(engine::TypeBuilder<Timer>& b) { b.Field("TimeRemaing", &Timer::TimeRemaing); ... }

#include <string>
#include <utility>
#include <vector>

namespace engine {

class TypeInfo;
template <class T>
class TypeBuilder;

// The TypeInfo of T, built on first use from T::Describe.
template <class T>
const TypeInfo* TypeOf();

// Enumerator names for scene data; specialise with RK_ENUM.
template <class E>
struct EnumTraits;

// Gives the registry access to private members of described classes.
struct TypeAccess;

}  // namespace engine

#define RK_COMPONENT(T, BaseT)                                   \
 public:                                                         \
  static constexpr const char* kTypeName = #T;                   \
  using BaseType = BaseT;                                        \
  const ::engine::TypeInfo* type() const override;               \
  static void Describe(::engine::TypeBuilder<T>& b);             \
  friend struct ::engine::TypeAccess;

// For plain records and assets described the same way (no virtual type()).
#define RK_RECORD(T)                                             \
 public:                                                         \
  static constexpr const char* kTypeName = #T;                   \
  static void Describe(::engine::TypeBuilder<T>& b);

// Enumerators as {name, value}; write RK_ENUM(Type, {{"A", 0}, {"B", 1}}) at
// namespace scope after the enum.
#define RK_ENUM(E, ...)                                                          \
  template <>                                                                    \
  struct engine::EnumTraits<E> {                                                 \
    static const std::vector<std::pair<std::string, int>>& values() {            \
      static const std::vector<std::pair<std::string, int>> v = __VA_ARGS__;     \
      return v;                                                                  \
    }                                                                            \
  };
