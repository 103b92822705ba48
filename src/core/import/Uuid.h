#pragma once

#include <string>

namespace imports {

// A random (version 4) UUID in lower-case hex: "1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b".
std::string randomUuid();

} // namespace imports
