/* Layout of TypeChecker and the services its checkers share. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPECHECKER_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPECHECKER_PRIVATE_H

#include <stdio.h>

#include <unordered_map>
#include <vector>

#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/OptsHandler.h"

typedef struct TypeChecker_TAG {
  MasterNodeWalker __parent__;

  int memoizing_counter; /* memoizing is on exactly when it is 0 */
  SymbTable_ptr symb_table;
  std::unordered_map<node_ptr, SymbType_ptr>* memo;
  boolean freshly_cleared;
  MasterNodeWalker_ptr type_in_expr_walker;
  /* The DEFINEs whose bodies are being typed, innermost last: a DEFINE met
     again while its own body is typed is defined in terms of itself. */
  std::vector<node_ptr>* defines_in_progress;
} TypeChecker;

/* Services of the environment of any walker or checker. */
KavloEnv_ptr type_checking_env(void* env_object);
FILE* type_checking_err(const KavloEnv_ptr env);
/* Prints the node with the wff printer (or the s-expression printer). */
void type_checking_print_wff(const KavloEnv_ptr env, FILE* out, node_ptr n);
void type_checking_print_sexp(const KavloEnv_ptr env, FILE* out, node_ptr n);
/* CONTEXT(context, expr) as a shared node, or expr without a context. */
node_ptr type_checking_make_key(const KavloEnv_ptr env, node_ptr expr, node_ptr context);

/* Empties the memo (unless freshly cleared) after a type error and turns
   memoizing back on. */
void type_checker_clear_memo_after_error(TypeChecker_ptr self);

#endif
