/*
 * Holds nothing back; before_ stays null, but Before must still be complete for its unique_ptr to
 * be destroyed.
 */
#include "base/system/signals_held.h"

namespace talvenmark {

struct SignalsHeld::Before {};

SignalsHeld::SignalsHeld(bool) {}

SignalsHeld::~SignalsHeld() = default;

}  // namespace talvenmark
