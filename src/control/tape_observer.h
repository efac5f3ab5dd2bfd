// What the adding machine tells about its tape as it happens: each confirmed
// entry and each restart, before the next key is read. The tape record of a
// session is one such observer; the machine itself does no file I/O.
#pragma once

#include <string_view>

namespace footinch {

class TapeObserver {
 public:
  virtual ~TapeObserver() = default;
  // An entry was made from `line`, the input line as it was typed.
  virtual void entryConfirmed(std::string_view line) = 0;
  // The tape was emptied by the restart key.
  virtual void tapeRestarted() = 0;
};

}  // namespace footinch
