/*
 * Reads glTF files through tinygltf into a Model, mirroring X on the way so that nodes, skins,
 * clips and vertices share the scene's left-handed axes. Model::Read fills the nodes first, since
 * skins and clips are checked against them, then materials, meshes, images and the overall bounds.
 * Without graphics it keeps bounds but neither vertices nor image bytes; EnsureGeometry reads the
 * file a second time when they are needed, and DecodeTexture decodes single images on demand.
 * Broken files end in a LoadError from Read, whereas the two on-demand methods log the failure and
 * report it by their result.
 */
#include "platform/assets/model.h"

#include <stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/load_context.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER_ASSET(Model)

void Model::Describe(TypeBuilder<Model>&) {}

void Bounds::Add(Vec3 p) {
  // The first point sets both corners; merging it with the initial corners could stretch the box
  // to a place no point lies in.
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void Bounds::Add(const Bounds& b) {
  // An empty box has no meaningful corners, so adding them would enlarge this one wrongly.
  if (b.empty) return;
  Add(b.min);
  Add(b.max);
}

namespace {

// glTF's right-handed axes to the scene's left-handed ones: mirror X.
Vec3 Mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring X leaves a turn about X as it is and reverses turns about Y and Z.
Quat Mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
Matrix4 Mirror(const Matrix4& a) {
  Matrix4 r = a;
  // S * A * S with S = diag(-1, 1, 1, 1): negate row 0 and column 0, the corner twice.
  for (int i = 0; i < 4; ++i) {
    r.at(0, i) = -r.at(0, i);
    r.at(i, 0) = -r.at(i, 0);
  }
  return r;
}

// glTF colour factors are linear; the renderer, like the scenes' own colours and the PNG
// textures, works in display (sRGB) values.
float ToDisplay(double linear) {
  // The clamp keeps std::pow away from negative input, which would give NaN. A linear 0.5 comes
  // out as about 0.735.
  double c = std::clamp(linear, 0.0, 1.0);
  return float(c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

// The tinygltf image callback keeps the encoded bytes: decoding waits until the frontend draws.
bool KeepEncoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                 int size, void* user) {
  // user points to the keep flag in Model::Read. Returning true without storing anything lets
  // tinygltf carry on with the rest of the file.
  if (!static_cast<bool*>(user)[0]) return true;  // no graphics: not even the bytes
  image->image.assign(bytes, bytes + size);
  // Tells tinygltf that the image holds undecoded file bytes rather than pixels.
  image->as_is = true;
  return true;
}

// Holds references only, so it must not outlive the glTF model and the path that Model::Read
// passes in.
struct Reader {
  const tinygltf::Model& g;
  const std::string& path;

  [[noreturn]] void Fail(const std::string& what) const { throw LoadError(path + ": " + what); }

  // Every element of an accessor as floats (normalised integers scaled to 0..1).
  std::vector<float> Floats(int accessorIndex, int* components = nullptr) const {
    // Also catches the -1 that stands for an absent attribute or accessor.
    if (accessorIndex < 0 || accessorIndex >= int(g.accessors.size())) Fail("missing accessor");
    const tinygltf::Accessor& a = g.accessors[size_t(accessorIndex)];
    int n = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (n <= 0 || size <= 0) Fail("accessor " + std::to_string(accessorIndex) + " has an unknown type");
    if (components) *components = n;
    std::vector<float> out(a.count * size_t(n), 0.0f);
    if (a.bufferView < 0) return out;  // all zeros, as glTF says
    const tinygltf::BufferView& v = g.bufferViews[size_t(a.bufferView)];
    const tinygltf::Buffer& b = g.buffers[size_t(v.buffer)];
    // A stride of 0 means tightly packed: three floats then lie 12 bytes apart.
    size_t stride = v.byteStride ? v.byteStride : size_t(n * size);
    size_t base = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: two 12-byte elements with
    // stride 32 need 44 bytes. Testing count first keeps count - 1 from wrapping round at 0.
    if (a.count && base + stride * (a.count - 1) + size_t(n * size) > b.data.size())
      Fail("accessor " + std::to_string(accessorIndex) + " runs past its buffer");
    for (size_t i = 0; i < a.count; ++i) {
      const unsigned char* p = b.data.data() + base + stride * i;
      for (int c = 0; c < n; ++c) {
        const unsigned char* q = p + c * size;
        float f = 0;
        switch (a.componentType) {
          // memcpy, because an offset into a byte buffer need not be aligned for a float.
          case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, q, 4); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? *q / 255.0f : *q; break;
          case TINYGLTF_COMPONENT_TYPE_BYTE: {
            auto s = static_cast<int8_t>(*q);
            // Signed bytes reach -128, and -128 / 127 is slightly below -1, hence the limit. The
            // signed 16-bit case does the same.
            f = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, q, 2);
            f = a.normalized ? s / 65535.0f : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s;
            std::memcpy(&s, q, 2);
            f = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t s;
            std::memcpy(&s, q, 4);
            f = float(s);
            break;
          }
          default: Fail("accessor " + std::to_string(accessorIndex) + " has an unknown component type");
        }
        out[i * size_t(n) + size_t(c)] = f;
      }
    }
    return out;
  }

  // Uses the limits that the file declares for the accessor, so no vertex data is read. Mirroring
  // swaps the order on X, and Add sorts it out again: x from 1 to 3 becomes -1 and -3, giving min
  // -3 and max -1. Without declared limits the box stays empty.
  Bounds AccessorBounds(int accessorIndex) const {
    Bounds bb;
    const tinygltf::Accessor& a = g.accessors[size_t(accessorIndex)];
    if (a.minValues.size() >= 3 && a.maxValues.size() >= 3) {
      Vec3 lo{float(a.minValues[0]), float(a.minValues[1]), float(a.minValues[2])};
      Vec3 hi{float(a.maxValues[0]), float(a.maxValues[1]), float(a.maxValues[2])};
      bb.Add(Mirror(lo));
      bb.Add(Mirror(hi));
    }
    return bb;
  }
};

int AttributeOf(const tinygltf::Primitive& p, const char* name) {
  auto it = p.attributes.find(name);
  return it == p.attributes.end() ? -1 : it->second;
}

// Fills the vertices, indices and bounds of one primitive. Only positions are required; each
// optional attribute is tested per vertex, so an array that is missing or too short leaves the
// remaining vertices at their defaults, apart from the normal, which then points up.
void ReadGeometry(const Reader& r, ModelPrimitive& out, const tinygltf::Primitive& p) {
  int n = 0;
  std::vector<float> pos = r.Floats(AttributeOf(p, "POSITION"), &n);
  size_t count = pos.size() / 3;
  out.vertices.assign(count, ModelVertex{});
  std::vector<float> nrm, uv, joints, weights;
  if (int a = AttributeOf(p, "NORMAL"); a >= 0) nrm = r.Floats(a);
  if (int a = AttributeOf(p, "TEXCOORD_0"); a >= 0) uv = r.Floats(a);
  if (int a = AttributeOf(p, "JOINTS_0"); a >= 0) joints = r.Floats(a);
  if (int a = AttributeOf(p, "WEIGHTS_0"); a >= 0) weights = r.Floats(a);
  for (size_t i = 0; i < count; ++i) {
    ModelVertex& v = out.vertices[i];
    v.px = -pos[i * 3], v.py = pos[i * 3 + 1], v.pz = pos[i * 3 + 2];
    if (nrm.size() >= (i + 1) * 3)
      v.nx = -nrm[i * 3], v.ny = nrm[i * 3 + 1], v.nz = nrm[i * 3 + 2];
    else
      v.ny = 1;
    if (uv.size() >= (i + 1) * 2) v.u = uv[i * 2], v.v = uv[i * 2 + 1];
    if (joints.size() >= (i + 1) * 4) {
      for (int k = 0; k < 4; ++k) {
        float j = joints[i * 4 + size_t(k)];
        // The vertex stores joint numbers in single bytes; a larger one would be cut to a
        // different joint by the cast.
        if (j < 0 || j > 255) r.Fail("a joint index above 255");
        v.joints[k] = static_cast<uint8_t>(j);
      }
    }
    if (weights.size() >= (i + 1) * 4) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += v.weights[k] = weights[i * 4 + size_t(k)];
      // Scales the weights to sum to 1: 0.5 and 0.25 become 0.667 and 0.333. Four zeros stay zero,
      // which avoids dividing by zero.
      if (sum > 0)
        for (float& w : v.weights) w /= sum;
    }
    out.bounds.Add(Vec3{v.px, v.py, v.pz});
  }
  if (p.indices >= 0) {
    std::vector<float> idx = r.Floats(p.indices);
    out.indices.reserve(idx.size());
    for (float f : idx) {
      auto i = static_cast<uint32_t>(f);
      // Rejected here so that later users of the index list can address the vertices without a
      // check.
      if (i >= count) r.Fail("an index past the last vertex");
      out.indices.push_back(i);
    }
  } else {
    // Without an index list, each three vertices in a row form a triangle.
    for (uint32_t i = 0; i < count; ++i) out.indices.push_back(i);
  }
  // Mirroring turns the winding around; turn it back so front faces stay front.
  for (size_t i = 0; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
}

// Copies the node tree in file order, so node numbers in skins, clips and scenes stay valid as
// indices. Parents are derived in a second pass, because glTF lists children only.
void ReadNodes(const Reader& r, Model& m) {
  const tinygltf::Model& g = r.g;
  m.nodes.resize(g.nodes.size());
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    const tinygltf::Node& n = g.nodes[i];
    ModelNode& out = m.nodes[i];
    out.name = n.name;
    out.mesh = n.mesh;
    out.skin = n.skin;
    // A node without a mesh or skin has -1 here, which passes.
    if (n.mesh >= int(g.meshes.size()) || n.skin >= int(g.skins.size())) r.Fail("node \"" + n.name + "\" names a missing mesh or skin");
    if (n.matrix.size() == 16) {
      Matrix4 a;
      for (int k = 0; k < 16; ++k) a.m[k] = float(n.matrix[size_t(k)]);
      // Mirrored as a whole before it is taken apart, so the position, rotation and scale need no
      // mirroring of their own.
      a = Mirror(a);
      out.position = a.translation();
      // The transformed unit axes are the matrix columns; their lengths are the scale and their
      // directions the rotation.
      Vec3 sx = a.TransformVector({1, 0, 0}), sy = a.TransformVector({0, 1, 0}), sz = a.TransformVector({0, 0, 1});
      out.scale = {sx.Magnitude(), sy.Magnitude(), sz.Magnitude()};
      // The lower limit keeps an axis scaled to zero from dividing by zero.
      out.rotation = Quat::LookRotation(sz / std::max(out.scale.z, 1e-6f), sy / std::max(out.scale.y, 1e-6f));
    } else {
      if (n.translation.size() == 3)
        out.position = Mirror(Vec3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
      if (n.rotation.size() == 4)
        out.rotation = Mirror(Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])});
      // Scale is not mirrored: negating X before and after a scale along the axes cancels out.
      if (n.scale.size() == 3) out.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    }
    for (int c : n.children) {
      if (c < 0 || c >= int(g.nodes.size())) r.Fail("node \"" + n.name + "\" has a missing child");
      out.children.push_back(c);
    }
  }
  for (size_t i = 0; i < m.nodes.size(); ++i)
    for (int c : m.nodes[i].children) {
      // Each node may have one parent at most, since the walks up the tree follow a single link. A
      // child listed twice is refused as well.
      if (m.nodes[size_t(c)].parent >= 0) r.Fail("node \"" + m.nodes[size_t(c)].name + "\" has two parents");
      m.nodes[size_t(c)].parent = int(i);
    }
  // A file that names no default scene uses its first one. If that does not exist either, the
  // parentless nodes become the roots.
  int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
  if (scene < int(g.scenes.size())) {
    for (int n : g.scenes[size_t(scene)].nodes)
      if (n >= 0 && n < int(m.nodes.size())) m.roots.push_back(n);
  } else {
    for (size_t i = 0; i < m.nodes.size(); ++i)
      if (m.nodes[i].parent < 0) m.roots.push_back(int(i));
  }
  // A cycle would hang every walk down the tree.
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    int p = m.nodes[i].parent;
    // A path without a cycle passes each node at most once, so climbing more steps than there are
    // nodes proves a loop.
    for (size_t steps = 0; p >= 0; ++steps, p = m.nodes[size_t(p)].parent)
      if (steps > m.nodes.size()) r.Fail("the node tree has a cycle");
  }
}

