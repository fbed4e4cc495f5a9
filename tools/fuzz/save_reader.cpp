// The save file reader: any bytes give a tree or a reason, never a crash;
// a tree read writes back to bytes that read as the same tree, and prints
// as JSON a standard reader accepts.

#include <nlohmann/json.hpp>

#include "core/save_load_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  auto tree = SaveLoadData::Decode(fuzz::Bytes(data, size), &why);
  if (!tree) {
    if (why.empty()) fuzz::Finding("refused without a reason");
    return 0;
  }
  auto again = SaveLoadData::Decode(SaveLoadData::Encode(*tree), &why);
  if (!again || !(*again == *tree)) fuzz::Finding("the tree does not survive writing and reading back");
  if (!nlohmann::json::accept(SaveTreeToJson(*tree))) fuzz::Finding("save show printed invalid JSON");
  return 0;
}
