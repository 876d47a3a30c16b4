/* The type checker of a symbol table: the chain of checkers, the memo of
   expression types, the checks of declarations, constraints and properties,
   and the reports of violations found in declarations. */
#include "base/core/compile/type_checking/TypeChecker.h"

#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/compile/type_checking/TypeChecker_private.h"
#include "base/core/compile/type_checking/checkers/CheckerBase_private.h"
#include "base/core/compile/type_checking/checkers/CheckerCore.h"
#include "base/core/compile/type_checking/checkers/CheckerPsl.h"
#include "base/core/compile/type_checking/checkers/CheckerStatement.h"
#include "base/core/compile/type_checking/type_in_expr_walkers/TypeInExprCore.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumber.h"

/* --------------------------------------------------- shared walker services */

KavloEnv_ptr type_checking_env(void* env_object)
{
  return EnvObject_get_environment(ENV_OBJECT(env_object));
}

FILE* type_checking_err(const KavloEnv_ptr env)
{
  return StreamMgr_get_error_stream(StreamMgr_get(env));
}

void type_checking_print_wff(const KavloEnv_ptr env, FILE* out, node_ptr n)
{
  MasterPrinter_fprint_node(MasterPrinter_get(env), out, n);
}

void type_checking_print_sexp(const KavloEnv_ptr env, FILE* out, node_ptr n)
{
  MasterPrinter_fprint_node(MasterPrinter_get_sexp(env), out, n);
}

node_ptr type_checking_make_key(const KavloEnv_ptr env, node_ptr expr, node_ptr context)
{
  if (context == Nil) return expr;
  return NodeMgr_find_node(NodeMgr_get(env), CONTEXT, context, expr);
}

boolean type_violation_is_valid(int violation)
{
  return violation >= VIOLATION_UNDEFINED_IDENTIFIER && violation <= VIOLATION_CLOCK_USAGE;
}

/* ---------------------------------------------------------------- life cycle */

static KavloEnv_ptr type_checker_env(const TypeChecker_ptr self) { return type_checking_env(self); }

static boolean type_checker_verbose(const TypeChecker_ptr self, int level)
{
  return opt_verbose_level_gt(OptsHandler_get(type_checker_env(self)), level);
}

static void type_checker_log(const TypeChecker_ptr self, const char* text)
{
  Logger_log(Logger_get(type_checker_env(self)), "%s", text);
}

/* Called on every redeclaration of a symbol of the table. */
static void type_checker_cache_invalidator_trigger(const SymbTable_ptr table, const node_ptr symbol,
                                                   SymbTriggerAction action, void* arg)
{
  UNUSED_PARAM(table);
  UNUSED_PARAM(symbol);
  UNUSED_PARAM(action);
  TypeChecker_ptr self = TYPE_CHECKER(arg);
  if (type_checker_verbose(self, 4)) {
    type_checker_log(self, "TypeChecker: cache invalidator trigger invoked\n");
  }
  type_checker_clear_memo_after_error(self);
}

static void type_checker_deinit(TypeChecker_ptr self)
{
  SymbTable_remove_trigger(self->symb_table, type_checker_cache_invalidator_trigger,
                           SYMB_TRIGGER_REDECLARE);
  delete self->memo;
  delete self->defines_in_progress;
  MasterNodeWalker_destroy(self->type_in_expr_walker);
  master_node_walker_deinit(MASTER_NODE_WALKER(self));
}

static void type_checker_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  TypeChecker_ptr self = TYPE_CHECKER(object);
  type_checker_deinit(self);
  FREE(self);
}

static Object_ptr type_checker_copy_object(const Object_ptr object)
{
  TypeChecker_ptr self = TYPE_CHECKER(object);
  return OBJECT(TypeChecker_copy(self, self->symb_table));
}

/* The fields common to a new and a copied checker. */
static void type_checker_set_up(TypeChecker_ptr self, SymbTable_ptr table)
{
  OBJECT(self)->finalize = type_checker_finalize;
  OBJECT(self)->copy = type_checker_copy_object;
  self->symb_table = table;
  self->memo = new std::unordered_map<node_ptr, SymbType_ptr>();
  self->defines_in_progress = new std::vector<node_ptr>();
  SymbTable_add_trigger(table, type_checker_cache_invalidator_trigger, SYMB_TRIGGER_REDECLARE,
                        self, false);
}

