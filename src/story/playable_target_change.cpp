/*
 * Walks two parallel lists, track names and animators, against the outputs of one director. Names
 * are taken in list order, so when a name is listed twice the later animator replaces the earlier
 * one.
 */
#include "story/playable_target_change.h"

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/timeline/playable_director.h"

RK_REGISTER(PlayableTargetChange)

void PlayableTargetChange::Describe(engine::TypeBuilder<PlayableTargetChange>& b) {
  b.Field("Playables", &PlayableTargetChange::Playables)
      .Field("ChangeTargetNames", &PlayableTargetChange::ChangeTargetNames)
      .Field("AnimatorOfReplaceThings", &PlayableTargetChange::AnimatorOfReplaceThings);
  b.Op("ChangePlayableTargets", &PlayableTargetChange::ChangePlayableTargets);
}

void PlayableTargetChange::ChangePlayableTargets() {
  engine::PlayableDirector& d = *Playables;
  for (size_t i = 0; i < ChangeTargetNames.size(); ++i) {
    for (const engine::TimelineTrack& out : d.outputs()) {
      if (out.name != ChangeTargetNames[i]) continue;
      // Tested only once a track has matched, so a surplus name that fits no track passes without
      // an error. With three names and two animators, a match on name 2 logs and ends the whole
      // call.
      if (i >= AnimatorOfReplaceThings.size()) {
        // Bindings made so far stay; this name has no partner.
        engine::Log::Error("PlayableTargetChange on " + gameObject().name() + ": track name " + std::to_string(i) +
                           " (\"" + ChangeTargetNames[i] + "\") has no partner among the " +
                           std::to_string(AnimatorOfReplaceThings.size()) + " animators");
        return;
      }
      d.SetGenericBinding(out.name, AnimatorOfReplaceThings[i].Get());
    }
  }
}
