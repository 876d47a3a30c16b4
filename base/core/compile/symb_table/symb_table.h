/* The symbol-table package: the environment's symbol table ("+-_symb_table")
   and the canonical (memory-shared) type instances, one per distinct type,
   with the rules that convert and combine them. Canonical types are owned
   by the package and live until SymbTablePkg_quit. */
#ifndef TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMB_TABLE_H
#define TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMB_TABLE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/utils/defs.h"

/* The environment's time domain (set by the timed-model package). */
#define ENV_TIME_DOMAIN_TYPE "env_time_domain_type"
#define ENV_TIME_DOMAIN_UNTIMED 1
#define ENV_TIME_DOMAIN_DISCRETE 2
#define ENV_TIME_DOMAIN_CONTINUOUS 3

void SymbTablePkg_init(const KavloEnv_ptr env);
void SymbTablePkg_quit(const KavloEnv_ptr env);

/* The fixed canonical instances. */
SymbType_ptr SymbTablePkg_no_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_statement_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_boolean_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_pure_symbolic_enum_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_int_symbolic_enum_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_pure_int_enum_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_integer_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_real_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_clock_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_continuous_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_boolean_set_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_integer_set_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_real_set_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_symbolic_set_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_integer_symbolic_set_type(const KavloEnv_ptr env);
SymbType_ptr SymbTablePkg_error_type(const KavloEnv_ptr env);

/* The cached canonical instances, made on first request. */
SymbType_ptr SymbTablePkg_unsigned_word_type(const KavloEnv_ptr env, int width);
SymbType_ptr SymbTablePkg_signed_word_type(const KavloEnv_ptr env, int width);
SymbType_ptr SymbTablePkg_wordarray_type(const KavloEnv_ptr env, int awidth, SymbType_ptr subtype);
SymbType_ptr SymbTablePkg_array_type(SymbType_ptr subtype, int lower, int upper);
SymbType_ptr SymbTablePkg_intarray_type(const KavloEnv_ptr env, SymbType_ptr subtype);

/* Integer in a discrete time domain, real in a continuous one. */
SymbType_ptr SymbTablePkg_clock_inner_type(const KavloEnv_ptr env);

/* Conversions and combinations of canonical types. */
SymbType_ptr SymbType_make_memory_shared(const SymbType_ptr type);
SymbType_ptr SymbType_from_node(const KavloEnv_ptr env, node_ptr type_node);
SymbType_ptr SymbType_get_greater(const SymbType_ptr a, const SymbType_ptr b);
SymbType_ptr SymbType_get_common_supertype(const SymbType_ptr a, const SymbType_ptr b);
SymbType_ptr SymbType_get_merged_type(const SymbType_ptr a, const SymbType_ptr b);
SymbType_ptr SymbType_make_set_type(const SymbType_ptr type);
SymbType_ptr SymbType_make_from_set_type(const SymbType_ptr type);

#endif
