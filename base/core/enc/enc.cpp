/* The encodings package. */
#include "base/core/enc/enc.h"

#include <string.h>

#include <string>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/pne/PredicateExtractor.h"
#include "base/core/dd/VarsHandler.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/encInt.h"
#include "kdd/util/util.h"

/* The symbol-kind masks gathered, in order, for an ordering kind; tells
   whether bits are interleaved. */
static std::vector<unsigned int> enc_order_masks(int kind, boolean* interleave)
{
  *interleave = kind == VARS_ORD_INPUTS_BEFORE_BI || kind == VARS_ORD_INPUTS_AFTER_BI ||
                kind == VARS_ORD_TOPOLOGICAL_BI;
  switch (kind) {
    case VARS_ORD_INPUTS_BEFORE:
    case VARS_ORD_INPUTS_BEFORE_BI:
      return {SYMB_KIND_INPUT_VAR, SYMB_KIND_STATE_FROZEN_VARS};
    case VARS_ORD_INPUTS_AFTER:
    case VARS_ORD_INPUTS_AFTER_BI:
      return {SYMB_KIND_STATE_FROZEN_VARS, SYMB_KIND_INPUT_VAR};
    case VARS_ORD_TOPOLOGICAL:
    case VARS_ORD_TOPOLOGICAL_BI:
      return {SYMB_KIND_VARS};
    default:
      error_unreachable_code_msg_fn("enc_construct_bdd_order_statically");
  }
}

/* One group per boolean variable (or bit) of the flat hierarchy's
   variables, in the order of "vars_order_type", variables that share
   predicates taken together. */
static void enc_construct_bdd_order_statically(KavloEnv_ptr env, FlatHierarchy_ptr hierarchy,
                                               BoolEnc_ptr bool_enc, VarOrderGroups_ptr groups)
{
  SymbTable_ptr st = FlatHierarchy_get_symb_table(hierarchy);
  MasterCompilePredicateExtractor_ptr extractor = MasterCompilePredicateExtractor_create(st, true);
  hash_ptr booleanizable = new_assoc();
  boolean interleave = false;
  std::vector<unsigned int> masks = enc_order_masks(get_vars_order_type(OptsHandler_get(env)), &interleave);

  NodeList_ptr work = NodeList_create();
  for (unsigned int mask : masks) {
    SymbTableIter iter;
    SymbTable_gen_iter(st, &iter, mask);
    for (; !SymbTable_iter_is_end(st, &iter); SymbTable_iter_next(st, &iter)) {
      node_ptr symbol = SymbTable_iter_get_symbol(st, &iter);
      if (node_get_type(symbol) != BIT) NodeList_append(work, symbol);
    }
  }

  MasterCompilePredicateExtractor_compute_preds_from_hierarchy(extractor, hierarchy);

  while (NodeList_get_length(work) > 0) {
    NodeList_ptr taken = NodeList_create();
    NodeList_ptr bits = NodeList_create();
    EncBitChain chain;

    /* The first variable and the rest of its cluster, in work-list order. */
    NodeListIter first = NodeList_get_first_iter(work);
    Set_t cluster = MasterCompilePredicateExtractor_get_var_cluster(extractor, NodeList_get_elem_at(work, first));
    if (cluster != NULL) {
      int left = Set_get_size(cluster);
      NodeListIter it = NodeList_get_first_iter(work);
      while (!NodeListIter_is_end(it) && left > 0) {
        NodeListIter next = NodeListIter_get_next(it);
        node_ptr var = NodeList_get_elem_at(work, it);
        if (Set_is_member(cluster, var)) {
          NodeList_remove_elem_at(work, it);
          NodeList_append(taken, var);
          left--;
        }
        it = next;
      }
    }
    else {
      NodeList_append(taken, NodeList_remove_elem_at(work, first));
    }

    auto add = [&](node_ptr v) {
      if (interleave) enc_insert_bit_interleaved(st, bits, v, &chain);
      else NodeList_append(bits, v);
    };
    for (NodeListIter a = NodeList_get_first_iter(taken); !NodeListIter_is_end(a);
         a = NodeListIter_get_next(a)) {
      node_ptr var = NodeList_get_elem_at(taken, a);
      if (SymbTable_is_symbol_bool_var(st, var)) {
        add(var);
      }
      else if (Compile_is_expr_booleanizable(st, var, false, booleanizable) &&
               BoolEnc_get_var_encoding(bool_enc, var) != Nil) {
        NodeList_ptr var_bits = BoolEnc_get_var_bits(bool_enc, var);
        for (NodeListIter b = NodeList_get_first_iter(var_bits); !NodeListIter_is_end(b);
             b = NodeListIter_get_next(b)) {
          add(NodeList_get_elem_at(var_bits, b));
        }
        NodeList_destroy(var_bits);
      }
    }
    for (NodeListIter b = NodeList_get_first_iter(bits); !NodeListIter_is_end(b);
         b = NodeListIter_get_next(b)) {
      VarOrderGroups_add_var(groups, NodeList_get_elem_at(bits, b), VarOrderGroups_new_group(groups));
    }
    NodeList_destroy(bits);
    NodeList_destroy(taken);
  }
  NodeList_destroy(work);
  MasterCompilePredicateExtractor_destroy(extractor);
  free_assoc(booleanizable);
}

