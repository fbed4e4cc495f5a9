/*
 * Describes a data-only component: four texts, a client picture and a reference, each bound to a
 * field name, with no logic that runs during play.
 */
#include "missions/ride_data.h"

#include "platform/core/type_builder.h"
#include "story/player_select.h"

RK_REGISTER(RideData)

void RideData::Describe(engine::TypeBuilder<RideData>& b) {
  b.Field("Detailstring", &RideData::Detailstring)
      .Field("Namestring", &RideData::Namestring)
      .Field("timepenalitystring", &RideData::timepenalitystring)
      .Field("CrashpenaltyString", &RideData::CrashpenaltyString)
      .Field("ClientImgsprite", &RideData::ClientImgsprite)
      .Field("select", &RideData::select);
}
