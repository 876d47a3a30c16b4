/* The uDraw(Graph) writer of write_flat_model_udg: the flattened model as
   a list of graph terms, every expression a tree of labelled nodes joined
   by directed edges, a subexpression written once and referred to by its
   identifier afterwards. */
#include <stdint.h>
#include <stdio.h>

#include <array>
#include <initializer_list>
#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileDaggify.h"
#include "base/core/compile/compileUdg.h"
#include "base/core/compile/compileWriteInt.h"
#include "base/core/compile/type_checking/checkers/CheckerCore.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/assoc.h"
#include "kdd/st/GenHash.h"
#include "kdd/util/util.h"

namespace {

/* Colours of nodes and edges. */
const char* const NO_COLOUR = "";
const char* const CONST_COLOUR = "#00ff00";
const char* const NAME_COLOUR = "#ffff00";
const char* const NEXT_COLOUR = "#00ffff";
const char* const INIT_COLOUR = "#ff8000";
const char* const BLACK = "#000000";
const char* const RED = "#ff0000";
const char* const BLUE = "#0000ff";

/* The two tails of a node: closed without children, or opening the list
   of its edges (closed by EDGE_END). */
const char* const CLOSED = ",[]))";
const char* const OPENED = ",[";
const char* const EDGE_END = ")]))";

const char* const EDGE =
    "e(\"anything\",[a(\"EDGEPATTERN\",\"single;solid;1;0\"),                   "
    "a(\"HEAD\",\"farrow\"),a(\"_DIR\",\"inverse\")],";
const char* const COLOURED_EDGE =
    "e(\"anything\",[a(\"EDGEPATTERN\",\"single;solid;1;0\"),                     "
    "a(\"HEAD\",\"farrow\"),a(\"_DIR\",\"inverse\"),                     "
    "a(\"EDGECOLOR\",\"%s\")],";

class UdgWriter {
 public:
  UdgWriter(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st, const array_t* layer_names,
            const char* fsm_name, FlatHierarchy_ptr hierarchy)
      : env_(env),
        out_(out),
        st_(st),
        layer_names_(layer_names),
        hierarchy_(hierarchy),
        nodes_(NodeMgr_get(env)),
        printer_(MasterPrinter_get(env)),
        opts_(OptsHandler_get(env)),
        printed_(new_assoc()),
        ids_(new_assoc()),
        dag_info_(new_assoc()),
        defines_(new_assoc())
  {
    compile_write_context_init(&ctx_, env, st, out, fsm_name, hierarchy, true);
  }

  ~UdgWriter()
  {
    ctx_.dag_info = NULL;
    ctx_.defines = NULL;
    compile_write_context_deinit(&ctx_);
    Compile_destroy_dag_info(env_, dag_info_, defines_);
    free_assoc(dag_info_);
    free_assoc(defines_);
    free_assoc(printed_);
    free_assoc(ids_);
  }

  void write()
  {
    Compile_reset_dag_hits(env_);
    count_model();
    write_graph_list();
    node_ptr psl = FlatHierarchy_get_pslspec(hierarchy_);
    if (psl != Nil) {
      ctx_.dag_info = dag_info_;
      ctx_.defines = defines_;
      compile_write_psl_specs(&ctx_, psl, "flattening");
      ctx_.dag_info = NULL;
      ctx_.defines = NULL;
    }
    write_introduced_defines();
  }

  /* Writes one expression as a term; false when nothing was written. */
  boolean print_node(node_ptr expr, boolean close, boolean sharing, const char* colour);

 private:
  KavloEnv_ptr env_;
  FILE* out_;
  SymbTable_ptr st_;
  const array_t* layer_names_;
  FlatHierarchy_ptr hierarchy_;
  NodeMgr_ptr nodes_;
  MasterPrinter_ptr printer_;
  OptsHandler_ptr opts_;
  hash_ptr printed_;
  hash_ptr ids_; /* node -> its identifier's number */
  unsigned long id_count_ = 0;
  hash_ptr dag_info_;
  hash_ptr defines_;
  CompileWriteContext ctx_;

  /* ------------------------------------------------------------ helpers */

  std::string text(node_ptr expr) const
  {
    char* s = MasterPrinter_sprint_node(printer_, expr);
    std::string result = s != NULL ? s : "";
    FREE(s);
    return result;
  }

