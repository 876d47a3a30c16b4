/* Listing the fair transitions of the BDD FSM: the transition count, and
   each transition as a readable listing ("zdl"), a table ("csv") or a
   graph ("dot"). States are numbered from 1 in order of first
   appearance. */
#include <limits.h>
#include <string.h>

#include <unordered_map>
#include <vector>

#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/bdd/bddFsmInt.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/utils/NodeList.h"
#include "kdd/util/util.h"

/* Transitions listed at most. */
#define BDD_FSM_MAX_LISTED_TRANSITIONS 65536

static const char* const trans_format_names[] = {"zdl", "csv", "dot"};

BddFsmTransPrinterFormat BddFsm_trans_format_from_string(const char* name)
{
  for (int i = 0; i < 3; ++i) {
    if (name != NULL && strcmp(name, trans_format_names[i]) == 0) {
      return (BddFsmTransPrinterFormat)(i + 1);
    }
  }
  return BDD_FSM_TRANS_PRINTER_INVALID;
}

const char* BddFsm_trans_format_to_string(BddFsmTransPrinterFormat format)
{
  if (format >= BDD_FSM_TRANS_PRINTER_ZDL && format <= BDD_FSM_TRANS_PRINTER_DOT) {
    return trans_format_names[format - 1];
  }
  return NULL;
}

BddFsmTransPrinterFormat* BddFsm_trans_formats(int* count)
{
  BddFsmTransPrinterFormat* formats = ALLOC(BddFsmTransPrinterFormat, 3);
  formats[0] = BDD_FSM_TRANS_PRINTER_ZDL;
  formats[1] = BDD_FSM_TRANS_PRINTER_CSV;
  formats[2] = BDD_FSM_TRANS_PRINTER_DOT;
  *count = 3;
  return formats;
}

namespace {

/* The minterms of a set, each a referenced BDD, freed with the vector. */
struct Minterms {
  DDMgr_ptr dd;
  std::vector<bdd_ptr> items;
  explicit Minterms(DDMgr_ptr d) : dd(d) {}
  ~Minterms() { clear(); }
  void clear()
  {
    for (bdd_ptr b : items) bdd_free(dd, b);
    items.clear();
  }
};

/* Walks the transitions leaving a set of state-input pairs. */
struct TransIter {
  BddFsm_ptr fsm;
  BddEnc_ptr enc;
  DDMgr_ptr dd;

  /* State numbering; each key holds its own reference. */
  std::unordered_map<bdd_ptr, int> numbers;
  std::vector<bdd_ptr> numbered;

  Minterms pairs;
  size_t pair_pos = 0;
  Minterms successors;
  size_t succ_pos = 0;

  NodeList_ptr state_symbols = NULL;
  NodeList_ptr next_symbols = NULL;
  NodeList_ptr input_symbols = NULL;

  double trans_count = 1;
  double pair_count = 1;

  /* The current transition. */
  bdd_ptr pair = NULL;
  bdd_ptr state = NULL;
  int state_id = 0;
  bdd_ptr next_copy = NULL; /* the successor over next-state variables */
  bdd_ptr succ = NULL;
  int succ_id = 0;

  TransIter(BddFsm_ptr f) : fsm(f), enc(f->enc), dd(f->dd), pairs(f->dd), successors(f->dd) {}
  ~TransIter()
  {
    drop_current_state();
    drop_current_succ();
    for (bdd_ptr b : numbered) bdd_free(dd, b);
    if (state_symbols != NULL) NodeList_destroy(state_symbols);
    if (next_symbols != NULL) NodeList_destroy(next_symbols);
    if (input_symbols != NULL) NodeList_destroy(input_symbols);
  }

  int number_of(bdd_ptr s)
  {
    auto it = numbers.find(s);
    if (it != numbers.end()) return it->second;
    bdd_ptr key = bdd_dup(s);
    const int n = (int)numbered.size() + 1;
    numbers.emplace(key, n);
    numbered.push_back(key);
    return n;
  }

  void drop_current_state()
  {
    if (state != NULL) bdd_free(dd, state);
    state = NULL;
  }
  void drop_current_succ()
  {
    if (next_copy != NULL) bdd_free(dd, next_copy);
    next_copy = NULL;
    succ = NULL;
  }

  /* Makes the pair at pair_pos current with its successors; false when
     the pair has none. */
  bool enter_pair()
  {
    drop_current_state();
    pair = pairs.items[pair_pos];
    state = BddFsm_states_inputs_to_states(fsm, pair);
    state_id = number_of(state);
    successors.clear();
    succ_pos = 0;
    bdd_ptr succ_set = bdd_fsm_successors_of_pair(fsm, pair);
    collect_states(succ_set, successors);
    bdd_free(dd, succ_set);
    return !successors.items.empty();
  }

  void enter_succ()
  {
    drop_current_succ();
    succ = successors.items[succ_pos];
    next_copy = BddEnc_state_var_to_next_state_var(enc, succ);
    succ_id = number_of(succ);
  }

