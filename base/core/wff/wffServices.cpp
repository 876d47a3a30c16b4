/* The neighbouring services of the wff package.

   The symbol-table, type-checker and compiler packages are built on top of
   this one, so their services are bound weakly: a program that links them
   gets them, any other program cannot hold a symbol table or a flat
   hierarchy at all.  A call that reaches a missing service ends the
   process (status 4) naming the service, rather than guessing an
   answer. */
#include "base/core/wff/wffServices.h"

#include <stdio.h>

#include "base/core/utils/EnvObject.h"
#include "base/core/utils/Set.h"
#include "kdd/util/util.h"

typedef struct TypeChecker_TAG* TypeChecker_ptr;
typedef struct SymbType_TAG* SymbType_ptr;
enum SymbTypeTag_TAG : int32_t;

/* Tag of the boolean symbol type. */
#define WFF_SYMB_TYPE_BOOLEAN ((SymbTypeTag_TAG)2)
/* Dependency kinds: variables read at the next step and input variables. */
#define WFF_DEPENDS_ON_NEXT_AND_INPUTS 6

#define WFF_WEAK __attribute__((weak))
WFF_WEAK TypeChecker_ptr SymbTable_get_type_checker(SymbTable_ptr self);
WFF_WEAK boolean TypeChecker_is_expression_wellformed_in_context(TypeChecker_ptr self,
                                                                 node_ptr expr,
                                                                 node_ptr context);
WFF_WEAK boolean type_checker_is_expression_typed(TypeChecker_ptr self, node_ptr expr,
                                                  node_ptr context);
WFF_WEAK SymbType_ptr TypeChecker_get_expression_type_in_context(TypeChecker_ptr self,
                                                                 node_ptr expr,
                                                                 node_ptr context);
WFF_WEAK boolean SymbType_is_boolean(SymbType_ptr self);
WFF_WEAK SymbType_ptr SymbType_create(KavloEnv_ptr env, SymbTypeTag_TAG tag, node_ptr body);
WFF_WEAK boolean SymbTable_is_symbol_input_var(SymbTable_ptr self, node_ptr name);
WFF_WEAK boolean SymbTable_is_symbol_state_var(SymbTable_ptr self, node_ptr name);
WFF_WEAK boolean SymbTable_is_symbol_frozen_var(SymbTable_ptr self, node_ptr name);
WFF_WEAK boolean SymbTable_is_symbol_constant(SymbTable_ptr self, node_ptr name);
WFF_WEAK node_ptr SymbTable_get_fresh_symbol_name(SymbTable_ptr self, const char* prefix);
WFF_WEAK void SymbLayer_declare_state_var(SymbLayer_ptr self, node_ptr name,
                                          SymbType_ptr type);
WFF_WEAK node_ptr Compile_flatten_expression_expanding_defines(SymbTable_ptr st,
                                                               node_ptr expr,
                                                               node_ptr context);
WFF_WEAK Set_t Compile_get_expression_dependencies_of_kinds(SymbTable_ptr st, node_ptr expr,
                                                            node_ptr context, int kinds,
                                                            boolean include_next);
WFF_WEAK FlatHierarchy_ptr FlatHierarchy_create(SymbTable_ptr st);
WFF_WEAK void FlatHierarchy_destroy(FlatHierarchy_ptr self);
WFF_WEAK SymbTable_ptr FlatHierarchy_get_symb_table(FlatHierarchy_ptr self);
WFF_WEAK void FlatHierarchy_add_var(FlatHierarchy_ptr self, node_ptr name);
WFF_WEAK void FlatHierarchy_add_init(FlatHierarchy_ptr self, node_ptr expr);
WFF_WEAK void FlatHierarchy_add_invar(FlatHierarchy_ptr self, node_ptr expr);
WFF_WEAK void FlatHierarchy_add_trans(FlatHierarchy_ptr self, node_ptr expr);
WFF_WEAK void FlatHierarchy_mergeinto(FlatHierarchy_ptr self, FlatHierarchy_ptr other);

static void wff_services_require(const void* service, const char* name, const char* func) {
  if (service != nullptr) return;
  fflush(stdout);
  fprintf(stderr, "Internal error: the service %s is not part of this program\n", name);
  error_unreachable_code_msg_fn(func);
}

#define WFF_REQUIRE(fn) wff_services_require((const void*)(fn), #fn, __func__)

KavloEnv_ptr wff_services_get_environment(SymbTable_ptr st) {
  return EnvObject_get_environment(ENV_OBJECT(st));
}

static TypeChecker_ptr wff_services_type_checker(SymbTable_ptr st) {
  WFF_REQUIRE(SymbTable_get_type_checker);
  return SymbTable_get_type_checker(st);
}

boolean wff_services_is_wellformed(SymbTable_ptr st, node_ptr expr, node_ptr context) {
  WFF_REQUIRE(TypeChecker_is_expression_wellformed_in_context);
  return TypeChecker_is_expression_wellformed_in_context(wff_services_type_checker(st), expr,
                                                         context);
}