/* ------------------------------------------------------------------------ */
/* Environment-wide encodings                                                */

static void enc_log_above(KavloEnv_ptr env, int level, const char* text)
{
  if (enc_verbose_gt(env, level)) Logger_log(Logger_get(env), "%s", text);
}

void Enc_init_bool_encoding(KavloEnv_ptr env)
{
  if (KavloEnv_has_value(env, ENV_BOOL_ENCODER)) {
    StreamMgr_print_output(StreamMgr_get(env),
                           "Warning: Boolean encoding already initialized for this environment\n");
    return;
  }
  enc_log_above(env, 1, "\nInitializing global boolean encoding...\n");
  SymbTable_ptr st = SymbTable_get(env);
  KavloEnv_set_value(env, ENV_BOOL_ENCODER, BoolEnc_create(st));
  enc_log_above(env, 1, "Global boolean encoding initialized.\n");
}

/* The initial order groups (see Enc_init_bdd_encoding). */
static VarOrderGroups_ptr enc_initial_order(KavloEnv_ptr env, const char* order_file_name,
                                            BoolEnc_ptr bool_enc)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  const char* file = order_file_name;
  if (file == NULL || file[0] == '\0') file = get_input_order_file(opts);
  if (file != NULL && file[0] != '\0') {
    if (enc_verbose_gt(env, 0)) {
      Logger_log(Logger_get(env), "\nParsing the ordering file '%s'...\n", file);
    }
    return Enc_read_ordering_file(env, file, bool_enc);
  }

  VarOrderGroups_ptr groups = VarOrderGroups_create();
  const int heuristics = get_bdd_static_order_heuristics(opts);
  if (heuristics == BDD_STATIC_ORDER_HEURISTICS_NONE) return groups;
  if (enc_verbose_gt(env, 0)) {
    Logger_log(Logger_get(env),
               "\nHeuristics \"%s\" is going to be used to create varordering statically\n",
               Enc_bdd_static_order_heuristics_to_string((BddSohEnum)heuristics));
  }
  FlatHierarchy_ptr hierarchy = FlatHierarchy_get(env);
  if (hierarchy != NULL) {
    enc_construct_bdd_order_statically(env, hierarchy, bool_enc, groups);
  }
  else {
    StreamMgr_print_error(
        StreamMgr_get(env),
        "Warning for addons writers: static BDD variables order heuristics is \n"
        "   set up but flatten hierarchy has not been constructed. Switch off\n"
        "   static order heuristics or provide the flatten hierarchy.\n"
        "   See docs on bdd_static_order_heuristics variable.\n");
  }
  return groups;
}

