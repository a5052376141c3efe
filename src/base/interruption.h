#pragma once

namespace talvenmark {

// SIGINT, SIGTERM and SIGHUP only take note, so that an operator's Ctrl-C or
// a scheduler's kill ends the run through the failure trap, which removes the
// half-written bulletins and gives the terminal back. A second signal of the
// same kind ends the program at once. SIGPIPE is ignored: a closed standard
// output must not cost the bulletins. So is SIGXFSZ: a job run under a file
// size limit (ulimit -f) that reaches it gets a failed write, as on a full
// disk, and ends in the trap instead of dying with its temporaries around.
// Windows has none of SIGHUP, SIGPIPE and SIGXFSZ; there Ctrl-C, Ctrl-Break
// and SIGTERM take note.
void catchInterruptions();

// A Failure if one of those signals has arrived. Checked once a record and
// whenever a read of the user base waits.
void failIfInterrupted();

}  // namespace talvenmark
