/*
 * Registers the scroll list component and exposes its content reference to scene data.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER(ScrollRect)

void ScrollRect::Describe(TypeBuilder<ScrollRect>& b) { b.Field("content", &ScrollRect::content); }

}  // namespace engine