void Enc_init_bdd_encoding(KavloEnv_ptr env, const char* order_file_name)
{
  core_assert(KavloEnv_has_value(env, ENV_BOOL_ENCODER));
  core_assert(!KavloEnv_has_value(env, ENV_BDD_ENCODER));
  BoolEnc_ptr bool_enc = BoolEnc_get(env);
  SymbTable_ptr st = SymbTable_get(env);
  VarsHandler_ptr handler = VarsHandler_get(env);

  VarOrderGroups_ptr order = enc_initial_order(env, order_file_name, bool_enc);
  enc_log_above(env, 1, "\nInitializing global BDD encoding...\n");
  KavloEnv_set_value(env, ENV_BDD_ENCODER, BddEnc_create(st, bool_enc, handler, order));
  enc_log_above(env, 1, "Global BDD encoding initialized.\n");
  if (order_file_name != NULL && order_file_name[0] != '\0') {
    set_input_order_file(OptsHandler_get(env), order_file_name);
  }
}

void Enc_quit_encodings(KavloEnv_ptr env)
{
  if (KavloEnv_has_value(env, ENV_BDD_ENCODER)) {
    BddEnc_destroy(BDD_ENC(KavloEnv_remove_value(env, ENV_BDD_ENCODER)));
  }
  /* The BE encoding lives in a library above this one: it is destroyed
     through its own finalize operation. */
  if (KavloEnv_has_value(env, ENV_BE_ENCODER)) {
    Object_destroy(OBJECT(KavloEnv_remove_value(env, ENV_BE_ENCODER)), NULL);
  }
  if (KavloEnv_has_value(env, ENV_BOOL_ENCODER)) {
    BoolEnc_destroy(BOOL_ENC(KavloEnv_remove_value(env, ENV_BOOL_ENCODER)));
  }
}

/* ------------------------------------------------------------------------ */
/* Option values                                                             */

static const char* const enc_vars_ord_names[] = {"inputs_before",    "inputs_after",
                                                 "topological",      "inputs_before_bi",
                                                 "inputs_after_bi",  "topological_bi"};

const char* Enc_vars_ord_to_string(VarsOrdType kind)
{
  if (kind < VARS_ORD_INPUTS_BEFORE || kind > VARS_ORD_TOPOLOGICAL_BI) error_unreachable_code();
  return enc_vars_ord_names[kind];
}

VarsOrdType Enc_vars_ord_from_string(const char* text, StreamMgr_ptr streams)
{
  for (int i = VARS_ORD_INPUTS_BEFORE; i <= VARS_ORD_TOPOLOGICAL_BI; ++i) {
    if (strcmp(text, enc_vars_ord_names[i]) == 0) return (VarsOrdType)i;
  }
  if (strcmp(text, "lexicographic") == 0) {
    if (streams != NULL) {
      StreamMgr_print_error(streams, "Warning: value \"lexicographic\" is a deprecated feature. "
                                     "Use \"topological\" instead.\n");
    }
    return VARS_ORD_TOPOLOGICAL;
  }
  return VARS_ORD_UNKNOWN;
}

const char* Enc_vars_ord_valid_values(void)
{
  return "inputs_before, inputs_after, topological, inputs_before_bi, inputs_after_bi, "
         "topological_bi";
}

const char* Enc_bdd_static_order_heuristics_to_string(BddSohEnum heuristics)
{
  switch (heuristics) {
    case BDD_STATIC_ORDER_HEURISTICS_NONE: return "none";
    case BDD_STATIC_ORDER_HEURISTICS_BASIC: return "basic";
    default: error_unreachable_code();
  }
}

BddSohEnum Enc_bdd_static_order_heuristics_from_string(const char* text)
{
  if (strcmp(text, "none") == 0) return BDD_STATIC_ORDER_HEURISTICS_NONE;
  if (strcmp(text, "basic") == 0) return BDD_STATIC_ORDER_HEURISTICS_BASIC;
  return BDD_STATIC_ORDER_HEURISTICS_ERROR;
}

const char* Enc_bdd_static_order_heuristics_valid_values(void) { return "none, basic"; }

int Enc_clear_bdd_eval_cache(KavloEnv_ptr env, BddEnc_ptr bdd_enc)
{
  (void)env;
  BddEnc_flush_evaluation_cache(bdd_enc);
  return 0;
}
