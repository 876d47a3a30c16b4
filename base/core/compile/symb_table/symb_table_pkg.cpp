/* The symbol-table package: the environment's table and the canonical
   types. */
#include "base/core/compile/symb_table/symb_table.h"

#include "base/core/compile/compileInt.h"

#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumberMgr.h"

/* The keys of the fixed instances, in creation order. */
static const char* const SYMB_TABLE_FIXED_KEYS[] = {
    "symb_table_no_type",          "symb_table_statement_type",
    "symb_table_boolean_type",     "symb_table_pure_symbol_enum_type",
    "symb_table_int_sym_enum_type", "symb_table_pure_int_enum_type",
    "symb_table_integer_type",     "symb_table_real_type",
    "symb_table_clock_type",       "symb_table_continuous_type",
    "symb_table_boolean_set_type", "symb_table_integer_set_type",
    "symb_table_real_set_type",    "symb_table_symbolic_set_type",
    "symb_table_integer_symbolic_set_type", "symb_table_error_type"};

/* The order in which quit destroys them (indices into the keys above). */
static const int SYMB_TABLE_DESTROY_ORDER[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11, 12, 13, 14, 15};

#define WORD_TYPE_HASH "symb_table_width_to_word_type_hash"
#define WORDARRAY_TYPE_HASH "symb_table_widths_to_wordarray_type_hash"
#define ARRAY_TYPE_HASH "symb_table_subtypes"
#define INTARRAY_TYPE_HASH "symb_table_intarray_subtypes"
static const char* const SYMB_TABLE_CACHE_KEYS[] = {WORD_TYPE_HASH, WORDARRAY_TYPE_HASH,
                                                    ARRAY_TYPE_HASH, INTARRAY_TYPE_HASH};

static SymbType_ptr symb_table_pkg_get(const KavloEnv_ptr env, const char* key)
{
  SymbType_ptr t = SYMB_TYPE(KavloEnv_get_value(env, key));
  core_assert(t != NULL);
  return t;
}

static hash_ptr symb_table_pkg_cache(const KavloEnv_ptr env, const char* key)
{
  hash_ptr h = (hash_ptr)KavloEnv_get_value(env, key);
  core_assert(h != NULL);
  return h;
}

static boolean symb_table_pkg_verbose(const KavloEnv_ptr env, int level)
{
  return opt_verbose_level_gt(OptsHandler_get(env), level);
}

static void symb_table_pkg_log(const KavloEnv_ptr env, const char* text)
{
  Logger_log(Logger_get(env), "%s", text);
}

/* ---------------------------------------------------------------- life cycle */

void SymbTablePkg_init(const KavloEnv_ptr env)
{
  if (symb_table_pkg_verbose(env, 4)) {
    symb_table_pkg_log(env, "Instantiating the SymbTable instance within the given environment...\n");
  }
  KavloEnv_set_value(env, ENV_SYMB_TABLE, SymbTable_create(env));
  /* The expression manager and the wff package below ask the table
     through these. */
  compile_install_expr_queries();
  compile_install_wff_services();

  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr anonymous = NodeMgr_new_node(nodes, ATOM, Nil, Nil);
  node_ptr zero = NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(0), Nil);
  node_ptr symbolic_values = NodeMgr_cons(nodes, anonymous, Nil);
  node_ptr mixed_values = NodeMgr_cons(nodes, anonymous, NodeMgr_cons(nodes, zero, Nil));
  node_ptr int_values = NodeMgr_cons(nodes, zero, Nil);

  const SymbTypeTag tags[] = {SYMB_TAG_NO_TYPE,  SYMB_TAG_STATEMENT, SYMB_TAG_BOOLEAN,
                              SYMB_TAG_ENUM,     SYMB_TAG_ENUM,      SYMB_TAG_ENUM,
                              SYMB_TAG_INTEGER,  SYMB_TAG_REAL,      SYMB_TAG_CLOCK,
                              SYMB_TAG_CONTINUOUS, SYMB_TAG_BOOLEAN_SET, SYMB_TAG_INTEGER_SET,
                              SYMB_TAG_REAL_SET, SYMB_TAG_SYMBOLIC_SET,
                              SYMB_TAG_INTEGER_SYMBOLIC_SET, SYMB_TAG_ERROR};
  const node_ptr bodies[] = {Nil, Nil, Nil, symbolic_values, mixed_values, int_values,
                             Nil, Nil, Nil, Nil, Nil, Nil, Nil, Nil, Nil, Nil};
  for (int i = 0; i < 16; ++i) {
    KavloEnv_set_value(env, SYMB_TABLE_FIXED_KEYS[i],
                       SymbType_create_memory_shared(env, tags[i], bodies[i]));
  }
  for (const char* key : SYMB_TABLE_CACHE_KEYS) KavloEnv_set_value(env, key, new_assoc());
}

