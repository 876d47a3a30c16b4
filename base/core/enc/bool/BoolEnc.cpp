/* The boolean encoding of scalar and word variables. */
#include "base/core/enc/bool/BoolEnc_private.h"

#include <string.h>

#include <string>

#include "base/core/enc/bool/BitValues.h"
#include "base/core/enc/encInt.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "kdd/util/util.h"

/* Values of the environment shared by the boolean encodings. */
#define BOOL_ENC_COUNTER "bool_enc_counter"
#define BOOL_ENC_OWNED_LAYERS "bool_enc_owned_layers"
#define BOOL_ENC_BOOLEAN_TYPE "bool_enc_boolean_type"

static void bool_enc_encode_layer(BaseEnc_ptr base, const char* layer_name);
static void bool_enc_remove_layer(BaseEnc_ptr base, const char* layer_name);

static KavloEnv_ptr bool_enc_env(const BoolEnc_ptr self) { return base_enc_env(BASE_ENC(self)); }
static SymbTable_ptr bool_enc_st(const BoolEnc_ptr self) { return BASE_ENC(self)->symb_table; }

/* The shared marker of boolean variables. */
static node_ptr bool_enc_marker(const BoolEnc_ptr self)
{
  KavloEnv_ptr env = bool_enc_env(self);
  node_ptr marker = NODE_PTR(KavloEnv_get_value(env, BOOL_ENC_BOOLEAN_TYPE));
  if (marker == Nil) {
    marker = NodeMgr_find_node(NodeMgr_get(env), BOOLEAN, Nil, Nil);
    KavloEnv_set_value(env, BOOL_ENC_BOOLEAN_TYPE, marker);
  }
  return marker;
}

static hash_ptr bool_enc_owned_layers(const BoolEnc_ptr self)
{
  return (hash_ptr)KavloEnv_get_value(bool_enc_env(self), BOOL_ENC_OWNED_LAYERS);
}

static int bool_enc_owned_count(const BoolEnc_ptr self, SymbLayer_ptr layer)
{
  return NODE_TO_INT(find_assoc(bool_enc_owned_layers(self), layer));
}

static void bool_enc_set_owned_count(const BoolEnc_ptr self, SymbLayer_ptr layer, int count)
{
  insert_assoc(bool_enc_owned_layers(self), layer, NODE_FROM_INT(count));
}

/* ------------------------------------------------------------------------ */
/* Life cycle                                                                */

BoolEnc_ptr BoolEnc_create(SymbTable_ptr symb_table)
{
  BoolEnc_ptr self = ALLOC(BoolEnc, 1);
  BOOL_ENC_CHECK_INSTANCE(self);
  BoolEnc_init(self, symb_table);
  return self;
}