boolean wff_services_is_typed(SymbTable_ptr st, node_ptr expr, node_ptr context) {
  WFF_REQUIRE(type_checker_is_expression_typed);
  return type_checker_is_expression_typed(wff_services_type_checker(st), expr, context);
}

boolean wff_services_has_boolean_type(SymbTable_ptr st, node_ptr expr, node_ptr context) {
  WFF_REQUIRE(TypeChecker_get_expression_type_in_context);
  WFF_REQUIRE(SymbType_is_boolean);
  SymbType_ptr type = TypeChecker_get_expression_type_in_context(
      wff_services_type_checker(st), expr, context);
  return type != nullptr && SymbType_is_boolean(type);
}

boolean wff_services_is_input_var(SymbTable_ptr st, node_ptr name) {
  WFF_REQUIRE(SymbTable_is_symbol_input_var);
  return SymbTable_is_symbol_input_var(st, name);
}

boolean wff_services_is_state_var(SymbTable_ptr st, node_ptr name) {
  WFF_REQUIRE(SymbTable_is_symbol_state_var);
  return SymbTable_is_symbol_state_var(st, name);
}

boolean wff_services_is_frozen_var(SymbTable_ptr st, node_ptr name) {
  WFF_REQUIRE(SymbTable_is_symbol_frozen_var);
  return SymbTable_is_symbol_frozen_var(st, name);
}

boolean wff_services_is_constant(SymbTable_ptr st, node_ptr name) {
  WFF_REQUIRE(SymbTable_is_symbol_constant);
  return SymbTable_is_symbol_constant(st, name);
}

node_ptr wff_services_get_fresh_symbol_name(SymbTable_ptr st, const char* prefix) {
  WFF_REQUIRE(SymbTable_get_fresh_symbol_name);
  return SymbTable_get_fresh_symbol_name(st, prefix);
}

void wff_services_declare_boolean_state_var(KavloEnv_ptr env, SymbLayer_ptr layer,
                                            node_ptr name) {
  WFF_REQUIRE(SymbType_create);
  WFF_REQUIRE(SymbLayer_declare_state_var);
  SymbLayer_declare_state_var(layer, name, SymbType_create(env, WFF_SYMB_TYPE_BOOLEAN, Nil));
}

node_ptr wff_services_flatten_expanding_defines(SymbTable_ptr st, node_ptr expr,
                                                node_ptr context) {
  WFF_REQUIRE(Compile_flatten_expression_expanding_defines);
  return Compile_flatten_expression_expanding_defines(st, expr, context);
}

boolean wff_services_depends_on_inputs_or_next(SymbTable_ptr st, node_ptr expr) {
  WFF_REQUIRE(Compile_get_expression_dependencies_of_kinds);
  Set_t deps = Compile_get_expression_dependencies_of_kinds(
      st, expr, Nil, WFF_DEPENDS_ON_NEXT_AND_INPUTS, true);
  const boolean depends = !Set_is_empty(deps);
  Set_release(deps);
  return depends;
}

FlatHierarchy_ptr wff_services_fh_create(SymbTable_ptr st) {
  WFF_REQUIRE(FlatHierarchy_create);
  return FlatHierarchy_create(st);
}

void wff_services_fh_destroy(FlatHierarchy_ptr fh) {
  WFF_REQUIRE(FlatHierarchy_destroy);
  FlatHierarchy_destroy(fh);
}

SymbTable_ptr wff_services_fh_get_symb_table(FlatHierarchy_ptr fh) {
  WFF_REQUIRE(FlatHierarchy_get_symb_table);
  return FlatHierarchy_get_symb_table(fh);
}

void wff_services_fh_add_var(FlatHierarchy_ptr fh, node_ptr name) {
  WFF_REQUIRE(FlatHierarchy_add_var);
  FlatHierarchy_add_var(fh, name);
}

void wff_services_fh_add_init(FlatHierarchy_ptr fh, node_ptr expr) {
  WFF_REQUIRE(FlatHierarchy_add_init);
  FlatHierarchy_add_init(fh, expr);
}

void wff_services_fh_add_invar(FlatHierarchy_ptr fh, node_ptr expr) {
  WFF_REQUIRE(FlatHierarchy_add_invar);
  FlatHierarchy_add_invar(fh, expr);
}

void wff_services_fh_add_trans(FlatHierarchy_ptr fh, node_ptr expr) {
  WFF_REQUIRE(FlatHierarchy_add_trans);
  FlatHierarchy_add_trans(fh, expr);
}

void wff_services_fh_mergeinto(FlatHierarchy_ptr fh, FlatHierarchy_ptr other) {
  WFF_REQUIRE(FlatHierarchy_mergeinto);
  FlatHierarchy_mergeinto(fh, other);
}
