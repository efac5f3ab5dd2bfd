/*
 * Runs a program on a pseudo-terminal and feeds what it writes to libvterm, so that a caller can
 * type, wait and then look at the cells a user would see. The constructor sets up the emulator
 * before start() forks the program with the slave side as its controlling terminal. Bytes move in
 * pumpFor(): queued input goes to the master, and output comes back through readAvailable() and
 * showOnScreen() to the emulator, whose own replies join the input queue. type(), waitUntil(),
 * settle() and waitExit() are loops around it. Nothing is read in the background, so the screen is
 * as old as the last such call.
 */
#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/utf8.h"

namespace footinch::e2e {

namespace {

// The xterm-256 index nearest each classic RGB value of the PC palette.
constexpr std::array<int, 16> kXterm256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                           240, 63, 83, 87, 203, 207, 227, 231};
// ANSI colour n (SGR 30+n) as a palette number: ANSI counts red first, the PC blue first.
constexpr std::array<int, 8> kAnsiToPalette = {0, 4, 2, 6, 1, 5, 3, 7};

// Reads errno, so it must run before another system call can change it.
std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// libvterm keeps the default flags beside an indexed or RGB value, so they are tested first;
// otherwise a default colour would pass for one the program chose.
TermColour fromVTerm(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return {};
  if (VTERM_COLOR_IS_INDEXED(&c)) return TermColour::indexed(c.indexed.idx);
  return TermColour::rgb(c.rgb.red, c.rgb.green, c.rgb.blue);
}

// The classic RGB value of each palette number.
constexpr std::array<int, 16> kClassicRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The position in kClassicRgb is the palette number: rgb(170,85,0) becomes 0xAA5500, the entry at
// 6. The start value -1 is in no entry, so a default colour or an index from 8 up gives nullopt.
std::optional<int> paletteOfRgb(const TermColour& c) {
  // A direct-colour terminal's description sends the values 0 to 7 as ANSI
  // colours 0 to 7.
  int rgb = -1;
  if (c.kind == TermColour::Kind::Rgb) rgb = c.red << 16 | c.green << 8 | c.blue;
  if (c.kind == TermColour::Kind::Indexed && c.index < 8) rgb = c.index;
  auto it = std::find(kClassicRgb.begin(), kClassicRgb.end(), rgb);
  if (it == kClassicRgb.end()) return std::nullopt;
  return static_cast<int>(it - kClassicRgb.begin());
}

// The same index means different colours at different depths, so the depth picks the table.
// nullopt stands for a colour outside the palette; `brightened` counts at 8 colours only.
std::optional<int> paletteOf(const TermColour& c, ColourDepth depth, bool brightened) {
  if (depth == ColourDepth::Direct) return paletteOfRgb(c);
  if (c.kind != TermColour::Kind::Indexed) return std::nullopt;
  switch (depth) {
    case ColourDepth::Colours256: {
      // Index 130 is the entry at 6, so it is palette number 6.
      auto it = std::find(kXterm256.begin(), kXterm256.end(), c.index);
      if (it == kXterm256.end()) return std::nullopt;
      return static_cast<int>(it - kXterm256.begin());
    }
    case ColourDepth::Colours16:
      if (c.index >= 16) return std::nullopt;
      // Index 9 is bright ANSI red: 9 % 8 = 1 maps to 4, and 8 more makes palette number 12.
      return kAnsiToPalette[c.index % 8] + (c.index >= 8 ? 8 : 0);
    case ColourDepth::Colours8:
      if (c.index >= 8) return std::nullopt;
      // With 8 colours the bright half is reached through bold alone: index 3 is 6, or 14 when
      // brightened.
      return kAnsiToPalette[c.index] + (brightened ? 8 : 0);
    case ColourDepth::Direct:
    case ColourDepth::Monochrome:
      return std::nullopt;
  }
  return std::nullopt;
}

// The one place that waits on the clock: how long is left of a deadline, at most `slice`.
int msLeft(std::chrono::steady_clock::time_point deadline, Milliseconds slice) {
  auto left = std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp(left, Milliseconds(0), slice).count());
}

// readAvailable() reads until a read fails, so on a blocking descriptor it would hang once the
// data ran out.
void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The -1 makes a second close do nothing and tells pumpFor() to leave a finished pipe out of its
// poll.
void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