// Needs the nodes read first, both to check joint numbers and to look up parents for the root.
void ReadSkins(const Reader& r, Model& m) {
  for (const tinygltf::Skin& s : r.g.skins) {
    ModelSkin out;
    out.name = s.name;
    for (int j : s.joints) {
      if (j < 0 || j >= int(m.nodes.size())) r.Fail("skin \"" + s.name + "\" names a missing joint");
      out.joints.push_back(j);
    }
    // Matches the byte-sized joint numbers in the vertices, which run from 0 to 255.
    if (out.joints.size() > 256) r.Fail("skin \"" + s.name + "\" has more than 256 joints");
    // Identity stands in when the file gives no inverse bind matrices.
    out.inverseBind.assign(out.joints.size(), Matrix4{});
    if (s.inverseBindMatrices >= 0) {
      std::vector<float> f = r.Floats(s.inverseBindMatrices);
      if (f.size() < out.joints.size() * 16) r.Fail("skin \"" + s.name + "\" lacks inverse bind matrices");
      for (size_t j = 0; j < out.joints.size(); ++j) {
        Matrix4 a;
        // glTF stores matrices by column, like Matrix4, so the 16 floats copy straight across.
        std::copy_n(&f[j * 16], 16, a.m);
        out.inverseBind[j] = Mirror(a);
      }
    }
    // The root is the first listed joint whose parent is not itself a joint of this skin.
    for (int j : out.joints) {
      int p = m.nodes[size_t(j)].parent;
      if (p < 0 || std::find(out.joints.begin(), out.joints.end(), p) == out.joints.end()) {
        out.root = j;
        break;
      }
    }
    m.skins.push_back(std::move(out));
  }
}

