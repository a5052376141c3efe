#pragma once

#include <string>

namespace talvenmark::support {

// What follows the seven lines of the bulletin header; empty when the
// bulletin is shorter than the header.
std::string afterHeader(const std::string& bulletin);

}  // namespace talvenmark::support