void BoolEnc_destroy(BoolEnc_ptr self)
{
  BOOL_ENC_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

BoolEnc_ptr BoolEnc_get(const KavloEnv_ptr env)
{
  return BOOL_ENC(KavloEnv_get_value(env, ENV_BOOL_ENCODER));
}

void BoolEnc_init(BoolEnc_ptr self, SymbTable_ptr symb_table)
{
  BaseEnc_init(BASE_ENC(self), symb_table);
  KavloEnv_ptr env = bool_enc_env(self);
  const int counter = PTR_TO_INT(KavloEnv_get_value(env, BOOL_ENC_COUNTER));
  KavloEnv_set_value(env, BOOL_ENC_COUNTER, PTR_FROM_INT(void*, counter + 1));
  if (counter == 0) KavloEnv_set_value(env, BOOL_ENC_OWNED_LAYERS, new_assoc());
  self->var_encodings = new_assoc();
  self->var_masks = new_assoc();
  OBJECT(self)->finalize = BoolEnc_finalize;
  BASE_ENC(self)->commit_layer = bool_enc_encode_layer;
  BASE_ENC(self)->remove_layer = bool_enc_remove_layer;
}

void BoolEnc_deinit(BoolEnc_ptr self)
{
  KavloEnv_ptr env = bool_enc_env(self);
  free_assoc(self->var_encodings);
  free_assoc(self->var_masks);

  NodeList_ptr layers = BASE_ENC(self)->committed_layers;
  NodeListIter it = NodeList_get_first_iter(layers);
  while (!NodeListIter_is_end(it)) {
    NodeListIter next = NodeListIter_get_next(it);
    SymbLayer_ptr layer = SYMB_LAYER(NodeList_get_elem_at(layers, it));
    const int count = bool_enc_owned_count(self, layer);
    if (count == 1) {
      SymbLayer_removed_from_encoding(layer);
      NodeList_remove_elem_at(layers, it);
      remove_assoc(bool_enc_owned_layers(self), layer);
      SymbTable_remove_layer(bool_enc_st(self), layer);
    }
    else if (count > 1) {
      bool_enc_set_owned_count(self, layer, count - 1);
    }
    it = next;
  }
  BaseEnc_deinit(BASE_ENC(self));

  const int counter = PTR_TO_INT(KavloEnv_get_value(env, BOOL_ENC_COUNTER));
  if (counter != 1) {
    KavloEnv_set_value(env, BOOL_ENC_COUNTER, PTR_FROM_INT(void*, counter - 1));
  }
  else {
    free_assoc((hash_ptr)KavloEnv_remove_value(env, BOOL_ENC_OWNED_LAYERS));
    KavloEnv_remove_value(env, BOOL_ENC_COUNTER);
    KavloEnv_remove_value(env, BOOL_ENC_BOOLEAN_TYPE);
  }
}

void BoolEnc_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  BoolEnc_deinit(BOOL_ENC(object));
  FREE(object);
}

/* ------------------------------------------------------------------------ */
/* Queries                                                                   */

boolean BoolEnc_is_var_bit(const BoolEnc_ptr self, node_ptr var)
{
  UNUSED_PARAM(self);
  return node_get_type(var) == BIT;
}

node_ptr BoolEnc_make_var_bit(const BoolEnc_ptr self, node_ptr var, int index)
{
  return NodeMgr_find_node(NodeMgr_get(bool_enc_env(self)), BIT, var, NODE_FROM_INT(index));
}

node_ptr BoolEnc_get_scalar_var_from_bit(const BoolEnc_ptr self, node_ptr bit)
{
  core_assert(BoolEnc_is_var_bit(self, bit));
  return node_get_left(bit);
}

int BoolEnc_get_index_from_bit(const BoolEnc_ptr self, node_ptr bit)
{
  core_assert(BoolEnc_is_var_bit(self, bit));
  return NODE_TO_INT(node_get_right(bit));
}

node_ptr BoolEnc_get_var_encoding(const BoolEnc_ptr self, node_ptr var)
{
  return find_assoc(self->var_encodings, var);
}

boolean BoolEnc_is_var_encoded(const BoolEnc_ptr self, node_ptr var)
{
  return BoolEnc_get_var_encoding(self, var) != bool_enc_marker(self);
}

const char* bool_enc_make_bool_name(const BoolEnc_ptr self, const char* name)
{
  UStringMgr_ptr strings = UStringMgr_get(bool_enc_env(self));
  const std::string text = std::string(name) + "_bool";
  return UStringMgr_get_string_text(UStringMgr_find_string(strings, text.c_str()));
}

boolean BoolEnc_has_bool_suffix(const char* name)
{
  const size_t len = strlen(name);
  return len >= 6 && strcmp(name + len - 5, "_bool") == 0;
}

/* A leaf of an encoding: the marker, a number or a constant value. */
static boolean bool_enc_is_leaf(const BoolEnc_ptr self, node_ptr node)
{
  if (node == bool_enc_marker(self)) return true;
  switch (node_get_type(node)) {
    case NUMBER:
    case TRUEEXP:
    case FALSEEXP:
    case ATOM:
    case DOT:
      return true;
    default:
      return SymbTable_is_symbol_constant(bool_enc_st(self), node);
  }
}

