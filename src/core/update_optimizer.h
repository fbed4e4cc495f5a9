#pragma once
// Behaviours that take part in the dispatcher's frame or physics-step list
// instead of receiving per-frame calls from the engine, so that one pause
// flag stops them all.

class IUpdateOptimizer {
 public:
  virtual ~IUpdateOptimizer() = default;
  virtual void AddUpdate() = 0;     // add own TickUpdate to the frame list
  virtual void RemoveUpdate() = 0;  // remove it
  virtual void TickUpdate() = 0;    // the per-frame work
};

class IFixedUpdateOptimizer {
 public:
  virtual ~IFixedUpdateOptimizer() = default;
  virtual void AddFixedUpdate() = 0;
  virtual void RemoveFixedUpdate() = 0;
  virtual void FixedTickUpdate() = 0;
};
