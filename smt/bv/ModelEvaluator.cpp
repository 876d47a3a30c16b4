#include "smt/bv/ModelEvaluator.h"

#include <vector>

#include "smt/HashTable.h"
#include "smt/TermManager.h"
#include "smt/simp/StdTermSimplifier.h"

namespace tblt {
namespace bv {

FoldingScope::FoldingScope(TermManager* tm, std::unique_ptr<StdTermSimplifier>& spare)
    : tm_(tm), previous_(tm->simplifier), was_on_(tm->simplification)
{
  if (tm->simplifier == nullptr) {
    if (!spare) spare.reset(new StdTermSimplifier(tm));
    tm->simplifier = spare.get();
  }
  tm->simplification = true;
}

FoldingScope::~FoldingScope()
{
  tm_->simplifier = previous_;
  tm_->simplification = was_on_;
}

ModelEvaluator::ModelEvaluator(TermManager* tm, WordClausifierInterface* clausifier,
                               eager::EagerClauseSink* sink, int div_by_zero_mode,
                               std::unique_ptr<StdTermSimplifier>* spare)
    : tm_(tm),
      clausifier_(clausifier),
      sink_(sink),
      div_by_zero_mode_(div_by_zero_mode),
      spare_(spare != nullptr ? spare : &own_spare_)
{
}

ModelEvaluator::~ModelEvaluator() {}

Term* ModelEvaluator::evaluate(Term* t, bool recurse, bool use_model, bool accept_other_sorts)
{
  Type* ty = t->get_type();
  const bool is_bv = tm_->is_bv_type(ty);
  uint64_t e = 0, m = 0;
  const bool is_fp = tm_->is_fp_type(ty, &e, &m);
  const bool is_rm = ty == tm_->get_fprounding_type();
  if (!is_bv && !(accept_other_sorts && (is_fp || is_rm))) return nullptr;
  std::vector<Lit> bits;
  if (clausifier_->get_bits(t, bits)) {
    Number v(0);
    for (size_t i = bits.size(); i-- > 0;) {
      const Lit l = bits[i];
      bool holds = l == lit_true;
      if (l != lit_true && l != lit_false && l != lit_undef) {
        const lbool val = sink_->model_value(var_of(l), use_model);
        holds = l > 0 ? val == l_True : val == l_False;
      }
      if (holds) v += Number::pow2(i);
    }
    if (is_bv) return tm_->make_bv_number(v, bits.size());
    if (is_rm) {
      if (v == Number(0)) return tm_->make_fp_roundingmode_nearest_even();
      if (v == Number(1)) return tm_->make_fp_roundingmode_zero();
      if (v == Number(2)) return tm_->make_fp_roundingmode_plus_inf();
      return tm_->make_fp_roundingmode_minus_inf();
    }
    return tm_->make_fp_number(v, e, m);
  }
  if (recurse && !clausifier_->is_leaf_symbol(t)) return evaluate_structurally(t, use_model);
  return tm_->is_number(t->symbol) ? t : nullptr;
}

Term* ModelEvaluator::evaluate_structurally(Term* root, bool use_model)
{
  // Folding happens in a simplifier, which runs while simplification is
  // on; a term manager without one folds nothing by itself.
  FoldingScope folding(tm_, *spare_);

  TermMap memo;
  HashTable<Term*, void, TermHash> entered;
  std::vector<Term*> stack;
  stack.push_back(root);
  while (!stack.empty()) {
    Term* u = stack.back();
    if (memo.find(u) != nullptr) {
      stack.pop_back();
      continue;
    }
    if (entered.find(u) == nullptr) {
      entered.insert(u);
      Term* v = evaluate(u, false, use_model, u != root);
      if (v != nullptr) {
        memo.insert(TermMap::Entry(u, v));
        stack.pop_back();
        continue;
      }
      if (clausifier_->is_leaf_symbol(u)) {
        // A free bit-vector counts as 0 of its width; any other leaf
        // without a value leaves the whole term without one (a numeral
        // of another sort would make the rebuilt term ill-typed).
        uint64_t w = 0;
        if (!tm_->is_bv_type(u->get_type(), &w)) return nullptr;
        memo.insert(TermMap::Entry(u, tm_->make_bv_number(Number(0), w)));
        stack.pop_back();
        continue;
      }
      for (size_t i = u->arity(); i-- > 0;)
        if (memo.find(u->arg(i)) == nullptr) stack.push_back(u->arg(i));
      continue;
    }
    stack.pop_back();
    TermList args;
    for (size_t i = 0; i < u->arity(); ++i) args.push_back(memo.find(u->arg(i))->value);
    Term* v = div_by_zero_mode_ == 0 ? fold_division_by_zero(tm_, u->symbol, args) : nullptr;
    memo.insert(TermMap::Entry(u, v != nullptr ? v : tm_->build_term(u->symbol, args)));
  }
  Term* r = memo.find(root)->value;
  return tm_->is_number(r->symbol) ? r : nullptr;
}

Term* fold_division_by_zero(TermManager* tm, Symbol* s, const TermList& args)
{
  uint64_t w = 0;
  const bool udiv = tm->is_bv_udiv(s, &w), sdiv = !udiv && tm->is_bv_sdiv(s, &w);
  const bool rem = !udiv && !sdiv && (tm->is_bv_urem(s, &w) || tm->is_bv_srem(s, &w));
  if (!(udiv || sdiv || rem) || args.size() != 2 || w == 0) return nullptr;
  Number x, y;
  if (!tm->is_number(args[0]->symbol, &x) || !tm->is_number(args[1]->symbol, &y)) return nullptr;
  if (!(y == Number(0))) return nullptr;
  if (rem) return args[0];
  const bool negative = !(x < Number::pow2(w - 1));
  if (sdiv && negative) return tm->make_bv_number(Number(1), w);
  return tm->make_bv_number(Number::pow2(w) - Number(1), w);
}

}  // namespace bv
}  // namespace tblt
