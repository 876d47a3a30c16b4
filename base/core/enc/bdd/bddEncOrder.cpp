/* The BDD encoding: the current variable order as a list of names and as
   an ordering file. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "base/core/cinit/cinit.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/encInt.h"
#include "kdd/util/util.h"

/* The environment value naming the process-selector variable. */
#define BDD_ENC_PROC_SELECTOR_VNAME "proc_selector_vname"

NodeList_ptr BddEnc_var_order_list(const BddEnc_ptr self, int dump_type)
{
  BoolEnc_ptr bool_enc = bdd_enc_bool_enc(self);
  NodeList_ptr result = NodeList_create();
  const int n = dd_get_size(self->manager);
  for (int level = 1; level < n; ++level) {
    const int index = dd_get_index_at_level(self->manager, level);
    if (!BddEnc_is_index_in_range(self, index)) continue;
    node_ptr var = BddEnc_var_at_index(self, index);
    if (var == Nil || node_get_type(var) == NEXT) continue;
    if (dump_type != 1 && BoolEnc_is_var_bit(bool_enc, var)) {
      var = BoolEnc_get_scalar_var_from_bit(bool_enc, var);
    }
    if (!NodeList_belongs_to(result, var)) NodeList_append(result, var);
  }
  return result;
}

int BddEnc_write_var_order(const BddEnc_ptr self, const char* file_name, int dump_type)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  OptsHandler_ptr opts = OptsHandler_get(env);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  const boolean to_file = file_name != NULL && file_name[0] != '\0';

  if (file_name != NULL) {
    const char* current = get_output_order_file(opts);
    if (current == NULL || strcmp(current, file_name) != 0) set_output_order_file(opts, file_name);
  }

  NodeList_ptr vars = BddEnc_var_order_list(self, dump_type);
  node_ptr selector = NODE_PTR(KavloEnv_get_value(env, BDD_ENC_PROC_SELECTOR_VNAME));
  if (selector != Nil) {
    NodeList_ptr front = NodeList_create();
    BoolEnc_ptr bool_enc = bdd_enc_bool_enc(self);
    if (dump_type == 1 && BoolEnc_get_var_encoding(bool_enc, selector) != Nil) {
      NodeList_ptr bits = BoolEnc_get_var_bits(bool_enc, selector);
      NodeList_concat(front, bits);
      NodeList_destroy(bits);
    }
    else {
      NodeList_append(front, selector);
    }
    NodeList_reverse(front);
    for (NodeListIter it = NodeList_get_first_iter(front); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr v = NodeList_get_elem_at(front, it);
      if (!NodeList_belongs_to(vars, v)) NodeList_prepend(vars, v);
    }
    NodeList_destroy(front);
  }

  FILE* out = StreamMgr_get_output_stream(StreamMgr_get(env));
  if (to_file) {
    out = fopen(file_name, "w");
    if (out == NULL) {
      NodeList_destroy(vars);
      ErrorMgr_report_error(errmgr, "output_order: unable to open file %s", file_name);
    }
  }
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    MasterPrinter_fprint_node(printer, out, NodeList_get_elem_at(vars, it));
    fputs("\n", out);
  }
  NodeList_destroy(vars);
  if (to_file) {
    if (fclose(out) != 0) ErrorMgr_report_error(errmgr, "cannot close %s", file_name);
    if (enc_verbose_gt(env, 0)) {
      Logger_log(Logger_get(env), "%s: variable order output to file %s\n",
                 KavloCore_get_tool_name(), file_name);
    }
  }
  else {
    fflush(out);
  }
  return 0;
}