NodeList_ptr BoolEnc_get_var_bits(const BoolEnc_ptr self, node_ptr var)
{
  node_ptr encoding = BoolEnc_get_var_encoding(self, var);
  core_assert(encoding != Nil);
  NodeList_ptr bits = NodeList_create();
  /* Each tested bit and word bit once, in the order of the walk. */
  BoolEnc_traverse_encoding(
      self, encoding,
      [](BoolEnc_ptr, int code, node_ptr bit, void* list) {
        if ((code == 1 || code == 3) && !NodeList_belongs_to(NODE_LIST(list), bit)) {
          NodeList_append(NODE_LIST(list), bit);
        }
      },
      bits);
  return bits;
}

void BoolEnc_traverse_encoding(const BoolEnc_ptr self, node_ptr encoding, BoolEncTraverseFn fn,
                               void* user_data)
{
  while (!bool_enc_is_leaf(self, encoding)) {
    switch (node_get_type(encoding)) {
      case IFTHENELSE: {
        node_ptr cond = node_get_left(node_get_left(encoding));
        fn(self, 1, cond, user_data);
        BoolEnc_traverse_encoding(self, node_get_right(node_get_left(encoding)), fn, user_data);
        fn(self, 2, cond, user_data);
        encoding = node_get_right(encoding);
        break;
      }
      case UNSIGNED_WORD:
        for (node_ptr l = node_get_left(encoding); l != Nil; l = node_get_right(l)) fn(self, 3, node_get_left(l), user_data);
        return;
      default:
        error_unreachable_code();
    }
  }
  fn(self, 0, encoding, user_data);
}

/* The mask of an encoding tree over the bits from the iterator on. */
static node_ptr bool_enc_mask(const BoolEnc_ptr self, node_ptr tree, NodeList_ptr bits,
                              NodeListIter it)
{
  ExprMgr_ptr exprs = ExprMgr_get(bool_enc_env(self));
  if (NodeListIter_is_end(it)) return ExprMgr_true(exprs);
  node_ptr bit = NodeList_get_elem_at(bits, it);
  NodeListIter next = NodeListIter_get_next(it);
  if (!bool_enc_is_leaf(self, tree) && node_get_type(tree) == IFTHENELSE &&
      node_get_left(node_get_left(tree)) == bit) {
    node_ptr t = bool_enc_mask(self, node_get_right(node_get_left(tree)), bits, next);
    node_ptr e = bool_enc_mask(self, node_get_right(tree), bits, next);
    return ExprMgr_ite(exprs, bit, t, e, bool_enc_st(self));
  }
  node_ptr rest = bool_enc_mask(self, tree, bits, next);
  return ExprMgr_ite(exprs, bit, ExprMgr_false(exprs), rest, bool_enc_st(self));
}

node_ptr BoolEnc_get_encoding_mask(BoolEnc_ptr self, node_ptr var)
{
  SymbType_ptr type = SymbTable_get_var_type(bool_enc_st(self), var);
  if (type == NULL || !SymbType_is_enum(type) || SymbType_is_boolean(type)) {
    return ExprMgr_true(ExprMgr_get(bool_enc_env(self)));
  }
  node_ptr mask = find_assoc(self->var_masks, var);
  if (mask == Nil) {
    NodeList_ptr bits = BoolEnc_get_var_bits(self, var);
    mask = bool_enc_mask(self, BoolEnc_get_var_encoding(self, var), bits,
                         NodeList_get_first_iter(bits));
    NodeList_destroy(bits);
    insert_assoc(self->var_masks, var, mask);
  }
  return mask;
}

/* ------------------------------------------------------------------------ */
/* Encoding trees                                                            */

static boolean bool_enc_all_truth_values(node_ptr values)
{
  for (node_ptr l = values; l != Nil; l = node_get_right(l)) {
    const int type = node_get_type(node_get_left(l));
    if (type != TRUEEXP && type != FALSEEXP) return false;
  }
  return true;
}