// Turns each animation into a clip whose channels satisfy what SampleClip relies on: the right
// number of values per key and times that never decrease.
void ReadClips(const Reader& r, Model& m) {
  for (const tinygltf::Animation& a : r.g.animations) {
    ModelClip clip;
    clip.name = a.name;
    for (const tinygltf::AnimationChannel& c : a.channels) {
      if (c.sampler < 0 || c.sampler >= int(a.samplers.size())) r.Fail("clip \"" + a.name + "\" has a missing sampler");
      if (c.target_node < 0 || c.target_node >= int(m.nodes.size())) continue;  // no target: nothing to move
      ModelChannel ch;
      ch.node = c.target_node;
      if (c.target_path == "translation")
        ch.path = ChannelPath::Translation;
      else if (c.target_path == "rotation")
        ch.path = ChannelPath::Rotation;
      else if (c.target_path == "scale")
        ch.path = ChannelPath::Scale;
      else
        continue;  // morph weights: the models have none
      const tinygltf::AnimationSampler& s = a.samplers[size_t(c.sampler)];
      if (s.interpolation == "STEP")
        ch.interpolation = Interpolation::Step;
      else if (s.interpolation == "CUBICSPLINE")
        ch.interpolation = Interpolation::CubicSpline;
      ch.times = r.Floats(s.input);
      int n = 0;
      ch.values = r.Floats(s.output, &n);
      int want = ch.path == ChannelPath::Rotation ? 4 : 3;
      // A cubic key carries an in-tangent, a value and an out-tangent, so 10 cubic rotation keys
      // need 10 * 4 * 3 = 120 floats.
      size_t per = ch.interpolation == Interpolation::CubicSpline ? 3 : 1;
      if (n != want || ch.values.size() != ch.times.size() * size_t(want) * per)
        r.Fail("clip \"" + a.name + "\" has a channel whose keys do not match its times");
      // Steps through the values one vector at a time, so the tangents of cubic keys are mirrored
      // together with their values.
      for (size_t k = 0; k + size_t(want) <= ch.values.size(); k += size_t(want)) {
        float* v = &ch.values[k];
        if (ch.path == ChannelPath::Translation) v[0] = -v[0];
        if (ch.path == ChannelPath::Rotation) v[1] = -v[1], v[2] = -v[2];
      }
      // Sampling searches the times by halving, which needs them sorted. Equal neighbours are
      // allowed.
      for (size_t k = 1; k < ch.times.size(); ++k)
        if (ch.times[k] < ch.times[k - 1]) r.Fail("clip \"" + a.name + "\" has key times out of order");
      // The clip lasts until the latest final key among its channels; those that end earlier hold
      // their last value when sampled.
      if (!ch.times.empty()) clip.duration = std::max(clip.duration, ch.times.back());
      clip.channels.push_back(std::move(ch));
    }
    m.clips.push_back(std::move(clip));
  }
}

}  // namespace

