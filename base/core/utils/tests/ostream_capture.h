/* A FILE that records what is written to it and whether it was closed. */
#ifndef TESK_BASE_CORE_UTILS_TESTS_OSTREAM_CAPTURE_H
#define TESK_BASE_CORE_UTILS_TESTS_OSTREAM_CAPTURE_H

#include <stdio.h>

#include <string>

struct Capture {
  std::string text;
  bool closed = false;

  /* A new FILE writing into this capture; closing it sets closed. */
  FILE* open() {
    cookie_io_functions_t io = {nullptr, &Capture::write, nullptr, &Capture::close};
    return fopencookie(this, "w", io);
  }

  static ssize_t write(void* cookie, const char* buf, size_t size) {
    static_cast<Capture*>(cookie)->text.append(buf, size);
    return (ssize_t)size;
  }
  static int close(void* cookie) {
    static_cast<Capture*>(cookie)->closed = true;
    return 0;
  }
};

#endif
