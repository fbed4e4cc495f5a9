#include "driving/path_target.h"

#include "driving/path_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(PathTarget)

void PathTarget::Describe(engine::TypeBuilder<PathTarget>&) {}

// Disabling leaves the target in place: the route keeps leading here.
void PathTarget::OnEnable() { PathManager::instance()->m_TargetNode = &transform(); }
