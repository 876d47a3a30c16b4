/* The semantic checks of a flattened model. */
#include "base/core/compile/compileSemantic.h"

#include <string.h>

#include <vector>

#include "base/core/compile/FormulaDependency.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/compile/compileFlattenInt.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"

#define CHECK_NEXT_HASH "ccnh"
#define CHECK_INPUTS_HASH "ccih"

/* Values of "ccnh". */
#define CHECK_NO_NEXT 1
#define CHECK_HAS_NEXT 2
#define CHECK_VISITING 3

/* Markers of the circularity search in the assignment table. */
#define CHECK_MARK_VISITING NODE_FROM_INT(-1)
#define CHECK_MARK_DONE NODE_FROM_INT(-2)

static hash_ptr compile_check_get_handled_hash(const SymbTable_ptr st, const char* name)
{
  if (strcmp(name, CHECK_NEXT_HASH) != 0 && strcmp(name, CHECK_INPUTS_HASH) != 0) {
    error_unreachable_code();
  }
  return SymbTable_get_handled_hash_ptr(st, name, NULL, NULL, NULL, NULL,
                                        symb_table_handled_hash_clear_trigger, NULL);
}

namespace {

struct CheckServices {
  SymbTable_ptr st;
  KavloEnv_ptr env;
  NodeMgr_ptr nodes;
  ErrorMgr_ptr errmgr;
  StreamMgr_ptr streams;
  MasterPrinter_ptr printer;

  explicit CheckServices(SymbTable_ptr table)
      : st(table), env(compile_st_environment(table)), nodes(NodeMgr_get(env)),
        errmgr(ErrorMgr_get(env)),
        streams(StreamMgr_get(env)),
        printer(MasterPrinter_get(env))
  {
  }

  node_ptr find(int kind, node_ptr l, node_ptr r) { return NodeMgr_find_node(nodes, kind, l, r); }
  NameResolution_ptr resolve(node_ptr name, node_ptr context)
  {
    return SymbTable_resolve_symbol(st, name, context);
  }
  boolean has_input_var(Set_t vars)
  {
    for (SetIter it = Set_get_first_iter(vars); !SetIter_is_end(it); it = SetIter_next(it)) {
      if (SymbTable_is_symbol_input_var(st, Set_get_member_at(vars, it))) return true;
    }
    return false;
  }
  /* Whether the variables (filter 15) of the expression hold an input
     variable. */
  boolean depends_on_inputs(node_ptr expr, node_ptr context)
  {
    Set_t deps = Compile_get_expression_dependencies(st, expr, context);
    const boolean result = has_input_var(deps);
    Set_release(deps);
    return result;
  }
};

boolean check_is_constant_leaf(node_ptr e)
{
  switch (node_get_type(e)) {
    case FAILURE: case FALSEEXP: case TRUEEXP: case NUMBER: case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP: case UWCONST:
    case SWCONST: case TYPEOF: case TIME:
      return true;
    default:
      return false;
  }
}

/* ------------------------------------------------------------ next */

class NextCheck : CheckServices {
 public:
  NextCheck(SymbTable_ptr table, boolean next_allowed)
      : CheckServices(table), allowed_(next_allowed),
        memo_(compile_check_get_handled_hash(table, CHECK_NEXT_HASH))
  {
  }

  void run(node_ptr expr, node_ptr context)
  {
    LineNumberGuard line(expr);
    try {
      walk(expr, context, false);
    }
    catch (...) {
      clear_assoc(memo_); /* no mark of an abandoned walk survives */
      throw;
    }
  }

 private:
  boolean allowed_;
  hash_ptr memo_;

  [[noreturn]] void report(const char* text)
  {
    clear_assoc(memo_);
    ErrorMgr_report_error(errmgr, "%s", text);
  }

  /* What a next() (or a name containing one) means at this place. */
  void next_here(boolean inside)
  {
    if (inside) report("Nested next operator.\n");
    if (!allowed_) report("Unexpected next operator.\n");
  }