std::string TermColour::describe() const {
  switch (kind) {
    case Kind::Default:
      return "default";
    case Kind::Indexed:
      return "index " + std::to_string(index);
    case Kind::Rgb:
      return "rgb(" + std::to_string(red) + "," + std::to_string(green) + "," +
             std::to_string(blue) + ")";
  }
  return "?";
}

std::string ShownColours::describe() const {
  auto one = [](const std::optional<int>& n) { return n ? std::to_string(*n) : std::string("?"); };
  return one(foreground) + " on " + one(background);
}

ShownColours shownColours(const Cell& cell, ColourDepth depth) {
  // An 8-colour terminal shows a bold foreground in the bright colour; reverse
  // video then swaps what is shown.
  ShownColours shown{paletteOf(cell.foreground, depth, cell.bold),
                     paletteOf(cell.background, depth, false)};
  // The swap comes after the mapping, so bold brightens the cell's own foreground even where it
  // ends up behind the text: bold 3 on 4 in reverse at 8 colours is shown as 1 on 14.
  if (cell.reverse) std::swap(shown.foreground, shown.background);
  return shown;
}

// Throws std::out_of_range for a number outside 0 to 15.
int xterm256IndexOf(int paletteNumber) { return kXterm256.at(paletteNumber); }

// The four flag words and then each of the NCCS control characters, in hexadecimal with colons
// between.
std::string formatLikeSttyG(const termios& s) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%lx:%lx:%lx:%lx", static_cast<unsigned long>(s.c_iflag),
                static_cast<unsigned long>(s.c_oflag), static_cast<unsigned long>(s.c_cflag),
                static_cast<unsigned long>(s.c_lflag));
  std::string out = buffer;
  for (int i = 0; i < NCCS; ++i) {
    std::snprintf(buffer, sizeof buffer, ":%lx", static_cast<unsigned long>(s.c_cc[i]));
    out += buffer;
  }
  return out;
}

// Compared member by member, since a comparison of the raw bytes would take in padding as well.
bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string ExitStatus::describe() const {
  switch (how) {
    case How::Exited:
      return "exit status " + std::to_string(code);
    case How::Signalled:
      return std::string("killed by signal ") + std::to_string(signal) + " (" + strsignal(signal) +
             ")";
    case How::TimedOut:
      return "still running at the timeout (killed)";
  }
  return "?";
}

// libvterm calls back through these.
struct VTermHooks {
  // libvterm calls this while it takes input. Properties other than these two are accepted and
  // dropped; 1 means handled.
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = value->boolean != 0;
    return 1;
  }
  // Picks out the request for a window size, ESC [ 8 ; rows ; columns t: ESC [ 8;30;100 t records
  // {30, 100}. A return of 0 tells libvterm that the sequence was not handled here.
  static int unknownCsi(const char* leader, const long args[], int argCount,
                        const char* intermediates, char command, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    bool plain = (leader == nullptr || leader[0] == 0) &&
                 (intermediates == nullptr || intermediates[0] == 0);
    if (!plain || command != 't' || argCount < 3 || CSI_ARG(args[0]) != 8) return 0;
    // ESC [ 8;;100 t leaves the rows out; a missing argument is a marker value and must not be
    // taken for a size.
    if (CSI_ARG_IS_MISSING(args[1]) || CSI_ARG_IS_MISSING(args[2])) return 0;
    std::pair<int, int> size{static_cast<int>(CSI_ARG(args[1])),
                             static_cast<int>(CSI_ARG(args[2]))};
    self->sizeRequests_.push_back(size);
    // Resizing inside libvterm's parser is not safe: done once the input is taken.
    if (self->options_.honourSizeRequests) self->pendingResize_ = size;
    return 1;
  }
  // Answers to the program's queries share the queue with typed keys, so they reach the program in
  // the order they arose, at the next flush.
  static void reply(const char* bytes, std::size_t length, void* user) {
    static_cast<PtyTerminal*>(user)->toProgram_.append(bytes, length);
  }
};

