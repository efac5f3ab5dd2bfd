// A program in a pseudo-terminal, read through libvterm: the end-to-end tests
// start the real footinch in one, type at it and look at the terminal's cells.
//
// Rows and columns count from 1, like the program's own. Every wait has a
// timeout, and a child that is still running when the terminal is destroyed
// is killed, so a test never hangs.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace footinch::e2e {

using Milliseconds = std::chrono::milliseconds;

// A colour as the program sent it.
struct TermColour {
  enum class Kind { Default, Indexed, Rgb };
  Kind kind = Kind::Default;
  int index = 0;                     // 0 to 255, for Indexed
  int red = 0, green = 0, blue = 0;  // for Rgb

  static TermColour indexed(int n) { return {Kind::Indexed, n, 0, 0, 0}; }
  static TermColour rgb(int r, int g, int b) { return {Kind::Rgb, 0, r, g, b}; }
  bool operator==(const TermColour&) const = default;
  std::string describe() const;  // "default", "index 19", "rgb(1,2,3)"
};

struct Cell {
  std::string glyph = " ";  // UTF-8; an erased cell is a space, the right half of a wide glyph ""
  char32_t codePoint = U' ';
  TermColour foreground;
  TermColour background;
  bool bold = false;
  bool reverse = false;
  bool operator==(const Cell&) const = default;
};

// What the terminal can show, as a terminal of that kind maps a colour to the
// PC text palette.
enum class ColourDepth {
  Colours256,  // the xterm-256 indices nearest the classic RGB values
  Colours16,   // ANSI 0-7 and their bright 8-15
  Colours8,    // ANSI 0-7; a bold foreground is the bright one
  Direct,      // the classic RGB values themselves (0 to 7 may come as ANSI 0-7)
  Monochrome,  // no colours at all
};

// Palette numbers 0-15 a cell shows, text and background, reverse video taken
// into account. Empty where the cell's colour is the terminal's default, a
// colour that depends on the user's theme (indices 0-15 on a 256-colour
// terminal), or one that the kind of terminal cannot show.
struct ShownColours {
  std::optional<int> foreground;
  std::optional<int> background;
  bool operator==(const ShownColours&) const = default;
  std::string describe() const;  // "15 on 1", "? on 1"
};
ShownColours shownColours(const Cell& cell, ColourDepth depth);

// The xterm-256 index nearest the classic RGB value of palette number 0-15.
int xterm256IndexOf(int paletteNumber);

// The settings as `stty -g` prints them: iflag:oflag:cflag:lflag:cc0:cc1:...
std::string formatLikeSttyG(const termios& settings);
bool sameSettings(const termios& a, const termios& b);

struct ExitStatus {
  enum class How { Exited, Signalled, TimedOut };
  How how = How::TimedOut;
  int code = -1;   // for Exited
  int signal = 0;  // for Signalled (for TimedOut: the signal that ended it)
  bool operator==(const ExitStatus&) const = default;
  static ExitStatus exited(int code) { return {How::Exited, code, 0}; }
  static ExitStatus signalled(int sig) { return {How::Signalled, -1, sig}; }
  std::string describe() const;
};

// Where a standard stream of the child goes.
enum class Stream {
  Terminal,  // the pseudo-terminal
  Null,      // /dev/null
  Pipe,      // a pipe the harness reads (see captured())
};

struct PtyOptions {
  std::vector<std::string> argv;  // argv[0] is the path of the program, run as is
  int rows = 43;
  int columns = 80;
  std::string term = "xterm-256color";
  std::string lang = "C.UTF-8";
  // Added to TERM, LANG and the caller's PATH and HOME; nothing else is inherited.
  std::vector<std::pair<std::string, std::string>> environment;
  Stream input = Stream::Terminal;   // Terminal or Null
  Stream output = Stream::Terminal;  // Terminal or Pipe
  Stream errors = Stream::Terminal;  // Terminal or Pipe
  // Act on the xterm window-size request (ESC [ 8 ; rows ; cols t) as a
  // terminal that allows it would; by default it is only recorded.
  bool honourSizeRequests = false;
};

class PtyError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

