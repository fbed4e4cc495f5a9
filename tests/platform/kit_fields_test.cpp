/*
 * Checks that registered component fields survive being copied. For a row of the table, a
 * one-object scene is built from the row's JSON and loaded, the object is instantiated, and the
 * two components are compared field by field through the type registry. The field list comes from
 * the registry and not from the row, so a newly registered field is covered at its default value
 * without touching the table.
 */
#include <gtest/gtest.h>

#include "platform/core/type_info.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// `fields` is pasted into the scene text as it stands, so it must be a complete JSON object,
// braces included.
struct FieldCase {
  const char* type;
  const char* fields;  // non-default values, as scene data
};

class KitFields : public EngineTest, public ::testing::WithParamInterface<FieldCase> {};

// Reads the fields from scene data, copies the object (which writes every
// registered field and reads it into the copy) and compares the two.
TEST_P(KitFields, SceneDataThenCopy_KeepsEveryField) {
  // The JSON only seeds the original; the comparison that follows is between original and copy.
  const FieldCase& fc = GetParam();
  LoadJson(std::string(R"({"scene": "T", "objects": [{"id": 1, "name": "Thing", "components": [{"type": ")") + fc.type +
           R"(", "fields": )" + fc.fields + "}]}]}");
  GameObject* original = Find("Thing");
  // The type is looked up by name at run time, so one test body serves every row without naming a
  // C++ class. A name that is not registered stops the test here.
  const TypeInfo* t = Registry::Find(fc.type);
  ASSERT_NE(t, nullptr);
  GameObject* copy = eng->Instantiate(original);
  Component* a = original->GetComponent(t);
  Component* b = copy->GetComponent(t);
  ASSERT_TRUE(a && b);
  for (const FieldInfo& f : t->fields) {
    // Despite its name, `write` reads the member out of the component into a Value. fromObject
    // first turns the Component pointer into the form the field accessors take.
    Value va = f.write(t->fromObject(a)), vb = f.write(t->fromObject(b));
    if (va.isObject()) continue;  // references point into the copy
    // Values are compared as text, so one comparison serves numbers, strings, vectors and lists
    // alike, and a failure prints both sides.
    EXPECT_EQ(va.ToString(), vb.ToString()) << fc.type << "." << f.name;
  }
}

// A value equal to its default would pass even if the copy lost it, so new rows should differ from
// the defaults. The type name is also the test's name, which must be unique, so a type gets one
// row only: extend its row instead of adding another. The row with an empty object compares
// defaults only.
INSTANTIATE_TEST_SUITE_P(
    Types, KitFields,
    ::testing::Values(
        FieldCase{"Rigidbody", R"({"mass": 400, "drag": 0.2, "angularDrag": 1, "useGravity": false, "isKinematic": true,
                                   "constraints": "FreezeRotation", "centerOfMass": [0, 0.3, 0.1]})"},
        FieldCase{"BoxCollider", R"({"isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4]})"},
        FieldCase{"SphereCollider", R"({"radius": 2, "center": [1, 0, 0]})"},
        FieldCase{"CapsuleCollider", R"({"radius": 0.3, "height": 1.8, "direction": 2})"},
        FieldCase{"MeshCollider", R"({"convex": true, "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})"},
        FieldCase{"VehicleController", R"({"canControl": false, "speedUnit": "MPH", "maxSpeed": 50, "wheelRadius": 0.3,
                                           "frontWheelPosition": [0, 0.4, 1.1]})"},
        FieldCase{"ChaseCamera", R"({"distance": 8, "height": 3, "rotationDamping": 2})"},
        FieldCase{"TouchButton", R"({"axis": "Horizontal", "axisValue": -1, "button": "Horn", "clickHoldSeconds": 0})"},
        FieldCase{"AudioSource", R"({"volume": 0.3, "loop": true, "playOnAwake": false, "spatialBlend": 1,
                                     "clip": {"new": "AudioClip", "fields": {"length": 2}}})"},
        FieldCase{"ParticleSystem", R"({"playOnAwake": false, "startLifetime": 2, "rateOverTime": 3, "maxParticles": 7})"},
        FieldCase{"LineRenderer", R"({"positions": [[0, 0, 0], [1, 2, 3]], "startWidth": 2, "textureMode": "Tile",
                                      "alignment": "TransformZ", "shadowCastingMode": "Off", "useWorldSpace": false})"},
        FieldCase{"Animator", R"({"applyRootMotion": true, "speed": 0.5})"},
        FieldCase{"PlayableDirector", R"({"playOnAwake": false, "extrapolationMode": "Hold", "timeUpdateMode": "UnscaledGameTime",
                                          "bindings": [{"stream": "Player", "target": null}]})"},
        FieldCase{"VirtualCameraBrain", R"({"updateMethod": "FixedUpdate", "defaultBlend": {"style": "Custom", "time": 3,
                                            "curve": [[0, 0], [1, 1]]}})"},
        FieldCase{"VirtualCamera", R"({"priority": 20, "fieldOfView": 22, "followOffset": [1, 2, 3]})"},
        FieldCase{"FreeLookCamera", R"({"priority": 3, "radius": 6, "height": 2, "xAxis": {"value": 30, "maxSpeed": 100,
                                        "inputAxisName": "", "inputAxisValue": 0.5}})"},
        FieldCase{"ImpulseSource", R"({"amplitude": 1, "duration": 2})"},
        FieldCase{"LookAtIK", R"({"weight": 0.5, "bodyWeight": 0.2, "clampWeight": 0.7})"},
        FieldCase{"FullBodyIK", R"({"leftHandEffector": {"positionWeight": 1, "rotationWeight": 0.5}})"},
        FieldCase{"speedController", R"({"currentSpeed": 12, "isCar": false, "time": 3, "maxSpeed": 30, "startCheck": true,
                                         "timeLimit": 4})"},
        FieldCase{"Indicators", R"({"left": true, "Right": false})"},
        FieldCase{"Rotatetyre", R"({"RotationSpeed": 90, "yesRotate": true})"},
        FieldCase{"Sound", R"({})"}),
    [](const auto& info) { return std::string(info.param.type); });

}  // namespace
