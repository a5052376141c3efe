#pragma once

namespace talvenmark {

// `ulimit -t N` sets the soft and the hard limit on processor time
// together, and at the hard limit the system kills the process outright:
// no failure line, the temporary bulletins left behind. Where the soft
// limit equals a hard limit of two seconds or more, this lowers it by one,
// so that SIGXCPU comes first and ends the run in the trap. Any other limit
// stays as it is. The time is that of every thread of the process. Windows
// has no such limit: there it does nothing.
void lowerSoftCpuLimitBelowHard();

}  // namespace talvenmark
