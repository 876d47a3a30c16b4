/* A fixture for the predicate normaliser and extractor: the compile
   package up (with the predicate package), a model read and flattened,
   and helpers that evaluate expressions under an assignment of
   constants. */
#ifndef TESK_BASE_CORE_COMPILE_TESTS_PNE_ENV_H
#define TESK_BASE_CORE_COMPILE_TESTS_PNE_ENV_H

#include <map>
#include <string>
#include <vector>

#include "base/core/compile/pne/pne.h"
#include "compile_model_env.h"

class PneTest : public CompileModelTest {
 protected:
  /* The expression with each name of the map replaced by its value; below
     a NEXT a name x takes the value of next(x). */
  node_ptr substitute(node_ptr e, const std::map<node_ptr, node_ptr>& values, bool in_next = false)
  {
    if (e == Nil) return Nil;
    auto found = values.find(in_next ? n(NEXT, e) : e);
    if (found != values.end()) return found->second;
    switch (node_get_type(e)) {
      case ATOM: case NUMBER: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case FAILURE:
        return e;
      case NEXT:
        return substitute(node_get_left(e), values, true);
      default:
        return n(node_get_type(e), substitute(node_get_left(e), values, in_next),
                 substitute(node_get_right(e), values, in_next));
    }
  }
  node_ptr evaluate(node_ptr e, const std::map<node_ptr, node_ptr>& values)
  {
    return Expr_simplify(em, st, substitute(e, values));
  }
  /* The flattened form of a parsed expression, definitions expanded. */
  node_ptr flat(const char* text)
  {
    return Compile_flatten_expression_expanding_defines(st, expr(text), Nil);
  }
  node_ptr boolean_value(bool v) { return v ? ExprMgr_true(em) : ExprMgr_false(em); }
};

#endif
