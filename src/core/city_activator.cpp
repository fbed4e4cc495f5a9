/*
 * Activates the object Env refers to as soon as this component is created.
 */
#include "core/city_activator.h"

#include "platform/core/type_builder.h"

RK_REGISTER(CityActivator)

void CityActivator::Describe(engine::TypeBuilder<CityActivator>& b) { b.Field("Env", &CityActivator::Env); }

void CityActivator::OnCreate() { Env->SetActive(true); }
