/* Debugging output of the LA interpolator: proofs as indented text,
   summaries as text, a summary collapsed into one constraint, and the
   SMT-LIB queries that check an interpolant. Nothing in the solver calls
   these. */
#include <stdio.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/itp/TermClassifier.h"
#include "smt/la/Interpolator.h"
#include "smt/laz/LaZProof.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace la {

namespace {

void print_coeff(std::ostream& out, const Number* k)
{
  if (k == nullptr)
    out << "1";
  else
    out << k->to_str();
}

}  // namespace

void Interpolator::print_proof(proof::Proof* root, int depth, std::ostream& out)
{
  /* an explicit stack of items: a node to print at a depth, or a text */
  struct Item {
    proof::Proof* node;
    int depth;
    const char* text;
  };
  std::vector<Item> stack{Item{root, depth, nullptr}};
  auto push_premise = [&stack](proof::Proof* p, int d) {
    stack.push_back(Item{p, d, nullptr});
    stack.push_back(Item{nullptr, 0, "\n"});
  };
  while (!stack.empty()) {
    const Item it = stack.back();
    stack.pop_back();
    if (it.text != nullptr) {
      out << it.text;
      continue;
    }
    proof::Proof* n = it.node;
    out << std::string(static_cast<size_t>(it.depth > 0 ? it.depth : 0), ' ');
    auto hyp_text = [&](int32_t id, int32_t eq_coeff) {
      const size_t before = scratch_constraints.size();
      LinearConstraint* c = hyp_constraint(id, eq_coeff);
      out << id << " " << eq_coeff << " -> " << LinearConstraint::to_string(*c, true);
      if (scratch_constraints.size() > before && scratch_constraints.back().get() == c) scratch_constraints.pop_back();
    };
    if (auto* h = dynamic_cast<LaHyp*>(n)) {
      out << "(LAHYP: ";
      hyp_text(h->constraint_index, h->sign);
      const uintptr_t lit = classifier != nullptr ? get_atom(h->constraint_index) : 0;
      if (lit != 0) {
        Term* atom = LinearTermMapper::literal_atom(lit);
        out << " ";
        if (lit & 1) out << "(not ";
        out << TermRef(term_manager, atom);
        if (lit & 1) out << ")";
        out << " " << itp::TermClassifier::color_name(classifier->compute_color(atom, false));
      }
      out << ")";
    } else if (auto* c = dynamic_cast<LaComb*>(n)) {
      out << "(LACOMB: ";
      print_coeff(out, c->coeff1);
      out << " ";
      print_coeff(out, c->coeff2);
      stack.push_back(Item{nullptr, 0, ")"});
      push_premise(c->premise2, it.depth + 1);
      push_premise(c->premise1, it.depth + 1);
    } else if (auto* t = dynamic_cast<laz::LaZTighteningProof*>(n)) {
      out << "(LATIGHTHYP: " << (t->ids.empty() ? 0 : t->ids.back());
      for (size_t i = 0; i < t->coefficients.size() && i < t->ids.size(); ++i)
        out << " " << t->coefficients[i].to_str() << "*" << t->ids[i];
      out << ")";
    } else if (auto* imp = dynamic_cast<LaCombImp*>(n)) {
      out << "(LACOMBIMP: ";
      hyp_text(imp->id, imp->eq_coeff);
      stack.push_back(Item{nullptr, 0, ")"});
      push_premise(imp->premise, it.depth + 1);
    } else if (auto* neq = dynamic_cast<LaNeq*>(n)) {
      out << "(LANEQ: " << neq->id;
      stack.push_back(Item{nullptr, 0, ")"});
      push_premise(neq->case2, it.depth + 1);
      push_premise(neq->case1, it.depth + 1);
    } else if (auto* fake = dynamic_cast<LaFakeHyp*>(n)) {
      out << "(LAFAKEHYP: " << fake->id << " " << fake->eq_coeff << " "
          << (fake->constraint ? LinearConstraint::to_string(*fake->constraint, true) : std::string("<NULL>")) << ")";
    } else {
      out << "(UNKNOWN: " << static_cast<const void*>(n) << ")";
    }
  }
  out.flush();
}