  boolean walk(node_ptr expr, node_ptr context, boolean inside)
  {
    if (expr == Nil || check_is_constant_leaf(expr)) return false;
    switch (node_get_type(expr)) {
      case CONTEXT:
        return walk(node_get_right(expr), node_get_left(expr), inside);
      case NEXT:
        next_here(inside);
        walk(node_get_left(expr), context, true);
        return true;
      case ATOM: case DOT: case BIT:
        return identifier(expr, context, inside);
      default: {
        const boolean left = walk(node_get_left(expr), context, inside);
        const boolean right = walk(node_get_right(expr), context, inside);
        return left || right;
      }
    }
  }

  boolean identifier(node_ptr expr, node_ptr context, boolean inside)
  {
    NameResolution_ptr rn = resolve(expr, context);
    node_ptr name = NameResolution_get_resolved_name(rn);
    switch (PTR_TO_INT(find_assoc(memo_, name))) {
      case CHECK_HAS_NEXT:
        next_here(inside);
        return true;
      case CHECK_VISITING:
        clear_assoc(memo_);
        current_line_number = node_get_lineno(expr);
        ErrorMgr_error_recursively_defined(errmgr, expr);
      case CHECK_NO_NEXT:
        return false;
      default:
        break;
    }
    if (NameResolution_is_ambiguous(rn)) {
      clear_assoc(memo_);
      ErrorMgr_error_ambiguous(errmgr, name);
    }
    if (NameResolution_is_constant(rn)) return false;
    if (name == Nil || !SymbTable_is_symbol_declared(st, name)) return false;

    insert_assoc(memo_, name, NODE_FROM_INT(CHECK_VISITING));
    boolean has_next = false;
    if (SymbTable_is_symbol_define(st, name)) {
      has_next = walk(SymbTable_get_define_body(st, name), SymbTable_get_define_context(st, name), false);
    }
    else if (SymbTable_is_symbol_parameter(st, name)) {
      has_next = walk(SymbTable_get_actual_parameter(st, name),
                      SymbTable_get_actual_parameter_context(st, name), false);
    }
    else if (SymbTable_is_symbol_array_define(st, name)) {
      has_next = walk(SymbTable_get_array_define_body(st, name),
                      SymbTable_get_array_define_context(st, name), false);
    }
    else if (!SymbTable_is_symbol_var(st, name) && !SymbTable_is_symbol_function(st, name) &&
             !SymbTable_is_symbol_variable_array(st, name)) {
      StreamMgr_print_error(streams, "Compile_check_next: Unsupported symbol found.");
      error_unreachable_code();
    }
    insert_assoc(memo_, name, NODE_FROM_INT(has_next ? CHECK_HAS_NEXT : CHECK_NO_NEXT));
    if (has_next) next_here(inside);
    return has_next;
  }
};

/* ------------------------------------------------------------ inputs */

class InputCheck : public CheckServices {
 public:
  explicit InputCheck(SymbTable_ptr table)
      : CheckServices(table), memo_(compile_check_get_handled_hash(table, CHECK_INPUTS_HASH))
  {
  }

  /* compileCheckNoNextInputs */
  void no_next_inputs(node_ptr expr, node_ptr context)
  {
    if (expr == Nil || check_is_constant_leaf(expr)) return;
    node_ptr key = find(CONTEXT, context, expr);
    if (find_assoc(memo_, key) != Nil) return;
    insert_assoc(memo_, key, NODE_FROM_INT(1));

    switch (node_get_type(expr)) {
      case CONTEXT:
        no_next_inputs(node_get_right(expr), node_get_left(expr));
        return;
      case NEXT:
        if (depends_on_inputs(expr, context)) {
          current_line_number = node_get_lineno(expr);
          ErrorMgr_error_next_contains_input_vars(errmgr, expr);
        }
        return;
      case ATOM: case DOT: case BIT: case ARRAY:
        name(expr, context);
        return;
      case INTERNAL_ARRAY_STRUCT: {
        /* its right child is the element array, not a node */
        node_ptr* elements = CompileFlatten_array_struct_get_elements(expr);
        const int size = CompileFlatten_get_range_size(expr);
        for (int k = 0; k < size; ++k) no_next_inputs(elements[k], context);
        return;
      }
      default:
        no_next_inputs(node_get_left(expr), context);
        no_next_inputs(node_get_right(expr), context);
    }
  }

