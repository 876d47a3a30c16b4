/* Helpers of the writer tests: what a writer puts on a FILE. */
#ifndef TESK_BASE_CORE_COMPILE_TESTS_WRITE_ENV_H
#define TESK_BASE_CORE_COMPILE_TESTS_WRITE_ENV_H

#include <stdio.h>
#include <stdlib.h>

#include <string>

/* What the body (called with a FILE) writes. */
template <typename Body>
std::string written_by(Body body)
{
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  body(f);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

inline bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

#endif
