/* A pseudo-terminal for the tests: the terminal side as a FILE to write to,
   and what the terminal received read back from the master side. */
#ifndef TESK_SMT_TESTS_PTY_H
#define TESK_SMT_TESTS_PTY_H

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

class PseudoTerminal {
 public:
  int master = -1;
  FILE* terminal = nullptr; /* the terminal side, opened for writing */

  PseudoTerminal()
  {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    const char* name = ptsname(master);
    if (name == nullptr) return;
    const int fd = open(name, O_RDWR | O_NOCTTY);
    if (fd < 0) return;
    /* raw: the bytes arrive as written, no new-line translation */
    struct termios mode;
    if (tcgetattr(fd, &mode) == 0) {
      cfmakeraw(&mode);
      tcsetattr(fd, TCSANOW, &mode);
    }
    terminal = fdopen(fd, "w");
    if (terminal == nullptr) ::close(fd);
  }
  ~PseudoTerminal()
  {
    if (terminal != nullptr) fclose(terminal);
    if (master >= 0) ::close(master);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return terminal != nullptr; }

  /* Everything the terminal has received so far (waits briefly for bytes
     in flight). */
  std::string received()
  {
    fflush(terminal);
    std::string text;
    for (;;) {
      struct pollfd fd = {master, POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) break;
      char buffer[256];
      const ssize_t n = read(master, buffer, sizeof(buffer));
      if (n <= 0) break;
      text.append(buffer, (size_t)n);
    }
    return text;
  }
};

#endif
