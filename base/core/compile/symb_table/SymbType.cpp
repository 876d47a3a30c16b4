/* Symbol types and function signatures. */
#include "base/core/compile/symb_table/SymbType.h"

#include <string.h>

#include <string>

#include "base/core/node/node.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/NodeList_included.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/utils/utils.h"

typedef struct SymbType_TAG {
  EnvObject __parent__;
  SymbTypeTag tag;
  node_ptr body;                        /* by tag, see the header */
  SymbFunctionSignature_ptr signature;  /* function types only */
  boolean memory_shared;
} SymbType;

typedef struct SymbFunctionSignature_TAG {
  NodeList_ptr args;        /* private SymbType copies, argument order */
  SymbType_ptr return_type; /* private copy */
  boolean uninterpreted;
  void* interpretation;     /* not owned */
  SymbType_ptr dominant_arg_type; /* private copy or null */
} SymbFunctionSignature;

static void symb_type_finalize(Object_ptr object, void* dummy);
static void symb_type_destroy_private(SymbType_ptr self);

/* ------------------------------------------------------------------ helpers */

static KavloEnv_ptr symb_type_env(const SymbType_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static SymbEnumKind symb_type_classify_enum(const KavloEnv_ptr env, node_ptr values)
{
  boolean symbolic = false;
  boolean integer = false;
  for (node_ptr l = values; l != Nil; l = node_get_right(l)) {
    node_ptr v = node_get_left(l);
    switch (node_get_type(v)) {
      case ARRAY:
      case ATOM:
      case DOT:
      case BIT:
        symbolic = true;
        break;
      case NUMBER:
        integer = true;
        break;
      case FALSEEXP:
      case TRUEEXP:
      case TIME:
        error_unreachable_code();
      default: {
        StreamMgr_ptr streams = StreamMgr_get(env);
        MasterPrinter_ptr wff = MasterPrinter_get(env);
        StreamMgr_nprint_error(streams, wff, "%N", values);
        StreamMgr_print_error(streams, "\n\n");
        error_unreachable_code();
      }
    }
  }
  if (symbolic && integer) return ENUM_KIND_INT_SYMBOLIC;
  if (integer) return ENUM_KIND_PURE_INT;
  return ENUM_KIND_PURE_SYMBOLIC;
}

static SymbType_ptr symb_type_alloc(const KavloEnv_ptr env, SymbTypeTag tag, node_ptr body,
                                    boolean memory_shared)
{
  SymbType_ptr self = ALLOC(SymbType, 1);
  SYMB_TYPE_CHECK_INSTANCE(self);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = symb_type_finalize;
  self->tag = tag;
  self->signature = NULL;
  self->memory_shared = memory_shared;
  if (tag == SYMB_TAG_ENUM) {
    SymbEnumKind kind = symb_type_classify_enum(env, body);
    self->body = NodeMgr_new_node(NodeMgr_get(env), (int)kind, body, Nil);
  }
  else {
    self->body = body;
  }
  return self;
}

static SymbType_ptr symb_type_alloc_array(SymbType_ptr subtype, int lower, int upper,
                                          boolean memory_shared)
{
  SYMB_TYPE_CHECK_INSTANCE(subtype);
  KavloEnv_ptr env = symb_type_env(subtype);
  NodeMgr_ptr nodemgr = NodeMgr_get(env);
  node_ptr bounds = NodeMgr_new_node(nodemgr, CONS, NODE_FROM_INT(lower), NODE_FROM_INT(upper));
  node_ptr body = NodeMgr_new_node(nodemgr, CONS, NODE_PTR(subtype), bounds);
  return symb_type_alloc(env, SYMB_TAG_ARRAY, body, memory_shared);
}

static SymbEnumKind symb_type_enum_kind(const SymbType_ptr self)
{
  return (SymbEnumKind)node_get_type(self->body);
}

static void symb_type_free_array_cells(SymbType_ptr self)
{
  NodeMgr_ptr nodemgr = NodeMgr_get(symb_type_env(self));
  NodeMgr_free_node(nodemgr, node_get_right(self->body));
  NodeMgr_free_node(nodemgr, self->body);
  self->body = Nil;
}

/* ------------------------------------------------- creation and copying */

SymbType_ptr SymbType_create(const KavloEnv_ptr env, SymbTypeTag tag, node_ptr body)
{
  return symb_type_alloc(env, tag, body, false);
}

SymbType_ptr SymbType_create_array(SymbType_ptr subtype, int lower, int upper)
{
  return symb_type_alloc_array(subtype, lower, upper, false);
}

SymbType_ptr SymbType_create_function(const KavloEnv_ptr env,
                                      SymbFunctionSignature_ptr signature)
{
  SymbType_ptr self = symb_type_alloc(env, SYMB_TAG_FUNCTION, Nil, false);
  self->signature = signature;
  return self;
}

SymbType_ptr SymbType_create_memory_shared(const KavloEnv_ptr env, SymbTypeTag tag,
                                           node_ptr body)
{
  return symb_type_alloc(env, tag, body, true);
}

SymbType_ptr SymbType_create_memory_shared_array(SymbType_ptr subtype, int lower, int upper)
{
  return symb_type_alloc_array(subtype, lower, upper, true);
}

SymbType_ptr SymbType_copy(const SymbType_ptr self)
{
  SYMB_TYPE_CHECK_INSTANCE(self);
  KavloEnv_ptr env = symb_type_env(self);
  switch (self->tag) {
    case SYMB_TAG_ARRAY:
      return SymbType_create_array(SymbType_copy(SymbType_get_array_subtype(self)),
                                   SymbType_get_array_lower_bound(self),
                                   SymbType_get_array_upper_bound(self));
    case SYMB_TAG_FUNCTION:
      return SymbType_create_function(env, SymbFunctionSignature_copy(self->signature));
    case SYMB_TAG_ENUM:
      return SymbType_create(env, SYMB_TAG_ENUM, SymbType_get_enum_type_values(self));
    default:
      return SymbType_create(env, self->tag, self->body);
  }
}

void SymbType_destroy(SymbType_ptr self)
{
  SYMB_TYPE_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

void SymbType_destroy_memory_shared(SymbType_ptr self)
{
  SYMB_TYPE_CHECK_INSTANCE(self);
  core_assert(self->memory_shared);
  if (self->tag == SYMB_TAG_ARRAY) {
    symb_type_free_array_cells(self);
    env_object_deinit(ENV_OBJECT(self));
    FREE(self);
    return;
  }
  self->memory_shared = false;
  SymbType_destroy(self);
}

static void symb_type_destroy_private(SymbType_ptr self)
{
  NodeMgr_ptr nodemgr = NodeMgr_get(symb_type_env(self));
  switch (self->tag) {
    case SYMB_TAG_ENUM:
      node_set_left(self->body, Nil);
      NodeMgr_free_node(nodemgr, self->body);
      break;
    case SYMB_TAG_FUNCTION:
      if (self->signature != NULL) SymbFunctionSignature_destroy(self->signature);
      break;
    case SYMB_TAG_ARRAY:
      SymbType_destroy(SymbType_get_array_subtype(self));
      symb_type_free_array_cells(self);
      break;
    default:
      break;
  }
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

static void symb_type_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  SymbType_ptr self = SYMB_TYPE(object);
  if (self->memory_shared) return;
  symb_type_destroy_private(self);
}

/* ---------------------------------------------------------------- queries */

SymbTypeTag SymbType_get_tag(const SymbType_ptr self) { return self->tag; }
boolean SymbType_is_memory_shared(const SymbType_ptr self) { return self->memory_shared; }
boolean SymbType_is_boolean(const SymbType_ptr self) { return self->tag == SYMB_TAG_BOOLEAN; }
boolean SymbType_is_enum(const SymbType_ptr self) { return self->tag == SYMB_TAG_ENUM; }
boolean SymbType_is_integer(const SymbType_ptr self) { return self->tag == SYMB_TAG_INTEGER; }
boolean SymbType_is_real(const SymbType_ptr self) { return self->tag == SYMB_TAG_REAL; }
boolean SymbType_is_continuous(const SymbType_ptr self)
{
  return self->tag == SYMB_TAG_CONTINUOUS;
}
boolean SymbType_is_clock(const SymbType_ptr self) { return self->tag == SYMB_TAG_CLOCK; }
boolean SymbType_is_statement(const SymbType_ptr self)
{
  return self->tag == SYMB_TAG_STATEMENT;
}
boolean SymbType_is_error(const SymbType_ptr self) { return self->tag == SYMB_TAG_ERROR; }
boolean SymbType_is_function(const SymbType_ptr self) { return self->tag == SYMB_TAG_FUNCTION; }
boolean SymbType_is_array(const SymbType_ptr self) { return self->tag == SYMB_TAG_ARRAY; }
boolean SymbType_is_wordarray(const SymbType_ptr self)
{
  return self->tag == SYMB_TAG_WORDARRAY;
}
boolean SymbType_is_intarray(const SymbType_ptr self) { return self->tag == SYMB_TAG_INTARRAY; }
boolean SymbType_is_signed_word(const SymbType_ptr self)
{
  return self->tag == SYMB_TAG_SIGNED_WORD;
}
boolean SymbType_is_unsigned_word(const SymbType_ptr self)
{
  return self->tag == SYMB_TAG_UNSIGNED_WORD;
}
boolean SymbType_is_word(const SymbType_ptr self)
{
  return SymbType_is_signed_word(self) || SymbType_is_unsigned_word(self);
}
boolean SymbType_is_word_1(const SymbType_ptr self)
{
  return SymbType_is_unsigned_word(self) && SymbType_get_word_width(self) == 1;
}
boolean SymbType_is_pure_int_enum(const SymbType_ptr self)
{
  return SymbType_is_enum(self) && symb_type_enum_kind(self) == ENUM_KIND_PURE_INT;
}
boolean SymbType_is_pure_symbolic_enum(const SymbType_ptr self)
{
  return SymbType_is_enum(self) && symb_type_enum_kind(self) == ENUM_KIND_PURE_SYMBOLIC;
}
boolean SymbType_is_int_symbolic_enum(const SymbType_ptr self)
{
  return SymbType_is_enum(self) && symb_type_enum_kind(self) == ENUM_KIND_INT_SYMBOLIC;
}
boolean SymbType_is_single_value_enum(const SymbType_ptr self)
{
  return SymbType_is_enum(self) && node_list_length(SymbType_get_enum_type_values(self)) == 1;
}
boolean SymbType_is_set(const SymbType_ptr self)
{
  return self->tag >= SYMB_TAG_BOOLEAN_SET && self->tag <= SYMB_TAG_INTEGER_SYMBOLIC_SET;
}
boolean SymbType_is_infinite_precision(const SymbType_ptr self)
{
  return self->tag == SYMB_TAG_INTEGER || self->tag == SYMB_TAG_REAL ||
         self->tag == SYMB_TAG_CONTINUOUS || self->tag == SYMB_TAG_CLOCK;
}
boolean SymbType_is_backward_compatible(const SymbType_ptr self)
{
  return self->tag >= SYMB_TAG_BOOLEAN && self->tag <= SYMB_TAG_INTEGER;
}

int SymbType_get_word_width(const SymbType_ptr self)
{
  core_assert(SymbType_is_word(self) && self->body != Nil);
  return NODE_TO_INT(node_get_left(self->body));
}

int SymbType_get_wordarray_awidth(const SymbType_ptr self)
{
  core_assert(SymbType_is_wordarray(self));
  return NODE_TO_INT(node_get_left(node_get_left(self->body)));
}

SymbType_ptr SymbType_get_wordarray_subtype(const SymbType_ptr self)
{
  core_assert(SymbType_is_wordarray(self));
  return SYMB_TYPE(node_get_right(self->body));
}

SymbType_ptr SymbType_get_array_subtype(const SymbType_ptr self)
{
  core_assert(SymbType_is_array(self));
  return SYMB_TYPE(node_get_left(self->body));
}

int SymbType_get_array_lower_bound(const SymbType_ptr self)
{
  core_assert(SymbType_is_array(self));
  return NODE_TO_INT(node_get_left(node_get_right(self->body)));
}

int SymbType_get_array_upper_bound(const SymbType_ptr self)
{
  core_assert(SymbType_is_array(self));
  return NODE_TO_INT(node_get_right(node_get_right(self->body)));
}

SymbType_ptr SymbType_get_intarray_subtype(const SymbType_ptr self)
{
  core_assert(SymbType_is_intarray(self));
  return SYMB_TYPE(node_get_left(self->body));
}

node_ptr SymbType_get_enum_type_values(const SymbType_ptr self)
{
  core_assert(SymbType_is_enum(self));
  return node_get_left(self->body);
}

SymbFunctionSignature_ptr SymbType_get_function_signature(const SymbType_ptr self)
{
  core_assert(SymbType_is_function(self));
  return self->signature;
}

int SymbType_get_body_line(const SymbType_ptr self)
{
  return self->body == Nil ? 0 : node_get_lineno(self->body);
}

int SymbType_calculate_type_size(const SymbType_ptr self)
{
  switch (self->tag) {
    case SYMB_TAG_BOOLEAN:
      return 1;
    case SYMB_TAG_SIGNED_WORD:
    case SYMB_TAG_UNSIGNED_WORD:
      return SymbType_get_word_width(self);
    case SYMB_TAG_ENUM: {
      int n = node_list_length(SymbType_get_enum_type_values(self));
      if (n <= 1) return n;
      return Utils_bit_length((uint64_t)(n - 1));
    }
    default:
      error_unreachable_code();
  }
}

node_ptr SymbType_get_all_word_values(const SymbType_ptr self)
{
  core_assert(SymbType_is_unsigned_word(self));
  KavloEnv_ptr env = symb_type_env(self);
  NodeMgr_ptr nodemgr = NodeMgr_get(env);
  WordNumberMgr_ptr words = WordNumberMgr_get(env);
  const int width = SymbType_get_word_width(self);
  core_assert(width > 0 && width < 64);
  node_ptr result = Nil;
  for (uint64_t v = (((uint64_t)1) << width); v > 0; --v) {
    WordNumber_ptr w = WordNumberMgr_integer_to_word_number(words, v - 1, width);
    result = NodeMgr_cons(nodemgr, NodeMgr_find_node(nodemgr, NUMBER_UNSIGNED_WORD,
                                                     NODE_PTR(w), Nil),
                          result);
  }
  return result;
}

/* --------------------------------------------------------------- printing */

static void symb_type_append_text(const SymbType_ptr type, MasterPrinter_ptr printer,
                                  std::string& out)
{
  char buf[64];
  for (SymbType_ptr t = type; t != NULL;) {
    SymbType_ptr next = NULL;
    switch (t->tag) {
      case SYMB_TAG_NO_TYPE: out += "no-type"; break;
      case SYMB_TAG_STATEMENT: out += "statement"; break;
      case SYMB_TAG_BOOLEAN: out += "boolean"; break;
      case SYMB_TAG_INTEGER: out += "integer"; break;
      case SYMB_TAG_REAL: out += "real"; break;
      case SYMB_TAG_CONTINUOUS: out += "continuous"; break;
      case SYMB_TAG_CLOCK: out += "clock"; break;
      case SYMB_TAG_BOOLEAN_SET: out += "boolean-set"; break;
      case SYMB_TAG_INTEGER_SET: out += "integer-set"; break;
      case SYMB_TAG_REAL_SET: out += "real-set"; break;
      case SYMB_TAG_SYMBOLIC_SET: out += "symbolic-set"; break;
      case SYMB_TAG_INTEGER_SYMBOLIC_SET: out += "integer-symbolic-set"; break;
      case SYMB_TAG_ERROR: out += "error-type"; break;
      case SYMB_TAG_ENUM:
        if (t->memory_shared) {
          switch (symb_type_enum_kind(t)) {
            case ENUM_KIND_PURE_INT: out += "integer-enum"; break;
            case ENUM_KIND_PURE_SYMBOLIC: out += "symbolic-enum"; break;
            case ENUM_KIND_INT_SYMBOLIC: out += "integer-and-symbolic-enum"; break;
            default: error_unreachable_code();
          }
        }
        else {
          out += "{";
          for (node_ptr l = SymbType_get_enum_type_values(t); l != Nil; l = node_get_right(l)) {
            char* text = MasterPrinter_sprint_node(printer, node_get_left(l));
            if (text != NULL) out += text;
            FREE(text);
            if (node_get_right(l) != Nil) out += ", ";
          }
          out += "}";
        }
        break;
      case SYMB_TAG_SIGNED_WORD:
      case SYMB_TAG_UNSIGNED_WORD:
        snprintf(buf, sizeof(buf), "%s word[%d]",
                 t->tag == SYMB_TAG_SIGNED_WORD ? "signed" : "unsigned",
                 SymbType_get_word_width(t));
        out += buf;
        break;
      case SYMB_TAG_WORDARRAY:
        snprintf(buf, sizeof(buf), "array word[%d] of ", SymbType_get_wordarray_awidth(t));
        out += buf;
        next = SymbType_get_wordarray_subtype(t);
        break;
      case SYMB_TAG_ARRAY:
        snprintf(buf, sizeof(buf), "array %d..%d of ", SymbType_get_array_lower_bound(t),
                 SymbType_get_array_upper_bound(t));
        out += buf;
        next = SymbType_get_array_subtype(t);
        break;
      case SYMB_TAG_INTARRAY:
        out += "array integer of ";
        next = SymbType_get_intarray_subtype(t);
        break;
      case SYMB_TAG_FUNCTION: {
        NodeList_ptr args = SymbFunctionSignature_get_args(t->signature);
        for (NodeListIter it = NodeList_get_first_iter(args); !NodeListIter_is_end(it);
             it = NodeListIter_get_next(it)) {
          symb_type_append_text(SYMB_TYPE(NodeList_get_elem_at(args, it)), printer, out);
          if (!NodeListIter_is_end(NodeListIter_get_next(it))) out += " * ";
        }
        out += " -> ";
        next = SymbFunctionSignature_get_return_type(t->signature);
        break;
      }
      default:
        error_unreachable_code();
    }
    t = next;
  }
}

void SymbType_print(const SymbType_ptr self, MasterPrinter_ptr printer, FILE* out)
{
  std::string text;
  symb_type_append_text(self, printer, text);
  fputs(text.c_str(), out);
}

char* SymbType_sprint(const SymbType_ptr self, MasterPrinter_ptr printer)
{
  std::string text;
  text.reserve(1000);
  symb_type_append_text(self, printer, text);
  return Mem_strdup(text.c_str());
}

/* ----------------------------------------------- conversion and equality */

node_ptr SymbType_to_node(const SymbType_ptr self, NodeMgr_ptr nodemgr)
{
  auto number = [nodemgr](int n) { return NodeMgr_find_node(nodemgr, NUMBER, NODE_FROM_INT(n), Nil); };
  switch (self->tag) {
    case SYMB_TAG_NO_TYPE:
    case SYMB_TAG_ERROR:
      return Nil;
    case SYMB_TAG_BOOLEAN:
      return NodeMgr_find_node(nodemgr, BOOLEAN, Nil, Nil);
    case SYMB_TAG_ENUM:
      return NodeMgr_find_node(nodemgr, SCALAR, SymbType_get_enum_type_values(self), Nil);
    case SYMB_TAG_INTEGER:
      return NodeMgr_find_node(nodemgr, INTEGER, Nil, Nil);
    case SYMB_TAG_REAL:
      return NodeMgr_find_node(nodemgr, REAL, Nil, Nil);
    case SYMB_TAG_CONTINUOUS:
      return NodeMgr_find_node(nodemgr, CONTINUOUS, Nil, Nil);
    case SYMB_TAG_CLOCK:
      return NodeMgr_find_node(nodemgr, CLOCK, Nil, Nil);
    case SYMB_TAG_SIGNED_WORD:
      return NodeMgr_find_node(nodemgr, SIGNED_WORD, number(SymbType_get_word_width(self)), Nil);
    case SYMB_TAG_UNSIGNED_WORD:
      return NodeMgr_find_node(nodemgr, UNSIGNED_WORD, number(SymbType_get_word_width(self)),
                               Nil);
    case SYMB_TAG_WORDARRAY:
      return NodeMgr_find_node(nodemgr, WORDARRAY_TYPE,
                               number(SymbType_get_wordarray_awidth(self)),
                               SymbType_to_node(SymbType_get_wordarray_subtype(self), nodemgr));
    case SYMB_TAG_ARRAY:
      return NodeMgr_find_node(
          nodemgr, ARRAY_TYPE,
          NodeMgr_find_node(nodemgr, TWODOTS, number(SymbType_get_array_lower_bound(self)),
                            number(SymbType_get_array_upper_bound(self))),
          SymbType_to_node(SymbType_get_array_subtype(self), nodemgr));
    case SYMB_TAG_INTARRAY:
      return NodeMgr_find_node(nodemgr, INTARRAY_TYPE,
                               SymbType_to_node(SymbType_get_intarray_subtype(self), nodemgr),
                               Nil);
    case SYMB_TAG_FUNCTION: {
      /* Built back to front so that the list is in declaration order. */
      NodeList_ptr args = SymbFunctionSignature_get_args(self->signature);
      node_ptr list = Nil;
      for (NodeListCell* c = args->last; c != NULL; c = c->prev) {
        list = NodeMgr_cons(nodemgr, SymbType_to_node(SYMB_TYPE(c->element), nodemgr), list);
      }
      return NodeMgr_find_node(
          nodemgr, NFUNCTION_TYPE, list,
          SymbType_to_node(SymbFunctionSignature_get_return_type(self->signature), nodemgr));
    }
    default:
      printf("Not implemented yet");
      error_unreachable_code();
  }
}

static boolean symb_type_enum_values_equal(const SymbType_ptr a, const SymbType_ptr b)
{
  KavloEnv_ptr env = symb_type_env(a);
  node_ptr va = SymbType_get_enum_type_values(a);
  node_ptr vb = SymbType_get_enum_type_values(b);
  return node_get_type(node_list_included_in(va, vb, env)) == TRUEEXP &&
         node_get_type(node_list_included_in(vb, va, env)) == TRUEEXP;
}

boolean SymbType_equals(const SymbType_ptr self, const SymbType_ptr other)
{
  SymbType_ptr a = self;
  SymbType_ptr b = other;
  while (true) {
    if (a == b) return true;
    if (a->tag != b->tag) return false;
    switch (a->tag) {
      case SYMB_TAG_BOOLEAN:
      case SYMB_TAG_INTEGER:
      case SYMB_TAG_REAL:
      case SYMB_TAG_CONTINUOUS:
      case SYMB_TAG_CLOCK:
        return true;
      case SYMB_TAG_ENUM:
        return symb_type_enum_values_equal(a, b);
      case SYMB_TAG_FUNCTION:
        return SymbFunctionSignature_equals(a->signature, b->signature);
      case SYMB_TAG_SIGNED_WORD:
      case SYMB_TAG_UNSIGNED_WORD:
        return SymbType_get_word_width(a) == SymbType_get_word_width(b);
      case SYMB_TAG_WORDARRAY:
        if (SymbType_get_wordarray_awidth(a) != SymbType_get_wordarray_awidth(b)) return false;
        a = SymbType_get_wordarray_subtype(a);
        b = SymbType_get_wordarray_subtype(b);
        break;
      case SYMB_TAG_ARRAY:
        if (SymbType_get_array_lower_bound(a) != SymbType_get_array_lower_bound(b) ||
            SymbType_get_array_upper_bound(a) != SymbType_get_array_upper_bound(b)) {
          return false;
        }
        a = SymbType_get_array_subtype(a);
        b = SymbType_get_array_subtype(b);
        break;
      case SYMB_TAG_INTARRAY:
        a = SymbType_get_intarray_subtype(a);
        b = SymbType_get_intarray_subtype(b);
        break;
      default:
        ErrorMgr_internal_error(ErrorMgr_get(symb_type_env(a)),
                                "SymbType_equals: Unknown type combination.");
    }
  }
}

/* ---------------------------------------------------- function signatures */

/* The index of the dominant argument, or -1. */
static int symb_signature_choose_dominant(int num_args, SymbType_ptr* args)
{
  boolean word_seen = false;
  boolean number_seen = false;
  int chosen = -1;
  for (int i = 0; i < num_args; ++i) {
    SymbType_ptr t = args[i];
    if (SymbType_is_word(t)) {
      word_seen = true;
      chosen = i;
    }
    else if (word_seen) {
      if (SymbType_is_boolean(t) && !number_seen) chosen = i;
    }
    else if (SymbType_is_infinite_precision(t) || SymbType_is_pure_int_enum(t)) {
      number_seen = true;
      chosen = i;
    }
    else if (SymbType_is_boolean(t) && !number_seen) {
      chosen = i;
    }
  }
  return chosen;
}

SymbFunctionSignature_ptr SymbFunctionSignature_create_interpreted(
    int num_args, SymbType_ptr* args, SymbType_ptr return_type, void* interpretation)
{
  SymbFunctionSignature_ptr self = ALLOC(SymbFunctionSignature, 1);
  self->args = NodeList_create();
  for (int i = 0; i < num_args; ++i) NodeList_append(self->args, NODE_PTR(SymbType_copy(args[i])));
  self->return_type = SymbType_copy(return_type);
  self->uninterpreted = false;
  self->interpretation = interpretation;
  int dominant = symb_signature_choose_dominant(num_args, args);
  self->dominant_arg_type = dominant < 0 ? NULL : SymbType_copy(args[dominant]);
  return self;
}

SymbFunctionSignature_ptr SymbFunctionSignature_create(int num_args, SymbType_ptr* args,
                                                       SymbType_ptr return_type)
{
  SymbFunctionSignature_ptr self =
      SymbFunctionSignature_create_interpreted(num_args, args, return_type, NULL);
  self->uninterpreted = true;
  return self;
}

SymbFunctionSignature_ptr SymbFunctionSignature_copy(const SymbFunctionSignature_ptr self)
{
  const int n = NodeList_get_length(self->args);
  SymbType_ptr* args = ALLOC(SymbType_ptr, n > 0 ? n : 1);
  int i = 0;
  for (NodeListIter it = NodeList_get_first_iter(self->args); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    args[i++] = SYMB_TYPE(NodeList_get_elem_at(self->args, it));
  }
  SymbFunctionSignature_ptr copy = SymbFunctionSignature_create(n, args, self->return_type);
  FREE(args);
  return copy;
}

void SymbFunctionSignature_destroy(SymbFunctionSignature_ptr self)
{
  for (NodeListIter it = NodeList_get_first_iter(self->args); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    SymbType_destroy(SYMB_TYPE(NodeList_get_elem_at(self->args, it)));
  }
  NodeList_destroy(self->args);
  SymbType_destroy(self->return_type);
  if (self->dominant_arg_type != NULL) SymbType_destroy(self->dominant_arg_type);
  FREE(self);
}

NodeList_ptr SymbFunctionSignature_get_args(const SymbFunctionSignature_ptr self)
{
  return self->args;
}

int SymbFunctionSignature_get_args_number(const SymbFunctionSignature_ptr self)
{
  return NodeList_get_length(self->args);
}

SymbType_ptr SymbFunctionSignature_get_return_type(const SymbFunctionSignature_ptr self)
{
  return self->return_type;
}

boolean SymbFunctionSignature_is_uninterpreted(const SymbFunctionSignature_ptr self)
{
  return self->uninterpreted;
}

void* SymbFunctionSignature_get_interpretation(const SymbFunctionSignature_ptr self)
{
  return self->interpretation;
}

SymbType_ptr SymbFunctionSignature_get_dominant_arg_type(const SymbFunctionSignature_ptr self)
{
  return self->dominant_arg_type;
}

boolean SymbFunctionSignature_equals(const SymbFunctionSignature_ptr self,
                                     const SymbFunctionSignature_ptr other)
{
  if (self->uninterpreted != other->uninterpreted) return false;
  if (NodeList_get_length(self->args) != NodeList_get_length(other->args)) return false;
  if (!SymbType_equals(self->return_type, other->return_type)) return false;
  NodeListIter a = NodeList_get_first_iter(self->args);
  NodeListIter b = NodeList_get_first_iter(other->args);
  for (; !NodeListIter_is_end(a); a = NodeListIter_get_next(a), b = NodeListIter_get_next(b)) {
    if (!SymbType_equals(SYMB_TYPE(NodeList_get_elem_at(self->args, a)),
                         SYMB_TYPE(NodeList_get_elem_at(other->args, b)))) {
      return false;
    }
  }
  return true;
}
