/* Package-private parts of the booleaniser, shared by its scalar half
   (compileBool.cpp) and its word half (compileWordBool.cpp). */
#ifndef TESK_BASE_CORE_COMPILE_BOOL_COMPILEBOOLINT_H
#define TESK_BASE_CORE_COMPILE_BOOL_COMPILEBOOLINT_H

#include <vector>

#include "base/core/compile/bool/compileBool.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"

/* What one conversion needs: the encoding, the determinisation layer (may
   be null), the memo, and the services reached through the encoding. */
struct BoolEval {
  BddEnc_ptr enc;
  SymbLayer_ptr det_layer;
  hash_ptr memo;
  KavloEnv_ptr env;
  SymbTable_ptr st;
  NodeMgr_ptr nodes;
  ExprMgr_ptr exprs;
  WordNumberMgr_ptr words;
  ErrorMgr_ptr errmgr;
  StreamMgr_ptr streams;

  BoolEval(BddEnc_ptr enc, SymbLayer_ptr det_layer);

  node_ptr find(int type, node_ptr left, node_ptr right = Nil) const
  {
    return NodeMgr_find_node(nodes, type, left, right);
  }
  node_ptr number(int value) const { return find(NUMBER, NODE_FROM_INT(value)); }
  node_ptr truth(boolean value) const
  {
    return value ? ExprMgr_true(exprs) : ExprMgr_false(exprs);
  }
  /* The type of expr in the context (null when it has none). */
  SymbType_ptr type_of(node_ptr expr, node_ptr context) const;
};

/* Bits of a word expression, least significant first. */
typedef std::vector<node_ptr> BoolBits;

/* The recursion: expr booleanised in the context, under NEXT when in_next
   is set. */
node_ptr expr2bexpr_recur(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next);

/* A type that exists and is not the error type. */
boolean compile_bool_is_valid_type(SymbType_ptr type);
boolean compile_bool_is_word_constant(node_ptr expr);
boolean compile_bool_is_conditional(node_ptr expr);
boolean compile_bool_is_failure(node_ptr expr);

/* ---- Word halves of the operators (compileWordBool.cpp) ---- */

/* NOT and UMINUS of a word operand. */
node_ptr expr2bexpr_word_unary(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next);
/* A binary operator with at least one word operand, given the operand
   types. */
node_ptr expr2bexpr_word_binary(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next,
                                SymbType_ptr left_type, SymbType_ptr right_type);
/* A CASE or IFTHENELSE of word type, bit by bit. */
node_ptr expr2bexpr_word_conditional(const BoolEval& b, node_ptr expr, node_ptr context,
                                     boolean in_next);
/* LSHIFT, RSHIFT. */
node_ptr expr2bexpr_shift(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next);
/* LROTATE, RROTATE. */
node_ptr expr2bexpr_rotate(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next);
/* BIT_SELECTION, CAST_WORD1, CAST_SIGNED, CAST_UNSIGNED, EXTEND, WRESIZE,
   UWCONST, SWCONST, CAST_TOINT, COUNT. */
node_ptr expr2bexpr_word_operation(const BoolEval& b, node_ptr expr, node_ptr context,
                                   boolean in_next);

#endif
