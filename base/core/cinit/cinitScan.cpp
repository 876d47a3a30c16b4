/* Small helpers shared by the scanners and the encoders: comment skipping
   and an integer order. */
#include <stdio.h>

#include "base/core/cinit/cinit.h"

static boolean cinit_is_input_end(int c) { return c == 0 || c == -1; }

int parser_skip_multiline_comment(int (*read_char)(void))
{
  int dashes = 0; /* '-' read in a row just before */
  for (;;) {
    const int c = read_char();
    if (cinit_is_input_end(c)) {
      fprintf(stdout, "\n Warning: There is no terminator for multiline comment!\n");
      return 0;
    }
    if (c == '/' && dashes >= 2) return 0;
    dashes = (c == '-') ? dashes + 1 : 0;
  }
}

int parser_skip_line_comment(int (*read_char)(void))
{
  for (;;) {
    const int c = read_char();
    if (cinit_is_input_end(c) || c == '\n') return 0;
  }
}

int int_compare(const int* a, const int* b)
{
  if (*a < *b) return -1;
  return *a > *b ? 1 : 0;
}
