#include "dimension/parser.h"

namespace footinch {

float tokenValue(std::string_view) { return 0; }
DimensionParts parseDimension(std::string_view) { return {}; }

}  // namespace footinch
