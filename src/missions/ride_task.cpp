/*
 * Starts a ride offer by switching on its object and copying the texts and picture of its RideData
 * into the client panel. Both SetTask and Init refresh the MobileController reference, so Init is
 * enough when only that lookup is wanted.
 */
#include "missions/ride_task.h"

#include "driving/mobile_controller.h"
#include "missions/ride_data.h"
#include "platform/core/exceptions.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

RK_REGISTER(RideTask)

void RideTask::Describe(engine::TypeBuilder<RideTask>& b) {
  b.Field("userDestinationText", &RideTask::userDestinationText)
      .Field("MController", &RideTask::MController)
      .Field("task", &RideTask::task)
      .Field("ClientDetailpanel", &RideTask::ClientDetailpanel)
      .Field("ClientDetailTxt", &RideTask::ClientDetailTxt)
      .Field("ClientName", &RideTask::ClientName)
      .Field("ClientImg", &RideTask::ClientImg)
      .Field("TimePenality", &RideTask::TimePenality)
      .Field("Crashpenality", &RideTask::Crashpenality);
  b.Op("SetTask", &RideTask::SetTask).Op("Init", &RideTask::Init);
}

// The index counts from 0 in the task list. The offer is activated before its data is looked up,
// so one without RideData is already on when the throw comes, while the panel keeps its earlier
// contents.
void RideTask::SetTask(int i) {
  engine::GameObject& offer = *engine::At(task, i);
  offer.SetActive(true);
  auto* data = offer.GetComponent<RideData>();
  if (!data) engine::ThrowNullReference();
  ClientDetailTxt->text = data->Detailstring;
  ClientName->text = data->Namestring;
  TimePenality->text = data->timepenalitystring;
  Crashpenality->text = data->CrashpenaltyString;
  ClientImg->sprite = data->ClientImgsprite;
  MController = MobileController::Instance();
}

void RideTask::Init() { MController = MobileController::Instance(); }