  boolean is_printed(node_ptr expr) const { return find_assoc(printed_, expr) != Nil; }
  void mark_printed(node_ptr expr) { insert_assoc(printed_, expr, NODE_FROM_INT(1)); }

  /* The identifier of a node: numbered in the order in which the nodes
     are first written, so the text does not depend on where the nodes
     lie in memory. */
  std::string id_of(node_ptr node)
  {
    unsigned long number = (unsigned long)(uintptr_t)find_assoc(ids_, node);
    if (number == 0) {
      number = ++id_count_;
      insert_assoc(ids_, node, (void*)(uintptr_t)number);
    }
    return "n" + std::to_string(number);
  }

  void put_id(node_ptr id)
  {
    if (id != Nil) fprintf(out_, "l(\"%s\",", id_of(id).c_str());
    else fputs("l(\"\",", out_);
  }
  void put_node(node_ptr id, const char* colour, const std::string& label, const char* tail)
  {
    put_id(id);
    fprintf(out_, "n(\"node\",[a(\"COLOR\",\"%s\"), a(\"OBJECT\",\"%s\")]%s", colour, label.c_str(),
            tail);
  }
  void put_constant(node_ptr id, const std::string& label, const char* tail)
  {
    put_id(id);
    fprintf(out_, "n(\"node\",[a(\"COLOR\",\"%s\"), a(\"OBJECT\",\"%s\"), a(\"_GO\",\"rhombus\")]%s",
            CONST_COLOUR, label.c_str(), tail);
  }
  void put_reference(node_ptr expr) { fprintf(out_, "r(\"%s\")", id_of(expr).c_str()); }
  void put_edge(const char* colour)
  {
    if (colour == NULL) fputs(EDGE, out_);
    else fprintf(out_, COLOURED_EDGE, colour[0] == '\0' ? BLACK : colour);
  }

  /* A node without children labelled by the text: a reference when shared
     and written before, else with its identifier when sharing. */
  boolean labelled(node_ptr expr, const std::string& label, const char* node_colour, boolean close,
                   boolean sharing)
  {
    if (sharing && is_printed(expr)) {
      put_reference(expr);
      return true;
    }
    mark_printed(expr);
    put_node(sharing ? expr : Nil, node_colour, label, close ? CLOSED : OPENED);
    return true;
  }

  /* A constant: a rhombus node written in full at every occurrence. */
  boolean constant(node_ptr expr, const std::string& label, boolean close)
  {
    mark_printed(expr);
    put_constant(Nil, label, close ? CLOSED : OPENED);
    return true;
  }

  /* An operator node over the children, each edge coloured by the caller's
     colour or by its own (edge_colours, when given). */
  boolean op(node_ptr expr, const char* label, std::initializer_list<node_ptr> children, boolean sharing,
             const char* colour, std::initializer_list<const char*> edge_colours = {})
  {
    if (sharing && is_printed(expr)) {
      put_reference(expr);
      return true;
    }
    mark_printed(expr);
    put_node(sharing ? expr : Nil, NO_COLOUR, label, OPENED);
    auto edge_colour = edge_colours.begin();
    boolean first = true;
    for (node_ptr child : children) {
      if (!first) fputs("),", out_);
      first = false;
      const char* this_colour = colour;
      if (edge_colour != edge_colours.end()) this_colour = *edge_colour++;
      put_edge(this_colour);
      print_node(child, true, sharing, colour);
    }
    fputs(EDGE_END, out_);
    return true;
  }

  /* A term sequence: a node with the opening text, the operands separated
     by ", " nodes, and a ")" node. */
  boolean sequence(const char* opening, std::initializer_list<node_ptr> operands, boolean close,
                   boolean sharing, const char* colour)
  {
    const char* tail = close ? CLOSED : OPENED;
    put_node(Nil, NO_COLOUR, opening, tail);
    boolean first = true;
    for (node_ptr operand : operands) {
      if (!first) put_node(Nil, NO_COLOUR, ", ", tail);
      first = false;
      print_node(operand, close, sharing, colour);
    }
    put_node(Nil, NO_COLOUR, ")", tail);
    return true;
  }

