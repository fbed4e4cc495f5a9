/*
 * Describes the navigation components and the path result to the engine's type system, pairing
 * each field's name with its member pointer. Numeric settings mostly carry a range as well, and
 * the agent adds operations that can be called by name. Nothing here runs the simulation: the bake
 * and the crowd read the described members directly.
 */
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace engine {

void NavMeshPath::Describe(TypeBuilder<NavMeshPath>& b) {
  b.Field("corners", &NavMeshPath::corners).Field("status", &NavMeshPath::status);
}

// Both cell sizes start above zero because lengths are divided by them. At the extremes, a 50 m
// radius over 0.05 m cells is 1000 cells, and a 100 m height is 2000.
RK_REGISTER(NavMeshSurface)
void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& b) {
  // The bake turns these into whole cells: ranges keep every count sane.
  b.Field("walkableLayers", &NavMeshSurface::walkableLayers)
      .Field("obstacleLayers", &NavMeshSurface::obstacleLayers)
      .Field("agentRadius", &NavMeshSurface::agentRadius).Range(0, 50)         // m
      .Field("agentHeight", &NavMeshSurface::agentHeight).Range(0.1, 100)      // m
      .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb).Range(0, 100)    // m
      .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope).Range(0, 90)     // degrees
      .Field("cellSize", &NavMeshSurface::cellSize).Range(0.05, 10)            // m
      .Field("cellHeight", &NavMeshSurface::cellHeight).Range(0.05, 10)        // m
      .Field("useCache", &NavMeshSurface::useCache)
      .Field("areaCosts", &NavMeshSurface::areaCosts);
}

RK_REGISTER(NavMeshModifier)
void NavMeshModifier::Describe(TypeBuilder<NavMeshModifier>& b) {
  // Area ends at 15 to match the sixteen mask bits that CrowdFilterFor looks at.
  b.Field("mode", &NavMeshModifier::mode)
      .Field("area", &NavMeshModifier::area).Range(0, 15)
      .Field("applyToChildren", &NavMeshModifier::applyToChildren);
}

// AddToCrowd multiplies radius by 12 and 30, so the limit of 50 caps those query ranges at 600 m
// and 1500 m.
RK_REGISTER(NavMeshAgent)
void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& b) {
  // The crowd grids agents into cells by position and radius.
  b.Field("speed", &NavMeshAgent::speed).Range(0, 1000)                       // m/s
      .Field("angularSpeed", &NavMeshAgent::angularSpeed).Range(0, 1e5)       // degrees/s
      .Field("acceleration", &NavMeshAgent::acceleration).Range(0, 1e5)       // m/s²
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance).Range(0, 1e4)  // m
      .Field("radius", &NavMeshAgent::radius).Range(0, 50)                    // m
      .Field("height", &NavMeshAgent::height).Range(0, 100)                   // m
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("areaMask", &NavMeshAgent::areaMask);
  b.Op("Resume", &NavMeshAgent::Resume).Op("Stop", &NavMeshAgent::Stop).Op("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine
