#pragma once

#include "platform/game_object.hpp"
#include "platform/scene.hpp"
#include "rig/suspension_traction.hpp"
#include "rig/suspension_wheel_bolide.hpp"
#include "rig/wheel_driver.hpp"

// Car models with their rigs bound, for the level content: the nodes of a model are built under
// the car object, in the car's own space (+z forward, +y up, the car's origin on the ground), and
// the car carries a WheelDriver and then the rig, so the wheels move before the rig poses them.
// Every rig node carries its binding name (`SuspensionTraction.susScal_1A`,
// `SuspensionWheelBolide.wheelFL`, `WheelDriver.wheels[0]`).
namespace sd::rig {

// A car with a body, four wheel carriers and the 24 suspension pairs: for each wheel an upper arm,
// a lower arm, a spring and a track rod that stretch, and a damper and a link that only turn.
SuspensionTraction& buildTractionRig(Scene& scene, GameObject& car);

// An open-wheel car: four wheels, a wheel-look point behind each front wheel, and the four
// suspension nodes with the front ones' aiming nodes.
SuspensionWheelBolide& buildBolideRig(Scene& scene, GameObject& car);

}  // namespace sd::rig