  /* compileCheckAssignForInputVars */
  void assignments(node_ptr tree, FlatHierarchy_ptr hierarchy)
  {
    if (tree == Nil) return;
    switch (node_get_type(tree)) {
      case CONS: case AND:
        assignments(node_get_left(tree), hierarchy);
        assignments(node_get_right(tree), hierarchy);
        return;
      case ARRAY: case DOT:
        return;
      case EQDEF:
        assignment(tree, hierarchy);
        return;
      default:
        StreamMgr_print_error(streams, "compileCheckAssignForInputVars: unknown token (%d)\n",
                              node_get_type(tree));
        ErrorMgr_internal_error(errmgr, "compileCheckAssignForInputVars: unknown token");
    }
  }

 private:
  hash_ptr memo_;

  void name(node_ptr expr, node_ptr context)
  {
    NameResolution_ptr rn = resolve(expr, context);
    node_ptr resolved = NameResolution_get_resolved_name(rn);
    if (NameResolution_is_constant(rn) || NameResolution_is_var(rn) ||
        NameResolution_is_function(rn) || NameResolution_is_variable_array(rn)) {
      return;
    }
    if (resolved != Nil && find_assoc(memo_, resolved) != Nil) return;
    if (NameResolution_is_define(rn)) {
      no_next_inputs(SymbTable_get_define_flatten_body(st, resolved), Nil);
    }
    else if (NameResolution_is_array_define(rn)) {
      no_next_inputs(SymbTable_get_array_define_flatten_body(st, resolved), Nil);
    }
    else if (NameResolution_is_parameter(rn)) {
      no_next_inputs(SymbTable_get_flatten_actual_parameter(st, resolved), Nil);
    }
    else if (node_get_type(expr) == ARRAY) {
      no_next_inputs(node_get_right(expr), context);
    }
    else {
      NameResolution_throw_error(rn, env);
    }
    if (resolved != Nil) insert_assoc(memo_, resolved, NODE_FROM_INT(1));
  }

  void assignment(node_ptr eqdef, FlatHierarchy_ptr hierarchy)
  {
    LineNumberGuard line(eqdef);
    node_ptr lhs = node_get_left(eqdef);
    const int kind = node_get_type(lhs);
    /* the assignment table is keyed by shared nodes */
    if (kind == NEXT || kind == SMALLINIT) lhs = find(kind, node_get_left(lhs), Nil);
    switch (kind) {
      case ARRAY:
        if (SymbTable_is_symbol_input_var(st, lhs)) {
          ErrorMgr_error_assign_contains_input_vars(errmgr, lhs);
        }
        [[fallthrough]];
      case SMALLINIT: case DOT: case ATOM: case BIT:
        if (depends_on_inputs(FlatHierarchy_lookup_assign(hierarchy, lhs), Nil)) {
          ErrorMgr_error_assign_contains_input_vars(errmgr, lhs);
        }
        return;
      case NEXT:
        no_next_inputs(FlatHierarchy_lookup_assign(hierarchy, lhs), Nil);
        return;
      default:
        StreamMgr_print_error(streams, "compileCheckAssignForInputVars: unrecognised token (%d)\n",
                              node_get_type(lhs));
        ErrorMgr_internal_error(errmgr, "compileCheckAssignForInputVars: unrecognised token");
    }
  }
};

/* -------------------------------------------------------- assignments */

class AssignCheck : CheckServices {
 public:
  explicit AssignCheck(SymbTable_ptr table)
      : CheckServices(table), lines_(new_assoc()), assigns_(new_assoc())
  {
  }
  ~AssignCheck()
  {
    free_assoc(lines_);
    free_assoc(assigns_);
  }