static node_ptr bool_enc_build_value_tree(BoolEnc_ptr self, node_ptr values, node_ptr var,
                                          int index, NodeList_ptr set, boolean top)
{
  KavloEnv_ptr env = bool_enc_env(self);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  core_assert(values != Nil);
  if (node_get_right(values) == Nil) return NodeMgr_normalize_node(nodes, node_get_left(values));

  node_ptr cond;
  if (top && (ExprMgr_is_boolean_range(ExprMgr_get(env), values) ||
              bool_enc_all_truth_values(values))) {
    cond = var;
  }
  else {
    cond = BoolEnc_make_var_bit(self, var, index);
  }
  if (!NodeList_belongs_to(set, cond)) NodeList_append(set, cond);

  node_ptr odd = node_list_odd_elements(nodes, values);
  node_ptr even = node_list_even_elements(nodes, values);
  node_ptr then_tree = bool_enc_build_value_tree(self, odd, var, index - 1, set, false);
  node_ptr else_tree = bool_enc_build_value_tree(self, even, var, index - 1, set, false);
  NodeMgr_free_list(nodes, odd);
  NodeMgr_free_list(nodes, even);
  return NodeMgr_find_node(nodes, IFTHENELSE, NodeMgr_find_node(nodes, COLON, cond, then_tree),
                           else_tree);
}

/* The number of bits that encode n values. */
static int bool_enc_bits_for(int n)
{
  int k = (n == 1) ? 1 : n - 1;
  int m = 0;
  for (; k > 0; k >>= 1) ++m;
  return m;
}

node_ptr BoolEnc_encode_value_set(BoolEnc_ptr self, node_ptr values, Set_t* bits)
{
  node_ptr var = SymbTable_get_determinization_var_name(bool_enc_st(self));
  NodeList_ptr set = NodeList_create();
  const int m = bool_enc_bits_for(node_list_length(values));
  node_ptr tree = bool_enc_build_value_tree(self, values, var, m - 1, set, true);
  *bits = Set_add_members_from_list(*bits, set);
  NodeList_destroy(set);
  return tree;
}

/* ------------------------------------------------------------------------ */
/* Reading values back                                                       */

node_ptr BoolEnc_get_value_from_var_bits(const BoolEnc_ptr self, const BitValues_ptr bv)
{
  KavloEnv_ptr env = bool_enc_env(self);
  node_ptr var = BitValues_get_scalar_var(bv);
  SymbType_ptr type = SymbTable_get_var_type(bool_enc_st(self), var);
  node_ptr encoding = BoolEnc_get_var_encoding(self, var);

  if (SymbType_is_enum(type)) {
    while (encoding != Nil) {
      switch (node_get_type(encoding)) {
        case IFTHENELSE: {
          const int value = BitValues_get(bv, BoolEnc_get_index_from_bit(self, node_get_left(node_get_left(encoding))));
          if (value == 0) encoding = node_get_right(encoding);
          else if (value == 1 || value == 2) encoding = node_get_right(node_get_left(encoding));
          else error_unreachable_code();
          break;
        }
        case FALSEEXP:
        case TRUEEXP:
        case ATOM:
        case NUMBER:
        case DOT:
          return encoding;
        default:
          error_unreachable_code();
      }
    }
    return Nil;
  }
  if (SymbType_is_word(type)) {
    WordNumberMgr_ptr words = WordNumberMgr_get(env);
    const int width = SymbType_get_word_width(type);
    WordNumber_ptr one = WordNumberMgr_integer_to_word_number(words, 1, width);
    WordNumber_ptr number = WordNumberMgr_integer_to_word_number(words, 0, width);
    for (node_ptr l = node_get_left(encoding); l != Nil; l = node_get_right(l)) {
      const int value = BitValues_get(bv, BoolEnc_get_index_from_bit(self, node_get_left(l)));
      number = WordNumberMgr_left_shift(words, number, 1);
      if (value == 1 || value == 2) number = WordNumberMgr_or(words, number, one);
      else if (value != 0) error_unreachable_code();
    }
    return NodeMgr_find_node(NodeMgr_get(env),
                             SymbType_is_unsigned_word(type) ? NUMBER_UNSIGNED_WORD
                                                             : NUMBER_SIGNED_WORD,
                             NODE_PTR(number), Nil);
  }
  error_unreachable_code();
}

