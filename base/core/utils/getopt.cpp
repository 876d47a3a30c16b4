/* Option scanner of the shell's command handlers. */
#include "base/core/utils/getopt.h"

#include <stdio.h>
#include <string.h>

Utils_getopt_state* Utils_getopt_state_init(Utils_getopt_state* state)
{
  state->optarg = NULL;
  state->optind = 0;
  state->nextchar = NULL;
  return state;
}

int Utils_getopt(Utils_getopt_state* state, int argc, char** argv,
                 const char* optstring)
{
  state->optarg = NULL;

  if (state->nextchar == NULL || *state->nextchar == '\0') {
    if (state->optind == 0) state->optind = 1;
    if (state->optind >= argc) return -1;
    char* word = argv[state->optind];
    if (word[0] != '-' || word[1] == '\0') return -1;
    state->optind++;
    if (strcmp(word, "--") == 0) return -1;
    state->nextchar = word + 1;
  }

  const char c = *state->nextchar++;
  const char* spec = strchr(optstring, c);
  if (spec == NULL || c == ':') {
    fprintf(stderr, "%s: unknown option %c\n", argv[0], c);
    return '?';
  }
  if (spec[1] != ':') return c;

  if (*state->nextchar != '\0') {
    state->optarg = state->nextchar;
    state->nextchar = NULL;
    return c;
  }
  if (state->optind < argc) {
    state->optarg = argv[state->optind++];
    return c;
  }
  fprintf(stderr, "%s: %c requires an argument\n", argv[0], c);
  return '?';
}
