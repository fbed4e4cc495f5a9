#pragma once
// A range of two floats, as editor-set fields carry it.

#include "platform/core/type_builder_fwd.h"

struct MinMax {
  RK_RECORD(MinMax)
  float min = 0;
  float max = 0;
};