static int symb_table_pkg_destroy_cached(void* key, void* value, void* arg)
{
  UNUSED_PARAM(key);
  UNUSED_PARAM(arg);
  SymbType_destroy_memory_shared(SYMB_TYPE(value));
  return GENHASH_CONTINUE;
}

void SymbTablePkg_quit(const KavloEnv_ptr env)
{
  hash_ptr caches[4];
  for (int i = 0; i < 4; ++i) caches[i] = (hash_ptr)KavloEnv_remove_value(env, SYMB_TABLE_CACHE_KEYS[i]);

  if (symb_table_pkg_verbose(env, 3)) symb_table_pkg_log(env, "Clearing the symbol table package...\n");
  SymbTable_ptr table = SYMB_TABLE(KavloEnv_remove_value(env, ENV_SYMB_TABLE));
  if (symb_table_pkg_verbose(env, 4)) {
    symb_table_pkg_log(env, "Clearing the SymbTable instance in the given environment...\n");
  }
  if (table != NULL) SymbTable_destroy(table);

  /* The private value lists of the three canonical enums. */
  NodeMgr_ptr nodes = NodeMgr_get(env);
  SymbType_ptr mixed = SYMB_TYPE(KavloEnv_get_value(env, SYMB_TABLE_FIXED_KEYS[4]));
  SymbType_ptr pure_int = SYMB_TYPE(KavloEnv_get_value(env, SYMB_TABLE_FIXED_KEYS[5]));
  node_ptr lists[3] = {Nil, Nil, Nil};
  node_ptr anonymous = Nil;
  if (mixed != NULL) {
    lists[0] = SymbType_get_enum_type_values(SYMB_TYPE(KavloEnv_get_value(env, SYMB_TABLE_FIXED_KEYS[3])));
    lists[1] = SymbType_get_enum_type_values(mixed);
    lists[2] = SymbType_get_enum_type_values(pure_int);
    anonymous = node_get_left(lists[0]);
  }

  for (int i : SYMB_TABLE_DESTROY_ORDER) {
    SymbType_ptr t = SYMB_TYPE(KavloEnv_remove_value(env, SYMB_TABLE_FIXED_KEYS[i]));
    if (t != NULL) SymbType_destroy_memory_shared(t);
  }
  for (node_ptr list : lists) NodeMgr_free_list(nodes, list);
  if (anonymous != Nil) NodeMgr_free_node(nodes, anonymous);

  for (hash_ptr cache : caches) {
    if (cache == NULL) continue;
    assoc_foreach(cache, symb_table_pkg_destroy_cached, NULL);
    free_assoc(cache);
  }
}

/* ----------------------------------------------------------- fixed instances */

#define SYMB_TABLE_PKG_ACCESSOR(fn, index) \
  SymbType_ptr fn(const KavloEnv_ptr env) { return symb_table_pkg_get(env, SYMB_TABLE_FIXED_KEYS[index]); }
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_no_type, 0)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_statement_type, 1)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_boolean_type, 2)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_pure_symbolic_enum_type, 3)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_int_symbolic_enum_type, 4)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_pure_int_enum_type, 5)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_integer_type, 6)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_real_type, 7)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_clock_type, 8)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_continuous_type, 9)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_boolean_set_type, 10)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_integer_set_type, 11)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_real_set_type, 12)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_symbolic_set_type, 13)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_integer_symbolic_set_type, 14)
SYMB_TABLE_PKG_ACCESSOR(SymbTablePkg_error_type, 15)
#undef SYMB_TABLE_PKG_ACCESSOR

/* ----------------------------------------------------------- cached instances */