  /* "," then the left side opened, an edge, the right side and the end. */
  void edge_entry(node_ptr lhs, boolean lhs_sharing, node_ptr rhs)
  {
    fputs(",", out_);
    print_node(lhs, false, lhs_sharing, NO_COLOUR);
    put_edge(NULL);
    print_node(rhs, true, true, NO_COLOUR);
    fputs(EDGE_END, out_);
  }

  node_ptr dag(node_ptr expr) { return Compile_convert_to_dag(env_, st_, expr, dag_info_, defines_); }
  node_ptr flatten(node_ptr expr, node_ptr context)
  {
    return Compile_flatten_expression(st_, expr, context);
  }
  node_ptr define_body(node_ptr name)
  {
    node_ptr body = SymbTable_get_define_body(st_, name);
    node_ptr context = SymbTable_get_define_context(st_, name);
    return context != Nil ? flatten(body, context) : body;
  }

  /* A constraint conjunct ready to be written, or Nil for TRUE. */
  node_ptr prepare(node_ptr conjunct)
  {
    if (node_get_type(conjunct) == TRUEEXP) return Nil;
    if (node_get_type(conjunct) == CONTEXT) {
      conjunct = flatten(node_get_right(conjunct), node_get_left(conjunct));
    }
    return dag(conjunct);
  }

  /* ------------------------------------------------------------ counting */

  void count(node_ptr expr)
  {
    if (expr != Nil) Compile_make_dag_info(env_, expr, dag_info_);
  }

  void count_model()
  {
    count(FlatHierarchy_get_init(hierarchy_));
    count(FlatHierarchy_get_invar(hierarchy_));
    count(FlatHierarchy_get_trans(hierarchy_));
    count(FlatHierarchy_get_urgent(hierarchy_));
    count(FlatHierarchy_get_justice(hierarchy_));
    count(FlatHierarchy_get_compassion(hierarchy_));
    Set_t vars = FlatHierarchy_get_vars(hierarchy_);
    for (SetIter it = Set_get_first_iter(vars); !SetIter_is_end(it); it = SetIter_next(it)) {
      node_ptr var = Set_get_member_at(vars, it);
      for (node_ptr key : assignment_keys(var)) count(FlatHierarchy_lookup_assign(hierarchy_, key));
    }
    SymbTableIter iter;
    for (SymbTable_gen_iter(st_, &iter, SYMB_KIND_DEFINE); !SymbTable_iter_is_end(st_, &iter);
         SymbTable_iter_next(st_, &iter)) {
      count(define_body(SymbTable_iter_get_symbol(st_, &iter)));
    }
    for (node_ptr l = FlatHierarchy_get_invarspec(hierarchy_); l != Nil; l = node_get_right(l)) {
      node_ptr spec = node_get_left(l);
      node_ptr formula = spec != Nil ? node_get_left(spec) : Nil;
      if (formula != Nil && node_get_type(formula) == CONTEXT) {
        formula = flatten(node_get_right(formula), node_get_left(formula));
      }
      count(formula);
    }
  }

  /* The keys of the assignments to var, init(var) and next(var). */
  std::array<node_ptr, 3> assignment_keys(node_ptr var) const
  {
    return {var, NodeMgr_find_node(nodes_, SMALLINIT, var, Nil), NodeMgr_find_node(nodes_, NEXT, var, Nil)};
  }

  /* ------------------------------------------------------------ sections */

  SymbLayer_ptr layer_at(int i) const
  {
    return SymbTable_get_layer(st_, array_fetch(const char*, (array_t*)layer_names_, i));
  }
  int layer_count() const { return layer_names_ != NULL ? array_n(layer_names_) : 0; }

  /* The variables of the kind of one layer; true when the walk ended on a
     written node. */
  boolean write_layer_vars(SymbLayer_ptr layer, unsigned int kind)
  {
    boolean last_written = false;
    SymbTableIter iter;
    SymbLayer_gen_iter(layer, &iter, kind);
    while (!SymbLayer_iter_is_end(layer, &iter)) {
      node_ptr var = SymbLayer_iter_get_symbol(layer, &iter);
      SymbLayer_iter_next(layer, &iter);
      last_written = false;
      if (is_printed(var)) continue;
      mark_printed(var);
      char* type = SymbType_sprint(SymbTable_get_var_type(st_, var), printer_);
      fprintf(out_, "l(\"%s\",n(\"node\",[a(\"COLOR\",\"%s\"), a(\"INFO\",\"%s\"), a(\"OBJECT\",\"%s\")],[]))",
              id_of(var).c_str(), NAME_COLOUR, type, text(var).c_str());
      FREE(type);
      last_written = true;
      if (!SymbLayer_iter_is_end(layer, &iter)) fputs(",", out_);
    }
    fputs("\n", out_);
    return last_written;
  }

