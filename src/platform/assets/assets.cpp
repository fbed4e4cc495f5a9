/*
 * Turns a path into a shared asset. Load looks in a cache keyed by path and wanted type, then
 * picks a reader by file suffix, with registered loaders tried before the built-in formats, and
 * names, type-checks and caches the result. A material file is read through AssetFileContext,
 * whose LoadAsset calls back into Load, so loads can nest; reading_ holds the files in progress
 * and exposes cycles. UnloadUnused later drops the entries that only the cache still holds.
 */
#include "platform/assets/assets.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/load_context.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER_ASSET(Texture2D)
RK_REGISTER_ASSET(Sprite)
RK_REGISTER_ASSET(Material)
RK_REGISTER_ASSET(AudioClip)

void Texture2D::Describe(TypeBuilder<Texture2D>& b) {
  b.Field("width", &Texture2D::width).Field("height", &Texture2D::height);
}
void Sprite::Describe(TypeBuilder<Sprite>& b) { b.Field("texture", &Sprite::texture); }
void Material::Describe(TypeBuilder<Material>& b) {
  b.Field("color", &Material::color).Field("mainTexture", &Material::mainTexture);
}
// The samples are not a described field, so field data alone can give a clip a length but no
// sound.
void AudioClip::Describe(TypeBuilder<AudioClip>& b) {
  b.Field("length", &AudioClip::length).Field("channels", &AudioClip::channels).Field("frequency", &AudioClip::frequency);
}

namespace {

// A function-local static is built on first use, so other source files can register loaders during
// their own static initialisation, whose order across files is unspecified.
std::map<std::string, Assets::Loader>& Loaders() {
  static std::map<std::string, Assets::Loader> l;
  return l;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The unsigned char cast matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::shared_ptr<Texture2D> LoadImage(const std::string& full, const std::string& path) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image deliver RGBA whatever the file holds; n receives the file's own
  // channel count and is not needed.
  unsigned char* data = stbi_load(full.c_str(), &w, &h, &n, 4);
  if (!data) throw LoadError(path + ": cannot read image (" + std::string(stbi_failure_reason()) + ")");
  auto t = std::make_shared<Texture2D>();
  t->width = w;
  t->height = h;
  t->rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return t;
}

// Little-endian, independent of the host: bytes 10 27 00 00 (hex) give 10000. The top byte is
// widened first because shifting 128 or more by 24 would not fit an int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Walks the RIFF chunks, each a four-letter id, a 32-bit size and a body. Unknown chunks are
// skipped, and a file without a data chunk gives a clip with no samples.
std::shared_ptr<AudioClip> LoadWav(const std::string& full, const std::string& path) {
  std::ifstream in(full, std::ios::binary);
  if (!in) throw LoadError(path + ": missing sound file");
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    throw LoadError(path + ": not a WAV file");
  auto clip = std::make_shared<AudioClip>();
  int bits = 0;
  bool haveFmt = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    uint32_t size = U32(&b[pos + 4]);
    size_t body = pos + 8;
    // Past this check the whole body lies within the buffer, so the reads below need no bounds
    // tests of their own.
    if (body + size > b.size()) throw LoadError(path + ": truncated WAV chunk");
    if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
      if (U16(&b[body]) != 1) throw LoadError(path + ": only PCM WAV files are supported");
      clip->channels = U16(&b[body + 2]);
      clip->frequency = static_cast<int>(U32(&b[body + 4]));
      bits = U16(&b[body + 14]);
      haveFmt = true;
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      // The sample layout comes from the "fmt " chunk, so that chunk must precede the data.
      if (!haveFmt || (bits != 16 && bits != 8) || clip->channels < 1)
        throw LoadError(path + ": unsupported WAV format");
      if (bits == 16) {
        clip->samples.resize(size / 2);
        for (size_t i = 0; i < clip->samples.size(); ++i)
          clip->samples[i] = static_cast<int16_t>(U16(&b[body + 2 * i]));
      } else {
        clip->samples.resize(size);
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        for (size_t i = 0; i < size; ++i) clip->samples[i] = static_cast<int16_t>((b[body + i] - 128) << 8);
      }
    }
    // Chunks are padded to an even size: a body of 5 bytes advances by 6.
    pos = body + size + (size & 1);
  }
  if (!haveFmt) throw LoadError(path + ": WAV file without format");
  // samples counts all channels together: 44100 samples in 2 channels at 22050 Hz last one second.
  clip->length = clip->frequency > 0 ? static_cast<float>(clip->samples.size()) / clip->channels / clip->frequency : 0;
  return clip;
}

// A material file holds the material's fields: {"color": [...], "mainTexture": {"asset": "..."}}.
class AssetFileContext : public LoadContext {
 public:
  AssetFileContext(Assets& assets, std::string file, std::string fullPath)
      : assets_(assets), fullPath_(std::move(fullPath)) {
    prefix_ = std::move(file);
  }
  // An asset file has no later loading stage to wait for, so deferred work runs at once.
  void Defer(std::function<void()> fn) override { fn(); }
  Object* ResolveObject(const Value& v) override { Fail("assets cannot refer to scene objects"); }
  std::shared_ptr<Asset> LoadAsset(const Value& v, const TypeInfo* want) override {
    const Value* p = v.find("asset");
    if (!p || !p->isString()) Fail("invalid asset " + v.ToString());
    // A "./" path is taken from the material's own folder. Going through Load again lets the cache
    // and the cycle check cover nested assets.
    return assets_.Load(Assets::Relative(p->asString(), fullPath_), want);
  }
  int LayerIndex(const std::string& name) override { Fail("assets have no layers"); }

