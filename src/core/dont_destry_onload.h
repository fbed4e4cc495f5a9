#pragma once
// Keeps the first object that carries it alive for the rest of the run;
// copies brought by reloaded scenes lose the behaviour (their objects stay,
// and go with the next scene load).

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class DontDestryOnload : public engine::Behaviour {
 public:
  RK_COMPONENT(DontDestryOnload, engine::Behaviour)

  static inline InstanceField<DontDestryOnload> instance;

 private:
  void OnCreate() override;
  void OnStart() override;
};