/* The instance cached under key, made by make when absent. */
template <typename Make>
static SymbType_ptr symb_table_pkg_cached(const KavloEnv_ptr env, const char* hash_key,
                                          const void* key, Make make)
{
  hash_ptr cache = symb_table_pkg_cache(env, hash_key);
  SymbType_ptr t = SYMB_TYPE(find_assoc(cache, key));
  if (t == NULL) {
    t = make();
    insert_assoc(cache, key, t);
  }
  return t;
}

static SymbType_ptr symb_table_pkg_word_type(const KavloEnv_ptr env, int width, boolean is_signed)
{
  const uint32_t key = is_signed ? (uint32_t)(-(int32_t)width) : (uint32_t)width;
  return symb_table_pkg_cached(env, WORD_TYPE_HASH, (void*)(uintptr_t)key, [&] {
    node_ptr body = NodeMgr_find_node(NodeMgr_get(env), NUMBER, NODE_FROM_INT(width), Nil);
    return SymbType_create_memory_shared(env, is_signed ? SYMB_TAG_SIGNED_WORD : SYMB_TAG_UNSIGNED_WORD,
                                         body);
  });
}

SymbType_ptr SymbTablePkg_unsigned_word_type(const KavloEnv_ptr env, int width)
{
  return symb_table_pkg_word_type(env, width, false);
}

SymbType_ptr SymbTablePkg_signed_word_type(const KavloEnv_ptr env, int width)
{
  return symb_table_pkg_word_type(env, width, true);
}

SymbType_ptr SymbTablePkg_wordarray_type(const KavloEnv_ptr env, int awidth, SymbType_ptr subtype)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr key = NodeMgr_find_node(nodes, CONS,
                                   NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(awidth), Nil),
                                   NODE_PTR(subtype));
  return symb_table_pkg_cached(env, WORDARRAY_TYPE_HASH, key, [&] {
    return SymbType_create_memory_shared(env, SYMB_TAG_WORDARRAY, key);
  });
}

SymbType_ptr SymbTablePkg_array_type(SymbType_ptr subtype, int lower, int upper)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(subtype));
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr key = NodeMgr_find_node(
      nodes, CONS, NODE_PTR(subtype),
      NodeMgr_find_node(nodes, CONS, NODE_FROM_INT(lower), NODE_FROM_INT(upper)));
  return symb_table_pkg_cached(env, ARRAY_TYPE_HASH, key, [&] {
    return SymbType_create_memory_shared_array(subtype, lower, upper);
  });
}

SymbType_ptr SymbTablePkg_intarray_type(const KavloEnv_ptr env, SymbType_ptr subtype)
{
  node_ptr key = NodeMgr_find_node(NodeMgr_get(env), CONS, NODE_PTR(subtype), Nil);
  return symb_table_pkg_cached(env, INTARRAY_TYPE_HASH, key, [&] {
    return SymbType_create_memory_shared(env, SYMB_TAG_INTARRAY, key);
  });
}

SymbType_ptr SymbTablePkg_clock_inner_type(const KavloEnv_ptr env)
{
  switch (PTR_TO_INT(KavloEnv_get_value(env, ENV_TIME_DOMAIN_TYPE))) {
    case ENV_TIME_DOMAIN_DISCRETE:
      return SymbTablePkg_integer_type(env);
    case ENV_TIME_DOMAIN_CONTINUOUS:
      return SymbTablePkg_real_type(env);
    default:
      error_unreachable_code();
  }
}

/* ----------------------------------------------------------------- conversions */