  void run(node_ptr assign_list)
  {
    OptsHandler_ptr opts = OptsHandler_get(env);
    Logger_ptr logger = Logger_get(env);
    const boolean talk = opt_verbose_level_gt(opts, 0);
    for (node_ptr l = assign_list; l != Nil; l = node_get_right(l)) {
      node_ptr process = node_get_left(node_get_left(l));
      node_ptr tree = node_get_right(node_get_left(l));
      if (talk) Logger_nlog(logger, printer, "checking for multiple assignments in process %N...\n", process);
      walk(tree, Nil, true);
      if (talk) Logger_log(logger, "Done\n");
      if (talk) Logger_nlog(logger, printer, "checking for circular assignments in process %N...\n", process);
      walk(tree, Nil, false);
      if (talk) Logger_log(logger, "Done\n");
      clear_assoc(assigns_);
    }

    SymbTableIter iter;
    for (SymbTable_gen_iter(st, &iter, SYMB_KIND_STATE_FROZEN_VARS); !SymbTable_iter_is_end(st, &iter);
         SymbTable_iter_next(st, &iter)) {
      node_ptr var = SymbTable_iter_get_symbol(st, &iter);
      node_ptr line = find_assoc(lines_, var);
      if (line == Nil) continue;
      for (int kind : {NEXT, SMALLINIT}) {
        node_ptr other = find(kind, var, Nil);
        node_ptr other_line = find_assoc(lines_, other);
        if (other_line != Nil) {
          ErrorMgr_error_reassigned(errmgr, var, other, NODE_TO_INT(line), NODE_TO_INT(other_line));
        }
      }
    }
  }

 private:
  hash_ptr lines_;   /* key to the line of its assignment */
  hash_ptr assigns_; /* key to CONTEXT(context, value), or a search marker */
  std::vector<node_ptr> definitions_; /* the keys being walked */

  /* check_assign */
  void walk(node_ptr tree, node_ptr context, boolean multiple)
  {
    if (tree == Nil) return;
    switch (node_get_type(tree)) {
      case AND:
        walk(node_get_left(tree), context, multiple);
        walk(node_get_right(tree), context, multiple);
        return;
      case CONTEXT:
        walk(node_get_right(tree), node_get_left(tree), multiple);
        return;
      case EQDEF: {
        LineNumberGuard line(tree);
        if (multiple) enter(tree, context);
        else circular(tree, context);
        return;
      }
      default:
        ErrorMgr_internal_error(errmgr, "check_assign: type = %d", node_get_type(tree));
    }
  }

  node_ptr target_of(node_ptr lhs, node_ptr context, node_ptr* key)
  {
    const int kind = node_get_type(lhs);
    const boolean wrapped = kind == NEXT || kind == SMALLINIT;
    node_ptr var = NameResolution_get_resolved_name(resolve(wrapped ? node_get_left(lhs) : lhs, context));
    *key = wrapped ? find(kind, var, Nil) : var;
    Compile_check_next(st, var, Nil, false);
    return var;
  }

  void enter(node_ptr eqdef, node_ptr context)
  {
    node_ptr lhs = node_get_left(eqdef);
    node_ptr key = Nil;
    node_ptr var = target_of(lhs, context, &key);
    const int kind = node_get_type(lhs);
    if (var == Nil || !SymbTable_is_symbol_declared(st, var)) ErrorMgr_error_undefined(errmgr, var);
    if (SymbTable_is_symbol_input_var(st, var)) ErrorMgr_error_assign_to_input_variable(errmgr, key);
    if (SymbTable_is_symbol_frozen_var(st, var) && kind != SMALLINIT) {
      ErrorMgr_error_assign_to_frozen_variable(errmgr, key);
    }
    if (!SymbTable_is_symbol_state_frozen_var(st, var)) ErrorMgr_error_multiple_declaration(errmgr, var);
    if (find_assoc(assigns_, key) != Nil) ErrorMgr_error_multiply_assigned(errmgr, key);
    insert_assoc(assigns_, key, find(CONTEXT, context, node_get_right(eqdef)));
    insert_assoc(lines_, key, NODE_FROM_INT(current_line_number));
  }

  void circular(node_ptr eqdef, node_ptr context)
  {
    node_ptr lhs = node_get_left(eqdef);
    node_ptr key = Nil;
    node_ptr var = target_of(lhs, context, &key);
    if (node_get_type(lhs) == NEXT) search(var, true, true);
    else search(var, false, false);
  }

  /* The end of a report of the search: the chain of definitions, then the
     table emptied and the error unwound. */
  [[noreturn]] void report(const char* text, node_ptr expr)
  {
    ErrorMgr_print_error_location(errmgr);
    StreamMgr_print_error(streams, "%s", text);
    StreamMgr_nprint_error(streams, printer, "%N", expr);
    StreamMgr_print_error(streams, "\n");
    for (auto it = definitions_.rbegin(); it != definitions_.rend(); ++it) {
      StreamMgr_nprint_error(streams, printer, "in definition of %N", *it);
      node_ptr line = find_assoc(lines_, *it);
      if (line != Nil) StreamMgr_print_error(streams, " at line %d", NODE_TO_INT(line));
      StreamMgr_print_error(streams, "\n");
    }
    definitions_.clear();
    clear_assoc(assigns_);
    ErrorMgr_exit(errmgr, 1);
  }

