/*
 * Registers the component and exposes its index as a field.
 */
#include "missions/indexset.h"

#include "platform/core/type_builder.h"

RK_REGISTER(Indexset)

void Indexset::Describe(engine::TypeBuilder<Indexset>& b) { b.Field("index", &Indexset::index); }
