#pragma once
// A glTF 2.0 binary model (.glb) under assets/models/: its node hierarchy,
// meshes, materials with base-colour textures, skins and animation clips.
//
// Axes: glTF is right-handed (+Y up, +Z the model's front, +X its left);
// the scene is left-handed with +X right. Loading mirrors X, so a model
// keeps its front along +Z and its own left on its left.
//
// What a load keeps depends on Assets::loadGraphics(): the simulation needs
// node names, bones, clips and bounds only, so without graphics vertex data
// and images are dropped (the headless runner never holds them). The
// frontend asks for them with EnsureGeometry() and DecodeTexture(), which
// read the file again when the first load left them out. Images are decoded
// on first use only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/matrix4.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace engine {

struct ModelVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
  uint8_t joints[4];  // indices into the skin's joint list
  float weights[4];
};

struct Bounds {
  Vec3 min{0, 0, 0}, max{0, 0, 0};
  bool empty = true;
  void Add(Vec3 p);
  void Add(const Bounds& b);
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

struct ModelPrimitive {
  int material = -1;
  Bounds bounds;  // in the mesh's own space
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> indices;
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
  Bounds bounds;
};

// Colours are display (sRGB) values, as the scenes' own colours are: the
// file's linear factors are converted when it loads.
struct ModelMaterial {
  std::string name;
  Color baseColor{1, 1, 1, 1};
  int baseColorTexture = -1;  // image index
  Color emissive{0, 0, 0, 1};  // added unlit, so lamps glow in the dark
  bool blend = false;          // alpha mode BLEND
  bool doubleSided = false;
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  int mesh = -1;
  int skin = -1;
};

struct ModelSkin {
  std::string name;
  std::vector<int> joints;  // node indices
  std::vector<Matrix4> inverseBind;
  int root = -1;  // the joint whose parent is not a joint (Hips)
};

enum class ChannelPath { Translation, Rotation, Scale };
enum class Interpolation { Linear, Step, CubicSpline };

struct ModelChannel {
  int node = -1;
  ChannelPath path = ChannelPath::Translation;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;
  std::vector<float> values;  // 3 or 4 floats a key (cubic spline: in-tangent, value, out-tangent)
};

struct ModelClip {
  std::string name;
  float duration = 0;
  std::vector<ModelChannel> channels;
};

class Model : public Asset {
  RK_ASSET(Model)
 public:
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // nodes of the default scene
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelSkin> skins;
  std::vector<ModelClip> clips;
  Bounds bounds;  // every mesh in its rest pose, in model space

  int FindNode(const std::string& nodeName) const;
  int FindClip(const std::string& clipName) const;
  int FindMaterial(const std::string& materialName) const;
  // Rest pose of a node relative to the model root (or to `relativeTo`, an ancestor).
  Matrix4 NodeMatrix(int node, int relativeTo = -1) const;
  // Bounds of a node's meshes and those below it, relative to that node.
  Bounds NodeBounds(int node) const;
  bool skinned() const { return !skins.empty(); }

  // Vertex data, read from the file if the first load left it out. False
  // (logged) when the file cannot be read any more.
  bool EnsureGeometry();
  bool hasGeometry() const { return hasGeometry_; }
  // The image as RGBA, decoded on first use; null when it cannot be.
  std::shared_ptr<Texture2D> DecodeTexture(int image);
  size_t imageCount() const { return images_.size(); }

  // Reads a .glb (or .gltf) file. Throws LoadError naming `path`.
  static std::shared_ptr<Model> Read(const std::string& fullPath, const std::string& path, bool graphics);

  struct Image {
    std::string mimeType;
    std::vector<uint8_t> encoded;  // PNG or JPEG bytes; empty once decoded or left out
    std::shared_ptr<Texture2D> decoded;
    bool failed = false;
  };

 private:
  std::string fullPath_;
  bool hasGeometry_ = false;
  bool failedGeometry_ = false;  // logged once, not retried every frame
  std::vector<Image> images_;
};

}  // namespace engine
