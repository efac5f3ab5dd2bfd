// Carrying on a tape record: its last session read back, line by line, as
// footinch reads its own lines, so that the machine starts with that tape.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace footinch {

struct LastSession {
  std::vector<double> entries;  // the values of its entries, in order
  double total = 0;             // the record's running total after them, summed as it was
  std::string refusal;          // why it cannot be carried on; empty when it can
};

// Reads the tape of the last session in `record`, the whole text of a tape
// record: the lines after its last session header. Refused when there is no
// header, or when a line of that session is not one footinch wrote whole: a
// line that cannot be read, one without its "#=" figures, one whose figures
// are not those of its dimension, or one whose total is not the running
// total of the session's entries up to it.
LastSession readLastSession(std::string_view record);

}  // namespace footinch
