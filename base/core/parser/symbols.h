/* Node types of the extensions that the ZDL scanner and parser build, beside
   the core types of node_types.h.  The numbers are part of the parse-tree
   format: later stages dispatch on them. */
#ifndef TESK_BASE_CORE_PARSER_SYMBOLS_H
#define TESK_BASE_CORE_PARSER_SYMBOLS_H

#include "base/core/utils/node_types.h"

enum ParserExtSymbol {
  /* "+oo" in the bound of a temporal operator. */
  PLUS_INFINITY = 129,

  /* Timed operators "at next" ("@F~") and "at last" ("@O~"). */
  AT_NEXT = 273,
  AT_LAST = 274,

  /* Parameter synthesis. */
  PSYNTH_PROB_BODY = 3601,
  PSYNTH_PROB_VALID = 3602,
  PSYNTH_PROB_SAT = 3603,
  MONONONE = 3604,
  MONOPOS = 3605,
  MONONEG = 3606,

  /* k-LTL problems and the knowledge operator. */
  KLTL_PROB_BODY = 3701,
  KLTL_AGENT = 3702,
  K = 3703,

  /* Transcendental functions and the constant PI. */
  SIN_FUN = 5241,
  COS_FUN = 5242,
  TAN_FUN = 5243,
  LN_FUN = 5244,
  EXP_FUN = 5245,
  POW_FUN = 5246,
  ASIN_FUN = 5247,
  ACOS_FUN = 5248,
  ATAN_FUN = 5249,
  SQRT_FUN = 5250,
  PI_CONST = 5251,

  /* Property patterns. */
  INITIALLY_HOLDS = 10001,
  INITIALLY_HOLDS_AFTER = 10002,
  INITIALLY_OCCURS = 10003,
  INITIALLY_OCCURS_AFTER = 10004,
  ALWAYS_HOLDS_AFTER = 10005,
  ALWAYS_OCCURS_AFTER = 10006,
  DELAY_EVENT = 10007
};

#endif
