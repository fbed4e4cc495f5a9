/*
 * Copies one client's texts and picture into the panel's widgets when a hook calls
 * SetClientDetail.
 */
#include "missions/client_info.h"

#include "missions/client_details_manager.h"
#include "platform/core/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

RK_REGISTER(ClientInfo)

void ClientInfo::Describe(engine::TypeBuilder<ClientInfo>& b) {
  b.Field("Manager", &ClientInfo::Manager)
      .Field("Detailstring", &ClientInfo::Detailstring)
      .Field("Namestring", &ClientInfo::Namestring)
      .Field("timepenalitystring", &ClientInfo::timepenalitystring)
      .Field("CrashpenaltyString", &ClientInfo::CrashpenaltyString)
      .Field("ClientImgsprite", &ClientInfo::ClientImgsprite);
  b.Op("SetClientDetail", &ClientInfo::SetClientDetail);
}

// Overwrites all five widgets, so nothing of the previous client remains; an empty string blanks
// its text. Manager and its widgets must be set, and the panel itself is not switched on here.
void ClientInfo::SetClientDetail() {
  Manager->ClientDetailTxt->text = Detailstring;
  Manager->ClientName->text = Namestring;
  Manager->TimePenality->text = timepenalitystring;
  Manager->Crashpenality->text = CrashpenaltyString;
  Manager->ClientImg->sprite = ClientImgsprite;
}
