/* Name resolution. */
#include "base/core/compile/symb_table/NameResolution.h"

#include <string>

#include "base/core/compile/compileInt.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/node.h"
#include "base/core/utils/ErrorMgr.h"

/* Stands for an expression that cannot be resolved. */
static node_rec name_resolution_failure_rec;
#define NAME_RESOLUTION_FAILURE (&name_resolution_failure_rec)

/* The value of the three nodes of a reset record. */
static node_rec name_resolution_unset_rec;
#define NAME_RESOLUTION_UNSET (&name_resolution_unset_rec)

typedef struct NameResolution_TAG {
  boolean resolved;
  boolean is_var;
  boolean is_define;
  boolean is_array_define;
  boolean is_variable_array;
  boolean is_parameter;
  boolean is_function;
  boolean is_constant_as_written;
  boolean is_constant_resolved;
  node_ptr resolved_name;
  node_ptr name;
  node_ptr context;
} NameResolution;

static void name_resolution_reset(NameResolution_ptr self)
{
  self->is_var = self->is_define = self->is_array_define = false;
  self->is_variable_array = self->is_parameter = self->is_function = false;
  self->is_constant_as_written = self->is_constant_resolved = false;
  self->resolved_name = self->name = self->context = NAME_RESOLUTION_UNSET;
}

NameResolution_ptr NameResolution_create(void)
{
  NameResolution_ptr self = ALLOC(NameResolution, 1);
  self->resolved = false;
  name_resolution_reset(self);
  return self;
}

void NameResolution_destroy(NameResolution_ptr self) { FREE(self); }

/* ------------------------------------------------------------------ resolving */

static node_ptr name_resolution_resolve_in_context(SymbTable_ptr st, node_ptr expr,
                                                   node_ptr context);

/* Replaces a prefix that is a formal parameter by what it is bound to. */
static node_ptr name_resolution_follow_parameters(SymbTable_ptr st, node_ptr prefix)
{
  while (prefix != NAME_RESOLUTION_FAILURE && prefix != Nil &&
         SymbTable_is_symbol_parameter(st, prefix)) {
    node_ptr actual = SymbTable_get_actual_parameter(st, prefix);
    const int32_t saved = current_line_number;
    if (actual != Nil) current_line_number = node_get_lineno(actual);
    prefix = name_resolution_resolve_in_context(st, SymbTable_get_flatten_actual_parameter(st, prefix),
                                                Nil);
    current_line_number = saved;
  }
  return prefix;
}

static node_ptr name_resolution_resolve_in_context(SymbTable_ptr st, node_ptr expr,
                                                   node_ptr context)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  NodeMgr_ptr nodemgr = NodeMgr_get(env);
  if (expr == Nil) return NAME_RESOLUTION_FAILURE;

  switch (node_get_type(expr)) {
    case CONTEXT:
      return name_resolution_resolve_in_context(st, node_get_right(expr), node_get_left(expr));

    case ATOM:
      return NodeMgr_find_node(nodemgr, DOT, context, compile_normalize_node(env, expr));

    case NUMBER:
      return compile_normalize_node(env, expr);

    case SELF:
      return context;

    case DOT: {
      node_ptr right = compile_normalize_node(env, node_get_right(expr));
      if (node_get_left(expr) == Nil) return NodeMgr_find_node(nodemgr, DOT, Nil, right);
      node_ptr left = name_resolution_follow_parameters(
          st, name_resolution_resolve_in_context(st, node_get_left(expr), context));
      if (left == NAME_RESOLUTION_FAILURE) {
        ErrorMgr_report_error(ErrorMgr_get(env), "error in name resolution, operator = .");
      }
      return NodeMgr_find_node(nodemgr, DOT, left, right);
    }

    case ARRAY: {
      node_ptr array = name_resolution_resolve_in_context(st, node_get_left(expr), context);
      if (array == NAME_RESOLUTION_FAILURE) return NAME_RESOLUTION_FAILURE;
      array = name_resolution_follow_parameters(st, array);
      if (array == NAME_RESOLUTION_FAILURE) return NAME_RESOLUTION_FAILURE;
      node_ptr index = node_get_right(expr);
      if (index != Nil) {
        const int kind = node_get_type(index);
        if (kind == NUMBER || kind == NUMBER_UNSIGNED_WORD) {
          index = compile_normalize_node(env, index);
        }
        else if (kind == UMINUS && node_get_left(index) != Nil &&
                 node_get_type(node_get_left(index)) == NUMBER) {
          index = NodeMgr_find_node(
              nodemgr, NUMBER, NODE_FROM_INT(-NODE_TO_INT(node_get_left(node_get_left(index)))),
              Nil);
        }
      }
      return NodeMgr_find_node(nodemgr, ARRAY, array, index);
    }

    case BIT: {
      node_ptr word = name_resolution_resolve_in_context(st, node_get_left(expr), context);
      if (word == NAME_RESOLUTION_FAILURE) {
        ErrorMgr_report_error(ErrorMgr_get(env), "error in name resolution, operator bit");
      }
      return NodeMgr_find_node(nodemgr, BIT, word, node_get_right(expr));
    }

    case BIT_SELECTION: {
      node_ptr range = node_get_right(expr);
      if (range == Nil) return NAME_RESOLUTION_FAILURE;
      node_ptr word = name_resolution_resolve_in_context(st, node_get_left(expr), context);
      node_ptr high = name_resolution_resolve_in_context(st, node_get_left(range), context);
      node_ptr low = name_resolution_resolve_in_context(st, node_get_right(range), context);
      if (word == NAME_RESOLUTION_FAILURE || high == NAME_RESOLUTION_FAILURE ||
          low == NAME_RESOLUTION_FAILURE) {
        return NAME_RESOLUTION_FAILURE;
      }
      return NodeMgr_find_node(nodemgr, BIT_SELECTION, word,
                               NodeMgr_find_node(nodemgr, COLON, high, low));
    }

    default:
      return NAME_RESOLUTION_FAILURE;
  }
}