  void write_variables()
  {
    struct KindWalk {
      unsigned int kind;
      int (*count)(const SymbLayer_ptr);
    };
    const KindWalk walks[] = {{SYMB_KIND_INPUT_VAR, SymbLayer_get_input_vars_num},
                              {SYMB_KIND_STATE_VAR, SymbLayer_get_state_vars_num},
                              {SYMB_KIND_FROZEN_VAR, SymbLayer_get_frozen_vars_num}};
    for (const KindWalk& walk : walks) {
      boolean last_written = false;
      for (int i = 0; i < layer_count(); ++i) {
        SymbLayer_ptr layer = layer_at(i);
        if (layer == NULL || walk.count(layer) == 0) continue;
        last_written = write_layer_vars(layer, walk.kind);
      }
      if (walk.kind == SYMB_KIND_INPUT_VAR && last_written) fputs(",", out_);
    }
  }

  void flattening_failed()
  {
    StreamMgr_print_error(StreamMgr_get(env_),
                          "compile_write_udg_flat_define: Flattening failed\n");
  }

  void write_defines()
  {
    for (int i = 0; i < layer_count(); ++i) {
      SymbLayer_ptr layer = layer_at(i);
      if (layer != NULL) {
        SymbTableIter iter;
        for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_DEFINE); !SymbLayer_iter_is_end(layer, &iter);
             SymbLayer_iter_next(layer, &iter)) {
          node_ptr name = SymbLayer_iter_get_symbol(layer, &iter);
          if (Compile_is_array_define_element(st_, name)) continue;
          node_ptr body = define_body(name);
          if (body == Nil) {
            flattening_failed();
            continue;
          }
          edge_entry(name, true, dag(body));
        }
      }
      fputs("\n", out_);
    }
  }

  void write_array_defines()
  {
    for (int i = 0; i < layer_count(); ++i) {
      SymbLayer_ptr layer = layer_at(i);
      if (layer != NULL && SymbLayer_get_array_defines_num(layer) > 0) {
        fputs("MDEFINE\n", out_);
        SymbTableIter iter;
        for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_ARRAY_DEFINE);
             !SymbLayer_iter_is_end(layer, &iter); SymbLayer_iter_next(layer, &iter)) {
          node_ptr name = SymbLayer_iter_get_symbol(layer, &iter);
          node_ptr body = SymbTable_get_array_define_flatten_body(st_, name);
          if (body == Nil) {
            flattening_failed();
            continue;
          }
          if (node_get_type(name) == ARRAY) continue;
          edge_entry(name, true, body);
        }
      }
      fputs("\n", out_);
    }
  }

  void write_assignments()
  {
    for (int i = 0; i < layer_count(); ++i) {
      SymbLayer_ptr layer = layer_at(i);
      if (layer != NULL) {
        SymbTableIter iter;
        for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS); !SymbLayer_iter_is_end(layer, &iter);
             SymbLayer_iter_next(layer, &iter)) {
          node_ptr var = SymbLayer_iter_get_symbol(layer, &iter);
          boolean assigned = false;
          for (node_ptr key : assignment_keys(var)) {
            node_ptr rhs = FlatHierarchy_lookup_assign(hierarchy_, key);
            if (rhs == Nil) continue;
            assigned = true;
            if (node_get_type(key) != SMALLINIT) edge_entry(key, false, dag(rhs));
          }
          if (assigned) fputs("\n", out_);
        }
      }
      fputs("\n", out_);
    }
  }

  void write_conjuncts(node_ptr expr, const char* colour)
  {
    if (expr == Nil) return;
    const int kind = node_get_type(expr);
    if (kind == AND || kind == CONS) {
      write_conjuncts(node_get_left(expr), colour);
      write_conjuncts(node_get_right(expr), colour);
      return;
    }
    node_ptr prepared = prepare(expr);
    if (prepared == Nil) return;
    fputs(",", out_);
    print_node(prepared, true, true, colour);
  }

  void write_constraints()
  {
    if (FlatHierarchy_get_init(hierarchy_) != Nil) fputs("\n", out_);
    const std::pair<node_ptr, const char*> sections[] = {
        {FlatHierarchy_get_invar(hierarchy_), INIT_COLOUR},
        {FlatHierarchy_get_trans(hierarchy_), NO_COLOUR},
        {FlatHierarchy_get_urgent(hierarchy_), NO_COLOUR}};
    for (const auto& section : sections) {
      if (section.first == Nil) continue;
      write_conjuncts(section.first, section.second);
      fputs("\n", out_);
    }
  }

  void write_fairness()
  {
    node_ptr justice = FlatHierarchy_get_justice(hierarchy_);
    for (node_ptr l = justice; l != Nil; l = node_get_right(l)) {
      node_ptr prepared = prepare(node_get_left(l));
      if (prepared != Nil) print_node(prepared, true, true, NO_COLOUR);
    }
    if (justice != Nil) fputs("\n", out_);

    node_ptr compassion = FlatHierarchy_get_compassion(hierarchy_);
    for (node_ptr l = compassion; l != Nil; l = node_get_right(l)) {
      node_ptr pair = node_get_left(l);
      write_compassion_part(node_get_left(pair));
      fputs(", ", out_);
      write_compassion_part(node_get_right(pair));
      fputs(")\n\n", out_);
    }
    if (compassion != Nil) fputs("\n", out_);
  }

  void write_compassion_part(node_ptr expr)
  {
    if (expr != Nil && node_get_type(expr) == CONTEXT) {
      expr = flatten(node_get_right(expr), node_get_left(expr));
    }
    fputs(text(dag(expr)).c_str(), out_);
  }

  void write_graph_list()
  {
    fputs("[", out_);
    write_variables();
    write_defines();
    write_array_defines();
    if (!opt_backward_compatibility(opts_)) fputs("\n", out_);
    write_assignments();
    write_constraints();
    fputs("]\n", out_);
    write_fairness();
  }

  void write_define_entry(node_ptr entry)
  {
    const unsigned int count = Compile_dag_define_get_count(entry);
    if (count == 0) return;
    if (!wrote_define_) fputs("-- Symbols introduced by the dumper:\n", out_);
    wrote_define_ = true;
    if (opt_verbose_level_gt(opts_, 0)) {
      Logger_log(Logger_get(env_), "-- occurrences: %d\n", count + 1);
    }
    /* The introduced name was written where it replaced the expression:
       its definition is written in full all the same, or the graph would
       never show what the name stands for. */
    node_ptr eqdef = Compile_dag_define_get_eqdef(entry);
    print_node(node_get_left(eqdef), false, false, NO_COLOUR);
    put_edge(NULL);
    print_node(node_get_right(eqdef), true, true, NO_COLOUR);
    fputs(EDGE_END, out_);
  }
  boolean wrote_define_ = false;

  void write_introduced_defines()
  {
    for (node_ptr entry : compile_dag_defines_in_order(defines_)) write_define_entry(entry);
  }

  /* ------------------------------------------------------------ terms */

  std::string word_text(node_ptr expr) const
  {
    const int format = get_output_word_format(opts_);
    const boolean is_signed = node_get_type(expr) == NUMBER_SIGNED_WORD;
    return WordNumber_to_based_string((WordNumber_ptr)node_get_left(expr), format, is_signed);
  }

  /* The name as a constant; an instance number follows as a node of its
     own, shared through the atom's identifier. */
  boolean print_atom(node_ptr expr, boolean close, boolean sharing)
  {
    const boolean written_before = is_printed(expr);
    constant(expr, UStringMgr_get_string_text((UString_ptr)node_get_left(expr)), close);
    if (node_get_right(expr) == Nil) return true;
    if (sharing && written_before) {
      put_reference(expr);
      return true;
    }
    put_node(sharing ? expr : Nil, NAME_COLOUR, "_" + std::to_string(NODE_TO_INT(node_get_right(expr))),
             close ? CLOSED : OPENED);
    return true;
  }

  /* EQUAL with an init(...) or next(...) operand, and EQDEF: the side as
     an opened node without sharing, an edge, the other side shared. */
  boolean print_definition(node_ptr side, node_ptr other, const char* edge_colour, boolean close)
  {
    if (is_printed(side)) return print_node(side, close, false, NO_COLOUR);
    print_node(side, false, false, NO_COLOUR);
    put_edge(edge_colour);
    print_node(other, true, true, NO_COLOUR);
    fputs(EDGE_END, out_);
    return true;
  }

  static boolean is_init_or_next(node_ptr expr)
  {
    return expr != Nil && (node_get_type(expr) == SMALLINIT || node_get_type(expr) == NEXT);
  }

  const char* unary_label(int kind) const;
  const char* binary_label(int kind) const;
};

