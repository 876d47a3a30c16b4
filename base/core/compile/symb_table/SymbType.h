/* Symbol types: the type of a symbol or of an expression.

   Private types are created and owned by callers (the symbol cache owns the
   types of declared variables, variable arrays and functions); memory-shared
   types are the canonical instances kept by the symbol-table package
   (symb_table.h), one per distinct type, compared by identity and never
   destroyed by their users. */
#ifndef TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBTYPE_H
#define TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBTYPE_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

typedef struct SymbType_TAG* SymbType_ptr;
#define SYMB_TYPE(x) ((SymbType_ptr)(x))
#define SYMB_TYPE_CHECK_INSTANCE(x) core_assert(SYMB_TYPE(x) != NULL)

typedef struct SymbFunctionSignature_TAG* SymbFunctionSignature_ptr;
#define SYMB_FUNCTION_SIGNATURE(x) ((SymbFunctionSignature_ptr)(x))

typedef enum SymbTypeTag_TAG : int32_t {
  SYMB_TAG_NO_TYPE = 0,
  SYMB_TAG_STATEMENT = 1,
  SYMB_TAG_BOOLEAN = 2,
  SYMB_TAG_ENUM = 3,
  SYMB_TAG_INTEGER = 4,
  SYMB_TAG_REAL = 5,
  SYMB_TAG_FUNCTION = 6,
  SYMB_TAG_CONTINUOUS = 7,
  SYMB_TAG_CLOCK = 8,
  SYMB_TAG_SIGNED_WORD = 9,
  SYMB_TAG_UNSIGNED_WORD = 10,
  SYMB_TAG_WORDARRAY = 11,
  SYMB_TAG_ARRAY = 12,
  SYMB_TAG_BOOLEAN_SET = 13,
  SYMB_TAG_INTEGER_SET = 14,
  SYMB_TAG_REAL_SET = 15,
  SYMB_TAG_SYMBOLIC_SET = 16,
  SYMB_TAG_INTEGER_SYMBOLIC_SET = 17,
  SYMB_TAG_INTARRAY = 18,
  SYMB_TAG_ERROR = 19,
  SYMB_TAG_NUMBER_OF_TAGS = 20
} SymbTypeTag;

typedef enum SymbEnumKind_TAG {
  ENUM_KIND_PURE_INT = 0,
  ENUM_KIND_PURE_SYMBOLIC = 1,
  ENUM_KIND_INT_SYMBOLIC = 2
} SymbEnumKind;

/* ------------------------------------------------ creation and copying */

/* A private type. For SYMB_TAG_ENUM the body is the CONS list of the values
   (shared nodes, not owned), classified into an enum kind; for the other
   tags the body is kept as given (the width NUMBER of words, the body node
   of word and integer-indexed arrays, Nil for the tags without a body). */
SymbType_ptr SymbType_create(const KavloEnv_ptr env, SymbTypeTag tag, node_ptr body);
/* A private bounded array lower..upper that takes over the element type. */
SymbType_ptr SymbType_create_array(SymbType_ptr subtype, int lower, int upper);
/* A private function type that takes over the signature. */
SymbType_ptr SymbType_create_function(const KavloEnv_ptr env,
                                      SymbFunctionSignature_ptr signature);
/* The same with the memory-shared flag set: for the symbol-table package. */
SymbType_ptr SymbType_create_memory_shared(const KavloEnv_ptr env, SymbTypeTag tag,
                                           node_ptr body);
SymbType_ptr SymbType_create_memory_shared_array(SymbType_ptr subtype, int lower,
                                                 int upper);
/* A new private type equal to the given one. */
SymbType_ptr SymbType_copy(const SymbType_ptr self);
/* Destroys a private type; a memory-shared type is left intact. */
void SymbType_destroy(SymbType_ptr self);
/* Destroys a canonical instance (package quit only); the element type of an
   array is left alone. */
void SymbType_destroy_memory_shared(SymbType_ptr self);

/* ---------------------------------------------------------------- queries */