  void collect_states(bdd_ptr set, Minterms& out)
  {
    const double n = BddEnc_count_states_of_bdd(enc, set);
    if (n <= 0 || n > INT_MAX) return; /* the collect count is an int */
    out.items.assign((size_t)n, NULL);
    if (BddEnc_collect_state_minterms(enc, set, out.items.data(), (int)n)) out.items.clear();
  }

  /* State-input minterms; with no input variable these are the state
     minterms (the state-input collector has nothing to pick over). */
  void collect_pairs(bdd_ptr set)
  {
    bdd_ptr inputs = BddEnc_get_input_cube(enc);
    const boolean no_inputs = bdd_is_true(dd, inputs);
    bdd_free(dd, inputs);
    if (no_inputs) {
      collect_states(set, pairs);
      return;
    }
    const double n = BddEnc_count_state_input_pairs(enc, set);
    if (n <= 0 || n > INT_MAX) return; /* the collect count is an int */
    pairs.items.assign((size_t)n, NULL);
    if (BddEnc_collect_state_input_minterms(enc, set, pairs.items.data(), (int)n)) {
      pairs.items.clear();
    }
  }

  /* Moves to the first transition from pair_pos on; false when none. */
  bool settle()
  {
    while (pair_pos < pairs.items.size()) {
      if (enter_pair()) {
        enter_succ();
        return true;
      }
      ++pair_pos;
      pair_count += 1;
    }
    return false;
  }

  /* The next transition; false at the end. */
  bool advance()
  {
    trans_count += 1;
    if (succ_pos + 1 < successors.items.size()) {
      ++succ_pos;
      enter_succ();
      return true;
    }
    ++pair_pos;
    pair_count += 1;
    return settle();
  }
};

}  // namespace

/* Symbols of the mask that are not bits of the boolean encoding. */
static boolean symbol_is_not_bit(const SymbTable_ptr table, const node_ptr symbol, void* arg)
{
  (void)table;
  return !BoolEnc_is_var_bit(BOOL_ENC(arg), symbol);
}

static NodeList_ptr scalar_symbols(BddFsm_ptr fsm, unsigned int mask)
{
  SymbTableIter iter;
  SymbTable_gen_iter(fsm->symb_table, &iter, mask);
  SymbTable_iter_set_filter(fsm->symb_table, &iter, symbol_is_not_bit,
                            BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(fsm->enc)));
  return SymbTable_iter_to_list(fsm->symb_table, iter);
}

/* ---- zdl ---- */

static void print_zdl(TransIter& it, OStream_ptr stream)
{
  OStream_printf(stream, "------- Trans: %4.f (Curr State ID: %d, Next State ID: %d) ------\n",
                 it.trans_count, it.state_id, it.succ_id);
  BddEnc_print_minterm(it.enc, it.pair, NULL, stream, NULL);
  OStream_inc_indent(stream);
  BddEnc_push_print_frame(it.enc, it.input_symbols, false);
  BddEnc_print_minterm(it.enc, it.pair, NULL, stream, NULL);
  BddEnc_pop_print_frame(it.enc);
  OStream_dec_indent(stream);
  BddEnc_push_print_frame(it.enc, it.next_symbols, false);
  BddEnc_print_minterm(it.enc, it.next_copy, NULL, stream, NULL);
  BddEnc_pop_print_frame(it.enc);
  if (it.trans_count > BDD_FSM_MAX_LISTED_TRANSITIONS) {
    OStream_printf(stream,
                   "\n-- reached limit of number of transitions: there are more than %d "
                   "transitions\n",
                   BDD_FSM_MAX_LISTED_TRANSITIONS);
  }
}

/* ---- csv ---- */

static void print_csv_values(TransIter& it, MasterPrinter_ptr printer, bdd_ptr bdd,
                             NodeList_ptr symbols, OStream_ptr stream)
{
  if (NodeList_is_empty(symbols)) return;
  NodeMgr_ptr nm = NodeMgr_get(bdd_fsm_env(it.fsm));
  node_ptr values = BddEnc_assign_symbols(it.enc, bdd, symbols, false, NULL);
  for (node_ptr c = values; c != Nil; c = node_get_right(c)) {
    OStream_nprintf(stream, printer, "\"%N\"%s", node_get_right(node_get_left(c)), "\t");
  }
  NodeMgr_free_list(nm, values);
}

static void print_csv_header(TransIter& it, MasterPrinter_ptr printer, OStream_ptr stream)
{
  for (NodeList_ptr list : {it.state_symbols, it.input_symbols, it.next_symbols}) {
    for (NodeListIter i = NodeList_get_first_iter(list); !NodeListIter_is_end(i);
         i = NodeListIter_get_next(i)) {
      OStream_nprintf(stream, printer, "\"%N\"%s", NodeList_get_elem_at(list, i), "\t");
    }
  }
  OStream_printf(stream, "CurrID%sNextID", "\t");
  OStream_printf(stream, "\n");
}