/* The operators drawn with one child, then those drawn with two, as the
   type checker's messages write them but for the few below. */
const char* UdgWriter::unary_label(int kind) const
{
  switch (kind) {
    case NOT: return "not";
    case UMINUS: return "-";
    case EX: case AX: case EF: case AF: case EG: case AG:
    case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT:
    case OP_HISTORICAL: case OP_ONCE:
    case CAST_BOOL: case CAST_WORD1: case CAST_SIGNED: case CAST_UNSIGNED: case FLOOR:
      return CheckerCore_operator_text(kind);
    default: return NULL;
  }
}

const char* UdgWriter::binary_label(int kind) const
{
  switch (kind) {
    case ARRAY: return "[]";
    case AND: case OR: case XOR: case XNOR: case IFF:
    case EQUAL: case NOTEQUAL: case LT: case GT: case LE: case GE:
    case UNION: case SETIN: case MOD: case PLUS: case MINUS: case TIMES: case DIVIDE:
    case LSHIFT: case RSHIFT: case LROTATE: case RROTATE: case CONCATENATION:
    case TWODOTS: case COLON:
    case SINCE: case UNTIL: case TRIGGERED: case RELEASES:
    case EBF: case EBG: case ABF: case ABG:
      return CheckerCore_operator_text(kind);
    default: return NULL;
  }
}

