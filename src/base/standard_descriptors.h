#pragma once

namespace talvenmark {

// Opens the null device on each of standard input, output and error that the
// program was started without (`>&-` in a crontab, a daemon's closed
// descriptors). A file opened later takes the lowest free descriptor: were 1
// free, the first temporary bulletin would become standard output and get
// the progress lines. Called before anything else is opened. False, with
// errno set, if the null device cannot be opened; nothing else has been
// opened then, so nothing is lost.
bool openClosedStandardDescriptors();

}  // namespace talvenmark
