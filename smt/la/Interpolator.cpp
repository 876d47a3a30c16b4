/* The frame of the LA interpolator, the summaries of the plain LA rules,
   their merging and the lemma interpolants. */
#include "smt/la/Interpolator.h"

#include <map>
#include <typeinfo>

#include "smt/TermManager.h"
#include "smt/itp/TermClassifier.h"
#include "smt/la/NumberUtil.h"
#include "smt/laz/LaZProof.h"

namespace tblt {
namespace la {

namespace {

typedef itp::TermClassifier TC;

Interpolator::error unrecognized(const char* prefix, proof::Proof* p)
{
  Interpolator::error e(prefix);
  if (p) e << typeid(*p).name();
  return e;
}

}  // namespace

Interpolator::Interpolator(TermManager* tm, Solver* s, ItpLinearTermMapper* m, int md, bool floor)
    : term_manager(tm),
      simplex(s),
      mapper(m),
      classifier(nullptr),
      mode(md),
      use_floor(floor),
      delta_var(0),
      true_constraint_id(0),
      true_hyp(nullptr),
      in_bb_proof(false),
      dump_counter(1)
{
  delta_var = mapper->delta_var();
  true_constraint_id = mapper->true_constraint_id();
}

Interpolator::~Interpolator()
{
  clear_split_map();
  if (true_hyp) proof::Proof::release(true_hyp);
  reset();
}

Term* Interpolator::literal_term(uintptr_t literal)
{
  Term* atom = LinearTermMapper::literal_atom(literal);
  return (literal & 1) ? term_manager->make_not(atom) : atom;
}

int Interpolator::b_first_side(uintptr_t literal)
{
  const int32_t c = get_color(LinearTermMapper::literal_atom(literal));
  if (TC::occurs_in_b(c)) return 1;
  if (c == TC::A_LOCAL) return 0;
  return -1;
}

/* ---------------------------------------------------------------- frame */

Term* Interpolator::interpolate(itp::TermClassifier* c, proof::Proof* proof)
{
  std::unique_ptr<itp::TermClassifier> swapped;
  classifier = c;
  if (mode == 2) {
    swapped.reset(new itp::TermClassifier(*c, itp::TermClassifier::swapped_t()));
    classifier = swapped.get();
  }
  struct Restore {
    Interpolator* self;
    itp::TermClassifier* original;
    ~Restore() { self->classifier = original; }
  } restore{this, c};
  Term* result;
  if (dynamic_cast<laz::LaZInternalBBProof*>(proof) != nullptr) {
    in_bb_proof = true;
    result = interpolate_bb_proof(proof);
  } else {
    in_bb_proof = false;
    result = interpolate_la_proof(proof);
  }
  if (mode == 2) result = term_manager->make_not(result);
  return result;
}

Term* Interpolator::interpolate_la_proof(proof::Proof* proof)
{
  TermSet kept;
  reset();
  proof_stack.clear();
  Term* result = nullptr;
  if (auto* split = dynamic_cast<LaEqSplitLemma*>(proof)) {
    result = interpolate_eq_split_lemma(split);
  } else if (auto* eqs = dynamic_cast<laz::LaZEqSubProof*>(proof)) {
    result = interpolate_eq_sub_proof(eqs);
  } else if (auto* bb = dynamic_cast<laz::LaZBBLemma*>(proof)) {
    result = interpolate_bb_lemma(bb);
  } else {
    proof_stack.push_back(proof);
    while (!proof_stack.empty()) {
      proof::Proof* n = proof_stack.back();
      if (n != nullptr && find_summary(n)) {
        proof_stack.pop_back();
      } else if (auto* comb = dynamic_cast<LaComb*>(n)) {
        visit_comb(comb, kept);
      } else if (auto* hyp = dynamic_cast<LaHyp*>(n)) {
        visit_hyp(hyp, kept);
      } else if (auto* imp = dynamic_cast<LaCombImp*>(n)) {
        visit_comb_imp(imp, kept);
      } else if (auto* neq = dynamic_cast<LaNeq*>(n)) {
        /* a split on a disequality is only met at the root: below it,
           its parent would wait for a summary that never comes */
        if (n != proof) throw unrecognized("Unrecognized proof rule: ", n);
        visit_neq(neq);
      } else if (auto* fake = dynamic_cast<LaFakeHyp*>(n)) {
        visit_fake_hyp(fake, kept);
      } else if (auto* tight = dynamic_cast<laz::LaZTighteningProof*>(n)) {
        if (use_floor)
          visit_tightening_floor(tight);
        else
          visit_tightening(tight, kept);
      } else {
        throw unrecognized("Unrecognized proof rule: ", n);
      }
    }
    if (Summary* s = find_summary(proof)) {
      result = summary_to_term(*s);
    } else if (auto* neq = dynamic_cast<LaNeq*>(proof)) {
      Term* i1 = summary_to_term(*find_summary(neq->case1));
      Term* i2 = summary_to_term(*find_summary(neq->case2));
      const uintptr_t lit = get_atom(neq->id);
      if (lit == 0) throw error("unmapped neq in a LaNeq rule");
      const int32_t c = get_color(LinearTermMapper::literal_atom(lit));
      if (TC::occurs_in_b(c))
        result = term_manager->make_and(i1, i2);
      else if (TC::occurs_in_a(c))
        result = term_manager->make_or(i1, i2);
      else
        throw error("AB-mixed neq in a LaNeq rule");
    } else {
      throw unrecognized("Unrecognized proof rule: ", proof);
    }
    if (!side_conditions.empty()) {
      Term* conj = term_manager->true_term;
      for (LinearConstraint* c : side_conditions) conj = term_manager->make_and(conj, constraint_to_term(*c, true));
      result = term_manager->make_or(term_manager->make_not(conj), result);
    }
  }
  reset();
  return result;
}

Term* Interpolator::add_bb_atom(int32_t id, const LinearRelation& bound)
{
  TermManager* tm = term_manager;
  Term* s = tm->make_number(Number(0));
  for (const LinearConstraint::Entry& e : bound.lhs.entries)
    s = tm->make_plus(s, tm->make_times(tm->make_number(e.coef), mapper->get_term(e.var)));
  Term* r = tm->make_number(bound.rhs);
  Term* atom = nullptr;
  if (bound.kind == LinearRelation::LE)
    atom = tm->make_leq(s, r);
  else if (bound.kind == LinearRelation::GE)
    atom = tm->make_leq(r, s);
  bb_atoms.find_or_insert(id).first->value = atom;
  return atom;
}

/* ---------------------------------------------------------------- rules */

void Interpolator::visit_hyp(LaHyp* node, TermSet& kept)
{
  proof_stack.pop_back();
  const int32_t id = node->constraint_index;
  LinearConstraint* c = &zero_constraint;
  if (!is_true_constraint(id)) {
    const uintptr_t lit = get_atom(id);
    if (lit == 0) throw error("unknown constraint in LaHyp");
    const int side = b_first_side(lit);
    if (side == 1)
      collect_kept_terms(LinearTermMapper::literal_atom(lit), kept);
    else if (side == 0)
      c = hyp_constraint(id, node->sign);
    else
      throw error("AB-mixed term in LaHyp");
  }
  new_summary(node).push_back(SummaryPair{nullptr, c});
}

void Interpolator::visit_fake_hyp(LaFakeHyp* node, TermSet& kept)
{
  proof_stack.pop_back();
  const uintptr_t lit = get_atom(node->id);
  if (lit == 0) throw error("unknown constraint in LaFakeHyp");
  LinearConstraint* c = &zero_constraint;
  const int side = b_first_side(lit);
  if (side == 1)
    collect_kept_terms(LinearTermMapper::literal_atom(lit), kept);
  else if (side == 0)
    c = node->constraint;
  else
    throw error("AB-mixed term in LaFakeHyp");
  new_summary(node).push_back(SummaryPair{nullptr, c});
}

void Interpolator::visit_comb(LaComb* node, TermSet& kept)
{
  Summary* s1 = find_summary(node->premise1);
  Summary* s2 = find_summary(node->premise2);
  if (s1 == nullptr) {
    proof_stack.push_back(node->premise1);
    if (s2 == nullptr) proof_stack.push_back(node->premise2);
    return;
  }
  if (s2 == nullptr) {
    proof_stack.push_back(node->premise2);
    return;
  }
  proof_stack.pop_back();
  /* The node stands for coeff1 times the first premise plus coeff2 times
     the second: every pair of a premise's summary is weighted, on copies,
     so that the premises' own summaries (shared with other parents) stay
     as they are. */
  auto weighted = [this](const Summary& s, Number* k) {
    Summary w(s);
    if (k == nullptr) return w;
    for (SummaryPair& p : w) p.coeff = p.coeff ? new_number(*p.coeff * *k) : k;
    return w;
  };
  const Summary w1 = weighted(*s1, node->coeff1);
  const Summary w2 = weighted(*s2, node->coeff2);
  merge_summaries(w1, w2, new_summary(node), kept);
}

void Interpolator::visit_comb_imp(LaCombImp* node, TermSet& kept)
{
  Summary* s = find_summary(node->premise);
  if (s == nullptr) {
    proof_stack.push_back(node->premise);
    return;
  }
  proof_stack.pop_back();
  const uintptr_t lit = get_atom(node->id);
  if (lit == 0) throw error("unkonwn constraint in LaCombImp");
  LinearConstraint* c = &zero_constraint;
  const int side = b_first_side(lit);
  if (side == 1)
    collect_kept_terms(LinearTermMapper::literal_atom(lit), kept);
  else if (side == 0)
    c = hyp_constraint(mapper->get_constraint_id(lit ^ 1), node->eq_coeff);
  else
    throw error("AB-mixed term in LaCombImp");
  const Summary first{SummaryPair{nullptr, c}};
  const Summary premise(*s);
  merge_summaries(first, premise, new_summary(node), kept);
}

void Interpolator::visit_neq(LaNeq* node)
{
  const bool have1 = node->case1 != nullptr && find_summary(node->case1) != nullptr;
  const bool have2 = node->case2 != nullptr && find_summary(node->case2) != nullptr;
  if (have1 && have2) {
    proof_stack.pop_back();
    return;
  }
  if (!have1) proof_stack.push_back(node->case1);
  if (!have2) proof_stack.push_back(node->case2);
}

void Interpolator::collect_kept_terms(Term* t, TermSet& kept)
{
  visited_terms = TermSet();
  term_stack.clear();
  term_stack.push_back(t);
  while (!term_stack.empty()) {
    Term* u = term_stack.back();
    term_stack.pop_back();
    if (!visited_terms.insert(TermSet::Entry(u)).second) continue;
    if (!term_manager->is_interpreted(u->symbol)) kept.insert(TermSet::Entry(u));
    for (size_t i = 0; i < u->arity(); ++i) term_stack.push_back(u->arg(i));
  }
}

Term* Interpolator::summary_to_term(const Summary& s)
{
  if (mode == 1 && floor_map.size() == 0) {
    Term* r = term_manager->true_term;
    for (const SummaryPair& p : s) r = term_manager->make_and(r, constraint_to_term(*p.constraint, true));
    return r;
  }
  Summary sum(s);
  while (sum.size() > 1) {
    const SummaryPair last = sum.back();
    sum.pop_back();
    SummaryPair& before = sum.back();
    before = SummaryPair{nullptr, combine(last.coeff, last.constraint, before.coeff, before.constraint)};
  }
  LinearConstraint* b = sum[0].constraint;
  /* a lone weighted constraint: its weight counts too (a negative one
     turns the inequality round) */
  if (sum[0].coeff != nullptr && b != &zero_constraint) b = combine(sum[0].coeff, b, nullptr, &zero_constraint);
  if (floor_map.size() != 0) return expand_residues(*b);
  return constraint_to_term(*b, true);
}

/* ---------------------------------------------------------------- merging */

void Interpolator::merge_summaries(const Summary& s1, const Summary& s2, Summary& out, const TermSet& kept)
{
  struct Item {
    Number* coeff;
    LinearConstraint* constraint;
    bool alive;
  };
  std::vector<Item> items;
  HashTable<const LinearConstraint*, size_t> item_of;
  /* variable -> the live items that mention it, in order of entry; an
     ordered map, so that the output order is the same on every run */
  std::map<int32_t, std::vector<size_t>> index;
  std::vector<size_t> constant_only;

  auto add_item = [&](Number* k, LinearConstraint* c) {
    const size_t i = items.size();
    items.push_back(Item{k, c, true});
    item_of.find_or_insert(c).first->value = i;
    if (c->entries.empty()) {
      constant_only.push_back(i);
    } else {
      for (const LinearConstraint::Entry& e : c->entries) index[e.var].push_back(i);
    }
  };
  auto enter = [&](const SummaryPair& p) {
    if (p.constraint == &zero_constraint) return;
    if (auto* e = item_of.find(p.constraint)) {
      /* the same constraint twice: its weights add up */
      Item& it = items[e->value];
      Number sum = it.coeff ? *it.coeff : Number(1);
      sum += p.coeff ? *p.coeff : Number(1);
      it.coeff = new_number(sum);
      return;
    }
    add_item(p.coeff, p.constraint);
  };
  for (const SummaryPair& p : s1) enter(p);
  for (const SummaryPair& p : s2) enter(p);

  auto drop = [&](size_t i) {
    items[i].alive = false;
    for (const LinearConstraint::Entry& e : items[i].constraint->entries) {
      std::vector<size_t>& set = index[e.var];
      for (size_t j = 0; j < set.size(); ++j) {
        if (set[j] == i) {
          set.erase(set.begin() + static_cast<long>(j));
          break;
        }
      }
    }
  };
  bool merged = true;
  while (merged) {
    merged = false;
    for (auto it = index.begin(); it != index.end(); ++it) {
      if (it->first == delta_var || it->second.size() < 2) continue;
      Term* t = mapper->get_term(it->first);
      if (t != nullptr && kept.find(t) != nullptr) continue;
      const size_t f = it->second[0], g = it->second[1];
      LinearConstraint* m = combine(items[f].coeff, items[f].constraint, items[g].coeff, items[g].constraint);
      drop(f);
      drop(g);
      add_item(nullptr, m);
      merged = true;
    }
  }

  std::vector<bool> emitted(items.size(), false);
  for (auto& e : index) {
    for (size_t i : e.second) {
      if (emitted[i]) continue;
      emitted[i] = true;
      out.push_back(SummaryPair{items[i].coeff, items[i].constraint});
    }
  }
  for (size_t i : constant_only) {
    if (emitted[i] || !items[i].alive) continue;
    emitted[i] = true;
    out.push_back(SummaryPair{items[i].coeff, items[i].constraint});
  }
  if (out.empty()) out.push_back(SummaryPair{nullptr, &zero_constraint});
}

/* ---------------------------------------------------------------- lemmas */

Term* Interpolator::interpolate_lemma(const uintptr_t* literals, int n, const char* mixed_message)
{
  int sides[3];
  for (int i = 0; i < n; ++i) {
    const int32_t c = get_color(LinearTermMapper::literal_atom(literals[i]));
    if (TC::occurs_in_a(c))
      sides[i] = 0;
    else if (c == TC::B_LOCAL)
      sides[i] = 1;
    else
      throw error(mixed_message);
  }
  int in_a = 0, last_a = -1, last_b = -1;
  for (int i = 0; i < n; ++i) {
    if (sides[i] == 0) {
      ++in_a;
      last_a = i;
    } else {
      last_b = i;
    }
  }
  if (in_a == n) return term_manager->false_term;
  if (in_a == 0) return term_manager->true_term;
  if (in_a == 1) return literal_term(literals[last_a] ^ 1);
  return literal_term(literals[last_b]);
}

Term* Interpolator::interpolate_eq_split_lemma(LaEqSplitLemma* lemma)
{
  const uintptr_t lits[3] = {reinterpret_cast<uintptr_t>(lemma->eq_atom), reinterpret_cast<uintptr_t>(lemma->le_atom) | 1,
                             reinterpret_cast<uintptr_t>(lemma->ge_atom) | 1};
  return interpolate_lemma(lits, 3, "AB-mixed term in LaEqSplitLemma");
}

Term* Interpolator::interpolate_bb_lemma(laz::LaZBBLemma* lemma)
{
  const int n = lemma->literals[2] != 0 ? 3 : 2;
  return interpolate_lemma(lemma->literals, n, "AB-mixed term in LaZBBLemma");
}

}  // namespace la
}  // namespace tblt