// With duplicate names the node with the lowest index wins.
int Model::FindNode(const std::string& nodeName) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == nodeName) return int(i);
  return -1;
}

int Model::FindClip(const std::string& clipName) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == clipName) return int(i);
  return -1;
}

int Model::FindMaterial(const std::string& materialName) const {
  for (size_t i = 0; i < materials.size(); ++i)
    if (materials[i].name == materialName) return int(i);
  return -1;
}

// Climbs from the node and puts each parent's matrix on the left. relativeTo itself is left out,
// so a node relative to itself gives identity; if relativeTo is not an ancestor, the climb goes on
// to the top.
Matrix4 Model::NodeMatrix(int node, int relativeTo) const {
  Matrix4 out;
  for (int n = node; n >= 0 && n != relativeTo; n = nodes[size_t(n)].parent) {
    const ModelNode& d = nodes[size_t(n)];
    out = Matrix4::TRS(d.position, d.rotation, d.scale) * out;
  }
  return out;
}

Bounds Model::NodeBounds(int node) const {
  Bounds out;
  std::vector<int> stack{node};
  while (!stack.empty()) {
    int n = stack.back();
    stack.pop_back();
    const ModelNode& d = nodes[size_t(n)];
    if (d.mesh >= 0 && !meshes[size_t(d.mesh)].bounds.empty) {
      Matrix4 m = d.skin >= 0 ? Matrix4{} : NodeMatrix(n, nodes[size_t(node)].parent);
      if (n == node) m = Matrix4{};
      const Bounds& b = meshes[size_t(d.mesh)].bounds;
      // The bits of c pick a corner: c = 5 takes max x, min y and max z. All eight are needed,
      // because a rotation can make any of them the outermost.
      for (int c = 0; c < 8; ++c)
        out.Add(m.TransformPoint({c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z}));
    }
    for (int c : d.children) stack.push_back(c);
  }
  return out;
}