namespace {
// The entries go by position, the fourth being the property callback. libvterm keeps the pointer
// it is given, so the table has to outlive every terminal.
const VTermScreenCallbacks kScreenCallbacks = {nullptr, nullptr, nullptr, &VTermHooks::setTermProp,
                                               nullptr, nullptr, nullptr, nullptr};
// Here the fourth entry is the one for control sequences that libvterm does not know itself.
const VTermParserCallbacks kFallbacks = {nullptr, nullptr, nullptr, &VTermHooks::unknownCsi,
                                         nullptr, nullptr, nullptr};
}  // namespace

// libvterm is handed `this` for its callbacks, so the object has to stay at its address while vt_
// exists.
PtyTerminal::PtyTerminal(PtyOptions options)
    : options_(std::move(options)), rows_(options_.rows), columns_(options_.columns) {
  if (options_.argv.empty()) throw PtyError("no program to start");
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VTermHooks::reply, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, this);
  vterm_screen_reset(screen_, 1);
  // A constructor that throws gets no destructor call, so what start() had opened by then, and the
  // emulator, are released here.
  try {
    start();
  } catch (...) {
    closeFd(master_);
    closeFd(slave_);
    closeFd(outputPipe_);
    closeFd(errorPipe_);
    vterm_free(vt_);
    throw;
  }
}

// Once status_ is set the child has been reaped and its id may belong to another process, so it is
// signalled only before that.
PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !status_) killChild();
  closeFd(master_);
  closeFd(slave_);
  closeFd(outputPipe_);
  closeFd(errorPipe_);
  vterm_free(vt_);
}

// Opens the terminal, makes the pipes asked for, forks, and returns only when the exec has
// succeeded. A failure on either side of the fork is thrown as PtyError.
void PtyTerminal::start() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) throw PtyError(systemError("posix_openpt"));
  // A copy of the master in another process would keep the terminal from hanging up when
  // closeTerminal() closes this one.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) throw PtyError(systemError("unlockpt"));
  char slaveName[128];
  if (ptsname_r(master_, slaveName, sizeof slaveName) != 0) throw PtyError(systemError("ptsname"));
  // The slave stays open on this side too, so settingsNow() can still read the settings after the
  // program has ended.
  slave_ = open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw PtyError(systemError(std::string("open ") + slaveName));
  // Set before the fork, so that the program finds the right size at its first query.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  if (ioctl(slave_, TIOCSWINSZ, &size) != 0) throw PtyError(systemError("TIOCSWINSZ"));
  if (tcgetattr(slave_, &settingsAtStart_) != 0) throw PtyError(systemError("tcgetattr"));

  // A -1 marks a stream that gets no pipe; the child then uses the terminal for it.
  int outputPipe[2] = {-1, -1}, errorPipe[2] = {-1, -1}, execPipe[2] = {-1, -1};
  if (options_.output == Stream::Pipe && pipe2(outputPipe, O_CLOEXEC) != 0)
    throw PtyError(systemError("pipe"));
  outputPipe_ = outputPipe[0];
  if (options_.errors == Stream::Pipe && pipe2(errorPipe, O_CLOEXEC) != 0)
    throw PtyError(systemError("pipe"));
  errorPipe_ = errorPipe[0];
  // Reports a failed exec: a successful one closes the write end, and the parent reads end of
  // file; a failed one sends its errno through it.
  if (pipe2(execPipe, O_CLOEXEC) != 0) throw PtyError(systemError("pipe"));

  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<std::string> environment = {"TERM=" + options_.term, "LANG=" + options_.lang};
  // Apart from TERM, LANG and the caller's own entries, only these two pass to the program; one
  // that is unset here arrives empty.
  for (const char* kept : {"PATH", "HOME"}) {
    const char* value = std::getenv(kept);
    environment.push_back(std::string(kept) + "=" + (value ? value : ""));
  }
  for (const auto& [name, value] : options_.environment) environment.push_back(name + "=" + value);
  std::vector<char*> envp, argv;
  // The pointers lead into the strings, so the list must be complete first: a later push_back
  // could move them.
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto& a : options_.argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  const bool inputNull = options_.input == Stream::Null;

  pid_ = fork();
  if (pid_ < 0) throw PtyError(systemError("fork"));
  if (pid_ == 0) {
    // Ignored signals and the signal mask survive an exec, so both are reset here or the program
    // would inherit those of the test run. The calls for SIGKILL and SIGSTOP fail, which does no
    // harm.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A new session has no controlling terminal yet, which TIOCSCTTY requires. It also makes the
    // child the leader of its own process group, which killChild() relies on.
    setsid();
    int terminal = open(slaveName, O_RDWR);
    if (terminal >= 0) ioctl(terminal, TIOCSCTTY, 0);
    int input = inputNull ? open("/dev/null", O_RDONLY) : terminal;
    int output = outputPipe[1] >= 0 ? outputPipe[1] : terminal;
    int errors = errorPipe[1] >= 0 ? errorPipe[1] : terminal;
    // dup2() leaves its copies open across an exec, as 0 to 2 must be. The exec pipe moves to 3,
    // so that everything from 4 up can be closed.
    if (terminal < 0 || input < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 ||
        dup2(errors, 2) < 0 || dup2(execPipe[1], 3) < 0) {
      // Saved at once, since the write may change errno. The pipe's first descriptor is used, as 3
      // may not have been set up.
      int e = errno;
      [[maybe_unused]] auto n = write(execPipe[1], &e, sizeof e);
      _exit(127);
    }
    // dup2() does not copy the close-on-exec flag; without it the parent would wait for end of
    // file as long as the program ran.
    fcntl(3, F_SETFD, FD_CLOEXEC);
    // Where close_range() is refused, descriptors 4 to 1023 are closed one by one.
    if (close_range(4, ~0U, 0) != 0)
      for (int fd = 4; fd < 1024; ++fd) close(fd);
    execve(argv[0], argv.data(), envp.data());
    int e = errno;
    [[maybe_unused]] auto n = write(3, &e, sizeof e);
    _exit(127);
  }

  // A write end left open here would keep the reads from ever seeing the end of the pipe.
  close(execPipe[1]);
  if (outputPipe[1] >= 0) close(outputPipe[1]);
  if (errorPipe[1] >= 0) close(errorPipe[1]);
  int childErrno = 0;
  ssize_t got;
  do got = read(execPipe[0], &childErrno, sizeof childErrno);
  while (got < 0 && errno == EINTR);
  close(execPipe[0]);
  // Any bytes are the child's errno. The child is on its way out, so it is reaped before the
  // throw, and errno is set back for systemError().
  if (got > 0) {
    reap(0);
    errno = childErrno;
    throw PtyError(systemError("cannot start " + options_.argv[0]));
  }
  setNonBlocking(master_);
  if (outputPipe_ >= 0) setNonBlocking(outputPipe_);
  if (errorPipe_ >= 0) setNonBlocking(errorPipe_);
}