TypeChecker_ptr TypeChecker_create(SymbTable_ptr table)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(table));
  TypeChecker_ptr self = ALLOC(TypeChecker, 1);
  TYPE_CHECKER_CHECK_INSTANCE(self);
  master_node_walker_init(MASTER_NODE_WALKER(self), env);
  self->memoizing_counter = 0;
  self->freshly_cleared = false;
  self->type_in_expr_walker = MasterNodeWalker_create(env);
  type_checker_set_up(self, table);

  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(self), NODE_WALKER(CheckerCore_create(env)));
  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(self),
                                   NODE_WALKER(CheckerStatement_create(env)));
  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(self), NODE_WALKER(CheckerPsl_create(env)));
  MasterNodeWalker_register_walker(self->type_in_expr_walker,
                                   NODE_WALKER(TypeInExprCore_create(self)));
  return self;
}

TypeChecker_ptr TypeChecker_copy(TypeChecker_ptr self, SymbTable_ptr table)
{
  TypeChecker_ptr copy = ALLOC(TypeChecker, 1);
  TYPE_CHECKER_CHECK_INSTANCE(copy);
  master_node_walker_copy_aux(MASTER_NODE_WALKER(self), MASTER_NODE_WALKER(copy));
  copy->memoizing_counter = self->memoizing_counter;
  copy->freshly_cleared = true;
  copy->type_in_expr_walker =
      MASTER_NODE_WALKER(Object_copy(OBJECT(self->type_in_expr_walker)));
  MasterNodeWalker_ptr walkers = copy->type_in_expr_walker;
  for (size_t i = 0; i < walkers->walkers_count; ++i) {
    TypeInExprBase_set_type_checker(TYPE_IN_EXPR_BASE(walkers->walkers[i]), copy);
  }
  type_checker_set_up(copy, table);
  return copy;
}

