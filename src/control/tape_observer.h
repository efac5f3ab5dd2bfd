// What the adding machine tells about its tape as it happens: each confirmed
// entry and each restart, before the next key is read. The tape record of a
// session is one such observer; the machine itself does no file I/O.
#pragma once

#include <string_view>

namespace footinch {

class TapeObserver {
 public:
  virtual ~TapeObserver() = default;
  // An entry of `entry` inches was made from `written`: the input line as it
  // was typed, or a pasted line as it was written. `entry` is the value the
  // tape stored, never a re-reading of the text.
  virtual void entryConfirmed(std::string_view written, double entry) = 0;
  // The tape was emptied by the restart key.
  virtual void tapeRestarted() = 0;
};

}  // namespace footinch