std::shared_ptr<Model> Model::Read(const std::string& fullPath, const std::string& path, bool graphics) {
  tinygltf::TinyGLTF loader;
  // tinygltf calls KeepEncoded with this pointer during the load, so the array has to stay alive
  // until the load call returns.
  bool keep[1] = {graphics};
  loader.SetImageLoader(KeepEncoded, keep);
  tinygltf::Model g;
  std::string err, warn;
  bool ok = fullPath.size() >= 5 && fullPath.compare(fullPath.size() - 5, 5, ".gltf") == 0
                ? loader.LoadASCIIFromFile(&g, &err, &warn, fullPath)
                : loader.LoadBinaryFromFile(&g, &err, &warn, fullPath);
  if (!ok) throw LoadError(path + ": cannot read model (" + (err.empty() ? "unknown error" : err) + ")");

  auto m = std::make_shared<Model>();
  m->fullPath_ = fullPath;
  Reader r{g, path};
  ReadNodes(r, *m);
  ReadSkins(r, *m);
  ReadClips(r, *m);

  for (const tinygltf::Material& mat : g.materials) {
    ModelMaterial out;
    out.name = mat.name;
    const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
    // Only the colour is converted to display values; alpha is a coverage, not a light value, and
    // stays linear.
    if (f.size() == 4) out.baseColor = {ToDisplay(f[0]), ToDisplay(f[1]), ToDisplay(f[2]), float(f[3])};
    int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
    // Stores the image number behind the texture entry, which is the kind of index DecodeTexture
    // takes.
    if (tex >= 0 && tex < int(g.textures.size())) out.baseColorTexture = g.textures[size_t(tex)].source;
    if (mat.emissiveFactor.size() == 3)
      out.emissive = {ToDisplay(mat.emissiveFactor[0]), ToDisplay(mat.emissiveFactor[1]), ToDisplay(mat.emissiveFactor[2]), 1};
    // Blender writes the strength of a bright emission as an extension.
    if (auto it = mat.extensions.find("KHR_materials_emissive_strength"); it != mat.extensions.end())
      if (it->second.Has("emissiveStrength")) {
        float s = float(it->second.Get("emissiveStrength").GetNumberAsDouble());
        // Applied after the conversion, so the result may exceed 1: a full channel with strength 5
        // becomes 5.
        out.emissive = {out.emissive.r * s, out.emissive.g * s, out.emissive.b * s, 1};
      }
    out.blend = mat.alphaMode == "BLEND";
    out.doubleSided = mat.doubleSided;
    m->materials.push_back(out);
  }

  for (const tinygltf::Mesh& mesh : g.meshes) {
    ModelMesh out;
    out.name = mesh.name;
    for (const tinygltf::Primitive& p : mesh.primitives) {
      // -1 is tinygltf's value for a mode that was not set, and it counts as triangles here.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;  // points and lines are not drawn
      int pos = AttributeOf(p, "POSITION");
      if (pos < 0) r.Fail("mesh \"" + mesh.name + "\" has a primitive without positions");
      ModelPrimitive prim;
      // A material number past the end becomes -1, the same as having no material.
      prim.material = p.material < int(m->materials.size()) ? p.material : -1;
      // Both ways give mirrored bounds, so code that needs only sizes works without the vertices.
      if (graphics) {
        ReadGeometry(r, prim, p);
      } else {
        prim.bounds = r.AccessorBounds(pos);
      }
      out.bounds.Add(prim.bounds);
      out.primitives.push_back(std::move(prim));
    }
    m->meshes.push_back(std::move(out));
  }
  m->hasGeometry_ = graphics;

  for (const tinygltf::Image& img : g.images) {
    // An entry is made even when the bytes are not kept, so image numbers stay valid until
    // EnsureGeometry fills them in.
    Image out;
    out.mimeType = img.mimeType;
    if (graphics) out.encoded = img.image;
    m->images_.push_back(std::move(out));
  }

  for (size_t i = 0; i < m->nodes.size(); ++i) {
    const ModelNode& n = m->nodes[i];
    if (n.mesh < 0) continue;
    const Bounds& b = m->meshes[size_t(n.mesh)].bounds;
    // An empty box must be skipped, or its corners would count as real points.
    if (b.empty) continue;
    Matrix4 at = n.skin >= 0 ? Matrix4{} : m->NodeMatrix(int(i));  // skinned vertices are in model space already
    for (int c = 0; c < 8; ++c)
      m->bounds.Add(at.TransformPoint({c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z}));
  }
  return m;
}

