/*
 * Holds the data of a text label: its string, font size, colour and alignment.
 */
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace engine {

// The order matches the numbers in this enum's RK_ENUM list; change both together.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text final : public Behaviour {
 public:
  RK_COMPONENT(Text, Behaviour)

  std::string text;
  int fontSize = 24;
  Color color{0.1f, 0.1f, 0.1f, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;

  // Takes the string by value so that a temporary can be moved in.
  void setText(std::string t) { text = std::move(t); }
};

}  // namespace engine
