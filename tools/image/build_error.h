// The one error type of the image builder: a description that cannot become
// an image (unbound label, name too long, a reference to an absent section).
#pragma once
#include <stdexcept>
#include <string>

namespace kobuild {
class BuildError : public std::runtime_error {
public:
  explicit BuildError(const std::string& what) : std::runtime_error(what) {}
};
}  // namespace kobuild
