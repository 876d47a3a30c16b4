/* Debugging views of the equality interpolator: proof trees, edges,
   paths and congruence graphs as text, and two check benchmarks for a
   computed interpolant. Nothing of the solver calls them. */
#include <stdio.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "smt/TermManager.h"
#include "smt/euf/Interpolator.h"
#include "smt/itp/TermClassifier.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace euf {

namespace {

void write_proof(std::ostream& out, proof::Proof* p, int depth)
{
  /* explicit stack of (node, depth, next child to print) */
  struct Frame {
    proof::Proof* node;
    int depth;
    size_t next;
  };
  auto children = [](proof::Proof* n, std::vector<proof::Proof*>& kids) {
    kids.clear();
    if (auto* t = dynamic_cast<EqTrans*>(n)) {
      kids.assign(t->steps.begin(), t->steps.end());
    } else if (auto* c = dynamic_cast<EqCongr*>(n)) {
      kids.assign(c->args.begin(), c->args.end());
    } else if (auto* q = dynamic_cast<EqNeq*>(n)) {
      kids.push_back(q->proof);
    } else if (auto* m = dynamic_cast<EqNumericNeq*>(n)) {
      kids.push_back(m->proof);
    }
  };
  auto open = [&out](proof::Proof* n, int d) -> bool {
    out << std::string(static_cast<size_t>(d), ' ');
    if (n == nullptr) {
      out << "(REFL)";
      return false;
    }
    auto* e = dynamic_cast<EqProof*>(n);
    auto lr = [e]() {
      return "<" + term_to_string(e->get_lhs()) + " : " + term_to_string(e->get_rhs()) + ">";
    };
    if (auto* h = dynamic_cast<EqHyp*>(n)) {
      out << "(EQHYP: (= " << term_to_string(h->lhs) << " " << term_to_string(h->rhs) << "))";
      out.flush();
      return false;
    }
    if (dynamic_cast<EqTrans*>(n) != nullptr) {
      out << "(EQTRANS: " << lr();
    } else if (dynamic_cast<EqCongr*>(n) != nullptr) {
      out << "(EQCONGR: " << lr();
    } else if (dynamic_cast<EqNeq*>(n) != nullptr) {
      out << "(EQNEQ: " << lr();
    } else if (dynamic_cast<EqNumericNeq*>(n) != nullptr) {
      out << "(EQNUMNEQ: " << lr();
    } else {
      out << "(UNKNOWN: " << static_cast<const void*>(n) << ")";
      out.flush();
      return false;
    }
    out.flush();
    return true;
  };
  std::vector<Frame> stack;
  std::vector<proof::Proof*> kids;
  if (open(p, depth)) stack.push_back(Frame{p, depth, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    children(f.node, kids);
    if (f.next == kids.size()) {
      out << ")";
      out.flush();
      stack.pop_back();
      continue;
    }
    proof::Proof* kid = kids[f.next++];
    const int d = f.depth + 1;
    out << "\n";
    if (open(kid, d)) stack.push_back(Frame{kid, d, 0});
  }
}

int dump_counter = 0;

}  // namespace

void Interpolator::print_proof(proof::Proof* p, int depth) { write_proof(std::cout, p, depth); }

void Interpolator::print_proof_line(proof::Proof* p)
{
  write_proof(std::cout, p, 0);
  std::cout << "\n";
  std::cout.flush();
}

void Interpolator::print_edge(const Edge& e, std::ostream& out)
{
  out << "(" << term_to_string(e.first) << " -- " << term_to_string(e.second) << ")";
}

void Interpolator::print_path(const Path* p, std::ostream& out)
{
  out << "[ ";
  if (p != nullptr) {
    for (const Edge& e : *p) {
      print_edge(e, out);
      out << " ";
    }
  }
  out << "]";
}

void Interpolator::print_graph(const CongruenceGraph& g, std::ostream& out)
{
  out << "BEGIN GRAPH\n";
  print_path(g.path, out);
  out << "\nPARENTS\n";
  for (const auto& e : g.parent_entries()) {
    print_edge(e.first, out);
    out << " := {\n";
    for (const Path* p : e.second) {
      out << "    ";
      print_path(p, out);
      out << "\n";
    }
    out << "  }\n";
  }
  out << "EDGE COLORS\n";
  for (const auto& e : g.color_entries()) {
    print_edge(e.first, out);
    out << " " << (e.second ? "B" : "A") << "\n";
  }
  out << "END GRAPH" << std::endl;
}

std::string Interpolator::edge_to_string(const Edge& e)
{
  std::ostringstream out;
  print_edge(e, out);
  return out.str();
}

std::string Interpolator::path_to_string(const Path* p)
{
  std::ostringstream out;
  print_path(p, out);
  return out.str();
}

std::string Interpolator::graph_to_string(const CongruenceGraph& g)
{
  std::ostringstream out;
  print_graph(g, out);
  return out.str();
}

void Interpolator::dump_check_files(proof::Proof* p, Term* interpolant)
{
  TermManager* tm = term_manager;
  std::vector<Term*> atoms;
  std::vector<Term*> negated;
  if (auto* n = dynamic_cast<EqNeq*>(p)) {
    extract_constraints(n->proof, atoms);
    if (n->atom != nullptr) negated.push_back(n->atom);
  } else if (auto* m = dynamic_cast<EqNumericNeq*>(p)) {
    extract_constraints(m->proof, atoms);
  }
  Term* a = tm->true_term;
  Term* b = tm->true_term;
  auto add = [&](Term* atom, Term* literal) {
    Term* core = atom;
    while (core->symbol == tm->not_symbol) core = core->arg(0);
    const int32_t c = classifier->get_color(core);
    if (c == itp::TermClassifier::B_LOCAL || c == itp::TermClassifier::AB_COMMON)
      b = tm->make_and(b, literal);
    else if (c == itp::TermClassifier::A_LOCAL)
      a = tm->make_and(a, literal);
  };
  for (Term* t : atoms) add(t, t);
  for (Term* t : negated) add(t, tm->make_not(t));
  const int number = ++dump_counter;
  char suffix[32];
  snprintf(suffix, sizeof suffix, ".%03d.smt", number);
  {
    std::ofstream out(std::string("euf_a_imp_itp") + suffix);
    SmtLib1TermPrinter printer(tm, nullptr, "QF_UF");
    printer.print_script(out, tm->make_and(a, tm->make_not(interpolant)));
  }
  {
    std::ofstream out(std::string("euf_b_and_itp") + suffix);
    SmtLib1TermPrinter printer(tm, nullptr, "QF_UF");
    printer.print_script(out, tm->make_and(b, interpolant));
  }
}

}  // namespace euf
}  // namespace tblt