// Takes all that is ready and returns when a read would block, fails or meets the end. The sink
// gets the bytes as the program wrote them, before showOnScreen() rewrites any.
void PtyTerminal::readAvailable(int fd, std::string& sink, bool toScreen) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // End of a pipe: nothing more will come from it.
      if (n == 0 && !toScreen) closeFd(fd == outputPipe_ ? outputPipe_ : errorPipe_);
      return;
    }
    sink.append(buffer, static_cast<std::size_t>(n));
    if (toScreen) {
      showOnScreen(buffer, static_cast<std::size_t>(n));
      // libvterm is done with this piece of input, so a size requested within it can be applied
      // now.
      applyPendingResize();
    }
  }
}

// partialCsi_ outlives the call: a sequence cut by the end of a read is held back until its last
// byte arrives with a later one.
std::string PtyTerminal::withColonColoursFixed(const char* bytes, std::size_t length) {
  // libvterm 0.1.4 reads a direct colour in the ISO 8613-6 form with an
  // empty colour space, 38:2::r:g:b (as xterm-direct's description sends
  // it), one place off: the empty field as red. Each whole control sequence
  // is taken together and given to it without the empty field.
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = bytes[i];
    if (partialCsi_.empty()) {
      if (c == '\x1b')
        partialCsi_ = c;
      else
        out += c;
      continue;
    }
    // The second byte decides: only ESC [ opens a sequence to collect, and other escapes go
    // straight on.
    if (partialCsi_.size() == 1) {
      partialCsi_ += c;
      if (c != '[') {
        out += partialCsi_;
        partialCsi_.clear();
      }
      continue;
    }
    if (c == '\x1b') {  // a new sequence cuts this one short
      out += partialCsi_;
      partialCsi_ = c;
      continue;
    }
    partialCsi_ += c;
    if (c < 0x40 || c > 0x7e) continue;  // parameters and intermediates
    // Matches both 38:2:: and 48:2::, and loops because one sequence may hold both. Erasing the
    // second colon turns 38:2::255:0:0 into 38:2:255:0:0.
    for (std::size_t at; (at = partialCsi_.find("8:2::")) != std::string::npos;)
      partialCsi_.erase(at + 4, 1);
    out += partialCsi_;
    partialCsi_.clear();
  }
  return out;
}

