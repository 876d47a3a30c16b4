/* The symbol-table anonymizer: names by symbol category and type. */
#include "base/core/compile/NodeAnonymizerST.h"

#include <stdio.h>

#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/anonymizers/NodeAnonymizerDot_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/util/util.h"


/* The categories of names, each with its own counter. */
enum NodeAnonymizerSTCounter {
  ST_COUNTER_WORD_VAR,
  ST_COUNTER_INFINITE_PRECISION_VAR,
  ST_COUNTER_ENUM_VAR,
  ST_COUNTER_BOOLEAN_VAR,
  ST_COUNTER_CONSTANT,
  ST_COUNTER_DEFINE,
  ST_COUNTER_VARIABLE_ARRAY,
  ST_COUNTER_ARRAY_DEFINE,
  ST_COUNTER_WORDARRAY_VAR,
  ST_COUNTER_FUNCTION,
  ST_COUNTER_INTARRAY_VAR,
  ST_COUNTER_NUMBER
};

/* Bytes of a name made from a category. */
#define ST_NAME_SIZE 32

typedef struct NodeAnonymizerST_TAG {
  NodeAnonymizerDot __parent__;
  SymbTable_ptr symb_table;
  int counters[ST_COUNTER_NUMBER];
} NodeAnonymizerST;

static node_ptr node_anonymizer_st_translate(NodeAnonymizerBase_ptr self, node_ptr id,
                                             const char* prefix);
static char* node_anonymizer_st_build_anonymous(NodeAnonymizerBase_ptr self, node_ptr id,
                                                const char* prefix);

NodeAnonymizerST_ptr NodeAnonymizerST_create(const KavloEnv_ptr env, const char* default_prefix,
                                             size_t memoization_size, SymbTable_ptr symb_table)
{
  NodeAnonymizerST_ptr self = ALLOC(NodeAnonymizerST, 1);
  NODE_ANONYMIZER_ST_CHECK_INSTANCE(self);
  node_anonymizer_dot_init(NODE_ANONYMIZER_DOT(self), env, default_prefix, memoization_size);
  NODE_ANONYMIZER_BASE(self)->translate_id = node_anonymizer_st_translate;
  NODE_ANONYMIZER_BASE(self)->build_anonymous = node_anonymizer_st_build_anonymous;
  self->symb_table = symb_table;
  for (int& counter : self->counters) counter = 0;
  return self;
}

