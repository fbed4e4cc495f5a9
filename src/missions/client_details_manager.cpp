/*
 * Holds the text and image targets of the client panel and offers itself through the static
 * instance once the scene starts. ClientInfo writes to those targets through its own Manager
 * reference, so it does not depend on that instance.
 */
#include "missions/client_details_manager.h"

#include "platform/core/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

RK_REGISTER(ClientDetailsManager)

void ClientDetailsManager::Describe(engine::TypeBuilder<ClientDetailsManager>& b) {
  b.Field("ClientDetailpanel", &ClientDetailsManager::ClientDetailpanel)
      .Field("ClientDetailTxt", &ClientDetailsManager::ClientDetailTxt)
      .Field("ClientName", &ClientDetailsManager::ClientName)
      .Field("ClientImg", &ClientDetailsManager::ClientImg)
      .Field("TimePenality", &ClientDetailsManager::TimePenality)
      .Field("Crashpenality", &ClientDetailsManager::Crashpenality);
}

void ClientDetailsManager::OnStart() {
  instance.Claim(this);
}