// heldEscape_ and lastPrinted_ are kept between calls, so a repeat is recognised even when a read
// ends between the character and its sequence, or within the sequence.
void PtyTerminal::showOnScreen(const char* raw, std::size_t rawLength) {
  const std::string whole = withColonColoursFixed(raw, rawLength);
  const char* bytes = whole.data();
  const std::size_t length = whole.size();
  // libvterm 0.1.4 gets the repeat sequence (ESC [ n b, which ncurses sends
  // for a run of one ASCII character) wrong when the run ends just before the
  // last column: the next character goes to the next row instead of the last
  // column. The repeat of a printable character is written out here instead.
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = bytes[i];
    if (heldEscape_.empty()) {
      if (c == '\x1b') {
        heldEscape_ = c;
      } else {
        out += c;
        // Control characters and the bytes of non-ASCII text clear it; a repeat after them goes to
        // libvterm unchanged.
        lastPrinted_ = c >= 0x20 && c < 0x7f ? c : 0;
      }
      continue;
    }
    heldEscape_ += c;
    const bool digit = c >= '0' && c <= '9';
    // Keeps collecting ESC [ and up to five digits; anything longer or different cannot be a
    // repeat handled here and is passed on below.
    if ((heldEscape_.size() == 2 && c == '[') ||
        (heldEscape_.size() > 2 && heldEscape_.size() < 8 && digit))
      continue;
    if (c == 'b' && heldEscape_.size() >= 3 && heldEscape_[1] == '[' && lastPrinted_ != 0) {
      // Cuts off ESC [ in front and b behind: ESC [ 12 b leaves 12. After a printed "-" that adds
      // twelve more. No number means 1, and the clamp keeps a huge count to one screenful.
      const std::string count = heldEscape_.substr(2, heldEscape_.size() - 3);
      const int times = count.empty() ? 1 : std::atoi(count.c_str());
      out.append(static_cast<std::size_t>(std::clamp(times, 1, rows_ * columns_)), lastPrinted_);
      heldEscape_.clear();
      continue;
    }
    // Any other sequence goes on as it came; a new one may start here.
    const bool again = c == '\x1b';
    // The ESC belongs to the next sequence, so it is taken off the one passed on and held in its
    // place.
    if (again) heldEscape_.pop_back();
    out += heldEscape_;
    heldEscape_ = again ? std::string(1, c) : std::string();
    lastPrinted_ = 0;
  }
  vterm_input_write(vt_, out.data(), out.size());
}

// With no master left, the kernel hangs up the terminal's session. poll() passes over a descriptor
// of -1, so pumping still serves the pipes.
void PtyTerminal::closeTerminal() { closeFd(master_); }