void NodeAnonymizerST_destroy(NodeAnonymizerST_ptr self)
{
  NODE_ANONYMIZER_ST_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

static node_ptr node_anonymizer_st_translate(NodeAnonymizerBase_ptr base, node_ptr id,
                                             const char* prefix)
{
  NodeAnonymizerST_ptr self = NODE_ANONYMIZER_ST(base);
  NameResolution_ptr resolution = SymbTable_resolve_symbol(self->symb_table, id, Nil);
  if (NameResolution_is_undefined(resolution)) return id;
  node_ptr resolved = NameResolution_get_resolved_name(resolution);
  node_ptr anonymous = BiMap_get(base->map, resolved);
  if (anonymous != Nil) return anonymous;
  return node_anonymizer_base_make_translation(base, resolved, resolved, prefix);
}

/* The letters of the type of a variable; null for an unsupported type. */
static const char* st_var_kind(SymbType_ptr type, int* counter)
{
  if (SymbType_is_boolean(type)) {
    *counter = ST_COUNTER_BOOLEAN_VAR;
    return "b";
  }
  if (SymbType_is_enum(type)) {
    *counter = ST_COUNTER_ENUM_VAR;
    return "s";
  }
  if (SymbType_is_infinite_precision(type)) {
    *counter = ST_COUNTER_INFINITE_PRECISION_VAR;
    return "i";
  }
  if (SymbType_is_wordarray(type)) {
    *counter = ST_COUNTER_WORDARRAY_VAR;
    return "wa";
  }
  if (SymbType_is_intarray(type)) {
    *counter = ST_COUNTER_INTARRAY_VAR;
    return "ia";
  }
  return NULL;
}

/* The letter of the type of a define's body. */
static const char* st_define_kind(SymbType_ptr type)
{
  if (type == NULL) return "u";
  if (SymbType_is_boolean(type)) return "b";
  if (SymbType_is_enum(type)) return "s";
  if (SymbType_is_infinite_precision(type)) return "i";
  if (SymbType_is_wordarray(type)) return "wa";
  if (SymbType_is_array(type)) return "a";
  if (SymbType_is_intarray(type)) return "ia";
  return "u";
}

static char* node_anonymizer_st_build_anonymous(NodeAnonymizerBase_ptr base, node_ptr id,
                                                const char* prefix)
{
  if (prefix != NULL && prefix[0] != '\0') {
    return node_anonymizer_base_build_anonymous(base, id, prefix);
  }
  NodeAnonymizerST_ptr self = NODE_ANONYMIZER_ST(base);
  const SymbTable_ptr st = self->symb_table;
  char* text = ALLOC(char, ST_NAME_SIZE);
  int counter = ST_COUNTER_NUMBER;

  if (SymbTable_is_symbol_var(st, id)) {
    const char first = SymbTable_is_symbol_input_var(st, id)    ? 'i'
                       : SymbTable_is_symbol_frozen_var(st, id) ? 'f'
                                                                : 's';
    SymbType_ptr type = SymbTable_get_var_type(st, id);
    if (SymbType_is_word(type)) {
      counter = ST_COUNTER_WORD_VAR;
      snprintf(text, ST_NAME_SIZE, "%cw%d_%d", first, SymbType_get_word_width(type),
               self->counters[counter]);
    }
    else {
      const char* kind = st_var_kind(type, &counter);
      if (kind == NULL) {
        Mem_free(text);
        ErrorMgr_report_error(ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self))),
                              "Unknown type for obfuscation.");
      }
      snprintf(text, ST_NAME_SIZE, "%c%s_%d", first, kind, self->counters[counter]);
    }
  }
  else if (SymbTable_is_symbol_constant(st, id)) {
    counter = ST_COUNTER_CONSTANT;
    snprintf(text, ST_NAME_SIZE, "c_%d", self->counters[counter]);
  }
  else if (SymbTable_is_symbol_variable_array(st, id)) {
    counter = ST_COUNTER_VARIABLE_ARRAY;
    snprintf(text, ST_NAME_SIZE, "a%d", self->counters[counter]);
  }
  else if (SymbTable_is_symbol_define(st, id)) {
    counter = ST_COUNTER_DEFINE;
    SymbType_ptr type = TypeChecker_get_expression_type_in_context(
        SymbTable_get_type_checker(st), SymbTable_get_define_body(st, id),
        SymbTable_get_define_context(st, id));
    if (type != NULL && SymbType_is_word(type)) {
      snprintf(text, ST_NAME_SIZE, "d%s%d_%d", "w", SymbType_get_word_width(type),
               self->counters[counter]);
    }
    else {
      snprintf(text, ST_NAME_SIZE, "d%s_%d", st_define_kind(type), self->counters[counter]);
    }
  }
  else if (SymbTable_is_symbol_array_define(st, id)) {
    counter = ST_COUNTER_ARRAY_DEFINE;
    snprintf(text, ST_NAME_SIZE, "m%d", self->counters[counter]);
  }
  else if (SymbTable_is_symbol_function(st, id)) {
    counter = ST_COUNTER_FUNCTION;
    snprintf(text, ST_NAME_SIZE, "f_%d", self->counters[counter]);
  }
  else {
    Mem_free(text);
    printf("Unsupported symbol category");
    fflush(stdout);
    error_unreachable_code_msg_fn("node_anonymizer_st_build_anonymous");
  }
  self->counters[counter] += 1;
  return text;
}