void Interpolator::print_proof(proof::Proof* proof)
{
  print_proof(proof, 0, std::cout);
  std::cout << "\n";
  std::cout.flush();
}

void Interpolator::dump_query(proof::Proof* root, Term* interpolant, const std::string& dir)
{
  TermManager* tm = term_manager;
  Term* a = tm->true_term;
  Term* b = tm->true_term;
  std::vector<proof::Proof*> stack{root};
  std::vector<proof::Proof*> seen;
  auto add_literal = [&](uintptr_t lit) {
    if (lit == 0) return;
    Term* atom = LinearTermMapper::literal_atom(lit);
    Term* l = (lit & 1) ? tm->make_not(atom) : atom;
    const int32_t c = get_color(atom);
    if (itp::TermClassifier::occurs_in_b(c))
      b = tm->make_and(b, l);
    else if (itp::TermClassifier::occurs_in_a(c))
      a = tm->make_and(a, l);
  };
  while (!stack.empty()) {
    proof::Proof* n = stack.back();
    stack.pop_back();
    if (n == nullptr) continue;
    bool done = false;
    for (proof::Proof* s : seen) done = done || s == n;
    if (done) continue;
    seen.push_back(n);
    if (auto* h = dynamic_cast<LaHyp*>(n)) {
      if (!is_true_constraint(h->constraint_index)) add_literal(get_atom(h->constraint_index));
    } else if (auto* f = dynamic_cast<LaFakeHyp*>(n)) {
      add_literal(get_atom(f->id));
    } else if (auto* c = dynamic_cast<LaComb*>(n)) {
      stack.push_back(c->premise2);
      stack.push_back(c->premise1);
    } else if (auto* imp = dynamic_cast<LaCombImp*>(n)) {
      add_literal(get_atom(imp->id) ^ 1);
      stack.push_back(imp->premise);
    } else if (auto* neq = dynamic_cast<LaNeq*>(n)) {
      stack.push_back(neq->case2);
      stack.push_back(neq->case1);
    } else if (auto* t = dynamic_cast<laz::LaZTighteningProof*>(n)) {
      for (int32_t id : t->ids) add_literal(get_atom(id));
    } else if (auto* e = dynamic_cast<laz::LaZEqSubProof*>(n)) {
      for (int32_t id : e->ids) add_literal(get_atom(id));
    }
  }
  char number[16];
  snprintf(number, sizeof number, "%03d", dump_counter);
  ++dump_counter;
  const struct {
    const char* name;
    Term* formula;
  } files[] = {
      {"la_a_imp_itp", tm->make_and(a, tm->make_not(interpolant))},
      {"la_b_and_itp", tm->make_and(b, interpolant)},
      {"la_a", a},
      {"la_b", b},
      {"la_itp", interpolant},
  };
  for (const auto& f : files) {
    const std::string path = dir + "/" + f.name + "." + number + ".smt2";
    std::ofstream out(path);
    if (!out) throw error("cannot write the debugging file " + path);
    SmtLib2TermPrinter printer(tm, nullptr, "QF_LRA");
    printer.print_script(out, f.formula);
    out << "(check-sat)\n";
  }
}

std::string Interpolator::summary_text(const Summary& s)
{
  std::ostringstream out;
  for (const SummaryPair& p : s) {
    out << "{ ";
    if (p.coeff == nullptr)
      out << "<NULL>";
    else
      out << p.coeff->to_str();
    out << ", " << (p.constraint ? LinearConstraint::to_string(*p.constraint, true) : std::string("<NULL>")) << " }";
  }
  return out.str();
}

LinearConstraint* Interpolator::collapse_summary(Summary& s)
{
  if (s.empty()) return new_scratch();
  while (s.size() > 1) {
    const SummaryPair last = s.back();
    s.pop_back();
    SummaryPair& before = s.back();
    before = SummaryPair{nullptr, combine(last.coeff, last.constraint, before.coeff, before.constraint)};
  }
  LinearConstraint* r = new_scratch(s[0].constraint);
  if (s[0].coeff != nullptr) r->multiply(*s[0].coeff);
  s.clear();
  return r;
}

}  // namespace la
}  // namespace tblt
