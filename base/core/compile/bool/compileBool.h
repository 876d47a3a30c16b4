/* Booleanisation: flattened expressions over finite-range variables
   (booleans, enumerations, bounded integers, words) turned into equivalent
   purely boolean expressions over boolean variables, the bit variables of
   the boolean encoding (BIT nodes), their NEXT forms, TRUE, FALSE and
   failure nodes. Words become word expressions (UNSIGNED_WORD over the list
   of their bit expressions, most significant first, and the NUMBER width);
   enumeration and integer atoms go through the BDD encoding and back.

   Every conversion is memoised in the symbol table's handled hash "cbeh",
   keyed by (expression, context, next flag, layer given) and emptied
   whenever a symbol is removed from the table. Errors unwind through the
   error manager. */
#ifndef TESK_BASE_CORE_COMPILE_BOOL_COMPILEBOOL_H
#define TESK_BASE_CORE_COMPILE_BOOL_COMPILEBOOL_H

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

/* Names of the handled hashes of the booleaniser. */
#define COMPILE_BEVAL_HASH "cbeh"
#define COMPILE_BEVAL_NO_ATTIME_HASH "ccnah"

/* The boolean form of expr (Nil for Nil). With a determinisation layer,
   non-deterministic values are resolved by fresh boolean variables
   declared in that layer; without one they stay UNION nodes, and a set
   assigned to a boolean variable is an internal error. When the option
   "boolean_conversion_uses_predicate_normalization" is on the expression
   is first normalised by the predicate normaliser. */
node_ptr Compile_expr2bexpr(BddEnc_ptr enc, SymbLayer_ptr det_layer, node_ptr expr);

/* The same without normalisation and without determinisation layer. */
node_ptr Compile_expr_to_bexpr(BddEnc_ptr enc, node_ptr expr);

/* The boolean form of a conjunction: a chain of AND or CONS cells (or a
   NEXT around one), each conjunct booleanised and conjoined; stops once
   the result is FALSE. Nil for Nil. */
node_ptr Compile_conjunction_to_bexpr(BddEnc_ptr enc, node_ptr expr);

/* The booleaniser's memo of that name ("cbeh" or "ccnah") in the table;
   any other name is an invalid case. */
hash_ptr compile_beval_get_handled_hash(SymbTable_ptr st, const char* name);

/* Compile_is_expr_booleanizable is in base/core/compile/compile.h. */

#endif
