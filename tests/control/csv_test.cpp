// The CSV writer: a field is quoted only when it must be, a double quote in it
// written twice, every row ended by CR LF.
#include "control/csv.h"

#include <gtest/gtest.h>

#include <string>

namespace footinch {
namespace {

TEST(Csv, QuotesAFieldOnlyWhenItMust) {
  struct Case {
    std::string_view field, written;
  };
  const Case cases[] = {
      {"", ""},
      {"6'3-1/2", "6'3-1/2"},
      {"  6' 3- 1/ 2", "  6' 3- 1/ 2"},  // blanks are part of the field
      {"6' 3- 1/ 2\"", "\"6' 3- 1/ 2\"\"\""},
      {"\"", "\"\"\"\""},
      {"door, left", "\"door, left\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"say \"hi\", then", "\"say \"\"hi\"\", then\""},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    appendCsvField(out, c.field);
    EXPECT_EQ(std::string_view(out).substr(1), c.written) << c.field;
    EXPECT_EQ(out.front(), 'x') << "appended to what was there";
  }
}

TEST(Csv, RowsAreCommaSeparatedAndEndInCrLf) {
  std::string out;
  appendCsvRow(out, {"input", "a,b", ""});
  appendCsvRow(out, {"", ""});
  appendCsvRow(out, {"\""});
  EXPECT_EQ(out, "input,\"a,b\",\r\n,\r\n\"\"\"\"\r\n");
}

}  // namespace
}  // namespace footinch