  /* Walks a definition under its key. */
  void visit(node_ptr key, node_ptr definition, boolean inside, boolean allowed)
  {
    insert_assoc(assigns_, key, CHECK_MARK_VISITING);
    definitions_.push_back(key);
    walk_definition(node_get_right(definition), node_get_left(definition), inside, allowed);
    definitions_.pop_back();
    insert_assoc(assigns_, key, CHECK_MARK_DONE);
  }

  /* The state of a key: true when the search goes on with *definition. */
  boolean follow(node_ptr key, node_ptr* definition)
  {
    node_ptr value = find_assoc(assigns_, key);
    if (value == CHECK_MARK_VISITING) report("recursively defined: ", key);
    *definition = value;
    return value != Nil && value != CHECK_MARK_DONE;
  }

  /* check_circular */
  void search(node_ptr name, boolean inside, boolean allowed)
  {
    if (name == Nil || node_get_type(name) == NUMBER) return;
    node_ptr definition = Nil;
    if (!inside) {
      for (node_ptr key : {name, find(SMALLINIT, name, Nil)}) {
        if (follow(key, &definition)) {
          visit(key, definition, false, allowed);
          return;
        }
        if (definition == CHECK_MARK_DONE) return;
      }
      if (SymbTable_is_symbol_define(st, name) && SymbTable_get_define_body(st, name) != Nil) {
        visit(name, find(CONTEXT, SymbTable_get_define_context(st, name),
                         SymbTable_get_define_body(st, name)),
              false, allowed);
      }
      return;
    }
    node_ptr key = find(NEXT, name, Nil);
    if (follow(key, &definition)) {
      visit(key, definition, false, allowed);
      return;
    }
    if (definition == CHECK_MARK_DONE) return;
    if (SymbTable_is_symbol_define(st, name) && SymbTable_get_define_body(st, name) != Nil) {
      visit(key, find(CONTEXT, SymbTable_get_define_context(st, name), SymbTable_get_define_body(st, name)),
            true, allowed);
    }
  }

  /* check_circular_recur */
  void walk_definition(node_ptr expr, node_ptr context, boolean inside, boolean allowed)
  {
    if (expr == Nil || check_is_constant_leaf(expr)) return;
    switch (node_get_type(expr)) {
      case CONTEXT:
        walk_definition(node_get_right(expr), node_get_left(expr), inside, allowed);
        return;
      case ATOM: case DOT: case BIT: case ARRAY: {
        NameResolution_ptr rn = resolve(expr, context);
        node_ptr name = NameResolution_get_resolved_name(rn);
        if (node_get_type(expr) == ARRAY && (name == Nil || !SymbTable_is_symbol_declared(st, name))) {
          walk_definition(node_get_left(expr), context, inside, allowed);
          walk_definition(node_get_right(expr), context, inside, allowed);
          return;
        }
        if (NameResolution_is_error(rn)) NameResolution_throw_error(rn, env);
        if (NameResolution_is_constant(rn)) return;
        if (NameResolution_is_parameter(rn)) {
          walk_definition(SymbTable_get_actual_parameter(st, name),
                          SymbTable_get_actual_parameter_context(st, name), inside, allowed);
          return;
        }
        search(name, inside, allowed);
        return;
      }
      case NEXT:
        if (inside) report("nested NEXT operators: ", expr);
        if (!allowed) report("found unexpected next operator: ", expr);
        walk_definition(node_get_left(expr), context, true, allowed);
        return;
      default:
        walk_definition(node_get_left(expr), context, inside, allowed);
        walk_definition(node_get_right(expr), context, inside, allowed);
    }
  }
};

/* ------------------------------------------------------------- cases */

class CaseCheck : CheckServices {
 public:
  explicit CaseCheck(SymbTable_ptr table) : CheckServices(table) {}

