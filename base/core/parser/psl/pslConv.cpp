/* The operator conversion table of the PSL reader. */
#include "base/core/parser/psl/pslConv.h"

#include <stdio.h>

#include "base/core/utils/node_types.h"
#include "base/core/parser/parser_int.h"
#include "base/core/utils/StreamMgr.h"

/* One row: the scanner's token code, the type the reader builds for it, and
   that type's core counterpart (-1 for a PSL-only type). */
typedef struct ConvRow_TAG {
  int token;
  int kind;
  int core;
} ConvRow;

#define PSL_ONLY (-1)

/* Kind lookups take the first row of a kind: "=" (460) comes before "=="
   (456), so EQUAL converts back to 460. */
static const ConvRow conv_table[] = {
    {262, NUMBER, NUMBER},
    {263, NUMBER_REAL, NUMBER_REAL},
    {266, TRUEEXP, TRUEEXP},
    {267, FALSEEXP, FALSEEXP},
    {268, NUMBER_UNSIGNED_WORD, NUMBER_UNSIGNED_WORD},
    {269, NUMBER_SIGNED_WORD, NUMBER_SIGNED_WORD},
    {273, PSL_SERE, PSL_ONLY},
    {274, PSL_SERE_CONCAT, PSL_ONLY},
    {275, PSL_SERE_FUSION, PSL_ONLY},
    {276, PSL_SERE_COMPOUND, PSL_ONLY},
    {277, PSL_SERE_REPEATED, PSL_ONLY},
    {278, CONS, CONS},
    {279, CONCATENATION, CONCATENATION},
    {279, PSL_BRACED_LIST, PSL_ONLY},
    {280, PSL_REPLICATED_PROP, PSL_ONLY},
    {281, ARRAY, ARRAY},
    {282, CONTEXT, CONTEXT},
    {283, ATOM, ATOM},
    {284, FAILURE, FAILURE},
    {285, PSL_ITE, PSL_ONLY},
    {339, PSL_INF, PSL_ONLY},
    {351, PSL_FORALL, PSL_ONLY},
    {352, PSL_FORANY, PSL_ONLY},
    {357, BOOLEAN, BOOLEAN},
    {358, CASE, CASE},
    {369, PSL_RANGE, TWODOTS},
    {370, PSL_SUFFIX_OVERLAP, PSL_ONLY},
    {371, PSL_SUFFIX_NEXT, PSL_ONLY},
    {372, DOT, DOT},
    {380, COMMA, COMMA},
    {385, PSL_ALWAYS, OP_GLOBAL},
    {386, PSL_NEVER, PSL_ONLY},
    {387, PSL_EVENTUALLY_STRONG, OP_FUTURE},
    {388, PSL_WITHIN_STRONG, PSL_ONLY},
    {389, PSL_WITHIN, PSL_ONLY},
    {390, PSL_WITHIN_STRONG_INCL, PSL_ONLY},
    {391, PSL_WITHIN_INCL, PSL_ONLY},
    {392, PSL_WHILENOT_STRONG, PSL_ONLY},
    {393, PSL_WHILENOT, PSL_ONLY},
    {394, PSL_WHILENOT_STRONG_INCL, PSL_ONLY},
    {395, PSL_WHILENOT_INCL, PSL_ONLY},
    {396, PSL_NEXT_EVENT_A_STRONG, PSL_ONLY},
    {397, PSL_NEXT_EVENT_A, PSL_ONLY},
    {398, PSL_NEXT_EVENT_E_STRONG, PSL_ONLY},
    {399, PSL_NEXT_EVENT_E, PSL_ONLY},
    {400, PSL_NEXT_EVENT_STRONG, PSL_ONLY},
    {401, PSL_NEXT_EVENT, PSL_ONLY},
    {402, PSL_NEXT_A_STRONG, PSL_ONLY},
    {403, PSL_NEXT_E_STRONG, PSL_ONLY},
    {404, PSL_NEXT_A, PSL_ONLY},
    {405, PSL_NEXT_E, PSL_ONLY},
    {406, PSL_NEXT_STRONG, OP_NEXT},
    {407, PSL_NEXT, OP_NEXT},
    {409, PSL_BEFORE_STRONG, PSL_ONLY},
    {410, PSL_BEFORE, PSL_ONLY},
    {411, PSL_BEFORE_STRONG_INCL, PSL_ONLY},
    {412, PSL_BEFORE_INCL, PSL_ONLY},
    {413, PSL_UNTIL_STRONG, UNTIL},
    {414, PSL_UNTIL, UNTIL},
    {415, PSL_UNTIL_STRONG_INCL, PSL_ONLY},
    {416, PSL_UNTIL_INCL, PSL_ONLY},
    {417, PSL_ABORT, PSL_ONLY},
    {421, OP_GLOBAL, OP_GLOBAL},
    {422, PSL_X_STRONG, OP_NEXT},
    {423, PSL_X, OP_NEXT},
    {424, OP_FUTURE, OP_FUTURE},
    {425, UNTIL, UNTIL},
    {426, PSL_W, PSL_ONLY},
    {427, EG, EG},
    {428, EX, EX},
    {429, EF, EF},
    {430, AG, AG},
    {431, AX, AX},
    {432, AF, AF},
    {433, AU, AU},
    {434, EU, EU},
    {435, SETIN, SETIN},
    {436, UNION, UNION},
    {438, COLON, COLON},
    {440, PSL_OR_OR, PSL_ONLY},
    {441, PSL_AND_AND, PSL_ONLY},
    {442, IMPLIES, IMPLIES},
    {443, IFF, IFF},
    {444, OR, OR},
    {446, PSL_OR_WORD, OR},
    {449, PSL_CARET, XOR},
    {450, XOR, XOR},
    {451, XNOR, XNOR},
    {454, AND, AND},
    {460, EQUAL, EQUAL},
    {456, EQUAL, EQUAL},
    {457, NOTEQUAL, NOTEQUAL},
    {461, GT, GT},
    {462, GE, GE},
    {463, LT, LT},
    {464, LE, LE},
    {465, LSHIFT, LSHIFT},
    {466, RSHIFT, RSHIFT},
    {467, PSL_SELECT, PSL_SELECT},
    {470, PLUS, PLUS},
    {471, MINUS, MINUS},
    {472, TIMES, TIMES},
    {473, DIVIDE, DIVIDE},
    {474, MOD, MOD},
    {476, NOT, NOT},
    {477, PSL_TILDE, NOT},
    {478, PSL_REP_STAR, PSL_ONLY},
    {479, PSL_REP_EQUAL, PSL_ONLY},
    {480, PSL_REP_GOTO, PSL_ONLY},
    {481, PSL_REP_PLUS, PSL_ONLY},
    {483, CAST_BOOL, CAST_BOOL},
    {484, WRESIZE, WRESIZE},
    {485, WSIZEOF, WSIZEOF},
    {486, CAST_TOINT, CAST_TOINT},
    {487, UWCONST, UWCONST},
    {488, BIT_SELECTION, BIT_SELECTION},
    {489, UMINUS, UMINUS},
    {490, SWCONST, SWCONST},
    {491, CAST_WORD1, CAST_WORD1},
    {492, CAST_SIGNED, CAST_SIGNED},
    {493, CAST_UNSIGNED, CAST_UNSIGNED},
    {494, EXTEND, EXTEND},
};

