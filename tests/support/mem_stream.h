/* Memory streams that stand for the tool's output and error streams in
   tests. */
#ifndef TESK_TESTS_SUPPORT_MEM_STREAM_H
#define TESK_TESTS_SUPPORT_MEM_STREAM_H

#include <stdio.h>

#include <string>

/* What was written on the memory stream (opened by open_memstream on buf
   and len) so far; clears it. */
inline std::string take_written(FILE* f, char*& buf, size_t& len)
{
  fflush(f);
  std::string s(buf, len);
  fseek(f, 0, SEEK_SET);
  len = 0;
  if (buf) buf[0] = '\0';
  return s;
}

#endif