/* ------------------------------------------------------------------------ */
/* Commit and removal                                                        */

/* Declares the bit in the companion layer with the kind of its variable,
   unless it is declared already, and makes it its own encoding. */
static void bool_enc_declare_bit(BoolEnc_ptr self, SymbLayer_ptr bool_layer, node_ptr var,
                                 node_ptr bit)
{
  SymbTable_ptr st = bool_enc_st(self);
  if (!SymbTable_is_symbol_var(st, bit)) {
    SymbType_ptr type = SymbType_create(bool_enc_env(self), SYMB_TAG_BOOLEAN, Nil);
    if (SymbTable_is_symbol_input_var(st, var)) SymbLayer_declare_input_var(bool_layer, bit, type);
    else if (SymbTable_is_symbol_state_var(st, var)) SymbLayer_declare_state_var(bool_layer, bit, type);
    else SymbLayer_declare_frozen_var(bool_layer, bit, type);
  }
  insert_assoc(self->var_encodings, bit, bool_enc_marker(self));
}

static void bool_enc_encode_var(BoolEnc_ptr self, SymbLayer_ptr layer, SymbLayer_ptr bool_layer,
                                node_ptr var)
{
  KavloEnv_ptr env = bool_enc_env(self);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  SymbType_ptr type = SymbTable_get_var_type(bool_enc_st(self), var);

  switch (SymbType_get_tag(type)) {
    case SYMB_TAG_BOOLEAN:
      insert_assoc(self->var_encodings, var, bool_enc_marker(self));
      return;
    case SYMB_TAG_INTEGER:
    case SYMB_TAG_REAL:
    case SYMB_TAG_CONTINUOUS:
    case SYMB_TAG_CLOCK:
    case SYMB_TAG_WORDARRAY:
    case SYMB_TAG_ARRAY:
    case SYMB_TAG_INTARRAY:
      return;
    case SYMB_TAG_SIGNED_WORD:
    case SYMB_TAG_UNSIGNED_WORD: {
      const int width = SymbType_get_word_width(type);
      for (int i = width - 1; i >= 0; --i) {
        bool_enc_declare_bit(self, bool_layer, var, BoolEnc_make_var_bit(self, var, i));
      }
      node_ptr msb_first = Nil;
      for (int i = 0; i < width; ++i) {
        msb_first = NodeMgr_find_node(nodes, CONS, BoolEnc_make_var_bit(self, var, i), msb_first);
      }
      insert_assoc(self->var_encodings, var,
                   NodeMgr_find_node(nodes, UNSIGNED_WORD, msb_first,
                                     NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(width), Nil)));
      return;
    }
    case SYMB_TAG_ENUM: {
      node_ptr values = SymbType_get_enum_type_values(type);
      for (node_ptr l = values; l != Nil; l = node_get_right(l)) {
        if (SymbLayer_can_declare_constant(layer, node_get_left(l))) SymbLayer_declare_constant(layer, node_get_left(l));
      }
      NodeList_ptr set = NodeList_create();
      const int m = bool_enc_bits_for(node_list_length(values));
      node_ptr tree = bool_enc_build_value_tree(self, values, var, m - 1, set, true);
      for (NodeListIter it = NodeList_get_first_iter(set); !NodeListIter_is_end(it);
           it = NodeListIter_get_next(it)) {
        bool_enc_declare_bit(self, bool_layer, var, NodeList_get_elem_at(set, it));
      }
      NodeList_destroy(set);
      insert_assoc(self->var_encodings, var, tree);
      return;
    }
    default:
      error_unreachable_code();
  }
}