// Makes vertices and image bytes available for a model read without graphics, and returns whether
// they are. A failure is remembered, so the file is not read again on each call.
bool Model::EnsureGeometry() {
  if (hasGeometry_) return true;
  if (failedGeometry_) return false;
  try {
    std::shared_ptr<Model> full = Read(fullPath_, path, true);
    // Moves the data into this object instead of replacing it, so pointers to the model stay
    // valid. The double limit covers a file whose mesh count has changed since the first read.
    for (size_t i = 0; i < meshes.size() && i < full->meshes.size(); ++i) meshes[i] = std::move(full->meshes[i]);
    // Images already decoded no longer need their encoded bytes.
    for (size_t i = 0; i < images_.size() && i < full->images_.size(); ++i)
      if (!images_[i].decoded) images_[i].encoded = std::move(full->images_[i].encoded);
    hasGeometry_ = true;
  } catch (const std::exception& e) {
    Log::Error(e.what());
    failedGeometry_ = true;
  }
  return hasGeometry_;
}

// Decodes an image at its first request and hands out the same texture afterwards. Null means a
// number out of range, unreadable geometry or a failed decode.
std::shared_ptr<Texture2D> Model::DecodeTexture(int image) {
  if (image < 0 || image >= int(images_.size())) return nullptr;
  Image& img = images_[size_t(image)];
  // After a failure decoded is still null, so later calls return null at once and the error is
  // logged a single time.
  if (img.decoded || img.failed) return img.decoded;
  if (img.encoded.empty() && !EnsureGeometry()) return nullptr;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load_from_memory(img.encoded.data(), int(img.encoded.size()), &w, &h, &n, 4);
  if (!px) {
    Log::Error(path + ": cannot decode image " + std::to_string(image) + " (" + stbi_failure_reason() + ")");
    img.failed = true;
    return nullptr;
  }
  auto t = std::make_shared<Texture2D>();
  t->width = w;
  t->height = h;
  t->rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  // Image 2 of "cars/van.glb" gets the path "cars/van.glb#image2", which keeps the images of one
  // model apart.
  t->path = path + "#image" + std::to_string(image);
  t->name = name;
  stbi_image_free(px);
  img.decoded = t;
  // The pixels replace the encoded bytes; clear alone would keep the memory reserved.
  img.encoded.clear();
  img.encoded.shrink_to_fit();
  return t;
}

namespace {

std::shared_ptr<Asset> LoadModelFile(const std::string& full, const std::string& path) {
  Engine* e = Engine::CurrentOrNull();
  // Without a running engine the model is read without graphics; EnsureGeometry can still add them
  // later.
  return Model::Read(full, path, e && e->assets().loadGraphics());
}

// The comma expression exists for its calls: initialising this constant registers both suffixes
// during static initialisation.
const bool kLoaders = (Assets::RegisterLoader(".glb", LoadModelFile), Assets::RegisterLoader(".gltf", LoadModelFile), true);

}  // namespace

}  // namespace engine
