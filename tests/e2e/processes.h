// Other processes as the kernel lists them under /proc: a file of one, its
// parent, a child of one. A process may end at any moment, between the
// listing and the reading too; what it leaves is read as nothing.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <sstream>
#include <string>

namespace footinch::e2e {

// Where the kernel lists the processes; the tests of the scan give a tree of
// their own.
constexpr char kProcesses[] = "/proc";

// A file of a process's directory, whole; empty when it cannot be opened or
// read through, as when the process has ended (its files then fail to read
// with ESRCH, which a stream's reader would throw as an exception).
inline std::string procFile(pid_t pid, const char* name,
                            const std::string& processes = kProcesses) {
  const std::string path = processes + "/" + std::to_string(pid) + "/" + name;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return got == 0 ? text : std::string();
}

// The parent process id in <pid>/stat, after the name in parentheses (which
// may hold blanks and parentheses itself); -1 when there is none to read.
inline pid_t parentOf(pid_t pid, const std::string& processes = kProcesses) {
  const std::string text = procFile(pid, "stat", processes);
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 1));
  std::string state;
  pid_t parent = -1;
  fields >> state >> parent;
  return parent;
}

// A child process of `parent` (the last one listed); a process that ends
// while the list is read is no child.
inline std::optional<pid_t> childOf(pid_t parent, const std::string& processes = kProcesses) {
  DIR* listing = opendir(processes.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<pid_t> child;
  while (const dirent* entry = readdir(listing)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(entry->d_name));
    if (parentOf(pid, processes) == parent) child = pid;
  }
  closedir(listing);
  return child;
}

}  // namespace footinch::e2e