SymbTypeTag SymbType_get_tag(const SymbType_ptr self);
boolean SymbType_is_memory_shared(const SymbType_ptr self);
boolean SymbType_is_boolean(const SymbType_ptr self);
boolean SymbType_is_enum(const SymbType_ptr self);
boolean SymbType_is_integer(const SymbType_ptr self);
boolean SymbType_is_real(const SymbType_ptr self);
boolean SymbType_is_continuous(const SymbType_ptr self);
boolean SymbType_is_clock(const SymbType_ptr self);
boolean SymbType_is_statement(const SymbType_ptr self);
boolean SymbType_is_error(const SymbType_ptr self);
boolean SymbType_is_function(const SymbType_ptr self);
boolean SymbType_is_array(const SymbType_ptr self);
boolean SymbType_is_wordarray(const SymbType_ptr self);
boolean SymbType_is_intarray(const SymbType_ptr self);
boolean SymbType_is_signed_word(const SymbType_ptr self);
boolean SymbType_is_unsigned_word(const SymbType_ptr self);
boolean SymbType_is_word(const SymbType_ptr self);
boolean SymbType_is_word_1(const SymbType_ptr self);
boolean SymbType_is_pure_int_enum(const SymbType_ptr self);
boolean SymbType_is_pure_symbolic_enum(const SymbType_ptr self);
boolean SymbType_is_int_symbolic_enum(const SymbType_ptr self);
boolean SymbType_is_single_value_enum(const SymbType_ptr self);
boolean SymbType_is_set(const SymbType_ptr self);
/* Integer, real, continuous or clock. */
boolean SymbType_is_infinite_precision(const SymbType_ptr self);
/* Boolean, enum or integer. */
boolean SymbType_is_backward_compatible(const SymbType_ptr self);

int SymbType_get_word_width(const SymbType_ptr self);
int SymbType_get_wordarray_awidth(const SymbType_ptr self);
SymbType_ptr SymbType_get_wordarray_subtype(const SymbType_ptr self);
SymbType_ptr SymbType_get_array_subtype(const SymbType_ptr self);
int SymbType_get_array_lower_bound(const SymbType_ptr self);
int SymbType_get_array_upper_bound(const SymbType_ptr self);
SymbType_ptr SymbType_get_intarray_subtype(const SymbType_ptr self);
/* The CONS list of the values (not a copy). */
node_ptr SymbType_get_enum_type_values(const SymbType_ptr self);
SymbFunctionSignature_ptr SymbType_get_function_signature(const SymbType_ptr self);
/* The line of the body node (0 without a body). */
int SymbType_get_body_line(const SymbType_ptr self);
/* The number of boolean variables encoding a boolean, word or enum type. */
int SymbType_calculate_type_size(const SymbType_ptr self);
/* For an unsigned word of width w: the list of the 2^w word constants in
   ascending order (fresh CONS cells, shared constants). */
node_ptr SymbType_get_all_word_values(const SymbType_ptr self);

/* --------------------------------------------------------------- printing */

/* Writes the type's text; enum values through the printer. */
void SymbType_print(const SymbType_ptr self, MasterPrinter_ptr printer, FILE* out);
/* The same text in a new string that the caller frees. */
char* SymbType_sprint(const SymbType_ptr self, MasterPrinter_ptr printer);

/* ----------------------------------------------- conversion and equality */

/* The type expression node of the type (Nil for no-type and error). The
   argument list of a function type is a chain of fresh CONS cells holding
   the argument types in declaration order, as the model reader builds it;
   the caller frees those cells. */
node_ptr SymbType_to_node(const SymbType_ptr self, NodeMgr_ptr nodemgr);
boolean SymbType_equals(const SymbType_ptr self, const SymbType_ptr other);

/* ---------------------------------------------------- function signatures */

/* Copies of the argument and return types are kept; the caller keeps its
   own. The signature is uninterpreted. */
SymbFunctionSignature_ptr SymbFunctionSignature_create(int num_args, SymbType_ptr* args,
                                                       SymbType_ptr return_type);
SymbFunctionSignature_ptr SymbFunctionSignature_create_interpreted(
    int num_args, SymbType_ptr* args, SymbType_ptr return_type, void* interpretation);
SymbFunctionSignature_ptr SymbFunctionSignature_copy(const SymbFunctionSignature_ptr self);
void SymbFunctionSignature_destroy(SymbFunctionSignature_ptr self);
/* The argument types in argument order (first argument first). */
NodeList_ptr SymbFunctionSignature_get_args(const SymbFunctionSignature_ptr self);
int SymbFunctionSignature_get_args_number(const SymbFunctionSignature_ptr self);
SymbType_ptr SymbFunctionSignature_get_return_type(const SymbFunctionSignature_ptr self);
boolean SymbFunctionSignature_is_uninterpreted(const SymbFunctionSignature_ptr self);
void* SymbFunctionSignature_get_interpretation(const SymbFunctionSignature_ptr self);
/* Null when no argument was chosen. */
SymbType_ptr SymbFunctionSignature_get_dominant_arg_type(const SymbFunctionSignature_ptr self);
boolean SymbFunctionSignature_equals(const SymbFunctionSignature_ptr self,
                                     const SymbFunctionSignature_ptr other);

#endif
