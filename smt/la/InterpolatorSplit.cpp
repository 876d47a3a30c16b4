/* Proof splitting: a disequality conflict over an AB-mixed equality
   xa = xb becomes two conflicts through a shared term K, one over xa = K
   that only A proves and one over xb = K that only B proves; any other
   proof is rebuilt with the equalities split earlier replaced by their
   two halves. */
#include <typeinfo>

#include "smt/TermManager.h"
#include "smt/itp/TermClassifier.h"
#include "smt/la/Interpolator.h"
#include "smt/la/NumberUtil.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {
namespace la {

namespace {

typedef itp::TermClassifier TC;

Interpolator::error unexpected(proof::Proof* p)
{
  Interpolator::error e("Unexpected proof rule to split: ");
  if (p) e << typeid(*p).name();
  return e;
}

proof::Proof* ref(proof::Proof* p)
{
  if (p) p->acquire();
  return p;
}

LaProof* la_ref(proof::Proof* p) { return static_cast<LaProof*>(ref(p)); }

}  // namespace

SplitEqualityMap::~SplitEqualityMap() {}

LaHyp* Interpolator::get_true_hyp()
{
  if (true_hyp == nullptr) true_hyp = new LaHyp(true_constraint_id, 0);
  return true_hyp;
}

void Interpolator::clear_split_map()
{
  for (auto& e : split_map) {
    proof::Proof::release(e.value.a);
    proof::Proof::release(e.value.b);
  }
  split_map = HashTable<proof::Proof*, SplitEntry>();
}

/* Takes over one reference on each part given. */
void Interpolator::record_split(proof::Proof* n, proof::Proof* a, LinearConstraint* ca, proof::Proof* b,
                                LinearConstraint* cb)
{
  split_map.find_or_insert(n).first->value = SplitEntry{a, b, ca, cb};
}

bool Interpolator::orient_equality(Term* xa, Term* xb, const LinearRelation& rel, LinearConstraint& ca,
                                   LinearConstraint& cb)
{
  add_linear_form(xa, ca);
  add_linear_form(xb, cb);
  LinearRelation r;
  r.kind = rel.kind;
  add_to_relation(r, ca, true);
  add_to_relation(r, cb, false);
  return relation_equals(r, rel);
}

std::pair<LaFakeHyp*, LaFakeHyp*> Interpolator::make_split_hyps(Term* xa, Term* xb, Term* k, LaHyp* hyp,
                                                                const LinearConstraint* ca,
                                                                const LinearConstraint* cb)
{
  const LinearRelation rel = get_relation(hyp->constraint_index);
  LinearConstraint da, db;
  const bool o = orient_equality(xa, xb, rel, da, db);
  Term* eq_a = make_interface_equality(term_manager, xa, k);
  Term* eq_b = make_interface_equality(term_manager, xb, k);
  const int32_t id_a = mapper->new_constraint(LinearTermMapper::literal(eq_a, false));
  const int32_t id_b = mapper->new_constraint(LinearTermMapper::literal(eq_b, false));
  const LinearConstraint* p = o ? ca : cb;
  const int32_t s = hyp->sign;
  const Number sigma((o && s >= 0) || (!o && s < 0) ? 1 : -1);
  std::unique_ptr<LinearConstraint> first(new LinearConstraint(*p));
  subtract(*first, da);
  first->multiply(sigma);
  std::unique_ptr<LinearConstraint> second(new LinearConstraint(db));
  subtract(*second, *p);
  second->multiply(sigma);
  if (rel.kind == LinearRelation::NE) {
    first->add_to(delta_var, Number(-1));
    second->add_to(delta_var, Number(-1));
  }
  LaFakeHyp* fa = new LaFakeHyp();
  fa->id = id_a;
  fa->eq_coeff = s;
  fa->constraint = first.release();
  LaFakeHyp* fb = new LaFakeHyp();
  fb->id = id_b;
  fb->eq_coeff = s;
  fb->constraint = second.release();
  return std::make_pair(fa, fb);
}

std::pair<proof::Proof*, proof::Proof*> Interpolator::split_proof(itp::TermClassifier* c, proof::Proof* proof,
                                                                  SplitEqualityMap* splits)
{
  classifier = c;
  reset();
  clear_split_map();
  proof_stack.clear();
  SplitState st{splits, nullptr, false, nullptr, nullptr, nullptr};
  LaNeq* root_neq = dynamic_cast<LaNeq*>(proof);
  if (root_neq) {
    const uintptr_t lit = get_atom(root_neq->id);
    Term* atom = LinearTermMapper::literal_atom(lit);
    if (atom == nullptr) throw error("atom unknown to the classifier");
    const int32_t color = get_color(atom);
    if (color == TC::UNKNOWN) throw error("atom unknown to the classifier");
    if (color == TC::AB_MIXED) {
      if (!term_manager->is_equal(atom->symbol)) throw error("Only AB-mixed equalities can be split");
      st.splitting = true;
    } else if (classifier->get_color(atom) == TC::UNKNOWN) {
      if (TC::occurs_in_b(color))
        classifier->add_term_to_b(atom);
      else
        classifier->add_term_to_a(atom);
    }
    st.root_atom = atom;
    proof_stack.push_back(root_neq->case1);
    proof_stack.push_back(root_neq->case2);
  } else {
    proof_stack.push_back(proof);
  }

  if (!st.splitting && splits->empty()) {
    while (!proof_stack.empty()) {
      proof::Proof* n = proof_stack.back();
      proof_stack.pop_back();
      if (n == nullptr) throw unexpected(n);
      if (split_map.find(n) == nullptr) record_split(n, ref(n), nullptr, nullptr, nullptr);
    }
  }
  while (!proof_stack.empty()) {
    proof::Proof* n = proof_stack.back();
    if (n != nullptr && split_map.find(n) != nullptr) {
      proof_stack.pop_back();
    } else if (auto* comb = dynamic_cast<LaComb*>(n)) {
      if (st.splitting && st.h1 != nullptr) {
        if (comb->premise1 == st.h1) st.kc = comb->coeff1;
        if (comb->premise2 == st.h1) st.kc = comb->coeff2;
      }
      split_comb(comb, st);
    } else if (auto* hyp = dynamic_cast<LaHyp*>(n)) {
      split_hyp(hyp, st);
    } else if (auto* fake = dynamic_cast<LaFakeHyp*>(n)) {
      split_fake_hyp(fake, st);
    } else if (auto* imp = dynamic_cast<LaCombImp*>(n)) {
      split_comb_imp(imp, st);
    } else {
      throw unexpected(n);
    }
  }

  std::pair<proof::Proof*, proof::Proof*> result(nullptr, nullptr);
  if (st.splitting) {
    result = split_result(root_neq, st);
  } else if (root_neq) {
    LaNeq* r = new LaNeq();
    r->id = root_neq->id;
    r->case1 = la_ref(split_map.find(root_neq->case1)->value.a);
    r->case2 = la_ref(split_map.find(root_neq->case2)->value.a);
    result.first = r;
  } else {
    result.first = ref(split_map.find(proof)->value.a);
  }
  clear_split_map();
  reset();
  return result;
}

void Interpolator::split_comb(LaComb* n, SplitState& st)
{
  auto* e1 = split_map.find(n->premise1);
  auto* e2 = split_map.find(n->premise2);
  if (e1 == nullptr || e2 == nullptr) {
    if (e1 == nullptr) proof_stack.push_back(n->premise1);
    if (e2 == nullptr) proof_stack.push_back(n->premise2);
    return;
  }
  proof_stack.pop_back();
  const SplitEntry p1 = e1->value, p2 = e2->value;
  auto copy = [](const Number* k) { return k ? new Number(*k) : nullptr; };
  proof::Proof* a = new LaComb(copy(n->coeff1), la_ref(p1.a), copy(n->coeff2), la_ref(p2.a), 0, 0, 0);
  if (!st.splitting) {
    /* rebuilding needs no constraints (and a rebuilt LaCombImp has none) */
    record_split(n, a, nullptr, nullptr, nullptr);
    return;
  }
  proof::Proof* b = new LaComb(copy(n->coeff1), la_ref(p1.b), copy(n->coeff2), la_ref(p2.b), 0, 0, 0);
  record_split(n, a, combine(n->coeff1, p1.ca, n->coeff2, p2.ca), b, combine(n->coeff1, p1.cb, n->coeff2, p2.cb));
}

void Interpolator::split_hyp(LaHyp* n, SplitState& st)
{
  proof_stack.pop_back();
  LinearConstraint* zero = &zero_constraint;
  if (n == true_hyp) {
    record_split(n, ref(n), zero, st.splitting ? ref(n) : nullptr, zero);
    return;
  }
  const uintptr_t lit = get_atom(n->constraint_index);
  Term* atom = LinearTermMapper::literal_atom(lit);
  if (atom == nullptr) throw error("unknown constraint in LaHyp");
  if (st.splitting && atom == st.root_atom) {
    if (st.h2 == nullptr)
      st.h2 = n;
    else
      st.h1 = n;
    record_split(n, ref(get_true_hyp()), zero, ref(get_true_hyp()), zero);
    return;
  }
  Term *xa, *xb, *k;
  if (atom != st.root_atom && st.splits->find(atom, &xa, &xb, &k)) {
    if (lit & 1) throw error("can't handle negated AB-mixed equality");
    LinearConstraint* c = new_scratch();
    c->add_to(mapper->new_var(k), Number(1));
    std::pair<LaFakeHyp*, LaFakeHyp*> f = make_split_hyps(xa, xb, k, n, c, c);
    if (st.splitting) {
      record_split(n, f.first, f.first->constraint, f.second, f.second->constraint);
    } else {
      record_split(n, new LaComb(nullptr, f.first, nullptr, f.second, 0, 0, 0), nullptr, nullptr, nullptr);
    }
    return;
  }
  const int32_t color = get_color(atom);
  if (!st.splitting) {
    if (atom != st.root_atom && (color == TC::AB_MIXED || color == TC::UNKNOWN))
      throw error("AB-mixed term not found in eq_itp map");
    record_split(n, ref(n), nullptr, nullptr, nullptr);
    return;
  }
  if (TC::occurs_in_b(color))
    record_split(n, ref(get_true_hyp()), zero, ref(n), hyp_constraint(n->constraint_index, n->sign));
  else if (color == TC::A_LOCAL)
    record_split(n, ref(n), hyp_constraint(n->constraint_index, n->sign), ref(get_true_hyp()), zero);
  else
    throw error("AB-mixed term not found in eq_itp map");
}

void Interpolator::split_fake_hyp(LaFakeHyp* n, SplitState& st)
{
  proof_stack.pop_back();
  Term* atom = LinearTermMapper::literal_atom(get_atom(n->id));
  const int32_t color = atom ? get_color(atom) : TC::UNKNOWN;
  if (color == TC::AB_MIXED || color == TC::UNKNOWN) throw error("AB-mixed term in a LaFakeHyp");
  if (!st.splitting)
    record_split(n, ref(n), n->constraint, nullptr, nullptr);
  else if (TC::occurs_in_b(color))
    record_split(n, ref(n), &zero_constraint, ref(n), n->constraint);
  else
    record_split(n, ref(n), n->constraint, ref(n), &zero_constraint);
}

void Interpolator::split_comb_imp(LaCombImp* n, SplitState& st)
{
  if (st.splitting) throw error("can't split a LaCombImp");
  auto* e = split_map.find(n->premise);
  if (e == nullptr) {
    proof_stack.push_back(n->premise);
    return;
  }
  proof_stack.pop_back();
  Term* atom = LinearTermMapper::literal_atom(get_atom(n->id));
  Term *xa, *xb, *k;
  if (atom != nullptr && st.splits->find(atom, &xa, &xb, &k))
    throw error("constraint implied by LaCombImp is in the EqItpMap");
  record_split(n, new LaCombImp(n->id, n->eq_coeff, la_ref(e->value.a)), nullptr, nullptr, nullptr);
}

std::pair<proof::Proof*, proof::Proof*> Interpolator::split_result(LaNeq* root, SplitState& st)
{
  /* both strict cases must have been met below the root */
  if (st.h1 == nullptr || st.h2 == nullptr) throw unexpected(root);
  Term* atom = st.root_atom;
  Term* xa = atom->arg(0);
  Term* xb = atom->arg(1);
  if (!TC::occurs_in_b(get_color(xb))) std::swap(xa, xb);
  const LinearRelation rel = get_relation(st.h1->constraint_index);
  LinearConstraint ca, cb;
  const bool h = orient_equality(xa, xb, rel, ca, cb);
  (h ? ca : cb).multiply(Number(-1));
  const SplitEntry e1 = split_map.find(root->case1)->value;
  const SplitEntry e2 = split_map.find(root->case2)->value;
  LinearConstraint* adj_a = new_scratch(e1.ca);
  LinearConstraint* adj_b = new_scratch(e1.cb);
  if (st.kc != nullptr) {
    const Number inverse = Number(1) / *st.kc;
    adj_a->multiply(inverse);
    adj_b->multiply(inverse);
  }
  subtract(*adj_a, ca);
  subtract(*adj_b, cb);
  Term* k = constraint_to_term(*adj_a, false);
  if (!h) k = term_manager->make_times(term_manager->make_number_from_int(-1), k);
  std::pair<LaFakeHyp*, LaFakeHyp*> f1 = make_split_hyps(xa, xb, k, st.h1, adj_a, adj_b);
  std::pair<LaFakeHyp*, LaFakeHyp*> f2 = make_split_hyps(xa, xb, k, st.h2, adj_a, adj_b);
  LaNeq* a_side = new LaNeq();
  a_side->id = f1.first->id;
  a_side->case1 = new LaComb(nullptr, f1.first, nullptr, la_ref(e1.a), 0, 0, 0);
  a_side->case2 = new LaComb(nullptr, f2.first, nullptr, la_ref(e2.a), 0, 0, 0);
  LaNeq* b_side = new LaNeq();
  b_side->id = f1.second->id;
  b_side->case1 = new LaComb(nullptr, f1.second, nullptr, la_ref(e1.b), 0, 0, 0);
  b_side->case2 = new LaComb(nullptr, f2.second, nullptr, la_ref(e2.b), 0, 0, 0);
  st.splits->set(atom, xa, xb, k);
  classifier->add_term_to_a(make_interface_equality(term_manager, xa, k));
  classifier->add_term_to_b(make_interface_equality(term_manager, xb, k));
  return std::make_pair(a_side, b_side);
}

}  // namespace la
}  // namespace tblt