class PtyTerminal {
 public:
  // Starts the program; throws PtyError when it cannot be started.
  explicit PtyTerminal(PtyOptions options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Sends bytes as keystrokes, reading the program's output meanwhile so that
  // neither side can block the other. Throws PtyError when the program takes
  // nothing for `timeout`.
  void type(std::string_view bytes, Milliseconds timeout = Milliseconds(5000));

  // Reads output until `condition` holds (true) or `timeout` passes (false).
  // Gives up early once the program has ended and its output is read.
  bool waitUntil(const std::function<bool()>& condition, Milliseconds timeout);
  // Reads output until none has come for `quiet`; false if output still comes
  // after `timeout`.
  bool settle(Milliseconds quiet, Milliseconds timeout = Milliseconds(5000));
  // Reads what output is there without waiting.
  void pump();

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  Cell cell(int row, int column) const;
  // Every cell, row by row: cell (r, c) is at (r - 1) * columns() + c - 1.
  std::vector<Cell> snapshot() const;
  // The cells' glyphs as UTF-8, blanks kept: the whole row, or `count` cells.
  std::string rowText(int row) const;
  std::string text(int row, int column, int count) const;
  // The whole screen, one numbered line a row, for failure messages.
  std::string dump() const;
  // Where the text `needle` starts on the screen, if it is shown.
  std::optional<std::pair<int, int>> find(std::string_view needle) const;
  std::pair<int, int> cursor() const;  // row, column
  bool cursorVisible() const { return cursorVisible_; }
  bool altScreen() const { return altScreen_; }

  // Everything the program wrote to the terminal since the start or the last
  // resetOutput(), and its size in bytes.
  std::size_t outputBytes() const { return output_.size(); }
  const std::string& output() const { return output_; }
  void resetOutput() { output_.clear(); }
  // What a Stream::Pipe output or error stream has carried so far.
  const std::string& capturedOutput() const { return capturedOutput_; }
  const std::string& capturedErrors() const { return capturedErrors_; }

  // Changes the size of the pseudo-terminal (the program gets SIGWINCH) and
  // of the screen read back.
  void resize(int rows, int columns);
  // Every window-size request the program sent, as rows and columns.
  const std::vector<std::pair<int, int>>& sizeRequests() const { return sizeRequests_; }

  // The terminal settings just before the start, and now (after the end:
  // as the program left them).
  const termios& settingsAtStart() const { return settingsAtStart_; }
  termios settingsNow() const;

  // Closes the terminal's side of the pseudo-terminal, as a terminal window
  // that is shut does: the program's terminal is hung up. Nothing can be
  // typed or read after it, and settingsNow() no longer works; waiting for
  // the end does.
  void closeTerminal();

  pid_t pid() const { return pid_; }
  bool running();
  void sendSignal(int signal);
  // Waits for the end, reading output meanwhile; after `timeout` the program
  // is killed and TimedOut comes back.
  ExitStatus waitExit(Milliseconds timeout);

 private:
  using Clock = std::chrono::steady_clock;

  void start();
  // Waits at most `timeout` for something to read or write, then handles it.
  // Returns whether any output came.
  bool pumpFor(Milliseconds timeout);
  void readAvailable(int fd, std::string& sink, bool toScreen);
  void showOnScreen(const char* bytes, std::size_t length);
  std::string withColonColoursFixed(const char* bytes, std::size_t length);
  void flushToProgram();
  void applyPendingResize();
  bool reap(int options);
  void drainAfterEnd();
  void killChild();

  friend struct VTermHooks;

  PtyOptions options_;
  int rows_;
  int columns_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int slave_ = -1;  // held open so the settings outlive the program
  int outputPipe_ = -1;
  int errorPipe_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  termios settingsAtStart_{};
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  std::string toProgram_;
  std::string output_;
  std::string capturedOutput_;
  std::string capturedErrors_;
  std::vector<std::pair<int, int>> sizeRequests_;
  std::optional<std::pair<int, int>> pendingResize_;
  // For showOnScreen: the start of an escape sequence that may be a repeat
  // (ESC [ digits), and the printable character just before it, if any.
  std::string heldEscape_;
  char lastPrinted_ = 0;
  // For withColonColoursFixed: a control sequence begun but not ended yet.
  std::string partialCsi_;
};

}  // namespace footinch::e2e
