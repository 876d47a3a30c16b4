/* Option scanner of the shell's command handlers. */
#ifndef TESK_BASE_CORE_UTILS_GETOPT_H
#define TESK_BASE_CORE_UTILS_GETOPT_H

typedef struct Utils_getopt_state_TAG {
  char* optarg;   /* argument of the last option that takes one, or null */
  int optind;     /* index of the next word to scan (0 before the first call) */
  char* nextchar; /* next option character in the current word, or null */
} Utils_getopt_state;

/* Fresh state: optarg null, optind 0, nextchar null. */
Utils_getopt_state* Utils_getopt_state_init(Utils_getopt_state* state);

/* Returns the next option character, '?' after printing
   "%s: unknown option %c\n" or "%s: %c requires an argument\n" (with argv[0])
   on the standard error, or -1 at the end of the options: at the first word
   that does not start with "-", at "-" alone (left in place) or after "--"
   (consumed). A letter followed by ":" in optstring takes an argument, either
   the rest of its word or the next word. */
int Utils_getopt(Utils_getopt_state* state, int argc, char** argv,
                 const char* optstring);

#endif
