/*
 * Cuts a bulletin after its seventh CR LF; one with fewer, or with nothing behind the seventh,
 * gives an empty text.
 */
#include "support/bulletin_text.h"

namespace talvenmark::support {

std::string afterHeader(const std::string& bulletin) {
  std::size_t at = 0;
  for (int line = 0; line < 7; ++line) {
    std::size_t end = bulletin.find("\r\n", at);
    if (end == std::string::npos) return {};
    at = end + 2;
  }
  return bulletin.substr(at);
}

}  // namespace talvenmark::support
