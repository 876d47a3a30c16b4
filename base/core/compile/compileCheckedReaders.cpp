/* Formulas read from a text and type-checked in one call. */
#include <stdio.h>

#include "base/core/compile/compile.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/node.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"

namespace {

/* The property types these readers accept (the property package's
   codes). */
enum { READER_PROP_CTL = 102, READER_PROP_LTL, READER_PROP_PSL, READER_PROP_INVAR,
       READER_PROP_COMPUTE };

FILE* reader_err(const KavloEnv_ptr env)
{
  return StreamMgr_get_error_stream(StreamMgr_get(env));
}

/* The reader's result, or Nil when it failed (also by raising). */
template <typename Read>
node_ptr reader_parse(const KavloEnv_ptr env, Read read)
{
  node_ptr tree = Nil;
  int failed = 1;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { failed = read(&tree); })) return Nil;
  return failed != 0 ? Nil : tree;
}

/* The expression when it is well typed; else Nil with the message. */
node_ptr reader_checked(const KavloEnv_ptr env, const SymbTable_ptr st, node_ptr expr)
{
  if (TypeChecker_is_expression_wellformed_in_context(SymbTable_get_type_checker(st), expr, Nil)) {
    return expr;
  }
  fprintf(reader_err(env), "Type System Violation\n");
  return Nil;
}

/* The child of the head node of the given kind, type-checked. */
node_ptr reader_wrapped(const KavloEnv_ptr env, const SymbTable_ptr st, node_ptr tree, int kind,
                        const char* error_text)
{
  if (tree == Nil || node_get_type(tree) != kind) {
    fputs(error_text, reader_err(env));
    return Nil;
  }
  return reader_checked(env, st, node_get_left(tree));
}

node_ptr reader_true(const KavloEnv_ptr env)
{
  return ExprMgr_true(ExprMgr_get(env));
}

}  // namespace

node_ptr Compile_compile_simpwff_from_string(const KavloEnv_ptr env, const SymbTable_ptr st,
                                             const char* text)
{
  if (text == NULL) return reader_true(env);
  node_ptr tree = reader_parse(
      env, [&](node_ptr* out) { return Parser_read_simple_expr_from_string(env, text, out); });
  return reader_wrapped(env, st, tree, SIMPWFF,
                        "Parsing error: formula must be \"simple expression\".\n");
}

node_ptr Compile_parse_next_expression(const KavloEnv_ptr env, const SymbTable_ptr st,
                                       const char* text)
{
  if (text == NULL) return reader_true(env);
  node_ptr tree = reader_parse(
      env, [&](node_ptr* out) { return Parser_read_next_expr_from_string(env, text, out); });
  return reader_wrapped(env, st, tree, NEXTWFF,
                        "Parsing error: formula must be \"next expression\".\n");
}

node_ptr Compile_parse_property_expression(const KavloEnv_ptr env, const SymbTable_ptr st,
                                           const char* text, int prop_type)
{
  if (text == NULL) return reader_true(env);
  const char* name = NULL;
  const char* head = NULL;
  int kind = 0;
  switch (prop_type) {
    case READER_PROP_CTL: name = "CTL"; head = "CTLWFF "; kind = CTLWFF; break;
    case READER_PROP_LTL: name = "LTL"; head = "LTLWFF "; kind = LTLWFF; break;
    case READER_PROP_INVAR: name = "Invar"; head = "NEXTWFF "; kind = NEXTWFF; break;
    case READER_PROP_COMPUTE: name = "Quantitative"; head = "COMPWFF "; kind = COMPWFF; break;
    case READER_PROP_PSL: name = "PSL"; break;
    default: error_unreachable_code();
  }

  node_ptr tree;
  if (prop_type == READER_PROP_PSL) {
    const char* argv[2] = {NULL, text};
    tree = reader_parse(env, [&](node_ptr* out) { return Parser_read_psl_from_string(env, 2, argv, out); });
  }
  else {
    const char* argv[2] = {"", text};
    tree = reader_parse(
        env, [&](node_ptr* out) { return Parser_read_cmd_from_string(env, 2, argv, head, ";\n", out); });
  }
  if (tree == Nil || (kind != 0 && node_get_type(tree) != kind)) {
    fprintf(reader_err(env), "Parsing error: expected a \"%s\" expression.\n", name);
    return Nil;
  }
  return reader_checked(env, st, kind != 0 ? node_get_left(tree) : tree);
}
