#pragma once
// What the services put over the game in the window: a shown full-screen ad
// of the ad network's stand-in as a panel over the whole window with a close
// button and its time left, loaded network banners and MRECs as strips, and
// toasts (a notification that fell due while the game was closed). It reads
// the services' state to draw, and changes it only as a player would: the
// close button closes the ad, a click on it clicks the ad.
//
// While a full-screen ad covers the game, the game gets no mouse or keyboard
// input (Escape closes the ad, as a phone's back button would).

#include <string>

union SDL_Event;

namespace engine {
class Engine;
}

namespace desktop {

class ServiceOverlay {
 public:
  // Draws on ImGui's foreground list; call between ImGui::NewFrame and ImGui::Render.
  void Draw(engine::Engine& e, float windowWidth, float windowHeight);
  // True when the event was the overlay's (the game must not see it).
  bool HandleEvent(engine::Engine& e, const SDL_Event& ev, float windowWidth, float windowHeight);

  struct Box {
    float x0, y0, x1, y1;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  };
  // Where the close button of a full-screen ad sits in a window of that size.
  static Box CloseButton(float windowWidth, float windowHeight);
};

}  // namespace desktop