SymbType_ptr SymbType_make_memory_shared(const SymbType_ptr type)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(type));
  switch (SymbType_get_tag(type)) {
    case SYMB_TAG_BOOLEAN:
      return SymbTablePkg_boolean_type(env);
    case SYMB_TAG_ENUM:
      if (SymbType_is_pure_int_enum(type)) return SymbTablePkg_integer_type(env);
      if (SymbType_is_pure_symbolic_enum(type)) return SymbTablePkg_pure_symbolic_enum_type(env);
      return SymbTablePkg_int_symbolic_enum_type(env);
    case SYMB_TAG_INTEGER:
      return SymbTablePkg_integer_type(env);
    case SYMB_TAG_REAL:
      return SymbTablePkg_real_type(env);
    case SYMB_TAG_CONTINUOUS:
      return SymbTablePkg_continuous_type(env);
    case SYMB_TAG_CLOCK:
      return SymbTablePkg_clock_type(env);
    case SYMB_TAG_SIGNED_WORD:
      return SymbTablePkg_signed_word_type(env, SymbType_get_word_width(type));
    case SYMB_TAG_UNSIGNED_WORD:
      return SymbTablePkg_unsigned_word_type(env, SymbType_get_word_width(type));
    case SYMB_TAG_WORDARRAY:
      return SymbTablePkg_wordarray_type(
          env, SymbType_get_wordarray_awidth(type),
          SymbType_make_memory_shared(SymbType_get_wordarray_subtype(type)));
    case SYMB_TAG_ARRAY:
      return SymbTablePkg_array_type(SymbType_make_memory_shared(SymbType_get_array_subtype(type)),
                                     SymbType_get_array_lower_bound(type),
                                     SymbType_get_array_upper_bound(type));
    case SYMB_TAG_INTARRAY:
      return SymbTablePkg_intarray_type(
          env, SymbType_make_memory_shared(SymbType_get_intarray_subtype(type)));
    case SYMB_TAG_FUNCTION:
      printf("Uninterpreted functions should be not converted to a memory shared type");
      error_unreachable_code();
    default:
      error_unreachable_code();
  }
}

/* A bound of an array type: a number, a negated number or a word constant. */
static int symb_table_pkg_bound(node_ptr bound)
{
  switch (node_get_type(bound)) {
    case NUMBER:
      return NODE_TO_INT(node_get_left(bound));
    case UMINUS:
      if (node_get_left(bound) != Nil && node_get_type(node_get_left(bound)) == NUMBER) {
        return -NODE_TO_INT(node_get_left(node_get_left(bound)));
      }
      error_unreachable_code();
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD:
      return (int)WordNumber_get_unsigned_value((WordNumber_ptr)node_get_left(bound));
    default:
      error_unreachable_code();
  }
}

static SymbType_ptr symb_table_pkg_scalar_type(const KavloEnv_ptr env, node_ptr values)
{
  if (values == Nil) return SymbTablePkg_pure_symbolic_enum_type(env);
  boolean all_integers = true;
  boolean all_numbers = true;
  for (node_ptr l = values; l != Nil; l = node_get_right(l)) {
    const int kind = node_get_type(node_get_left(l));
    if (kind != NUMBER) all_integers = false;
    if (kind != NUMBER && kind != NUMBER_FRAC && kind != NUMBER_REAL && kind != NUMBER_EXP) {
      all_numbers = false;
    }
  }
  if (all_integers) return SymbTablePkg_integer_type(env);
  if (all_numbers) return SymbTablePkg_real_type(env);
  return SymbTablePkg_pure_symbolic_enum_type(env);
}