static const ConvRow* conv_find(int code, boolean by_token) {
  for (const ConvRow& row : conv_table) {
    if ((by_token ? row.token : row.kind) == code) return &row;
  }
  return NULL;
}

[[noreturn]] static void conv_unsupported(ErrorMgr_ptr errmgr, int code) {
  StreamMgr_print_error(STREAM_MGR(ErrorMgr_get_stream_manager(errmgr)),
                        "psl_conv_op: operator type not supported \"%d\"\n", code);
  ErrorMgr_internal_error(errmgr, "Invalid operator.");
}

int psl_conv_op(int direction, int code) {
  return psl_conv_op_env(parser_reader.env, direction, code);
}

int psl_conv_op_env(KavloEnv_ptr env, int direction, int code) {
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  if (direction < CONV_TOKEN_TO_PSL || direction > CONV_PSL_TO_TOKEN) {
    ErrorMgr_internal_error(errmgr, "PSL_OP_CONV: invalid conversion type.\n");
  }
  boolean by_token = direction == CONV_TOKEN_TO_PSL || direction == CONV_TOKEN_TO_CORE;
  const ConvRow* row = conv_find(code, by_token);
  if (row == NULL) conv_unsupported(errmgr, code);
  switch (direction) {
    case CONV_TOKEN_TO_PSL:
    case CONV_PSL_TO_PSL:
      return row->kind;
    case CONV_TOKEN_TO_CORE:
      if (row->core == PSL_ONLY) ErrorMgr_internal_error(errmgr, "PSL_OP_CONV: unknown token.\n");
      return row->core;
    case CONV_PSL_TO_CORE:
      return row->core;
    default:
      if (row->kind == PSL_SELECT) conv_unsupported(errmgr, code);
      return row->token;
  }
}
