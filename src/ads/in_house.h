#pragma once
// The kind of an in-house ad slot. Its name is also part of the slot's
// cache file names, so the names are fixed.

#include "platform/core/type_builder_fwd.h"

enum class InHouse { TopBanner = 0, SmartBanner = 1, Icon = 2, Big = 3, Native = 4, InhouseAd = 5, AppOpen = 6 };

RK_ENUM(InHouse, {{"TopBanner", 0}, {"SmartBanner", 1}, {"Icon", 2}, {"Big", 3}, {"Native", 4}, {"InhouseAd", 5},
                  {"AppOpen", 6}})

const char* InHouseName(InHouse kind);
