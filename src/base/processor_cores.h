#pragma once

namespace talvenmark {

// The processor cores this process may run on, as taskset or a container's
// cpuset leave them; at least 1.
int processorCores();

}  // namespace talvenmark
