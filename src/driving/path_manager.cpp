/*
 * Draws a guidance ribbon along the navigation mesh from a source to a destination. FindPath looks
 * up the player and a target by itself, while the AssignPath without arguments uses the two stored
 * nodes; both end in the AssignPath with two transforms, which computes the route and updates the
 * line. That method calls InitPath when no line exists, so callers need not do so first.
 * DeletePath removes the line, and the next AssignPath builds a new one.
 */
#include "driving/path_manager.h"

#include "driving/path_target.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/particles/particle_system.h"

RK_REGISTER(PathManager)

void PathManager::Describe(engine::TypeBuilder<PathManager>& b) {
  b.Field("m_PlayerNode", &PathManager::m_PlayerNode)
      .Field("m_TargetNode", &PathManager::m_TargetNode)
      .Field("pathOffset", &PathManager::pathOffset)
      .Field("pathWidth", &PathManager::pathWidth)
      .Field("pathMaterial", &PathManager::pathMaterial)
      .Field("textreMode", &PathManager::textreMode)
      .Field("followObject", &PathManager::followObject)
      .Field("corners", &PathManager::corners)
      .Field("path", &PathManager::path)
      .Field("pathLine", &PathManager::pathLine)
      .Field("pathTrail", &PathManager::pathTrail)
      .Field("pathtargets", &PathManager::pathtargets);
  // AssignPath is overloaded, so each cast picks the version to bind; the bare name would be
  // ambiguous.
  b.Op("FindPath", &PathManager::FindPath)
      .Op("AssignPath", static_cast<void (PathManager::*)()>(&PathManager::AssignPath))
      .Op("AssignPath",
          static_cast<void (PathManager::*)(engine::Transform*, engine::Transform*)>(&PathManager::AssignPath))
      .Op("DeletePath", &PathManager::DeletePath)
      .Op("InitPath", &PathManager::InitPath);
}

void PathManager::InitPath() {
  auto* go = engine::GameObject::Create("PathLine");
  int layer = engine::Engine::Current().scenes().LayerIndex("Path");
  // A missing layer is only logged: the line is still built, on the layer a new object starts
  // with.
  if (layer < 0)
    engine::Log::Error("PathManager: the build has no layer \"Path\"");
  else
    go->setLayer(layer);
  auto* line = go->AddComponent<engine::LineRenderer>();
  line->material = pathMaterial;
  line->textureMode = textreMode;
  // Faces by the object's own forward, turned to face straight up: the ribbon lies flat.
  line->alignment = engine::LineAlignment::TransformZ;
  go->transform().setEulerAngles({90, 0, 0});
  line->shadowCastingMode = engine::ShadowCastingMode::Off;
  line->receiveShadows = false;
  pathLine = line;
  pathTrail = followObject ? followObject->GetComponentInChildren<engine::ParticleSystem>() : nullptr;
}

void PathManager::DeletePath() {
  // The whole object made by InitPath is destroyed, not just its line component. Clearing pathLine
  // afterwards is what makes the next AssignPath build a new one.
  if (pathLine) engine::Destroy(&pathLine->gameObject());
  pathLine = nullptr;
}

void PathManager::AssignPath() {
  // Both nodes are needed here. FindPath stores only m_PlayerNode, so m_TargetNode has to be set
  // separately.
  if (!m_TargetNode || !m_PlayerNode) return;
  AssignPath(m_PlayerNode.Get(), m_TargetNode.Get());
  // The check keeps repeated calls from issuing Play on a trail that is already running.
  if (pathTrail && !pathTrail->isPlaying()) pathTrail->Play();
}

void PathManager::AssignPath(engine::Transform* source, engine::Transform* destination) {
  // The ribbon is updated in place: a new object every frame would reorder
  // the scene's object lists each frame. It is made again only once gone.
  if (!pathLine) {
    InitPath();
  } else {
    pathLine->material = pathMaterial;
    pathLine->textureMode = textreMode;
    // Looked up again on every update, so a changed followObject takes effect without rebuilding
    // the line.
    pathTrail = followObject ? followObject->GetComponentInChildren<engine::ParticleSystem>() : nullptr;
  }
  // This comes after the line is set up, so a call with a null end still leaves a line object, but
  // its route is not changed.
  if (!source || !destination) return;
  if (engine::NavMesh::CalculatePath(source->position(), destination->position(), engine::NavMesh::AllAreas, path)) {
    // The lift is applied to a fresh copy, so it does not build up over calls: with pathOffset
    // 0.5, a corner at height 2 is at 2.5 each time. If no route is found, corners keeps the last
    // one and that is drawn again.
    corners = path.corners;
    for (engine::Vec3& c : corners) c.y += pathOffset;
  }
  pathLine->startWidth = pathWidth;
  pathLine->endWidth = pathWidth;
  pathLine->SetPositions(corners);
}

void PathManager::FindPath() {
  engine::GameObject* player = engine::Engine::Current().scenes().FindWithTag("Player");
  if (!player) {
    engine::Log::Error("No Player TAG Found");
    return;
  }
  std::vector<PathTarget*> found = engine::FindObjectsOfType<PathTarget>();
  if (found.empty()) {
    engine::Log::Error("No Path Found");
    return;
  }
  // The list is replaced on each call, so targets from an earlier search do not remain in it.
  pathtargets.assign(found.begin(), found.end());
  m_PlayerNode = &player->transform();
  // Only the first target found is used, and its order in the list decides which; nothing here
  // compares distances.
  AssignPath(m_PlayerNode.Get(), &pathtargets[0]->transform());
  if (pathTrail) pathTrail->Play();
}
