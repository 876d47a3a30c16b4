/* Values of the bits of one variable. */
#include "base/core/enc/bool/BitValues.h"

#include "base/core/enc/BaseEnc_private.h"
#include "base/core/enc/encInt.h"
#include "kdd/util/util.h"

typedef struct BitValues_TAG {
  BoolEnc_ptr bool_enc;
  node_ptr var;
  int32_t* values;
  NodeList_ptr bits;
} BitValues;

BitValues_ptr BitValues_create(BoolEnc_ptr bool_enc, node_ptr var)
{
  BitValues_ptr self = ALLOC(BitValues, 1);
  BIT_VALUES_CHECK_INSTANCE(self);
  self->bool_enc = bool_enc;
  self->var = var;
  self->bits = BoolEnc_get_var_bits(bool_enc, var);
  const int size = NodeList_get_length(self->bits);
  self->values = ALLOC(int32_t, size > 0 ? size : 1);
  BitValues_reset(self);
  return self;
}

void BitValues_destroy(BitValues_ptr self)
{
  BIT_VALUES_CHECK_INSTANCE(self);
  FREE(self->values);
  NodeList_destroy(self->bits);
  FREE(self);
}

int BitValues_get_size(const BitValues_ptr self) { return NodeList_get_length(self->bits); }
node_ptr BitValues_get_scalar_var(const BitValues_ptr self) { return self->var; }
NodeList_ptr BitValues_get_bits(const BitValues_ptr self) { return self->bits; }

void BitValues_reset(BitValues_ptr self)
{
  for (int i = 0; i < BitValues_get_size(self); ++i) self->values[i] = 2;
}

void BitValues_set(BitValues_ptr self, int index, int value)
{
  core_assert(0 <= index && index < BitValues_get_size(self));
  self->values[index] = value;
}

int BitValues_get(const BitValues_ptr self, int index)
{
  core_assert(0 <= index && index < BitValues_get_size(self));
  return self->values[index];
}

int BitValues_get_value_from_expr(const BitValues_ptr self, node_ptr expr)
{
  ExprMgr_ptr exprs = ExprMgr_get(base_enc_env(BASE_ENC(self->bool_enc)));
  if (ExprMgr_is_true(exprs, expr)) return 1;
  if (ExprMgr_is_false(exprs, expr)) return 0;
  error_unreachable_code();
}

void BitValues_set_from_expr(BitValues_ptr self, int index, node_ptr expr)
{
  BitValues_set(self, index, BitValues_get_value_from_expr(self, expr));
}

void BitValues_set_from_values_list(BitValues_ptr self, BoolEnc_ptr bool_enc, node_ptr list)
{
  ExprMgr_ptr exprs = ExprMgr_get(base_enc_env(BASE_ENC(bool_enc)));
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(bool_enc));
  BitValues_reset(self);
  for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
    node_ptr pair = node_get_left(l);
    node_ptr bit = node_get_left(pair);
    node_ptr value = node_get_right(pair);
    if (!BoolEnc_is_var_bit(bool_enc, bit)) {
      if (!BoolEnc_is_var_bit(bool_enc, value)) error_unreachable_code();
      bit = node_get_right(pair);
      value = node_get_left(pair);
    }
    BitValues_set_from_expr(self, BoolEnc_get_index_from_bit(bool_enc, bit),
                            Expr_simplify(exprs, st, value));
  }
}