// A terminal whose input buffer is full takes part of the bytes or none; the rest stays queued for
// the next pump.
void PtyTerminal::flushToProgram() {
  while (!toProgram_.empty()) {
    ssize_t n = write(master_, toProgram_.data(), toProgram_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    toProgram_.erase(0, static_cast<std::size_t>(n));
  }
}

void PtyTerminal::applyPendingResize() {
  if (!pendingResize_) return;
  auto [rows, columns] = *pendingResize_;
  // Cleared before resize(), so that a request is not tried again if that throws.
  pendingResize_.reset();
  resize(rows, columns);
}

// One wait and one round of input and output. True means that the program wrote something; false
// covers a timeout as well as a round that only delivered input or met the end of a pipe.
bool PtyTerminal::pumpFor(Milliseconds timeout) {
  flushToProgram();
  pollfd fds[3];
  int count = 0;
  // POLLOUT is asked for only while bytes are queued: a terminal with room is always writable, and
  // the poll would return at once.
  fds[count++] = {master_, static_cast<short>(POLLIN | (toProgram_.empty() ? 0 : POLLOUT)), 0};
  if (outputPipe_ >= 0) fds[count++] = {outputPipe_, POLLIN, 0};
  if (errorPipe_ >= 0) fds[count++] = {errorPipe_, POLLIN, 0};
  int ready = poll(fds, static_cast<nfds_t>(count), static_cast<int>(timeout.count()));
  if (ready <= 0) return false;
  std::size_t before = output_.size() + capturedOutput_.size() + capturedErrors_.size();
  for (int i = 0; i < count; ++i) {
    if (fds[i].revents == 0) continue;
    if (fds[i].fd == master_) {
      if (fds[i].revents & POLLIN) readAvailable(master_, output_, true);
      if (fds[i].revents & POLLOUT) flushToProgram();
    } else if (fds[i].fd == outputPipe_) {
      readAvailable(outputPipe_, capturedOutput_, false);
    } else if (fds[i].fd == errorPipe_) {
      readAvailable(errorPipe_, capturedErrors_, false);
    }
  }
  // Reading may have made libvterm answer a query; the answer goes out now, as the program may be
  // waiting for it.
  flushToProgram();
  return output_.size() + capturedOutput_.size() + capturedErrors_.size() != before;
}

void PtyTerminal::pump() {
  while (pumpFor(Milliseconds(0))) {
  }
}

// With WNOHANG this asks, with 0 it waits for the end. A child can be waited for only once, so the
// result is kept in status_ and later calls return it.
bool PtyTerminal::reap(int options) {
  if (status_) return true;
  int raw = 0;
  pid_t r;
  do r = waitpid(pid_, &raw, options);
  while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  if (WIFEXITED(raw))
    status_ = ExitStatus::exited(WEXITSTATUS(raw));
  else
    status_ = ExitStatus::signalled(WTERMSIG(raw));
  return true;
}

bool PtyTerminal::running() { return !reap(WNOHANG); }

void PtyTerminal::drainAfterEnd() {
  // The terminal hands the last bytes on a moment after the program wrote
  // them: read until it has been quiet for a little while.
  auto deadline = Clock::now() + Milliseconds(1000);
  // Each round waits at most 30 ms, and the first one that brings no output ends the loop.
  while (pumpFor(Milliseconds(msLeft(deadline, Milliseconds(30))))) {
  }
}

void PtyTerminal::killChild() {
  // The child leads its own process group: whatever it started goes with it.
  kill(-pid_, SIGKILL);
  // reap(0) waits without a limit, so the child is also signalled by its own id in case the group
  // could not be.
  kill(pid_, SIGKILL);
  reap(0);
}

// Output is read while the input goes in, or a program blocked on writing would never get to its
// input. A return means that the terminal took the bytes, not that the program has read them. The
// timeout is for the whole call.
void PtyTerminal::type(std::string_view bytes, Milliseconds timeout) {
  toProgram_.append(bytes);
  auto deadline = Clock::now() + timeout;
  while (!toProgram_.empty()) {
    if (Clock::now() >= deadline)
      throw PtyError("the program took no input for " + std::to_string(timeout.count()) + " ms (" +
                     std::to_string(toProgram_.size()) + " bytes left)");
    pumpFor(Milliseconds(msLeft(deadline, Milliseconds(10))));
  }
}

// The condition is tested after the waiting output has been taken, and at least once even with a
// timeout of 0.
bool PtyTerminal::waitUntil(const std::function<bool()>& condition, Milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    pump();
    if (condition()) return true;
    // No new output will come from an ended program, so its last bytes are collected and the
    // condition gets one final test instead of waiting out the timeout.
    if (!running()) {
      drainAfterEnd();
      return condition();
    }
    if (Clock::now() >= deadline) return false;
    pumpFor(Milliseconds(msLeft(deadline, Milliseconds(10))));
  }
}

// The quiet time starts at the call and again at each output: with 100 ms asked for and output at
// 60, it returns true at about 160. False means that the timeout came first.
bool PtyTerminal::settle(Milliseconds quiet, Milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  auto lastOutput = Clock::now();
  for (;;) {
    auto quietEnds = lastOutput + quiet;
    if (Clock::now() >= quietEnds) return true;
    if (Clock::now() >= deadline) return false;
    if (pumpFor(Milliseconds(msLeft(std::min(quietEnds, deadline), Milliseconds(10)))))
      lastOutput = Clock::now();
  }
}