boolean UdgWriter::print_node(node_ptr expr, boolean close, boolean sharing, const char* colour)
{
  if (expr == Nil) return false;
  const char* tail = close ? CLOSED : OPENED;
  if (expr == NODE_FROM_INT(-1)) {
    put_node(Nil, NO_COLOUR, "*no value*", tail);
    return true;
  }

  const int kind = node_get_type(expr);
  node_ptr left = node_get_left(expr);
  node_ptr right = node_get_right(expr);

  /* Equivalences and implications are always shared. */
  if (kind == IFF) return op(expr, "<->", {left, right}, true, colour);
  if (kind == IMPLIES) return op(expr, "->", {left, right}, true, colour, {NO_COLOUR, RED});

  if (kind == EQUAL && (is_init_or_next(left) || is_init_or_next(right))) {
    return is_init_or_next(left) ? print_definition(left, right, colour, close)
                                 : print_definition(right, left, colour, close);
  }
  const char* label = unary_label(kind);
  if (label != NULL) return op(expr, label, {left}, sharing, colour);
  label = binary_label(kind);
  if (label != NULL) {
    if ((kind == PLUS || kind == MINUS) && right == Nil) return op(expr, label, {left}, sharing, colour);
    return op(expr, label, {left, right}, sharing, colour);
  }

  switch (kind) {
    case FALSEEXP: return constant(expr, "F", close);
    case TRUEEXP: return constant(expr, "T", close);
    case NUMBER: return constant(expr, std::to_string(NODE_TO_INT(left)), close);
    case ATOM: return print_atom(expr, close, sharing);

    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD:
      if (sharing && is_printed(expr)) {
        put_reference(expr);
        return true;
      }
      mark_printed(expr);
      put_constant(sharing ? expr : Nil, word_text(expr), tail);
      return true;

    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP: return labelled(expr, text(expr), NO_COLOUR, close, sharing);

    case SELF: return labelled(expr, "self", NO_COLOUR, close, sharing);
    case BOOLEAN: return labelled(expr, "boolean", NO_COLOUR, close, sharing);
    case TIME: return labelled(expr, "time", NO_COLOUR, close, sharing);
    case MINU: return labelled(expr, "MIN", NO_COLOUR, close, sharing);
    case MAXU: return labelled(expr, "MAX", NO_COLOUR, close, sharing);
    case EU:
    case EBU: return labelled(expr, "E", NO_COLOUR, close, sharing);
    case AU:
    case ABU: return labelled(expr, "A", NO_COLOUR, close, sharing);

    case DOT: return labelled(expr, text(expr), NAME_COLOUR, close, sharing);
    case NEXT: return labelled(expr, text(expr), NEXT_COLOUR, close, sharing);
    case SMALLINIT: return labelled(expr, text(expr), INIT_COLOUR, close, sharing);

    case EXTEND: return op(expr, ("extend_" + text(right)).c_str(), {left}, sharing, colour, {BLACK});
    case BIT_SELECTION: {
      const std::string bits =
          "[" + text(node_get_left(right)) + ":" + text(node_get_right(right)) + "]";
      return op(expr, bits.c_str(), {left}, sharing, colour, {BLACK});
    }

    case IFTHENELSE:
    case CASE: {
      if (kind == CASE && left == Nil) return op(expr, "case", {right}, sharing, colour);
      node_ptr condition = node_get_left(left);
      node_ptr value = node_get_right(left);
      if (kind == CASE && right != Nil && node_get_type(right) == FAILURE) {
        return print_node(value, close, sharing, colour);
      }
      return op(expr, kind == CASE ? "case" : "ite", {condition, value, right}, sharing, colour,
                {BLUE, RED, BLACK});
    }

    case EQDEF: return print_definition(left, right, NULL, close);

    case WAREAD: return sequence("READ(", {left, right}, close, sharing, colour);
    case WAWRITE:
      return sequence("WRITE(", {left, node_get_left(right), node_get_right(right)}, close, sharing,
                      colour);
    case UWCONST: return sequence("uwconst(", {left, right}, close, sharing, colour);
    case SWCONST: return sequence("swconst(", {left, right}, close, sharing, colour);
    case WRESIZE: return sequence("resize(", {left, right}, close, sharing, colour);
    case WSIZEOF: return sequence("sizeof(", {left}, close, sharing, colour);
    case CAST_TOINT: return sequence("toint(", {left}, close, sharing, colour);

    case BIT:
      print_node(left, close, sharing, colour);
      put_node(Nil, NO_COLOUR, "." + std::to_string(NODE_TO_INT(right)), tail);
      return true;
    case CONS:
      print_node(left, close, sharing, colour);
      if (right != Nil) {
        put_node(Nil, NO_COLOUR, ", ", tail);
        print_node(right, close, sharing, colour);
      }
      return true;
    case CONTEXT:
      print_node(right, close, sharing, colour);
      if (left != Nil) {
        put_node(Nil, NO_COLOUR, " IN ", tail);
        print_node(left, close, sharing, colour);
      }
      return true;
    case CONSTANTS:
      put_node(Nil, CONST_COLOUR, "CONSTANTS ", tail);
      print_node(left, close, sharing, colour);
      put_node(Nil, NO_COLOUR, ";", tail);
      return true;
    case UNSIGNED_WORD: {
      put_node(Nil, NO_COLOUR, "(", tail);
      for (node_ptr l = left; l != Nil; l = node_get_right(l)) {
        if (l != left) put_node(Nil, NO_COLOUR, " :: ", tail);
        print_node(node_get_left(l), close, sharing, colour);
      }
      put_node(Nil, NO_COLOUR, ")", tail);
      return true;
    }
    case ARRAY_TYPE: return print_node(left, close, sharing, colour);
    case VAR:
    case IVAR: return false;

    case ATTIME:
    case FAILURE: error_unreachable_code();

    default:
      ErrorMgr_internal_error(ErrorMgr_get(env_), "compile_write_udg_print_node: not supported type = %d",
                              kind);
  }
}

} /* namespace */

void Compile_write_flat_model_udg(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                                  const array_t* layer_names, const char* fsm_name,
                                  FlatHierarchy_ptr hierarchy)
{
  UdgWriter writer(env, out, st, layer_names, fsm_name, hierarchy);
  writer.write();
}
