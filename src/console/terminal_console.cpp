#include "console/terminal_console.h"

// Without this, curses.h defines clear(), erase(), refresh() ... as macros,
// which would rewrite calls of members with those names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/screen_buffer.h"
#include "console/terminfo.h"

namespace footinch {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// How long a terminal may take to follow the window-size request.
constexpr int kResizeWaitMs = 300;
// How often the size is looked at meanwhile, for terminals that change it
// without a SIGWINCH.
constexpr int kResizeLookMs = 20;

// Signals that end the program; the terminal is given back first.
constexpr std::array<int, 4> kEndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------
// Signals. A handler may do almost nothing safely, so it only writes the
// signal's number into a pipe; the input wait polls the pipe's other end and
// does the real work outside the handler.

int signalPipe[2] = {-1, -1};

void onSignal(int number) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(number);
  // A full pipe already holds a byte that will wake the wait; dropping this
  // one loses nothing.
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

// ---------------------------------------------------------------------------
// Colours: PC palette numbers to what the terminal can show.

// The terminal's own colour numbers in PC palette order: ANSI puts red where
// the PC has blue.
constexpr std::array<int, 16> kAnsi{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// Indices 16 and up of a 256-colour terminal are the same everywhere, unlike
// 0 to 15, which follow the user's theme: the entries nearest the PC colours.
constexpr std::array<int, 16> kXterm256{16,  19, 34, 37, 124, 127, 130, 248,
                                        240, 63, 83, 87, 203, 207, 227, 231};
// A direct-colour terminal takes the RGB values themselves.
constexpr std::array<int, 16> kRgb{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

enum class Colours { Direct, Indexed256, Ansi16, Ansi8, None };

struct Size {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

Size windowSize() {
  winsize ws{};
  if (ioctl(kOutput, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  return {};  // unknown
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that is gone takes nothing more
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// xterm's window-size request; many terminals ignore it.
std::string sizeRequest(Size size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

// Breaks a text into lines of at most `width` cells at the spaces; a word
// longer than that is cut.
std::vector<std::string> wrap(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  const auto endLine = [&] {
    lines.push_back(line);
    line.clear();
  };
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (!line.empty() && line.size() + 1 + word.size() > w) endLine();
    for (; word.size() > w; word.erase(0, w)) {
      if (!line.empty()) endLine();
      lines.push_back(word.substr(0, w));
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty() || lines.empty()) endLine();
  return lines;
}

}  // namespace

// ---------------------------------------------------------------------------
// The terminal itself: modes, ncurses, input and the picture on it.

class TerminalConsole::Terminal {
 public:
  ~Terminal() { giveBack(); }

  bool takeOver(const char* term, std::string& whyNot);
  void giveBack();

  ScreenBuffer buffer;

  // Sees that the window holds `wanted`, asking the terminal for it when it
  // is smaller; false after the stop report was shown and a key pressed.
  bool ensureSize(Size wanted);
  // The next keystroke, waiting as long as it takes; std::nullopt once the
  // terminal is gone.
  std::optional<Key> waitForKey();
  // The next keystroke if one is there, without waiting.
  std::optional<Key> takeWaitingKey();
  // Until a key may be there, at most timeoutMs.
  void sleep(int timeoutMs);
  // Brings the terminal up to date with the grid (or shows why it cannot).
  void present();
  bool closed() const { return closed_; }
  // At the end: a terminal without an alternate screen (the Linux console)
  // keeps what was drawn last, so it is blanked in its own colours for the
  // shell that follows.
  void blankWithoutAlternateScreen();

 private:
  void chooseColours();
  int pairOf(int foreground, int background) const;
  // How a cell in these colours is drawn: its pair and attributes, and on
  // some terminals another glyph.
  void style(int foreground, int background, wchar_t& glyph, attr_t& attributes, int& pair) const;
  wchar_t glyph(std::uint8_t code) const;

  void showGrid();
  void showText(const std::vector<std::string>& paragraphs);
  std::vector<std::string> tooSmallNotice() const;
  std::vector<std::string> stopReport() const;
  bool fits() const { return size_.columns >= wanted_.columns && size_.rows >= wanted_.rows; }

  bool waitForTerminal(int timeoutMs);
  void readInput();
  void takeInput(int timeoutMs);
  void handleSignals();
  void followResize();
  [[noreturn]] void endBySignal(int number);

  SCREEN* screen_ = nullptr;
  termios original_{};
  std::array<struct sigaction, kEndingSignals.size() + 1> oldActions_{};
  bool handlersSet_ = false;

  bool utf8_ = false;
  Colours colours_ = Colours::None;

  Size size_;       // the terminal's window now
  Size startSize_;  // and when the program started
  Size wanted_{ScreenBuffer::kColumns, ScreenBuffer::kRows};
  bool resizedByUs_ = false;
  bool sized_ = false;    // the window held the grid when the program started
  bool stopped_ = false;  // showing the stop report

  // What ncurses was last given for each cell of the grid, so that only the
  // cells that changed since are handed over again.
  std::array<Cell, ScreenBuffer::kColumns * ScreenBuffer::kRows> shown_{};
  bool shownValid_ = false;
  std::uint64_t shownGeneration_ = 0;
  std::vector<std::string> shownText_;  // the notice or report on screen instead
  Size shownTextSize_;

  KeyDecoder decoder_;
  bool closed_ = false;  // the terminal is gone: no more bytes, ever
};

bool TerminalConsole::Terminal::takeOver(const char* term, std::string& whyNot) {
  if (tcgetattr(kInput, &original_) != 0) {
    whyNot = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    whyNot = std::string("cannot make a pipe for signals: ") + std::strerror(errno);
    return false;
  }
  // Our handlers go in before newterm: ncurses sets its own for SIGWINCH,
  // SIGINT and SIGTERM only where it finds the default, and its SIGWINCH
  // handler would only be looked at from its own key reading, which footinch
  // does not use. SIGTSTP stays with ncurses, which leaves and resumes the
  // screen properly around a stop (Ctrl+Z itself is a plain key here).
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &oldActions_[0]);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &action, &oldActions_[i + 1]);
  handlersSet_ = true;

  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  screen_ = newterm(term, stdout, stdin);
  if (screen_ == nullptr) {
    whyNot = std::string("ncurses cannot start on TERM=") + term;
    giveBack();
    return false;
  }
  // Keys are read straight from the terminal, never by ncurses; and an
  // update is never cut short because a key arrived (footinch only updates
  // when none is waiting anyway).
  typeahead(-1);
  raw();
  noecho();
  nonl();
  leaveok(stdscr, TRUE);
  curs_set(0);

  // Raw input on top of what ncurses set: no signal keys, no flow control
  // (Ctrl+S and Ctrl+Q are keys), no CR to NL, Ctrl+V and Ctrl+O not eaten by
  // the line discipline, all eight bits of every byte.
  termios modes{};
  tcgetattr(kInput, &modes);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK |
                                          BRKINT | PARMRK);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(kInput, TCSADRAIN, &modes);
  def_prog_mode();  // what ncurses brings back after a stop

  chooseColours();

  size_ = windowSize();
  if (size_ == Size{}) size_ = {COLS, LINES};
  if (size_.columns != COLS || size_.rows != LINES) resizeterm(size_.rows, size_.columns);
  startSize_ = size_;
  return true;
}

void TerminalConsole::Terminal::blankWithoutAlternateScreen() {
  if (screen_ == nullptr || closed_ || hasAlternateScreen()) return;
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  wbkgdset(stdscr, ' ');
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::Terminal::giveBack() {
  blankWithoutAlternateScreen();
  if (screen_ != nullptr) {
    curs_set(1);
    endwin();  // leaves the alternate screen and restores the modes ncurses found
    if (resizedByUs_) writeAll(kOutput, sizeRequest(startSize_));
    delscreen(screen_);
    screen_ = nullptr;
    // Exactly the settings found at start; keys typed after the end are
    // not handed to the shell.
    tcsetattr(kInput, TCSAFLUSH, &original_);
  }
  if (handlersSet_) {
    sigaction(SIGWINCH, &oldActions_[0], nullptr);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
      sigaction(kEndingSignals[i], &oldActions_[i + 1], nullptr);
    handlersSet_ = false;
  }
  for (int& fd : signalPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// ---------------------------------------------------------------------------
// Colours and glyphs

void TerminalConsole::Terminal::chooseColours() {
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 0x1000000 && COLOR_PAIRS > 128)
    colours_ = Colours::Direct;
  else if (COLORS >= 256 && COLOR_PAIRS > 128)
    colours_ = Colours::Indexed256;
  else if (COLORS >= 16 && COLOR_PAIRS > 128)
    colours_ = Colours::Ansi16;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64)
    colours_ = Colours::Ansi8;
  else
    return;

  const auto colour = [this](int pc) {
    switch (colours_) {
      case Colours::Direct:
        return kRgb[static_cast<std::size_t>(pc)];
      case Colours::Indexed256:
        return kXterm256[static_cast<std::size_t>(pc)];
      default:
        return kAnsi[static_cast<std::size_t>(pc)];
    }
  };
  // One pair for each foreground on each of the 8 backgrounds that show.
  // Pair 0 stays the terminal's own colours, for the cells around the grid.
  const int foregrounds = colours_ == Colours::Ansi8 ? 8 : 16;
  use_default_colors();
  for (int fg = 0; fg < foregrounds; ++fg)
    for (int bg = 0; bg < 8; ++bg)
      if (const int pair = pairOf(fg, bg); pair != 0)
        init_extended_pair(pair, colour(fg), colour(bg));
}

int TerminalConsole::Terminal::pairOf(int foreground, int background) const {
  // With 8 colours there are exactly 64 pairs, pair 0 included, so 8 x 8
  // takes them all and black on black gets pair 0, the terminal's own
  // colours: style() draws anything black on black as a blank in 7 on 0.
  if (colours_ == Colours::Ansi8) return (foreground & 7) * 8 + background;
  return 1 + foreground * 8 + background;
}

void TerminalConsole::Terminal::style(int foreground, int background, wchar_t& glyph,
                                      attr_t& attributes, int& pair) const {
  const int bg = background & 7;  // a background 8 to 15 shows as the number minus 8
  attributes = A_NORMAL;
  pair = 0;
  switch (colours_) {
    case Colours::Direct:
    case Colours::Indexed256:
    case Colours::Ansi16:
      pair = pairOf(foreground, bg);
      break;
    case Colours::Ansi8:
      // Eight colours: a bright foreground is the dark one in bold.
      if (foreground >= 8) attributes |= A_BOLD;
      // Whatever is drawn black on black looks like a blank on black (dark
      // grey on black too: footinch draws none, and it has no pair left).
      if ((foreground & 7) == 0 && bg == 0) {
        foreground = 7;
        glyph = L' ';
      }
      pair = pairOf(foreground, bg);
      break;
    case Colours::None:
      if (foreground >= 8) attributes |= A_BOLD;
      if (bg == 7) attributes |= A_REVERSE;  // dark on light grey
      break;
  }
}

wchar_t TerminalConsole::Terminal::glyph(std::uint8_t code) const {
  // Outside a UTF-8 locale the terminal may take bytes above 127 as anything:
  // one plain ASCII stand-in a cell keeps every row in place.
  if (utf8_) return static_cast<wchar_t>(unicodeOf(code));
  return static_cast<wchar_t>(static_cast<unsigned char>(asciiStandIn(code)));
}

// ---------------------------------------------------------------------------
// The picture: the grid when the window can hold it, a notice when it
// cannot, the stop report when the program stops.

void TerminalConsole::Terminal::present() {
  if (screen_ == nullptr) return;
  if (stopped_)
    showText(stopReport());
  else if (!fits())
    showText(tooSmallNotice());
  else
    showGrid();
}

void TerminalConsole::Terminal::showGrid() {
  if (!shownText_.empty()) {
    werase(stdscr);
    shownText_.clear();
    shownValid_ = false;
  }
  if (shownValid_ && shownGeneration_ == buffer.generation()) return;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
      const Cell& cell = buffer.cell(row, column);
      Cell& shown =
          shown_[static_cast<std::size_t>((row - 1) * ScreenBuffer::kColumns + (column - 1))];
      if (shownValid_ && shown == cell) continue;
      wchar_t text[2] = {glyph(cell.code), L'\0'};
      attr_t attributes = A_NORMAL;
      int pair = 0;
      style(cell.foreground, cell.background, text[0], attributes, pair);
      cchar_t c{};
      setcchar(&c, text, attributes, static_cast<NCURSES_PAIRS_T>(pair), nullptr);
      // The bottom right cell reports an error (the cursor cannot move on
      // past it) but is written all the same.
      mvwadd_wch(stdscr, row - 1, column - 1, &c);
      shown = cell;
    }
  }
  shownValid_ = true;
  shownGeneration_ = buffer.generation();
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::Terminal::showText(const std::vector<std::string>& paragraphs) {
  if (shownText_ == paragraphs && shownTextSize_ == size_) return;
  werase(stdscr);
  wchar_t unused = L' ';
  attr_t attributes = A_NORMAL;
  int pair = 0;
  style(7, 0, unused, attributes, pair);
  wattr_set(stdscr, attributes, static_cast<NCURSES_PAIRS_T>(pair), nullptr);
  int row = 0;
  for (const std::string& paragraph : paragraphs) {
    for (const std::string& line : wrap(paragraph, size_.columns)) {
      if (row >= size_.rows) break;
      mvwaddnstr(stdscr, row++, 0, line.c_str(), size_.columns);
    }
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  shownText_ = paragraphs;
  shownTextSize_ = size_;
  shownValid_ = false;  // the grid must be drawn whole when it comes back
  wnoutrefresh(stdscr);
  doupdate();
}

std::vector<std::string> TerminalConsole::Terminal::tooSmallNotice() const {
  const std::string needed = std::to_string(wanted_.columns) + "x" + std::to_string(wanted_.rows);
  const std::string has = std::to_string(size_.columns) + "x" + std::to_string(size_.rows);
  std::vector<std::string> notice{"footinch needs a window of " + std::to_string(wanted_.columns) +
                                      " columns and " + std::to_string(wanted_.rows) + " rows;",
                                  "this one has " + std::to_string(size_.columns) +
                                      " columns and " + std::to_string(size_.rows) + " rows."};
  std::size_t lines = 0;
  for (const std::string& paragraph : notice) lines += wrap(paragraph, size_.columns).size();
  // A tiny window gets the short form, so that both sizes still show.
  if (lines > static_cast<std::size_t>(size_.rows)) notice = {"needs " + needed, "has " + has};
  return notice;
}

std::vector<std::string> TerminalConsole::Terminal::stopReport() const {
  return {"Illegal function call", "Hit any key to return to system", "",
          "The terminal needs at least " + std::to_string(wanted_.columns) + " columns and " +
              std::to_string(wanted_.rows) + " rows; it has " + std::to_string(size_.columns) +
              " columns and " + std::to_string(size_.rows) + " rows now."};
}

// ---------------------------------------------------------------------------
// Size

bool TerminalConsole::Terminal::ensureSize(Size wanted) {
  // Once started, the grid keeps its size; a window that shrinks later shows
  // a notice until it is large enough again.
  if (sized_) return true;
  wanted_ = wanted;
  sized_ = fits();
  if (sized_) return true;
  // Ask for more, never for less: a wide window keeps its width.
  const Size asked{std::max(size_.columns, wanted.columns), std::max(size_.rows, wanted.rows)};
  writeAll(kOutput, sizeRequest(asked));
  const std::int64_t deadline = nowMs() + kResizeWaitMs;
  for (std::int64_t now = nowMs(); now < deadline && !fits(); now = nowMs()) {
    pollfd signals{signalPipe[0], POLLIN, 0};
    poll(&signals, 1, static_cast<int>(std::min<std::int64_t>(kResizeLookMs, deadline - now)));
    handleSignals();
    const Size size = windowSize();
    if (size != Size{} && size != size_) followResize();
  }
  resizedByUs_ = size_ != startSize_;
  sized_ = fits();
  if (sized_) return true;

  // The stop: the report stays until a key is pressed.
  stopped_ = true;
  waitForKey();
  return false;
}

void TerminalConsole::Terminal::followResize() {
  const Size size = windowSize();
  if (screen_ == nullptr || size == Size{}) return;
  size_ = size;
  resizeterm(size_.rows, size_.columns);
  // After a resize a terminal's cells may hold anything: clear it and draw
  // all of it again.
  clearok(curscr, TRUE);
  werase(stdscr);
  shownValid_ = false;
  shownText_.clear();
}

// ---------------------------------------------------------------------------
// Input

// Waits until the terminal has bytes or a signal came, at most timeoutMs
// (-1: no limit). True when bytes (or the terminal's end) may be read.
bool TerminalConsole::Terminal::waitForTerminal(int timeoutMs) {
  if (closed_) return false;
  std::array<pollfd, 2> fds{{{kInput, POLLIN, 0}, {signalPipe[0], POLLIN, 0}}};
  const int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0) {
    if (errno != EINTR && errno != EAGAIN) {
      closed_ = true;
      decoder_.finish();
    }
    handleSignals();
    return false;
  }
  if (fds[1].revents != 0) handleSignals();
  return (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void TerminalConsole::Terminal::readInput() {
  std::array<char, 4096> bytes{};
  const ssize_t n = read(kInput, bytes.data(), bytes.size());
  if (n > 0) {
    decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)), nowMs());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // End of file or EIO: the terminal was closed. Never read again, so that
    // nothing spins on a dead descriptor.
    closed_ = true;
    decoder_.finish();
  }
}

void TerminalConsole::Terminal::takeInput(int timeoutMs) {
  if (waitForTerminal(timeoutMs)) readInput();
}

void TerminalConsole::Terminal::handleSignals() {
  if (signalPipe[0] < 0) return;
  bool resized = false;
  std::array<unsigned char, 64> signals{};
  ssize_t n = 0;
  while ((n = read(signalPipe[0], signals.data(), signals.size())) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      const int number = signals[static_cast<std::size_t>(i)];
      if (number == SIGWINCH)
        resized = true;
      else
        endBySignal(number);
    }
  }
  if (resized) followResize();
}

void TerminalConsole::Terminal::endBySignal(int number) {
  giveBack();
  // Die of the signal itself, so that whoever sent it sees that it worked.
  std::signal(number, SIG_DFL);
  std::raise(number);
  std::_Exit(128 + number);
}

std::optional<Key> TerminalConsole::Terminal::takeWaitingKey() {
  for (;;) {
    if (std::optional<Key> key = decoder_.next(nowMs())) return key;
    if (closed_) return std::nullopt;
    if (!waitForTerminal(0)) {
      // Nothing more to read now; an Esc whose wait is over is ready.
      const std::optional<int> left = decoder_.msUntilTimeout(nowMs());
      if (left && *left == 0) continue;
      return std::nullopt;
    }
    readInput();
  }
}

std::optional<Key> TerminalConsole::Terminal::waitForKey() {
  for (;;) {
    if (std::optional<Key> key = takeWaitingKey()) return key;
    if (closed_) return std::nullopt;
    // No key is waiting: the moment to bring the terminal up to date.
    present();
    takeInput(decoder_.msUntilTimeout(nowMs()).value_or(-1));
  }
}

void TerminalConsole::Terminal::sleep(int timeoutMs) {
  if (closed_ || decoder_.hasKey()) return;
  present();
  const std::optional<int> left = decoder_.msUntilTimeout(nowMs());
  waitForTerminal(left ? std::min(*left, timeoutMs) : timeoutMs);
}

// ---------------------------------------------------------------------------
// The console

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& whyNot) {
  if (!isatty(kInput) || !isatty(kOutput)) {
    whyNot = "standard input and output must be a terminal";
    return nullptr;
  }
  std::setlocale(LC_ALL, "");
  const char* term = std::getenv("TERM");
  whyNot = cursorAddressingProblem(term);
  if (!whyNot.empty()) return nullptr;

  auto terminal = std::make_unique<Terminal>();
  if (!terminal->takeOver(term, whyNot)) return nullptr;
  return std::unique_ptr<TerminalConsole>(new TerminalConsole(std::move(terminal)));
}

TerminalConsole::TerminalConsole(std::unique_ptr<Terminal> terminal)
    : terminal_(std::move(terminal)) {}

TerminalConsole::~TerminalConsole() = default;

bool TerminalConsole::setConsoleSize(int columns, int rows) {
  return terminal_->ensureSize({columns, rows});
}

void TerminalConsole::clearConsole() { terminal_->buffer.clear(); }
void TerminalConsole::setColour(int foreground, int background) {
  terminal_->buffer.setColour(foreground, background);
}
void TerminalConsole::setCursor(int row, int column) { terminal_->buffer.setCursor(row, column); }
void TerminalConsole::writeText(std::string_view text) { terminal_->buffer.writeText(text); }
void TerminalConsole::writeLine(std::string_view text) { terminal_->buffer.writeLine(text); }
void TerminalConsole::writeField(std::string_view text) { terminal_->buffer.writeField(text); }

std::optional<char> TerminalConsole::readKey() {
  const std::optional<Key> key = terminal_->waitForKey();
  if (!key) return std::nullopt;
  return key->character;  // 0 for every key without a character
}

std::optional<std::string> TerminalConsole::pollKey() {
  for (;;) {
    const std::optional<Key> key = terminal_->takeWaitingKey();
    if (!key) {
      if (terminal_->closed()) return std::nullopt;
      terminal_->present();  // nothing is waiting
      return "";
    }
    if (key->hasCharacter()) return std::string(1, key->character);
    if (key->named()) return std::string{'\0', static_cast<char>(key->code)};
    // A key without a name counts as no key: look for the next one.
  }
}

void TerminalConsole::waitForInput(int timeoutMs) { terminal_->sleep(timeoutMs); }

void TerminalConsole::endProgram(int) { terminal_->giveBack(); }

}  // namespace footinch