ExitStatus PtyTerminal::waitExit(Milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (running()) {
    if (Clock::now() >= deadline) {
      killChild();
      // killChild() has just recorded a death by SIGKILL; this replaces it, so that a caller can
      // tell a timeout from a program killed otherwise.
      status_ = ExitStatus{ExitStatus::How::TimedOut, -1, SIGKILL};
      break;
    }
    pumpFor(Milliseconds(msLeft(deadline, Milliseconds(10))));
  }
  // Runs after a timeout too, so the screen and the captured streams hold the last output in
  // either case.
  drainAfterEnd();
  return *status_;
}

void PtyTerminal::sendSignal(int signal) {
  // running() reaps a child that has ended, so no signal goes to an id that may have been given to
  // another process.
  if (running()) kill(pid_, signal);
}

void PtyTerminal::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel tells the foreground job of the new size with SIGWINCH. If the call fails, the
  // emulator and the stored size stay as they were.
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) throw PtyError(systemError("TIOCSWINSZ"));
  vterm_set_size(vt_, rows, columns);
  rows_ = rows;
  columns_ = columns;
}

termios PtyTerminal::settingsNow() const {
  termios now{};
  if (tcgetattr(slave_, &now) != 0) throw PtyError(systemError("tcgetattr"));
  return now;
}

// Rows and columns count from 1 here and from 0 in libvterm. An empty cell keeps the glyph and
// code point that Cell starts with.
Cell PtyTerminal::cell(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_)
    throw std::out_of_range("no cell at row " + std::to_string(row) + ", column " +
                            std::to_string(column));
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  Cell cell;
  if (raw.chars[0] == static_cast<uint32_t>(-1)) {
    cell.glyph.clear();  // the right half of a wide glyph
    cell.codePoint = 0;
  } else if (raw.chars[0] != 0) {
    cell.glyph.clear();
    cell.codePoint = raw.chars[0];
    // Combining characters follow the base character: the glyph gets them all, codePoint only the
    // first. A full cell has no closing 0, hence the limit.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
      appendUtf8(cell.glyph, raw.chars[i]);
  }
  cell.foreground = fromVTerm(raw.fg);
  cell.background = fromVTerm(raw.bg);
  cell.bold = raw.attrs.bold != 0;
  cell.reverse = raw.attrs.reverse != 0;
  return cell;
}

std::vector<Cell> PtyTerminal::snapshot() const {
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>(rows_ * columns_));
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= columns_; ++c) cells.push_back(cell(r, c));
  return cells;
}

// `count` is in cells, not bytes. The right half of a wide glyph adds nothing, and a range that
// leaves the row throws from cell().
std::string PtyTerminal::text(int row, int column, int count) const {
  std::string out;
  for (int c = column; c < column + count; ++c) out += cell(row, c).glyph;
  return out;
}

std::string PtyTerminal::rowText(int row) const { return text(row, 1, columns_); }

std::string PtyTerminal::dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    if (r < 10) out += ' ';
    out += std::to_string(r);
    out += '|';
    out += rowText(r);
    out += "|\n";
  }
  return out;
}

// Searches each row by itself, so text that wraps is not found. Matching starts at cells rather
// than bytes: after one three-byte line character in column 1, a needle in column 2 is reported at
// 2, not 4. An empty needle matches at {1, 1}.
std::optional<std::pair<int, int>> PtyTerminal::find(std::string_view needle) const {
  for (int r = 1; r <= rows_; ++r) {
    std::vector<std::string> glyphs;
    for (int c = 1; c <= columns_; ++c) glyphs.push_back(cell(r, c).glyph);
    for (int start = 0; start < columns_; ++start) {
      std::string run;
      for (int c = start; c < columns_ && run.size() < needle.size(); ++c) run += glyphs[c];
      if (run.compare(0, needle.size(), needle) == 0 && run.size() >= needle.size())
        return std::pair{r, start + 1};
    }
  }
  return std::nullopt;
}

// Counted from 1, like the rows and columns of cell().
std::pair<int, int> PtyTerminal::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

}  // namespace footinch::e2e
