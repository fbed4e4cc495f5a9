// The scene loader, and a few frames of what it loaded: any scene file
// loads or fails with a LoadError, and the frames after it never crash.
// Each input gets a fresh engine, so nothing one input leaves behind (an
// object that survives scene loads) changes the next.

#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/load_context.h"
#include "platform/core/scene_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch;
  scratch.Fresh();
  std::string file = scratch.Write("fuzz.json", fuzz::Bytes(data, size));
  engine::Engine eng{engine::EngineConfig{}};
  try {
    eng.scenes().LoadNow(file);
  } catch (const engine::LoadError&) {
    return 0;
  }
  for (int frame = 0; frame < 3; ++frame) eng.Step(1.0 / 60.0);
  return 0;
}
