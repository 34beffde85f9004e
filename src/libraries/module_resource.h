// Reading a resource of a module, loaded or not, as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// Copies the resource named by resource, "type,name" (UTF-8; a piece that
// reads as an unsigned number is an integer id, e.g. "10,101" for raw data
// 101), of module into bytes, which is emptied first. module (UTF-8) names a
// loaded module, or a file that is mapped as data for the call (a relative
// name is taken from this module's folder). Returns the number of bytes; 0
// when the module or the resource cannot be found or the resource is empty.
// A resource whose stated size runs past what is mapped of the module is cut
// where the mapping ends.
std::size_t ReadModuleResource(const char* module, const char* resource, std::vector<std::uint8_t>& bytes);

}  // namespace Quellon::ZULDesktopSDK