static void bool_enc_encode_layer(BaseEnc_ptr base, const char* layer_name)
{
  BoolEnc_ptr self = BOOL_ENC(base);
  KavloEnv_ptr env = bool_enc_env(self);
  SymbTable_ptr st = bool_enc_st(self);
  if (opt_verbose_level_ge(OptsHandler_get(env), 3)) {
    Logger_log(Logger_get(env), "BoolEnc committing layer '%s'\n", layer_name);
  }
  BaseEnc_default_commit_layer(base, layer_name);

  SymbLayer_ptr layer = SymbTable_get_layer(st, layer_name);
  const char* bool_name = bool_enc_make_bool_name(self, layer_name);
  SymbLayer_ptr bool_layer = SymbTable_get_layer(st, bool_name);
  if (bool_layer != NULL) {
    const int count = bool_enc_owned_count(self, bool_layer);
    if (count > 0) bool_enc_set_owned_count(self, bool_layer, count + 1);
  }
  else {
    bool_layer = SymbTable_create_layer(st, bool_name, SymbLayer_get_insert_policy(layer));
    bool_enc_set_owned_count(self, bool_layer, 1);
  }
  BaseEnc_default_commit_layer(base, bool_name);

  SymbTableIter iter;
  SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS);
  for (; !SymbLayer_iter_is_end(layer, &iter); SymbLayer_iter_next(layer, &iter)) {
    node_ptr var = SymbLayer_iter_get_symbol(layer, &iter);
    if (enc_verbose_gt(env, 4)) {
      Logger_nlog(Logger_get(env), MasterPrinter_get(env), "BoolEnc: encoding variable '%N'...\n", var);
    }
    bool_enc_encode_var(self, layer, bool_layer, var);
  }
}

static void bool_enc_remove_layer(BaseEnc_ptr base, const char* layer_name)
{
  BoolEnc_ptr self = BOOL_ENC(base);
  KavloEnv_ptr env = bool_enc_env(self);
  SymbTable_ptr st = bool_enc_st(self);
  SymbLayer_ptr layer = SymbTable_get_layer(st, layer_name);
  const char* bool_name = bool_enc_make_bool_name(self, layer_name);
  SymbLayer_ptr bool_layer = SymbTable_get_layer(st, bool_name);

  SymbTableIter iter;
  SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS);
  for (; !SymbLayer_iter_is_end(layer, &iter); SymbLayer_iter_next(layer, &iter)) {
    node_ptr var = SymbLayer_iter_get_symbol(layer, &iter);
    SymbType_ptr type = SymbTable_get_var_type(st, var);
    switch (SymbType_get_tag(type)) {
      case SYMB_TAG_INTEGER:
      case SYMB_TAG_REAL:
      case SYMB_TAG_CONTINUOUS:
      case SYMB_TAG_CLOCK:
      case SYMB_TAG_WORDARRAY:
      case SYMB_TAG_INTARRAY:
        continue;
      case SYMB_TAG_BOOLEAN:
      case SYMB_TAG_ENUM:
      case SYMB_TAG_SIGNED_WORD:
      case SYMB_TAG_UNSIGNED_WORD:
        break;
      default:
        error_unreachable_code();
    }
    if (enc_verbose_gt(env, 4)) {
      Logger_nlog(Logger_get(env), MasterPrinter_get(env), "BoolEnc: removing encoding of variable '%N'...\n",
                  var);
    }
    if (BoolEnc_get_var_encoding(self, var) == Nil) continue;
    NodeList_ptr bits = BoolEnc_get_var_bits(self, var);
    for (NodeListIter it = NodeList_get_first_iter(bits); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      remove_assoc(self->var_encodings, NodeList_get_elem_at(bits, it));
    }
    NodeList_destroy(bits);
    remove_assoc(self->var_encodings, var);
    if (SymbType_is_enum(type) && !SymbType_is_boolean(type)) remove_assoc(self->var_masks, var);
  }

  BaseEnc_default_remove_layer(base, layer_name);
  if (bool_layer != NULL) {
    BaseEnc_default_remove_layer(base, bool_name);
    const int count = bool_enc_owned_count(self, bool_layer);
    if (count != 0) {
      if (count == 1) {
        remove_assoc(bool_enc_owned_layers(self), bool_layer);
        SymbTable_remove_layer(st, bool_layer);
      }
      else {
        bool_enc_set_owned_count(self, bool_layer, count - 1);
      }
    }
  }
}
