#include "ruvidir/PellixRuvidirException.h"

namespace qvPELLIX::ruvidir {

PellixRuvidirException::PellixRuvidirException(const std::string& message, const std::string& origin, int32_t code)
    : std::runtime_error(message), origin_(origin), code_(code)
{
}

// Out of line, so that the class's type information and virtual table live in one place.
PellixRuvidirException::~PellixRuvidirException() = default;

}  // namespace qvPELLIX::ruvidir
