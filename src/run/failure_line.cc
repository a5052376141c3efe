#include "run/failure_line.h"

#include <exception>
#include <new>
#include <ostream>

#include "base/failure.h"

namespace talvenmark {

void writeFailureLine(std::ostream& diagnostics) {
  diagnostics << "talvenmark-stats: ";
  try {
    throw;
  } catch (const Failure& failure) {
    diagnostics << failure.what();
  } catch (const std::bad_alloc&) {
    // What held the memory was let go on the way here; the line asks for none.
    diagnostics << "cannot compute: out of memory";
  } catch (const std::exception& error) {
    diagnostics << "cannot compute: " << error.what();
  }
  diagnostics << std::endl;
}

}  // namespace talvenmark
