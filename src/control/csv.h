// A small RFC 4180 CSV writer: fields separated by commas, rows ended by CR LF,
// a field quoted when it holds a comma, a double quote or a line end, and a
// double quote inside a quoted field written twice.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace footinch {

// Appends one field as it stands in a row (quoted when it must be).
void appendCsvField(std::string& out, std::string_view field);

// Appends one row of fields and its line end.
void appendCsvRow(std::string& out, std::initializer_list<std::string_view> fields);

}  // namespace footinch
