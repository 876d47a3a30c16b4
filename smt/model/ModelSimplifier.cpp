#include "smt/model/ModelSimplifier.h"

#include <utility>

#include "smt/Configuration.h"
#include "smt/Number.h"
#include "smt/TermManager.h"
#include "smt/Type.h"
#include "smt/simp/Simplifiers.h"
#include "smt/simp/StdTermSimplifier.h"

namespace tblt {

namespace {

bool is_marked_name(const Symbol* s) { return s->name[0] == '@'; }

bool is_zero_number(TermManager* tm, Term* t)
{
  Number n;
  return tm->is_number(t->symbol, &n) && n == Number(0);
}

}  // namespace

ModelTermSimplifier::ModelTermSimplifier(TermManager* tm, const TheoryConfig* opts)
    : term_manager(tm), options(opts), wrapped_simplifier(tm->simplifier)
{
  tm->simplifier = this;
}

ModelTermSimplifier::~ModelTermSimplifier() { term_manager->simplifier = wrapped_simplifier; }

Term* ModelTermSimplifier::wrapped(Symbol* symbol, TermList& args)
{
  if (wrapped_simplifier == nullptr) return nullptr;
  return wrapped_simplifier->simplify(symbol, args);
}

Term* ModelTermSimplifier::simplify(Symbol* f, TermList& args)
{
  TermManager* tm = term_manager;
  SymbolTag tag = tm->get_decl_tag(f);
  switch (tag) {
    case SymbolTag::DIVIDE:
      if (options != nullptr && options->na.div_by_zero_mode == 0 && args.size() == 2 &&
          is_zero_number(tm, args[1]))
        return args[1];
      break;
    case SymbolTag::EQ:
      if (args.size() == 2 && is_marked_name(args[0]->symbol) && is_marked_name(args[1]->symbol))
        return args[0]->symbol == args[1]->symbol ? tm->true_term : tm->false_term;
      break;
    case SymbolTag::BV_UDIV:
    case SymbolTag::BV_SDIV:
    case SymbolTag::BV_UREM:
    case SymbolTag::BV_SREM: {
      if (options == nullptr || options->bv.div_by_zero_mode != 0 || args.size() != 2 ||
          !is_zero_number(tm, args[1]))
        break;
      uint64_t w = 0;
      tm->is_bv_type(args[1]->get_type(), &w);
      if (tag == SymbolTag::BV_UREM || tag == SymbolTag::BV_SREM) return args[0];
      Term* ones = tm->make_bv_number(Number::pow2(w) - 1, w);
      if (tag == SymbolTag::BV_UDIV) return ones;
      Term* sign = tm->make_bv_extract(w - 1, w - 1, args[0]);
      Number bit;
      if (!tm->is_number(sign->symbol, &bit)) break;
      return bit == Number(0) ? ones : tm->make_bv_neg(ones);
    }
    case SymbolTag::FP_MIN:
    case SymbolTag::FP_MAX: {
      if (options == nullptr || options->fp.minmax_zero_mode == 4 || args.size() != 2 ||
          args[0] == args[1])
        break;
      uint64_t e = 0, m = 0;
      Number a, b;
      if (!tm->is_fp_type(args[0]->get_type(), &e, &m) || !tm->is_number(args[0]->symbol, &a) ||
          !tm->is_number(args[1]->symbol, &b))
        break;
      // A zero has every bit but the sign clear.
      Number magnitude = Number::pow2((unsigned long)(e + m));
      bool a_neg = magnitude <= a, b_neg = magnitude <= b;
      Number a_abs = a_neg ? a - magnitude : a, b_abs = b_neg ? b - magnitude : b;
      if (!(a_abs == Number(0)) || !(b_abs == Number(0))) break;
      int mode = options->fp.minmax_zero_mode;
      if (mode == 1) return a_neg ? args[1] : args[0];
      if (mode == 2) return args[0];
      if (mode != 0) return args[1];
      if (tag == SymbolTag::FP_MIN) return a_neg ? args[0] : args[1];
      return a_neg ? args[1] : args[0];
    }
    case SymbolTag::FP_TO_SBV:
    case SymbolTag::FP_TO_UBV:
      if (options != nullptr && options->fp.to_bv_overflow_mode == 0) {
        if (tag == SymbolTag::FP_TO_SBV) {
          termsimpl::FpToSBvSimpl rule(false);
          return rule.simplify(tm, f, args);
        }
        termsimpl::FpToUBvSimpl rule(false);
        return rule.simplify(tm, f, args);
      }
      break;
    default:
      break;
  }
  return wrapped(f, args);
}

// ---------------------------------------------------------------------------

ModelRootSelector::ModelRootSelector(TermManager* tm, euf::Solver* g) : term_manager(tm), graph(g)
{
}

void ModelRootSelector::choose_root(euf::Solver::Node*& p, euf::Solver::Node*& q)
{
  if (q->id < p->id) std::swap(p, q);
  if (p->kind != euf::Solver::TERM || q->kind != euf::Solver::TERM) {
    if (p->class_size < q->class_size) std::swap(p, q);
    return;
  }
  if (prefers(q->get_term(), p->get_term())) std::swap(p, q);
}

bool ModelRootSelector::is_interpreted(const Symbol* s) const
{
  SymbolTag tag = term_manager->get_decl_tag(s);
  if (tag == SymbolTag::UNKNOWN) return term_manager->is_number(s);
  return tag != SymbolTag::ITE && tag != SymbolTag::ARRAY_READ && tag != SymbolTag::ARRAY_WRITE;
}

bool ModelRootSelector::prefers(Term* x, Term* y)
{
  TermManager* tm = term_manager;
  int x_in_y = -1, y_in_x = -1;
  while (x->symbol == y->symbol && tm->is_equal(x->symbol)) {
    if (x->arg(0) != y->arg(0)) {
      x = x->arg(0);
      y = y->arg(0);
    } else {
      x = x->arg(1);
      y = y->arg(1);
    }
  }
  bool xv = tm->is_value(x, true), yv = tm->is_value(y, true);
  if (xv != yv) return xv;
  if (xv) {
    if (x->symbol->arity == y->symbol->arity) return x->id < y->id;
    return x->symbol->arity < y->symbol->arity;
  }
  bool x_ite = tm->is_term_ite(x->symbol), y_ite = tm->is_term_ite(y->symbol);
  if (x_ite != y_ite) {
    if (x_ite || occurs_in(y, x, y_in_x)) {
      if (!y_ite && !occurs_in(x, y, x_in_y)) return false;
    } else {
      return true;
    }
  }
  if (occurs_in(x, y, x_in_y)) return true;
  if (occurs_in(y, x, y_in_x)) return false;
  uint64_t sx = term_size(x), sy = term_size(y);
  if (sx != sy) return sx < sy;
  while (x->symbol == y->symbol) {
    size_t i = 0;
    while (i < x->arity() && x->arg(i) == y->arg(i)) ++i;
    if (i == x->arity()) return false;
    x = x->arg(i);
    y = y->arg(i);
  }
  bool xn = tm->is_number(x->symbol), yn = tm->is_number(y->symbol);
  if (xn != yn) return xn;
  if (!xn) {
    bool xm = is_marked_name(x->symbol), ym = is_marked_name(y->symbol);
    if (xm != ym) return xm;
    if (!xm) {
      bool xi = is_interpreted(x->symbol), yi = is_interpreted(y->symbol);
      if (xi != yi) return xi;
    }
  }
  return x->symbol->id < y->symbol->id;
}

bool ModelRootSelector::comes_before(Term* x, Term* y)
{
  bool xe = term_manager->is_equal(x->symbol), ye = term_manager->is_equal(y->symbol);
  if (xe != ye) return ye;
  return prefers(x, y);
}

bool ModelRootSelector::occurs_in(Term* a, Term* b, int& cache)
{
  if (cache >= 0) return cache == 1;
  bool answer = false;
  if (a->symbol == term_manager->true_term->symbol ||
      a->symbol == term_manager->false_term->symbol) {
    answer = a == b;
  } else if (b->id >= a->id) {
    visited = HashTable<Term*, void, TermHash>();
    stack.clear();
    stack.push_back(b);
    while (!stack.empty()) {
      Term* c = stack.back();
      stack.pop_back();
      if (c == a) {
        answer = true;
        break;
      }
      if (c->id <= a->id) continue;
      if (!visited.insert(c).second) continue;
      for (size_t i = 0; i < c->arity(); ++i) {
        Term* arg = c->arg(i);
        if (graph != nullptr && graph->find_node(arg) != nullptr)
          arg = graph->get_representative(arg);
        stack.push_back(arg);
      }
    }
  }
  cache = answer ? 1 : 0;
  return answer;
}

uint64_t ModelRootSelector::term_size(Term* t)
{
  if (auto* e = sizes.find(t)) return e->value;
  std::vector<Term*> work{t};
  while (!work.empty()) {
    Term* c = work.back();
    if (sizes.find(c) != nullptr) {
      work.pop_back();
      continue;
    }
    bool ready = true;
    uint64_t size = 1;
    for (size_t i = 0; i < c->arity(); ++i) {
      auto* e = sizes.find(c->arg(i));
      if (e == nullptr) {
        ready = false;
        work.push_back(c->arg(i));
      } else {
        size += e->value;
      }
    }
    if (!ready) continue;
    work.pop_back();
    sizes.insert({c, size});
  }
  return sizes.find(t)->value;
}

}  // namespace tblt