node_ptr NameResolution_resolve(NameResolution_ptr self, SymbTable_ptr st, node_ptr name,
                                node_ptr context)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  NodeMgr_ptr nodemgr = NodeMgr_get(env);
  name_resolution_reset(self);

  node_ptr n = compile_normalize_node(env, name);
  node_ptr r;
  if (n != Nil && node_get_type(n) == ATOM) {
    r = NodeMgr_find_node(nodemgr, DOT, context, n);
  }
  else if (n == Nil) {
    r = Nil;
  }
  else {
    const int32_t saved = current_line_number;
    current_line_number = node_get_lineno(name);
    r = name_resolution_resolve_in_context(st, n, context);
    current_line_number = saved;
    if (r == NAME_RESOLUTION_FAILURE) r = Nil;
  }

  self->name = n;
  self->context = context;
  self->is_var = SymbTable_is_symbol_var(st, r);
  self->is_define = SymbTable_is_symbol_define(st, r);
  self->is_array_define = SymbTable_is_symbol_array_define(st, r);
  self->is_variable_array = SymbTable_is_symbol_variable_array(st, r);
  self->is_parameter = SymbTable_is_symbol_parameter(st, r);
  self->is_function = SymbTable_is_symbol_function(st, r);

  if (r != Nil) {
    node_ptr last = r;
    while (last != Nil && node_get_type(last) == DOT) last = node_get_right(last);
    if (last != Nil && node_get_type(last) == ATOM) {
      self->is_constant_as_written = SymbTable_is_symbol_constant(st, last);
    }
  }
  if (n != r && SymbTable_is_symbol_constant(st, n)) self->is_constant_as_written = true;
  self->is_constant_resolved = SymbTable_is_symbol_constant(st, r);
  self->resolved = true;

  self->resolved_name = self->is_constant_as_written ? n : r;
  return self->resolved_name;
}

/* ------------------------------------------------------------------- queries */

node_ptr NameResolution_get_resolved_name(const NameResolution_ptr self)
{
  return self->resolved_name;
}
boolean NameResolution_is_var(const NameResolution_ptr self) { return self->is_var; }
boolean NameResolution_is_define(const NameResolution_ptr self) { return self->is_define; }
boolean NameResolution_is_array_define(const NameResolution_ptr self)
{
  return self->is_array_define;
}
boolean NameResolution_is_variable_array(const NameResolution_ptr self)
{
  return self->is_variable_array;
}
boolean NameResolution_is_parameter(const NameResolution_ptr self) { return self->is_parameter; }
boolean NameResolution_is_function(const NameResolution_ptr self) { return self->is_function; }

boolean NameResolution_is_constant(const NameResolution_ptr self)
{
  return self->is_constant_as_written != self->is_constant_resolved;
}

static int name_resolution_count_kinds(const NameResolution_ptr self)
{
  return (int)self->is_var + (int)self->is_define + (int)self->is_array_define +
         (int)self->is_variable_array + (int)self->is_parameter + (int)self->is_function +
         (int)self->is_constant_as_written + (int)self->is_constant_resolved;
}

boolean NameResolution_is_undefined(const NameResolution_ptr self)
{
  return name_resolution_count_kinds(self) == 0;
}
boolean NameResolution_is_defined(const NameResolution_ptr self)
{
  return name_resolution_count_kinds(self) > 0;
}
boolean NameResolution_is_ambiguous(const NameResolution_ptr self)
{
  return name_resolution_count_kinds(self) > 1;
}
boolean NameResolution_is_error(const NameResolution_ptr self)
{
  return NameResolution_is_ambiguous(self) || NameResolution_is_undefined(self);
}

/* --------------------------------------------------------------------- errors */

static std::string name_resolution_sprint(MasterPrinter_ptr printer, node_ptr n)
{
  char* text = MasterPrinter_sprint_node(printer, n);
  std::string result = text == NULL ? "" : text;
  FREE(text);
  return result;
}

static boolean name_resolution_message(const NameResolution_ptr self, MasterPrinter_ptr printer,
                                       std::string& out)
{
  if (NameResolution_is_undefined(self)) {
    out = "\"" + name_resolution_sprint(printer, self->resolved_name) + "\" undefined";
    return true;
  }
  if (NameResolution_is_ambiguous(self)) {
    out = "Symbol \"" + name_resolution_sprint(printer, self->name) + "\" is ambiguous in \"" +
          name_resolution_sprint(printer, self->context) + "\"";
    return true;
  }
  return false;
}

char* NameResolution_get_error_message(const NameResolution_ptr self, MasterPrinter_ptr printer)
{
  std::string text;
  if (!name_resolution_message(self, printer, text)) return NULL;
  return Mem_strdup(text.c_str());
}

void NameResolution_print_error_message(const NameResolution_ptr self, MasterPrinter_ptr printer,
                                        FILE* out)
{
  std::string text;
  name_resolution_message(self, printer, text);
  fprintf(out, "%s\n", text.c_str());
}

void NameResolution_throw_error(const NameResolution_ptr self, const KavloEnv_ptr env)
{
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  std::string text;
  name_resolution_message(self, printer, text);
  ErrorMgr_report_error(ErrorMgr_get(env), "%s", text.c_str());
}
