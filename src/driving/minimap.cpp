/*
 * Copies a navigation route into the line renderer found on its own object. Each frame RefreshPath
 * updates the stored path first, then OnFrame draws it.
 */
#include "driving/minimap.h"

#include "driving/path_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/render/line_renderer.h"

RK_REGISTER(Minimap)

void Minimap::Describe(engine::TypeBuilder<Minimap>& b) {
  b.Field("Line", &Minimap::Line)
      .Field("NavObj", &Minimap::NavObj)
      .Field("path", &Minimap::path)
      .Field("corners", &Minimap::corners)
      .Field("Destination", &Minimap::Destination);
}

void Minimap::OnStart() { Line = gameObject().GetComponent<engine::LineRenderer>(); }

void Minimap::RefreshPath() {
  if (!NavObj) return;
  if (auto* agent = NavObj->GetComponentInChildren<engine::NavMeshAgent>(); agent && agent->hasPath()) {
    // A path the agent already has takes priority, and the PathManager target is then not looked
    // at.
    path = agent->path();
    return;
  }
  auto pm = PathManager::instance();
  // With no target either, path keeps its last content and that route is drawn again.
  if (!pm || !pm->m_TargetNode) return;
  engine::NavMesh::CalculatePath(NavObj->transform().position(), pm->m_TargetNode->position(),
                                 engine::NavMesh::AllAreas, path);
}

void Minimap::OnFrame() {
  RefreshPath();
  // With fewer than two points the renderer is not touched, so it keeps the points it had.
  if (!Line || path.corners.size() < 2) return;
  corners = path.corners;
  Line->SetPositions(corners);
}
