/* The encodings package. */
#include "base/core/enc/enc.h"

#include <string.h>

#include <string>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/dd/VarsHandler.h"
#include "base/core/enc/bdd/BddEnc.h"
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
   variables, in the order of "vars_order_type". Variables are taken one by
   one: the predicate clusters that would keep related variables together
   are not available yet. */
static void enc_construct_bdd_order_statically(KavloEnv_ptr env, FlatHierarchy_ptr hierarchy,
                                               BoolEnc_ptr bool_enc, VarOrderGroups_ptr groups)
{
  SymbTable_ptr st = FlatHierarchy_get_symb_table(hierarchy);
  boolean interleave = false;
  std::vector<unsigned int> masks = enc_order_masks(get_vars_order_type(enc_opts(env)), &interleave);

  NodeList_ptr work = NodeList_create();
  for (unsigned int mask : masks) {
    SymbTableIter iter;
    SymbTable_gen_iter(st, &iter, mask);
    for (; !SymbTable_iter_is_end(st, &iter); SymbTable_iter_next(st, &iter)) {
      node_ptr symbol = SymbTable_iter_get_symbol(st, &iter);
      if (node_get_type(symbol) != BIT) NodeList_append(work, symbol);
    }
  }

  for (NodeListIter it = NodeList_get_first_iter(work); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(work, it);
    NodeList_ptr taken = NodeList_create();
    EncBitChain chain;
    auto add = [&](node_ptr v) {
      if (interleave) enc_insert_bit_interleaved(st, taken, v, &chain);
      else NodeList_append(taken, v);
    };
    enc_take_bool_vars(st, bool_enc, var, false, add);
    for (NodeListIter b = NodeList_get_first_iter(taken); !NodeListIter_is_end(b);
         b = NodeListIter_get_next(b)) {
      VarOrderGroups_add_var(groups, NodeList_get_elem_at(taken, b),
                             VarOrderGroups_new_group(groups));
    }
    NodeList_destroy(taken);
  }
  NodeList_destroy(work);
}

/* ------------------------------------------------------------------------ */
/* Environment-wide encodings                                                */

static void enc_log_above(KavloEnv_ptr env, int level, const char* text)
{
  if (enc_verbose_gt(env, level)) Logger_log(enc_logger(env), "%s", text);
}

void Enc_init_bool_encoding(KavloEnv_ptr env)
{
  if (KavloEnv_has_value(env, ENV_BOOL_ENCODER)) {
    StreamMgr_print_output(enc_streams(env),
                           "Warning: Boolean encoding already initialized for this environment\n");
    return;
  }
  enc_log_above(env, 1, "\nInitializing global boolean encoding...\n");
  SymbTable_ptr st = SYMB_TABLE(KavloEnv_get_value(env, ENV_SYMB_TABLE));
  KavloEnv_set_value(env, ENV_BOOL_ENCODER, BoolEnc_create(st));
  enc_log_above(env, 1, "Global boolean encoding initialized.\n");
}

/* The initial order groups (see Enc_init_bdd_encoding). */
static VarOrderGroups_ptr enc_initial_order(KavloEnv_ptr env, const char* order_file_name,
                                            BoolEnc_ptr bool_enc)
{
  OptsHandler_ptr opts = enc_opts(env);
  const char* file = order_file_name;
  if (file == NULL || file[0] == '\0') file = get_input_order_file(opts);
  if (file != NULL && file[0] != '\0') {
    if (enc_verbose_gt(env, 0)) {
      Logger_log(enc_logger(env), "\nParsing the ordering file '%s'...\n", file);
    }
    return Enc_read_ordering_file(env, file, bool_enc);
  }

  VarOrderGroups_ptr groups = VarOrderGroups_create();
  const int heuristics = get_bdd_static_order_heuristics(opts);
  if (heuristics == BDD_STATIC_ORDER_HEURISTICS_NONE) return groups;
  if (enc_verbose_gt(env, 0)) {
    Logger_log(enc_logger(env),
               "\nHeuristics \"%s\" is going to be used to create varordering statically\n",
               Enc_bdd_static_order_heuristics_to_string((BddSohEnum)heuristics));
  }
  FlatHierarchy_ptr hierarchy = FLAT_HIERARCHY(KavloEnv_get_value(env, ENV_FLAT_HIERARCHY));
  if (hierarchy != NULL) {
    enc_construct_bdd_order_statically(env, hierarchy, bool_enc, groups);
  }
  else {
    StreamMgr_print_error(
        enc_streams(env),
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
  BoolEnc_ptr bool_enc = BOOL_ENC(KavloEnv_get_value(env, ENV_BOOL_ENCODER));
  SymbTable_ptr st = SYMB_TABLE(KavloEnv_get_value(env, ENV_SYMB_TABLE));
  VarsHandler_ptr handler = VARS_HANDLER(KavloEnv_get_value(env, ENV_DD_VARS_HANDLER));

  VarOrderGroups_ptr order = enc_initial_order(env, order_file_name, bool_enc);
  enc_log_above(env, 1, "\nInitializing global BDD encoding...\n");
  KavloEnv_set_value(env, ENV_BDD_ENCODER, BddEnc_create(st, bool_enc, handler, order));
  enc_log_above(env, 1, "Global BDD encoding initialized.\n");
  if (order_file_name != NULL && order_file_name[0] != '\0') {
    set_input_order_file(enc_opts(env), order_file_name);
  }
}

void Enc_quit_encodings(KavloEnv_ptr env)
{
  if (KavloEnv_has_value(env, ENV_BDD_ENCODER)) {
    BddEnc_destroy(BDD_ENC(KavloEnv_remove_value(env, ENV_BDD_ENCODER)));
  }
  /* The encoding into boolean expressions joins here when it exists. */
  core_assert(!KavloEnv_has_value(env, ENV_BE_ENCODER));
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
