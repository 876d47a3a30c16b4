/* The prime implicants of a BDD as assignments to the model's symbols. */
#include <memory>
#include <vector>

#include "base/core/dd/DdRef.h"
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

typedef std::unique_ptr<NodeList, void (*)(NodeList_ptr)> ScopedNodeList;

/* A list of cons cells freed when the holder goes out of scope, unless it
   was handed over. */
class ScopedCons {
 public:
  explicit ScopedCons(NodeMgr_ptr nodes) : nodes_(nodes) {}
  ~ScopedCons() { NodeMgr_free_list(nodes_, list_); }
  ScopedCons(const ScopedCons&) = delete;
  ScopedCons& operator=(const ScopedCons&) = delete;
  void push(node_ptr elem) { list_ = NodeMgr_cons(nodes_, elem, list_); }
  node_ptr release()
  {
    node_ptr l = list_;
    list_ = Nil;
    return l;
  }

 private:
  NodeMgr_ptr nodes_;
  node_ptr list_ = Nil;
};

/* The assignment lists made so far, freed with their array when the
   holder goes out of scope, unless the array was handed over. */
class ScopedLists {
 public:
  ScopedLists(NodeMgr_ptr nodes, int n) : nodes_(nodes), lists_(array_alloc(sizeof(node_ptr), n)) {}
  ~ScopedLists()
  {
    if (lists_ == NULL) return;
    for (int i = 0; i < array_n(lists_); ++i) NodeMgr_free_list(nodes_, array_fetch(node_ptr, lists_, i));
    array_free(lists_);
  }
  ScopedLists(const ScopedLists&) = delete;
  ScopedLists& operator=(const ScopedLists&) = delete;
  void append(node_ptr list) { array_insert_last(node_ptr, lists_, list); }
  array_t* release()
  {
    array_t* a = lists_;
    lists_ = NULL;
    return a;
  }

 private:
  NodeMgr_ptr nodes_;
  array_t* lists_;
};

/* The COLON(symbol, value) list of the symbols the prime touches, in
   reverse order of the symbols. */
node_ptr prime_to_assignments(BddEnc_ptr self, bdd_ptr prime, NodeList_ptr symbols)
{
  DDMgr_ptr dd = self->manager;
  NodeMgr_ptr nodes = NodeMgr_get(bdd_enc_env(self));
  AddRef prime_add(dd, bdd_to_add(dd, prime));
  AddRef support(dd, add_support(dd, prime_add.get()));
  ScopedCons list(nodes);
  for (NodeListIter it = NodeList_get_first_iter(symbols); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr symbol = NodeList_get_elem_at(symbols, it);
    if (!BddEnc_expr_depends_on_cube(self, symbol, support.get())) continue;
    SymbType_ptr type = bdd_enc_symbol_type(self, symbol, "BddEnc_ComputePrimeImplicants");
    if (type != NULL && SymbType_is_word(type)) {
      ErrorMgr_internal_error(ErrorMgr_get(bdd_enc_env(self)),
                              "BddEnc_ComputePrimeImplicants: words not yet handled\n");
    }
    AddVecRef vec(dd, bdd_enc_eval_plain(self, symbol));
    node_ptr value = bdd_enc_value_on_cube(self, prime_add.get(), AddVec_get_add(vec.get()));
    vec.reset();
    list.push(NodeMgr_find_node(nodes, COLON, symbol, value));
  }
  support.reset();
  prime_add.reset();
  return list.release();
}

}  // namespace

array_t* BddEnc_ComputePrimeImplicants(BddEnc_ptr self, const array_t* layer_names, bdd_ptr bdd)
{
  DDMgr_ptr dd = self->manager;
  SymbTable_ptr st = bdd_enc_st(self);
  NodeMgr_ptr nodes = NodeMgr_get(bdd_enc_env(self));

  ScopedNodeList symbols(SymbTable_get_layers_state_input_symbols(st, layer_names), NodeList_destroy);
  append_all(symbols.get(), SymbTable_get_layers_state_symbols(st, layer_names));
  append_all(symbols.get(), SymbTable_get_layers_input_symbols(st, layer_names));

  BddRef mask(dd, BddEnc_get_all_mask_bdd(self));
  BddRef value(dd, bdd_and(dd, bdd, mask.get()));
  mask.reset();
  std::vector<BddRef> primes;
  {
    array_t* found = bdd_compute_primes(dd, value.get());
    primes.reserve(array_n(found));
    for (int i = 0; i < array_n(found); ++i) primes.emplace_back(dd, array_fetch(bdd_ptr, found, i));
    array_free(found);
  }
  value.reset();

  ScopedLists result(nodes, (int)primes.size());
  for (BddRef& prime : primes) {
    result.append(prime_to_assignments(self, prime.get(), symbols.get()));
    prime.reset();
  }
  return result.release();
}