SymbType_ptr SymbType_from_node(const KavloEnv_ptr env, node_ptr type_node)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  if (type_node == Nil) {
    ErrorMgr_internal_error(errmgr, "SymbType_from_node: Unexpected empty type\n");
  }
  switch (node_get_type(type_node)) {
    case BOOLEAN:
      return SymbTablePkg_boolean_type(env);
    case CLOCK:
      return SymbTablePkg_clock_type(env);
    case INTEGER:
    case TWODOTS:
      return SymbTablePkg_integer_type(env);
    case REAL:
      return SymbTablePkg_real_type(env);
    case CONTINUOUS:
      return SymbTablePkg_continuous_type(env);
    case SCALAR:
      return symb_table_pkg_scalar_type(env, node_get_left(type_node));
    case UNSIGNED_WORD:
    case SIGNED_WORD: {
      node_ptr width = node_get_left(type_node);
      if (width == Nil || node_get_type(width) != NUMBER) {
        ErrorMgr_error_not_constant_width_of_word_type(errmgr, type_node);
      }
      const int w = NODE_TO_INT(node_get_left(width));
      return node_get_type(type_node) == UNSIGNED_WORD ? SymbTablePkg_unsigned_word_type(env, w)
                                                       : SymbTablePkg_signed_word_type(env, w);
    }
    case ARRAY_TYPE: {
      node_ptr range = node_get_left(type_node);
      const int lower = symb_table_pkg_bound(node_get_left(range));
      const int upper = symb_table_pkg_bound(node_get_right(range));
      return SymbTablePkg_array_type(SymbType_from_node(env, node_get_right(type_node)), lower, upper);
    }
    case NFUNCTION_TYPE:
      ErrorMgr_internal_error(errmgr,
                              "SymbType_from_node: Uninterpreted functions should be not converted "
                              "to a memory shared type\n");
    case WORDARRAY_TYPE: {
      SymbType_ptr subtype = SymbType_from_node(env, node_get_right(type_node));
      node_ptr width = node_get_left(type_node);
      if (width == Nil || node_get_type(width) != NUMBER) {
        ErrorMgr_error_not_constant_width_of_word_type(errmgr, type_node);
      }
      const int awidth = NODE_TO_INT(node_get_left(width));
      OptsHandler_ptr opts = OptsHandler_get(env);
      if (!SymbType_is_enum(subtype) && !opt_expand_wordarrays(opts)) {
        return SymbTablePkg_wordarray_type(env, awidth, subtype);
      }
      int32_t max = -1;
      if (awidth >= 1 && awidth <= WordNumber_max_width()) {
        WordNumberMgr_ptr words = WordNumberMgr_get(env);
        max = (int32_t)WordNumber_get_unsigned_value(WordNumberMgr_max_unsigned_value(words, awidth));
      }
      if (max > 0) return SymbTablePkg_array_type(subtype, 0, max);
      ErrorMgr_report_error(errmgr,
                            "Size of wordarray too large: %d bits\nMaximum allowed value for "
                            "expansion is %d bits (0-2^31)",
                            awidth, 31);
    }
    case INTARRAY_TYPE: {
      SymbType_ptr subtype = SymbType_from_node(env, node_get_left(type_node));
      if (SymbType_is_enum(subtype)) {
        StreamMgr_ptr streams = StreamMgr_get(env);
        MasterPrinter_ptr wff = MasterPrinter_get(env);
        StreamMgr_nprint_error(streams, wff,
                               "Enum/Range as element type for unbounded arrays not supported '%N",
                               type_node);
        StreamMgr_print_error(streams, "'\n");
        ErrorMgr_error_unsupported_feature(errmgr, "");
      }
      return SymbTablePkg_intarray_type(env, subtype);
    }
    default:
      ErrorMgr_internal_error(errmgr, "SymbType_from_node: Unknown tag type: %d\n",
                              node_get_type(type_node));
  }
}

/* ----------------------------------------------------------------- combining */

SymbType_ptr SymbType_get_greater(const SymbType_ptr type_a, const SymbType_ptr type_b)
{
  SymbType_ptr a = type_a;
  SymbType_ptr b = type_b;
  while (true) {
    if (a == b) return a;
    KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(a));
    if (SymbType_is_clock(a)) {
      a = SymbTablePkg_clock_inner_type(env);
      continue;
    }
    if (SymbType_is_clock(b)) {
      b = SymbTablePkg_clock_inner_type(env);
      continue;
    }
    if (SymbType_is_real(a)) return SymbType_is_integer(b) ? a : NULL;
    if (SymbType_is_int_symbolic_enum(a)) {
      return (SymbType_is_integer(b) || b == SymbTablePkg_pure_symbolic_enum_type(env)) ? a : NULL;
    }
    if (SymbType_is_continuous(a)) {
      return (SymbType_is_integer(b) || SymbType_is_real(b)) ? a : NULL;
    }
    if (SymbType_is_array(a) || SymbType_is_array(b)) {
      if (!SymbType_is_array(a) || !SymbType_is_array(b)) return NULL;
      const int lower = SymbType_get_array_lower_bound(a);
      const int upper = SymbType_get_array_upper_bound(a);
      if (lower != SymbType_get_array_lower_bound(b) || upper != SymbType_get_array_upper_bound(b)) {
        return NULL;
      }
      SymbType_ptr sub = SymbType_get_greater(SymbType_get_array_subtype(a), SymbType_get_array_subtype(b));
      return sub == NULL ? NULL : SymbTablePkg_array_type(sub, lower, upper);
    }
    if (a == SymbTablePkg_integer_symbolic_set_type(env)) return SymbType_is_set(b) ? a : NULL;
    return NULL;
  }
}

