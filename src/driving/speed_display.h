#pragma once
// The speedometer mapping the HUD and the tutorial set share: the needle
// turns one degree clockwise per shown unit (km/h, or miles an hour when the
// vehicle kit is set to miles), with no clamp: the dial art carries the scale.

namespace engine {
class GameObject;
class VehicleController;
}  // namespace engine

// Turns `needle` to the vehicle's speed; returns the value shown.
float ShowSpeedOnNeedle(const engine::VehicleController& vehicle, engine::GameObject& needle);
