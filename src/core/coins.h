#pragma once
// Coin arithmetic. Balances are stored as 32-bit integers (the save file's
// Int32, the preferences' int); a change past the range stops at its end
// rather than wrapping a rich player to about -2.1 billion.

#include <limits>

inline int AddCoins(int balance, int change) {
  int sum;
  if (!__builtin_add_overflow(balance, change, &sum)) return sum;
  return change > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

inline int SubtractCoins(int balance, int cost) {
  int diff;
  if (!__builtin_sub_overflow(balance, cost, &diff)) return diff;
  return cost < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
