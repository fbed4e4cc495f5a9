#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace engine {

void NavMeshPath::Describe(TypeBuilder<NavMeshPath>& b) {
  b.Field("corners", &NavMeshPath::corners).Field("status", &NavMeshPath::status);
}

RK_REGISTER(NavMeshSurface)
void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& b) {
  b.Field("walkableLayers", &NavMeshSurface::walkableLayers)
      .Field("obstacleLayers", &NavMeshSurface::obstacleLayers)
      .Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("agentHeight", &NavMeshSurface::agentHeight)
      .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
      .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
      .Field("cellSize", &NavMeshSurface::cellSize)
      .Field("cellHeight", &NavMeshSurface::cellHeight)
      .Field("useCache", &NavMeshSurface::useCache)
      .Field("areaCosts", &NavMeshSurface::areaCosts);
}

RK_REGISTER(NavMeshModifier)
void NavMeshModifier::Describe(TypeBuilder<NavMeshModifier>& b) {
  b.Field("mode", &NavMeshModifier::mode)
      .Field("area", &NavMeshModifier::area)
      .Field("applyToChildren", &NavMeshModifier::applyToChildren);
}

RK_REGISTER(NavMeshAgent)
void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& b) {
  b.Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("areaMask", &NavMeshAgent::areaMask);
  b.Op("Resume", &NavMeshAgent::Resume).Op("Stop", &NavMeshAgent::Stop).Op("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine
