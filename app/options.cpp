#include "options.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/core/log.h"

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rickshaw";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/rickshaw";
  return "./rickshaw-data";
}

std::string AssetsDir() {
  if (const char* a = std::getenv("RICKSHAW_ASSETS"); a && *a) return a;
  return RICKSHAW_ASSETS_DIR;
}

static bool Number(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end && *end == '\0' && end != s;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::cerr << a << " needs " << what << "\n";
        return nullptr;
      }
      return argv[++i];
    };
    double d;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return false;
      o.dataDir = v;
    } else if (a == "--scene") {
      const char* v = value("a scene name or file");
      if (!v) return false;
      o.scene = v;
    } else if (a == "--script") {
      const char* v = value("a scenario file");
      if (!v) return false;
      o.script = v;
    } else if (a == "--screenshot") {
      const char* v = value("a PNG file");
      if (!v) return false;
      o.screenshot = v;
    } else if (a == "--dt" || a == "--seconds" || a == "--frames") {
      const char* v = value("a number");
      if (!v) return false;
      if (!Number(v, d) || d <= 0) {
        std::cerr << a << ": invalid number " << v << "\n";
        return false;
      }
      if (a == "--dt") o.dt = d;
      if (a == "--seconds") o.seconds = d;
      if (a == "--frames") o.frames = static_cast<long>(d);
    } else {
      std::cerr << "unknown option " << a << "\n";
      return false;
    }
  }
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  return true;
}

void PrintLogEntry(const engine::LogEntry& e) {
  switch (e.level) {
    case engine::LogLevel::Info: std::cout << e.text << "\n"; break;
    case engine::LogLevel::Warning: std::cout << "Warning: " << e.text << "\n"; break;
    case engine::LogLevel::Error: std::cout << "Error: " << e.text << "\n"; break;
  }
  std::cout.flush();
}
