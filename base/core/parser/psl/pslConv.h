/* Conversion of operator codes between the PSL scanner's tokens, the PSL
   node types and the core node types. */
#ifndef TESK_BASE_CORE_PARSER_PSL_PSLCONV_H
#define TESK_BASE_CORE_PARSER_PSL_PSLCONV_H

typedef enum PslOpConvType_TAG {
  CONV_TOKEN_TO_PSL = 0,
  CONV_TOKEN_TO_CORE = 1,
  CONV_PSL_TO_CORE = 2,
  CONV_PSL_TO_PSL = 3,
  CONV_PSL_TO_TOKEN = 4
} PslOpConvType;

/* The converted code; -1 for a PSL-only type converted to the core.  An
   unknown direction or code is an internal error. */
int psl_conv_op(int direction, int code);

#endif
