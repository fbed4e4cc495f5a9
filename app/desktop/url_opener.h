#pragma once
// Opens web addresses in the system's browser. Only http and https
// addresses are opened, by running xdg-open with the address as its one
// argument (never through a shell).

#include <string>

namespace desktop {

bool IsWebAddress(const std::string& url);
// Returns whether xdg-open could be started.
bool OpenInBrowser(const std::string& url);

}  // namespace desktop
