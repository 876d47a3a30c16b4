/* Dumps of the decision diagrams of expressions, with the variables named
   by the model's names. */
#include <math.h>

#include <string>
#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/encInt.h"

/* Writes the array's ADDs under the labels; true when the writer failed. */
boolean bdd_enc_dump_add_array(BddEnc_ptr self, AddVec_ptr array, const char* const* labels, FILE* out,
                               boolean dot)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(self);
  MasterPrinter_ptr printer = MasterPrinter_get(bdd_enc_env(self));
  const int n = dd_get_size(dd);
  std::vector<char*> names((size_t)(n > 0 ? n : 1), NULL);
  for (int i = 0; i < n; i++) {
    node_ptr var = BddEnc_is_index_in_range(self, i) ? BddEnc_var_at_index(self, i) : Nil;
    if (var != Nil) names[(size_t)i] = MasterPrinter_sprint_node(printer, var);
  }
  const int size = AddVec_get_size(array);
  std::vector<add_ptr> adds;
  for (int i = 0; i < size; i++) adds.push_back(AddVec_get_n(array, i));
  const int ok = dot ? dd_dump_dot(dd, size, adds.data(), names.data(), labels, out)
                     : dd_dump_davinci(dd, size, adds.data(), names.data(), labels, out);
  for (char* name : names) FREE(name);
  return ok == 0;
}

int BddEnc_dump_expr(BddEnc_ptr self, node_ptr expr_node, const char* label, int format, FILE* out)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  DDMgr_ptr dd = BddEnc_get_dd_manager(self);
  node_ptr expr = Compile_flatten_expression(bdd_enc_st(self), node_get_left(expr_node), Nil);
  SymbType_ptr type =
      TypeChecker_get_expression_type_in_context(BaseEnc_get_type_checker(BASE_ENC(self)), expr, Nil);
  if (type == NULL || SymbType_is_error(type)) {
    StreamMgr_print_error(StreamMgr_get(env), "Type of expression is not correct\n");
    return 1;
  }
  if (SymbType_is_real(type) || SymbType_is_continuous(type) || SymbType_is_statement(type)) {
    StreamMgr_print_error(StreamMgr_get(env), "Type of expression is not supported\n");
    return 1;
  }
  if (format != 1 && format != 2) ErrorMgr_internal_error(ErrorMgr_get(env), "Unknown format");
  AddVec_ptr array = BddEnc_expr_to_add_array(self, expr, Nil);
  const int n = AddVec_get_size(array);
  /* One label per ADD: the label alone, or label[i] zero-filled to the
     width floor(log10 n). */
  std::vector<std::string> texts;
  if (n == 1) {
    texts.emplace_back(label);
  }
  else {
    const int width = (int)floor(log10((double)n));
    for (int i = 0; i < n; i++) {
      const int len = snprintf(NULL, 0, "%s[%0*d]", label, width, i);
      std::string s((size_t)len, '\0');
      snprintf(&s[0], (size_t)len + 1, "%s[%0*d]", label, width, i);
      texts.push_back(s);
    }
  }
  std::vector<const char*> labels;
  for (const std::string& s : texts) labels.push_back(s.c_str());
  const boolean failed = bdd_enc_dump_add_array(self, array, labels.data(), out, format == 1);
  AddVec_destroy(dd, array);
  return failed ? 1 : 0;
}