  void walk(node_ptr expr)
  {
    if (expr == Nil) return;
    switch (node_get_type(expr)) {
      case TRUEEXP: case FALSEEXP: case ATOM: case NUMBER: case DOT: case NUMBER_UNSIGNED_WORD:
      case NUMBER_SIGNED_WORD: case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP: case UWCONST:
      case SWCONST: case TIME:
        return;
      case FAILURE:
        ErrorMgr_internal_error(errmgr, "%s:%d:%s: unexpected FAILURE node", __FILE__, __LINE__,
                                __func__);
      case CASE: case IFTHENELSE: {
        node_ptr branch = node_get_left(expr);
        node_ptr condition = node_get_left(branch);
        node_ptr rest = node_get_right(expr);
        const boolean last = rest != Nil && node_get_type(rest) == FAILURE;
        if (last && !is_exhaustive(condition)) {
          StreamMgr_print_error(
              streams,
              "Warning: at line %d CASE expression might contain not exhaustive conditions.\n"
              "Use the BDD-based engine to check all CASEs as current version cannot check\n"
              "exhaustivity of boolean CASEs by using Bounded Model Checking.\n\n",
              ErrorMgr_failure_get_lineno(errmgr, rest));
        }
        walk(node_get_right(branch));
        if (!last) walk(rest);
        walk(condition);
        return;
      }
      case INTERNAL_ARRAY_STRUCT: {
        node_ptr* elements = CompileFlatten_array_struct_get_elements(expr);
        const int size = CompileFlatten_get_range_size(expr);
        for (int k = 0; k < size; ++k) walk(elements[k]);
        return;
      }
      default:
        walk(node_get_left(expr));
        walk(node_get_right(expr));
    }
  }

 private:
  static boolean is_exhaustive(node_ptr condition)
  {
    if (condition == Nil) return false;
    if (node_get_type(condition) == TRUEEXP) return true;
    return node_get_type(condition) == NUMBER && NODE_TO_INT(node_get_left(condition)) == 1;
  }
};

}  // namespace

/* ---------------------------------------------------------- entry points */

void Compile_check_next(const SymbTable_ptr st, node_ptr expr, node_ptr context,
                        boolean is_next_allowed)
{
  NextCheck(st, is_next_allowed).run(expr, context);
}

void Compile_check_no_next_inputs(const SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  InputCheck check(st);
  if (!ErrorMgr_guard(check.errmgr, [&] { check.no_next_inputs(expr, context); })) {
    StreamMgr_print_error(check.streams, "\n");
    ErrorMgr_print_definition_contexts(check.errmgr);
    ErrorMgr_exit(check.errmgr, 1);
  }
}

void Compile_check_input_vars(const SymbTable_ptr st, FlatHierarchy_ptr hierarchy)
{
  InputCheck check(st);
  OptsHandler_ptr opts = OptsHandler_get(check.env);
  Logger_ptr logger = Logger_get(check.env);
  if (SymbTable_get_input_vars_num(st) == 0) {
    if (opt_verbose_level_gt(opts, 1)) Logger_log(logger, "No check for input vars\n");
    return;
  }
  if (opt_verbose_level_gt(opts, 1)) Logger_log(logger, "Check for input vars\n");

  node_ptr init = FlatHierarchy_get_init(hierarchy);
  if (check.depends_on_inputs(init, Nil)) {
    ErrorMgr_error_init_contains_input_vars(check.errmgr, init);
  }
  node_ptr invar = FlatHierarchy_get_invar(hierarchy);
  if (check.depends_on_inputs(invar, Nil)) {
    ErrorMgr_error_invar_contains_input_vars(check.errmgr, invar);
  }
  if (FlatHierarchy_get_trans(hierarchy) != Nil) {
    check.no_next_inputs(FlatHierarchy_get_trans(hierarchy), Nil);
  }
  check.assignments(FlatHierarchy_get_assign(hierarchy), hierarchy);
  if (FlatHierarchy_get_urgent(hierarchy) != Nil) {
    check.no_next_inputs(FlatHierarchy_get_urgent(hierarchy), Nil);
  }
}

void Compile_check_assign(const SymbTable_ptr st, node_ptr assign_list)
{
  AssignCheck(st).run(assign_list);
}

void Compile_check_case(const SymbTable_ptr st, node_ptr expr)
{
  CaseCheck(st).walk(expr);
}
