/* Services of the environment that the encodings use, and helpers shared
   by the encoding packages. */
#ifndef TESK_BASE_CORE_ENC_ENCINT_H
#define TESK_BASE_CORE_ENC_ENCINT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"

static inline boolean enc_verbose_gt(const KavloEnv_ptr env, int level)
{
  return opt_verbose_level_gt(OptsHandler_get(env), level);
}



#include <utility>
#include <vector>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/utils/NodeList.h"

/* The chain that interleaves bits by position: keys (a bit's index, 32767
   for a boolean variable) in strictly decreasing order, each with the
   position of the last element inserted with that key. */
typedef std::vector<std::pair<int, NodeListIter>> EncBitChain;

/* Inserts the element into the list after the elements of a greater or
   equal key: boolean variables first, then bits by decreasing index, in
   the order met for equal indices. */
void enc_insert_bit_interleaved(const SymbTable_ptr st, NodeList_ptr list, node_ptr element,
                                EncBitChain* chain);

/* Whether a variable can be booleanised (a finite type; a word only when
   words are not excluded). */
boolean enc_is_var_booleanizable(const SymbTable_ptr st, node_ptr var, boolean words_excluded);

/* Hands take the boolean variables of a variable: itself when boolean, its
   bits (most significant first) when it can be booleanised, none
   otherwise. */
template <typename Take>
void enc_take_bool_vars(const SymbTable_ptr st, BoolEnc_ptr bool_enc, node_ptr var,
                        boolean words_excluded, Take take)
{
  if (SymbTable_is_symbol_bool_var(st, var)) {
    take(var);
    return;
  }
  if (!enc_is_var_booleanizable(st, var, words_excluded) ||
      BoolEnc_get_var_encoding(bool_enc, var) == Nil) {
    return;
  }
  NodeList_ptr bits = BoolEnc_get_var_bits(bool_enc, var);
  for (NodeListIter b = NodeList_get_first_iter(bits); !NodeListIter_is_end(b);
       b = NodeListIter_get_next(b)) {
    take(NodeList_get_elem_at(bits, b));
  }
  NodeList_destroy(bits);
}
#endif
