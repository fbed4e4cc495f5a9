#include "driving/linerenderer.h"

#include "platform/core/type_builder.h"
#include "platform/render/line_renderer.h"

RK_REGISTER(linerenderer)

void linerenderer::Describe(engine::TypeBuilder<linerenderer>& b) {
  b.Field("Line", &linerenderer::Line).Field("startpos", &linerenderer::startpos).Field("Endpos", &linerenderer::Endpos);
}

void linerenderer::OnStart() {
  // A fresh line renderer holds no points yet; this one always has two.
  if (Line->positionCount() < 2) Line->setPositionCount(2);
  Line->SetPosition(0, startpos->position());
  Line->SetPosition(1, Endpos->position());
}