SymbType_ptr SymbType_get_common_supertype(const SymbType_ptr a, const SymbType_ptr b)
{
  SymbType_ptr result = SymbType_get_greater(a, b);
  return result != NULL ? result : SymbType_get_greater(b, a);
}

SymbType_ptr SymbType_get_merged_type(const SymbType_ptr a, const SymbType_ptr b)
{
  if (a == b) return a;
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(a));
  auto int_or_real = [](SymbType_ptr t) { return SymbType_is_integer(t) || SymbType_is_real(t); };
  auto int_or_enum = [](SymbType_ptr t) {
    return SymbType_is_integer(t) || SymbType_is_pure_symbolic_enum(t) ||
           SymbType_is_int_symbolic_enum(t);
  };
  if (int_or_real(a) && int_or_real(b)) return SymbTablePkg_real_type(env);
  if ((SymbType_is_continuous(a) && SymbType_is_infinite_precision(b)) ||
      (SymbType_is_continuous(b) && SymbType_is_infinite_precision(a))) {
    return SymbTablePkg_continuous_type(env);
  }
  if (int_or_enum(a) && int_or_enum(b)) return SymbTablePkg_int_symbolic_enum_type(env);
  if ((SymbType_is_clock(a) && SymbType_is_infinite_precision(b)) ||
      (SymbType_is_clock(b) && SymbType_is_infinite_precision(a))) {
    if (SymbType_is_integer(SymbTablePkg_clock_inner_type(env)) &&
        (SymbType_is_integer(a) || SymbType_is_integer(b))) {
      return SymbTablePkg_integer_type(env);
    }
    return SymbTablePkg_real_type(env);
  }
  if (SymbType_is_array(a) || SymbType_is_array(b)) {
    if (!SymbType_is_array(a) || !SymbType_is_array(b)) return NULL;
    const int lower = SymbType_get_array_lower_bound(a);
    const int upper = SymbType_get_array_upper_bound(a);
    if (lower != SymbType_get_array_lower_bound(b) || upper != SymbType_get_array_upper_bound(b)) {
      return NULL;
    }
    SymbType_ptr sub = SymbType_get_merged_type(SymbType_get_array_subtype(a), SymbType_get_array_subtype(b));
    return sub == NULL ? NULL : SymbTablePkg_array_type(sub, lower, upper);
  }
  if (SymbType_is_set(a) || SymbType_is_set(b)) {
    SymbType_ptr real_set = SymbTablePkg_real_set_type(env);
    SymbType_ptr int_set = SymbTablePkg_integer_set_type(env);
    if (a == real_set || b == real_set) {
      SymbType_ptr other = a == real_set ? b : a;
      return (other == int_set || other == real_set) ? real_set : NULL;
    }
    return SymbTablePkg_integer_symbolic_set_type(env);
  }
  return NULL;
}

SymbType_ptr SymbType_make_set_type(const SymbType_ptr type)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(type));
  if (SymbType_is_boolean(type)) return SymbTablePkg_boolean_set_type(env);
  if (SymbType_is_integer(type)) return SymbTablePkg_integer_set_type(env);
  if (SymbType_is_real(type)) return SymbTablePkg_real_set_type(env);
  if (SymbType_is_pure_symbolic_enum(type)) return SymbTablePkg_symbolic_set_type(env);
  if (SymbType_is_int_symbolic_enum(type)) return SymbTablePkg_integer_symbolic_set_type(env);
  if (SymbType_is_set(type)) return type;
  return NULL;
}

SymbType_ptr SymbType_make_from_set_type(const SymbType_ptr type)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(type));
  switch (SymbType_get_tag(type)) {
    case SYMB_TAG_BOOLEAN_SET: return SymbTablePkg_boolean_type(env);
    case SYMB_TAG_INTEGER_SET: return SymbTablePkg_integer_type(env);
    case SYMB_TAG_REAL_SET: return SymbTablePkg_real_type(env);
    case SYMB_TAG_SYMBOLIC_SET: return SymbTablePkg_pure_symbolic_enum_type(env);
    case SYMB_TAG_INTEGER_SYMBOLIC_SET: return SymbTablePkg_int_symbolic_enum_type(env);
    default: return type;
  }
}
