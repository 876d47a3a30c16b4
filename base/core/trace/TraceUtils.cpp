/* Conversions of steps, labels and the element names of the trace XML
   format. */
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "base/core/bmc/conv/bmcConv.h"
#include "base/core/compile/bool/compileBool.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/wff/ExprMgr.h"

namespace {

ExprMgr_ptr trace_exprs(const Trace_ptr trace)
{
  return ExprMgr_get(EnvObject_get_environment(ENV_OBJECT(trace)));
}

const char* const xml_tags[] = {"counter-example", "node",  "state", "combinatorial",
                                "input",           "value", "loops", "rigid-functions"};

/* strtol of a whole number; false on no digit or a range error. */
boolean read_number(const char* text, const char** end, long* value)
{
  errno = 0;
  char* stop = NULL;
  const long v = strtol(text, &stop, 10);
  if (stop == text || errno == ERANGE || errno == EINVAL) return false;
  *value = v;
  *end = stop;
  return true;
}

} // namespace

node_ptr TraceUtils_step_to_expr(const Trace_ptr trace, const TraceIter step, uint32_t mask)
{
  ExprMgr_ptr exprs = trace_exprs(trace);
  SymbTable_ptr st = Trace_get_symb_table(trace);
  node_ptr result = ExprMgr_true(exprs);
  TraceStepIter it = Trace_step_iter(trace, step, mask);
  node_ptr sym, val;
  while (TraceStepIter_fetch(&it, &sym, &val)) {
    result = ExprMgr_and(exprs, ExprMgr_equal(exprs, sym, val, st), result);
  }
  return result;
}

node_ptr TraceUtils_step_to_plain_expr(const Trace_ptr trace, const TraceIter step, uint32_t mask)
{
  NodeMgr_ptr nodes = ExprMgr_get_node_manager(trace_exprs(trace));
  node_ptr result = Nil;
  TraceStepIter it = Trace_step_iter(trace, step, mask);
  node_ptr sym, val;
  while (TraceStepIter_fetch(&it, &sym, &val)) {
    node_ptr eq = NodeMgr_find_node(nodes, EQUAL, sym, val);
    result = result == Nil ? eq : NodeMgr_find_node(nodes, AND, eq, result);
  }
  return result;
}

bdd_ptr TraceUtils_step_to_bdd(const Trace_ptr trace, const TraceIter step, uint32_t mask,
                               BddEnc_ptr enc)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  ExprMgr_ptr exprs = trace_exprs(trace);
  SymbTable_ptr st = Trace_get_symb_table(trace);
  bdd_ptr result = bdd_true(dd);
  TraceStepIter it = Trace_step_iter(trace, step, mask);
  node_ptr sym, val;
  while (TraceStepIter_fetch(&it, &sym, &val)) {
    bdd_ptr b = BddEnc_expr_to_bdd(enc, ExprMgr_equal(exprs, sym, val, st), Nil);
    bdd_and_accumulate(dd, &result, b);
    bdd_free(dd, b);
  }
  return result;
}

be_ptr TraceUtils_step_to_be(const Trace_ptr trace, const TraceIter step, uint32_t mask,
                             BeEnc_ptr be_enc, BddEnc_ptr bdd_enc)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  ExprMgr_ptr exprs = trace_exprs(trace);
  be_ptr result = Be_true(mgr);
  TraceStepIter it = Trace_step_iter(trace, step, mask);
  node_ptr sym, val;
  while (TraceStepIter_fetch(&it, &sym, &val)) {
    node_ptr eq = ExprMgr_equal(exprs, sym, val, SYMB_TABLE(NULL));
    result = Be_and(mgr, result, Bmc_Conv_bexp2be(be_enc, Compile_expr_to_bexpr(bdd_enc, eq)));
  }
  return result;
}

node_ptr TraceUtils_function_values_to_expr(const KavloEnv_ptr env, const Trace_ptr trace)
{
  ExprMgr_ptr exprs = ExprMgr_get(env);
  NodeList_ptr values = Trace_get_function_values(trace);
  node_ptr result = ExprMgr_true(exprs);
  for (NodeListIter it = NodeList_get_first_iter(values); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    result = ExprMgr_and(exprs, NodeList_get_elem_at(values, it), result);
  }
  NodeList_destroy(values);
  return result;
}

node_ptr TraceUtils_frozen_values_to_expr(const KavloEnv_ptr env, const Trace_ptr trace)
{
  ExprMgr_ptr exprs = ExprMgr_get(env);
  SymbTable_ptr st = Trace_get_symb_table(trace);
  node_ptr result = ExprMgr_true(exprs);
  TraceStepIter it = Trace_step_iter(trace, Trace_first_iter(trace), TRACE_MASK_FROZEN);
  node_ptr sym, val;
  while (TraceStepIter_fetch(&it, &sym, &val)) {
    result = ExprMgr_and(exprs, result, ExprMgr_equal(exprs, sym, val, st));
  }
  return result;
}

TraceXmlTag TraceXmlTag_from_string(const char* tag)
{
  /* whole element names only */
  for (int i = 0; i <= TRACE_XML_RIGID_FUNCTIONS_TAG; ++i) {
    if (strcmp(tag, xml_tags[i]) == 0) return (TraceXmlTag)i;
  }
  return TRACE_XML_INVALID_TAG;
}

const char* TraceXmlTag_to_string(TraceXmlTag tag)
{
  if (tag < TRACE_XML_CNTX_TAG || tag > TRACE_XML_RIGID_FUNCTIONS_TAG) return NULL;
  return xml_tags[tag];
}

node_ptr TraceUtils_parse_trace_label(NodeMgr_ptr nodemgr, const char* label)
{
  const char* p = label;
  long n, m;
  if (!read_number(p, &p, &n) || n < 0 || n > 2147483647L) return Nil;
  while (*p == ' ') ++p;
  if (*p != '.') return Nil;
  ++p;
  if (!read_number(p, &p, &m) || m < INT_MIN || m > INT_MAX) return Nil;
  while (*p == ' ') ++p;
  if (*p != '\0') return Nil;
  return TraceUtils_make_label(nodemgr, (int)(n - 1), (int)(m - 1));
}

node_ptr TraceUtils_make_label(NodeMgr_ptr nodemgr, int trace_id, int state_id)
{
  return NodeMgr_find_node(nodemgr, DOT, NodeMgr_find_node(nodemgr, NUMBER, NODE_FROM_INT(trace_id), Nil),
                           NodeMgr_find_node(nodemgr, NUMBER, NODE_FROM_INT(state_id), Nil));
}

int TraceUtils_label_get_trace(node_ptr label) { return NODE_TO_INT(node_get_left(node_get_left(label))); }

int TraceUtils_label_get_state(node_ptr label) { return NODE_TO_INT(node_get_left(node_get_right(label))); }
