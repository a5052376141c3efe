#pragma once

namespace talvenmark {

// Opens the null device on each of standard input, output and error that the
// program was started without (`>&-` in a crontab, a daemon's closed
// descriptors): a file opened later takes the lowest free descriptor, and
// were 1 free, the first temporary bulletin would get the progress lines.
// - Needs: to be called before anything else is opened.
// - Gives: true; false, errno set, where the null device will not open, and
//   then nothing else is open, so nothing is lost.
// - Windows: true at once; its C runtime gives 0 to 2 to the standard
//   handles whether there are any or not.
bool openClosedStandardDescriptors();

}  // namespace talvenmark