void TypeChecker_destroy(TypeChecker_ptr self)
{
  TYPE_CHECKER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

SymbTable_ptr TypeChecker_get_symb_table(const TypeChecker_ptr self) { return self->symb_table; }

MasterNodeWalker_ptr TypeChecker_get_type_in_expr_walker(const TypeChecker_ptr self)
{
  return self->type_in_expr_walker;
}

/* ---------------------------------------------------------------------- memo */

SymbType_ptr TypeChecker_get_memoized_type(TypeChecker_ptr self, node_ptr key)
{
  if (self->memoizing_counter != 0) return NULL;
  auto it = self->memo->find(key);
  return it == self->memo->end() ? NULL : it->second;
}

SymbType_ptr TypeChecker_memoize_type(TypeChecker_ptr self, node_ptr key, SymbType_ptr type)
{
  if (self->memoizing_counter == 0) {
    (*self->memo)[key] = type;
    self->freshly_cleared = false;
  }
  return type;
}

void TypeChecker_enable_memoizing(TypeChecker_ptr self, boolean enabled)
{
  if (!enabled) self->memoizing_counter += 1;
  else if (self->memoizing_counter > 0) self->memoizing_counter -= 1;
}

boolean type_checker_is_memoizing_enabled(const TypeChecker_ptr self)
{
  return self->memoizing_counter == 0;
}

boolean TypeChecker_is_type_memoized(TypeChecker_ptr self, node_ptr expr, node_ptr context)
{
  node_ptr key = type_checking_make_key(type_checker_env(self), expr, context);
  return self->memo->find(key) != self->memo->end();
}

boolean type_checker_is_expression_typed(TypeChecker_ptr self, node_ptr expr, node_ptr context)
{
  return TypeChecker_is_type_memoized(self, expr, context);
}

void type_checker_clear_memo_after_error(TypeChecker_ptr self)
{
  if (!self->freshly_cleared) self->memo->clear();
  self->memoizing_counter = 0;
  self->freshly_cleared = true;
}

/* -------------------------------------------------------------------- typing */

SymbType_ptr type_checker_get_expression_type(TypeChecker_ptr self, node_ptr expr,
                                              node_ptr context, boolean skip_clock_search)
{
  KavloEnv_ptr env = type_checker_env(self);
  if (!skip_clock_search && expr != Nil) {
    node_ptr found = TypeChecker_find_type_in_expr(self, node_get_left(expr), context,
                                                   SymbTablePkg_clock_type(env));
    if (found != Nil) {
      type_checker_viol_handler(self, VIOLATION_CLOCK_USAGE, expr);
      return TypeChecker_memoize_type(self, expr, SymbTablePkg_error_type(env));
    }
  }

  NodeWalker_ptr checker = master_node_walker_get_handler(MASTER_NODE_WALKER(self), expr);
  if (checker != NULL) return CheckerBase_check_expression(CHECKER_BASE(checker), expr, context);

  if (type_checker_verbose(self, 0)) {
    FILE* err = type_checking_err(env);
    fprintf(err, "Warning: no compatible checker found for expression:\n");
    type_checking_print_wff(env, err, expr);
    fprintf(err, "\n");
    type_checking_print_sexp(env, err, expr);
  }
  return SymbTablePkg_error_type(env);
}

SymbType_ptr TypeChecker_get_expression_type(TypeChecker_ptr self, node_ptr expr, node_ptr context)
{
  return type_checker_get_expression_type(self, expr, context, true);
}

SymbType_ptr TypeChecker_get_expression_type_in_context(TypeChecker_ptr self, node_ptr expr,
                                                        node_ptr context)
{
  TYPE_CHECKER_CHECK_INSTANCE(self);
  node_ptr key = type_checking_make_key(type_checker_env(self), expr, context);
  SymbType_ptr type = TypeChecker_get_memoized_type(self, key);
  if (type != NULL) return type;
  return TypeChecker_get_expression_type(self, expr, context);
}

/* Clears the memo when the type is the error type; true when it is not. */
static boolean type_checker_accept(TypeChecker_ptr self, SymbType_ptr type)
{
  if (SymbType_is_error(type)) {
    type_checker_clear_memo_after_error(self);
    return false;
  }
  return true;
}

/* A well-formedness query of a node that checkers type without context:
   the memo first, else the chain. */
static boolean type_checker_is_wellformed(TypeChecker_ptr self, node_ptr expr,
                                          boolean clock_search)
{
  self->memoizing_counter = 0;
  auto it = self->memo->find(expr);
  if (it != self->memo->end()) return !SymbType_is_error(it->second);
  return type_checker_accept(self, type_checker_get_expression_type(self, expr, Nil, !clock_search));
}

boolean TypeChecker_is_expression_wellformed(TypeChecker_ptr self, node_ptr expr)
{
  if (expr == Nil) return true;
  return type_checker_is_wellformed(self, expr, false);
}

boolean TypeChecker_is_expression_wellformed_in_context(TypeChecker_ptr self, node_ptr expr,
                                                        node_ptr context)
{
  self->memoizing_counter = 0;
  if (expr == Nil) return true;
  return type_checker_accept(self, TypeChecker_get_expression_type(self, expr, context));
}

node_ptr TypeChecker_find_type_in_expr(TypeChecker_ptr self, node_ptr expr, node_ptr context,
                                       SymbType_ptr type)
{
  NodeWalker_ptr walker = master_node_walker_get_handler(self->type_in_expr_walker, expr);
  if (walker == NULL) error_unreachable_code();
  return TypeInExprBase_find_type_in_expr(TYPE_IN_EXPR_BASE(walker), expr, context, type);
}

/* ------------------------------------------------------ model declarations */

/* Reports the violation for a fresh node kind(name, body) at the line;
   true when it is an error. */
static boolean type_checker_report_declaration(TypeChecker_ptr self, TypeViolation violation,
                                               node_ptr name, node_ptr body, int line)
{
  NodeMgr_ptr nodes = NodeMgr_get(type_checker_env(self));
  node_ptr culprit = NodeMgr_new_lined_node(nodes, CONS, name, body, line);
  const boolean is_error = type_checker_viol_handler(self, violation, culprit);
  NodeMgr_free_node(nodes, culprit);
  return is_error;
}

static int type_checker_occurrences(node_ptr value, node_ptr list)
{
  int count = 0;
  for (; list != Nil; list = node_get_right(list)) count += node_get_left(list) == value ? 1 : 0;
  return count;
}

static boolean type_checker_width_in_range(int width)
{
  return width >= 1 && width <= WordNumber_max_width();
}

boolean TypeChecker_is_type_wellformed(TypeChecker_ptr self, SymbType_ptr type, node_ptr name)
{
  KavloEnv_ptr env = type_checker_env(self);
  switch (SymbType_get_tag(type)) {
    case SYMB_TAG_BOOLEAN:
    case SYMB_TAG_INTEGER:
    case SYMB_TAG_REAL:
    case SYMB_TAG_CONTINUOUS:
    case SYMB_TAG_CLOCK:
    case SYMB_TAG_ARRAY:
    case SYMB_TAG_INTARRAY:
      return true;

    case SYMB_TAG_ENUM: {
      node_ptr values = SymbType_get_enum_type_values(type);
      for (node_ptr it = values; it != Nil; it = node_get_right(it)) {
        if (type_checker_occurrences(node_get_left(it), values) > 1 &&
            type_checker_report_declaration(self, VIOLATION_DUPLICATE_CONSTANTS, name, values,
                                            node_get_lineno(values))) {
          return false;
        }
      }
      return true;
    }

    case SYMB_TAG_SIGNED_WORD:
    case SYMB_TAG_UNSIGNED_WORD: {
      const int width = SymbType_get_word_width(type);
      if (type_checker_width_in_range(width)) return true;
      node_ptr number = NodeMgr_find_node(NodeMgr_get(env), NUMBER, NODE_FROM_INT(width), Nil);
      type_checker_report_declaration(self, VIOLATION_WORD_WIDTH, name, number,
                                      SymbType_get_body_line(type));
      return false;
    }

    case SYMB_TAG_WORDARRAY: {
      const int width = SymbType_get_wordarray_awidth(type);
      if (type_checker_width_in_range(width)) return true;
      node_ptr number = NodeMgr_find_node(NodeMgr_get(env), NUMBER, NODE_FROM_INT(width), Nil);
      type_checker_report_declaration(self, VIOLATION_WORDARRAY_WIDTH, name, number,
                                      SymbType_get_body_line(type));
      return false;
    }

    default:
      error_unreachable_code();
  }
}

boolean TypeChecker_check_layer(TypeChecker_ptr self, SymbLayer_ptr layer)
{
  boolean result = true;
  SymbTableIter iter;
  for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS); !SymbLayer_iter_is_end(layer, &iter);
       SymbLayer_iter_next(layer, &iter)) {
    node_ptr var = SymbLayer_iter_get_symbol(layer, &iter);
    result = TypeChecker_is_type_wellformed(self, SymbTable_get_var_type(self->symb_table, var), var) &&
             result;
  }
  if (!result) return false;

  NodeMgr_ptr nodes = NodeMgr_get(type_checker_env(self));
  for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_DEFINE | SYMB_KIND_ARRAY_DEFINE);
       !SymbLayer_iter_is_end(layer, &iter); SymbLayer_iter_next(layer, &iter)) {
    node_ptr define = SymbLayer_iter_get_symbol(layer, &iter);
    result = TypeChecker_is_expression_wellformed(self, NodeMgr_find_node(nodes, DEFINE, define, Nil)) &&
             result;
  }
  return result;
}

