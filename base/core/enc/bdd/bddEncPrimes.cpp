/* The prime implicants of a BDD as assignments to the model's symbols. */
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/enc/encInt.h"

namespace {

void append_all(NodeList_ptr to, NodeList_ptr from)
{
  for (NodeListIter it = NodeList_get_first_iter(from); !NodeListIter_is_end(it); it = NodeListIter_get_next(it)) {
    NodeList_append(to, NodeList_get_elem_at(from, it));
  }
  NodeList_destroy(from);
}

/* The COLON(symbol, value) list of the symbols the prime touches, in
   reverse order of the symbols. */
node_ptr prime_to_assignments(BddEnc_ptr self, bdd_ptr prime, NodeList_ptr symbols)
{
  DDMgr_ptr dd = self->manager;
  NodeMgr_ptr nodes = enc_nodes(bdd_enc_env(self));
  add_ptr prime_add = bdd_to_add(dd, prime);
  add_ptr support = add_support(dd, prime_add);
  node_ptr list = Nil;
  try {
    for (NodeListIter it = NodeList_get_first_iter(symbols); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr symbol = NodeList_get_elem_at(symbols, it);
      if (!BddEnc_expr_depends_on_cube(self, symbol, support)) continue;
      SymbType_ptr type = bdd_enc_symbol_type(self, symbol, "BddEnc_ComputePrimeImplicants");
      if (type != NULL && SymbType_is_word(type)) {
        ErrorMgr_internal_error(enc_errmgr(bdd_enc_env(self)),
                                "BddEnc_ComputePrimeImplicants: words not yet handled\n");
      }
      AddVec_ptr vec = bdd_enc_eval_plain(self, symbol);
      node_ptr value = bdd_enc_value_on_cube(self, prime_add, AddVec_get_add(vec));
      AddVec_destroy(dd, vec);
      list = NodeMgr_cons(nodes, NodeMgr_find_node(nodes, COLON, symbol, value), list);
    }
  } catch (...) {
    NodeMgr_free_list(nodes, list);
    add_free(dd, support);
    add_free(dd, prime_add);
    throw;
  }
  add_free(dd, support);
  add_free(dd, prime_add);
  return list;
}

}  // namespace

array_t* BddEnc_ComputePrimeImplicants(BddEnc_ptr self, const array_t* layer_names, bdd_ptr bdd)
{
  DDMgr_ptr dd = self->manager;
  SymbTable_ptr st = bdd_enc_st(self);
  NodeMgr_ptr nodes = enc_nodes(bdd_enc_env(self));

  NodeList_ptr symbols = SymbTable_get_layers_state_input_symbols(st, layer_names);
  append_all(symbols, SymbTable_get_layers_state_symbols(st, layer_names));
  append_all(symbols, SymbTable_get_layers_input_symbols(st, layer_names));

  bdd_ptr mask = BddEnc_get_all_mask_bdd(self);
  bdd_ptr value = bdd_and(dd, bdd, mask);
  bdd_free(dd, mask);
  array_t* primes = bdd_compute_primes(dd, value);
  bdd_free(dd, value);

  array_t* result = array_alloc(sizeof(node_ptr), array_n(primes));
  int done = 0;
  try {
    for (; done < array_n(primes); ++done) {
      node_ptr list = prime_to_assignments(self, array_fetch(bdd_ptr, primes, done), symbols);
      array_insert_last(node_ptr, result, list);
      bdd_free(dd, array_fetch(bdd_ptr, primes, done));
    }
  } catch (...) {
    for (int i = done; i < array_n(primes); ++i) bdd_free(dd, array_fetch(bdd_ptr, primes, i));
    for (int i = 0; i < array_n(result); ++i) NodeMgr_free_list(nodes, array_fetch(node_ptr, result, i));
    array_free(result);
    array_free(primes);
    NodeList_destroy(symbols);
    throw;
  }
  array_free(primes);
  NodeList_destroy(symbols);
  return result;
}