static void print_csv(TransIter& it, MasterPrinter_ptr printer, OStream_ptr stream)
{
  print_csv_values(it, printer, it.pair, it.state_symbols, stream);
  print_csv_values(it, printer, it.pair, it.input_symbols, stream);
  print_csv_values(it, printer, it.next_copy, it.next_symbols, stream);
  OStream_printf(stream, "%d%s%d", it.state_id, "\t", it.succ_id);
  OStream_printf(stream, "\n");
}

/* ---- dot ---- */

static void print_dot_legend(TransIter& it, MasterPrinter_ptr printer, OStream_ptr stream)
{
  NodeMgr_ptr nm = NodeMgr_get(bdd_fsm_env(it.fsm));
  OStream_printf(stream,
                 "{ rank = sink;\n  Legend [shape=none, margin=0, label=<\n"
                 "    <TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"2\">\n"
                 "     <TR>\n      <TD COLSPAN=\"2\"><B>States Legend</B></TD>\n     </TR>\n");
  for (size_t i = 0; i < it.numbered.size(); ++i) {
    OStream_printf(stream, "<TR><TD><FONT COLOR=\"blue\">%d:</FONT></TD><TD><FONT COLOR=\"black\">",
                   (int)i + 1);
    node_ptr values =
        NodeList_is_empty(it.state_symbols)
            ? Nil
            : BddEnc_assign_symbols(it.enc, it.numbered[i], it.state_symbols, false, NULL);
    for (node_ptr c = values; c != Nil; c = node_get_right(c)) {
      OStream_nprintf(stream, printer, "%N%s", node_get_left(c),
                      node_get_right(c) != Nil ? ", " : "");
    }
    NodeMgr_free_list(nm, values);
    OStream_printf(stream, "</FONT></TD></TR>\n");
  }
  OStream_printf(stream, " </TABLE> >];\n}\n");
  OStream_printf(stream, "\n}");
}

void BddFsm_print_fair_transitions_info(BddFsm_ptr self, BddFsmTransPrinterFormat format,
                                        OStream_ptr stream)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddEnc_ptr enc = self->enc;

  bdd_ptr pairs =
      bdd_fsm_print_fair_pairs_count(self, "Fair transitions", BddFsm_count_transitions, stream);
  if (format == BDD_FSM_TRANS_PRINTER_SILENT) {
    bdd_free(dd, pairs);
    return;
  }
  if (format != BDD_FSM_TRANS_PRINTER_ZDL && format != BDD_FSM_TRANS_PRINTER_CSV &&
      format != BDD_FSM_TRANS_PRINTER_DOT) {
    bdd_free(dd, pairs);
    ErrorMgr_internal_error(bdd_fsm_errmgr(self), "Invalid value for format: %d\n", (int)format);
  }

  MasterPrinter_ptr printer = bdd_fsm_wff_printer(self);
  NodeMgr_ptr nm = NodeMgr_get(bdd_fsm_env(self));
  {
    TransIter it(self);
    it.state_symbols = scalar_symbols(self, SYMB_KIND_STATE_FROZEN_VARS);
    it.input_symbols = scalar_symbols(self, SYMB_KIND_INPUT_VAR);
    it.next_symbols = NodeList_create();
    for (NodeListIter i = NodeList_get_first_iter(it.state_symbols); !NodeListIter_is_end(i);
         i = NodeListIter_get_next(i)) {
      NodeList_append(it.next_symbols,
                      NodeMgr_find_node(nm, NEXT, NodeList_get_elem_at(it.state_symbols, i), Nil));
    }
    it.collect_pairs(pairs);
    bdd_free(dd, pairs);

    switch (format) {
      case BDD_FSM_TRANS_PRINTER_ZDL:
        OStream_inc_indent(stream);
        BddEnc_push_print_frame(enc, it.state_symbols, false);
        break;
      case BDD_FSM_TRANS_PRINTER_CSV:
        print_csv_header(it, printer, stream);
        break;
      default:
        OStream_printf(stream, "strict digraph {\n");
        break;
    }

    for (bool more = it.settle(); more; more = it.advance()) {
      if (it.trans_count > BDD_FSM_MAX_LISTED_TRANSITIONS) {
        OStream_printf(bdd_fsm_err(self), "warning: stopped printing earlier\n");
        break;
      }
      switch (format) {
        case BDD_FSM_TRANS_PRINTER_ZDL:
          print_zdl(it, stream);
          break;
        case BDD_FSM_TRANS_PRINTER_CSV:
          print_csv(it, printer, stream);
          break;
        default:
          OStream_printf(stream, "%d -> %d\n", it.state_id, it.succ_id);
          break;
      }
    }

    switch (format) {
      case BDD_FSM_TRANS_PRINTER_ZDL:
        OStream_dec_indent(stream);
        BddEnc_pop_print_frame(enc);
        break;
      case BDD_FSM_TRANS_PRINTER_CSV:
        break;
      default:
        print_dot_legend(it, printer, stream);
        break;
    }
  }
}