 private:
  Assets& assets_;
  std::string fullPath_;
};

}  // namespace

// Registering a suffix again replaces its loader. Write the suffix in lower case, because Load
// compares it with the lower-cased path.
void Assets::RegisterLoader(const std::string& suffix, Loader loader) { Loaders()[suffix] = std::move(loader); }

// "./skin.png" named by "/game/car/body.material.json" becomes "/game/car/skin.png". Any ".." is
// folded as text, without asking the disk.
std::string Assets::Relative(const std::string& path, const std::string& namingFile) {
  if (path.rfind("./", 0) != 0) return path;
  std::filesystem::path dir = std::filesystem::absolute(std::filesystem::path(namingFile)).parent_path();
  return (dir / path.substr(2)).lexically_normal().string();
}

std::string Assets::FullPath(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  return root_ + "/" + path;
}

std::shared_ptr<Asset> Assets::Load(const std::string& path, const TypeInfo* want) {
  // The wanted type is part of the key because one image file can serve both as a texture and as a
  // sprite.
  std::string key = path + "|" + (want ? want->name : "");
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;

  std::string full = FullPath(path);
  auto seen = std::find_if(reading_.begin(), reading_.end(), [&](const auto& r) { return r.first == full; });
  if (seen != reading_.end()) {
    // The chain starts at the first reading of this file: when a names b and b names a, the error
    // ends "a -> b -> a".
    std::string chain;
    for (auto it = seen; it != reading_.end(); ++it) chain += it->second + " -> ";
    throw LoadError(path + ": asset cycle: " + chain + path);
  }
  reading_.emplace_back(full, path);
  // The destructor also runs when a reader throws; an entry left behind would make the next
  // attempt look like a cycle.
  struct Done {
    std::vector<std::pair<std::string, std::string>>& reading;
    ~Done() { reading.pop_back(); }
  } done{reading_};
  std::string lower = Lower(path);
  std::shared_ptr<Asset> out;
  // The map is in suffix order and the first match wins, so ".json" would be tried before
  // ".timeline.json".
  for (auto& [suffix, loader] : Loaders())
    if (EndsWith(lower, suffix)) {
      out = loader(full, path);
      break;
    }
  if (!out) {
    if (EndsWith(lower, ".png") || EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg")) {
      std::shared_ptr<Texture2D> tex;
      // Pixels are cached under the texture's own key, so a sprite and a direct texture load of
      // one path share them.
      std::string texKey = path + "|Texture2D";
      if (auto it = cache_.find(texKey); it != cache_.end())
        tex = std::static_pointer_cast<Texture2D>(it->second);
      else
        cache_[texKey] = tex = LoadImage(full, path);
      // When a sprite is wanted, the path set further down goes to the sprite, so the texture gets
      // its own here.
      tex->path = path;
      if (want == TypeOf<Sprite>()) {
        auto s = std::make_shared<Sprite>();
        s->texture = tex;
        out = s;
      } else {
        out = tex;
      }
    } else if (EndsWith(lower, ".wav")) {
      out = LoadWav(full, path);
    } else if (EndsWith(lower, ".material.json")) {
      std::ifstream in(full);
      if (!in) throw LoadError(path + ": missing material file");
      std::stringstream ss;
      ss << in.rdbuf();
      Value doc = ParseJson(ss.str(), path);
      auto m = std::make_shared<Material>();
      AssetFileContext ctx(*this, path, full);
      ReadFieldMap(TypeOf<Material>(), m.get(), doc, ctx);
      out = m;
    } else {
      throw LoadError(path + ": unknown kind of asset");
    }
  }
  out->path = path;
  if (out->name.empty()) {
    // The name runs to the first dot: "cars/red.material.json" gives "red". A name that the loader
    // set is kept.
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    out->name = base.substr(0, base.find('.'));
  }
  // Checked before caching, so an asset of the wrong kind is not stored under this key.
  if (want && !out->assetType()->IsA(want)) throw LoadError(path + ": is a " + out->assetType()->name + ", not a " + want->name);
  cache_[key] = out;
  return out;
}

size_t Assets::UnloadUnused() {
  size_t dropped = 0;
  // A sprite holds its texture: dropping it can free the texture next round.
  for (bool again = true; again;) {
    again = false;
    for (auto it = cache_.begin(); it != cache_.end();) {
      const TypeInfo* t = it->second->assetType();
      bool unloadable = t->IsA(TypeOf<Texture2D>()) || t->IsA(TypeOf<Sprite>()) || t->IsA(TypeOf<AudioClip>());
      // A count of 1 means the cache holds the last reference.
      if (unloadable && it->second.use_count() == 1) {
        it = cache_.erase(it);
        ++dropped;
        again = true;
      } else {
        ++it;
      }
    }
  }
  return dropped;
}

}  // namespace engine