boolean TypeChecker_check_all_layers(TypeChecker_ptr self)
{
  NodeList_ptr layers = SymbTable_get_layers(self->symb_table);
  for (NodeListIter it = NodeList_get_first_iter(layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    if (!TypeChecker_check_layer(self, SYMB_LAYER(NodeList_get_elem_at(layers, it)))) return false;
  }
  return true;
}

static boolean type_checker_is_joining(int statement_kind, node_ptr n)
{
  const int kind = node_get_type(n);
  return kind == AND || kind == CONS || (statement_kind == URGENT && kind == OR);
}

/* One element of a section, wrapped in its statement node. */
static boolean type_checker_check_constraint(TypeChecker_ptr self, int statement_kind,
                                             node_ptr element, int line, boolean clock_search)
{
  const int32_t saved_line = current_line_number;
  current_line_number = line;
  node_ptr statement = NodeMgr_find_node(NodeMgr_get(type_checker_env(self)),
                                         statement_kind, element, Nil);
  current_line_number = saved_line;
  return type_checker_is_wellformed(self, statement, clock_search);
}

static boolean type_checker_check_constraint_list(TypeChecker_ptr self, int statement_kind,
                                                  node_ptr list, boolean left_clock,
                                                  boolean right_clock)
{
  if (list == Nil) return true;
  /* A section that is a single expression is one element. */
  if (!type_checker_is_joining(statement_kind, list)) {
    return type_checker_check_constraint(self, statement_kind, list, node_get_lineno(list),
                                         left_clock);
  }
  boolean result = true;
  const node_ptr children[2] = {node_get_left(list), node_get_right(list)};
  const boolean clocks[2] = {left_clock, right_clock};
  for (int i = 0; i < 2; ++i) {
    node_ptr child = children[i];
    if (child == Nil || type_checker_is_joining(statement_kind, child)) {
      result = type_checker_check_constraint_list(self, statement_kind, child, left_clock,
                                                  right_clock) &&
               result;
    }
    else {
      result = type_checker_check_constraint(self, statement_kind, child, node_get_lineno(list),
                                             clocks[i]) &&
               result;
    }
  }
  return result;
}

boolean TypeChecker_check_constraints(TypeChecker_ptr self, node_ptr init, node_ptr trans,
                                      node_ptr invar, node_ptr assign, node_ptr urgent,
                                      node_ptr justice, node_ptr compassion)
{
  const struct {
    int kind;
    node_ptr section;
  } sections[] = {{INIT, init},     {TRANS, trans},     {INVAR, invar},          {ASSIGN, assign},
                  {URGENT, urgent}, {JUSTICE, justice}, {COMPASSION, compassion}};
  boolean result = true;
  for (const auto& s : sections) {
    const boolean clocks = s.kind == URGENT;
    result = type_checker_check_constraint_list(self, s.kind, s.section, clocks, clocks) && result;
  }
  if (result && type_checker_verbose(self, 3)) {
    type_checker_log(self, "Successful type-checking of the module constraints\n");
  }
  return result;
}

boolean type_checker_check_property_formula(TypeChecker_ptr self, int statement_kind,
                                            node_ptr formula)
{
  switch (statement_kind) {
    case SPEC:
    case LTLSPEC:
    case PSLSPEC:
    case INVARSPEC:
    case COMPUTE:
      break;
    default:
      error_unreachable_code();
  }
  const int32_t saved_line = current_line_number;
  if (formula != Nil) current_line_number = node_get_lineno(formula);
  node_ptr statement = NodeMgr_find_node(NodeMgr_get(type_checker_env(self)),
                                         statement_kind, formula, Nil);
  current_line_number = saved_line;
  const boolean result = TypeChecker_is_expression_wellformed(self, statement);
  if (result && type_checker_verbose(self, 3)) {
    type_checker_log(self, "Successful type-checking of a property\n");
  }
  return result;
}

/* ----------------------------------------------------------------- reports */

void TypeChecker_print_error_message(TypeChecker_ptr self, node_ptr expr, boolean is_error)
{
  KavloEnv_ptr env = type_checker_env(self);
  FILE* err = type_checking_err(env);
  fflush(stdout);
  fprintf(err, is_error ? "\nTYPE ERROR " : "\nTYPE WARNING ");
  const char* file = get_input_file(OptsHandler_get(env));
  if (file != NULL) fprintf(err, "file %s", file);
  else fprintf(err, "file stdin");
  const int line = expr != Nil ? node_get_lineno(expr) : 0;
  if (line != 0) fprintf(err, ": line %d", line);
  fprintf(err, " : ");
}

boolean type_checker_viol_handler(TypeChecker_ptr self, TypeViolation violation, node_ptr expr)
{
  KavloEnv_ptr env = type_checker_env(self);
  OptsHandler_ptr opts = OptsHandler_get(env);
  FILE* err = type_checking_err(env);
  if (node_get_type(expr) == CONTEXT) expr = node_get_right(expr);
  node_ptr name = node_get_left(expr);

  switch (violation) {
    case VIOLATION_DUPLICATE_CONSTANTS: {
      const boolean is_error = !opt_backward_compatibility(opts);
      if (!is_error && !opt_type_checking_warning_on(opts)) return false;
      TypeChecker_print_error_message(self, expr, is_error);
      fprintf(err, "duplicate constants in the enum type of variable '");
      type_checking_print_wff(env, err, name);
      fprintf(err, "'\n");
      return is_error;
    }
    case VIOLATION_WORD_WIDTH:
      TypeChecker_print_error_message(self, expr, true);
      fprintf(err, "in the declaration of '");
      type_checking_print_wff(env, err, name);
      fprintf(err, "' the Word width is not a positive number (from range [1..%d])\n",
              WordNumber_max_width());
      return true;
    case VIOLATION_WORDARRAY_WIDTH:
      TypeChecker_print_error_message(self, expr, true);
      fprintf(err, "in the declaration of '");
      type_checking_print_wff(env, err, name);
      fprintf(err, "' either the address or the value width are not in range [1..%d]\n",
              WordNumber_max_width());
      return true;
    case VIOLATION_CLOCK_USAGE:
      TypeChecker_print_error_message(self, expr, true);
      fprintf(err, "invalid usage of Clock type in '");
      type_checking_print_wff(env, err, name);
      fprintf(err, "'\n");
      return true;
    default:
      error_unreachable_code();
  }
}
