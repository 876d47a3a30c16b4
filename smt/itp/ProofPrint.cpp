/* The debug print of DPLL proofs. Chains are written with an explicit
   stack of open chains, so that deep proofs need no recursion. */
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/IeLocalProofBuilder.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace itp {

using dpll::proof::BooleanResolutionChain;
using dpll::proof::ClauseHyp;
using dpll::proof::TheoryLemma;

namespace {

struct Printer {
  DpllSolver* dpll;
  std::ostream& out;

  Term* atom(int32_t lit) const { return dpll ? dpll->var_term(lit >> 1) : nullptr; }
  TermManager* tm() const { return dpll->term_manager(); }

  void literal(int32_t lit)
  {
    if (Term* t = atom(lit)) {
      if (lit & 1) out << "!";
      out << TermRef(tm(), t);
    } else {
      out << "<" << ((lit & 1) ? "~" : "") << (lit >> 1) << ">";
    }
  }
  void pivot(int32_t lit)
  {
    if (Term* t = atom(lit)) {
      out << " [" << TermRef(tm(), t) << "]\n";
    } else {
      out << " [<" << ((lit & 1) ? "~" : "") << (lit >> 1) << ">]\n";
    }
  }
  void clause(const char* head, const dpll::Clause* c)
  {
    out << head;
    for (uint32_t i = 0; i < c->size(); ++i) {
      literal((*c)[i]);
      out << " ";
    }
    out << ")";
  }
};

struct OpenChain {
  BooleanResolutionChain* chain;
  int indent;
  size_t next;  // 0: the first premise is due; i > 0: step i - 1 is due
};

}  // namespace

void IeLocalProofBuilder::print_node(Proof* root, int indent, std::unordered_map<Proof*, int>& numbers,
                                     int& next, std::ostream& out)
{
  Printer printer{classifier_ ? classifier_->dpll_ : nullptr, out};
  std::vector<OpenChain> open;
  // Writes the head of n; a chain stays open on the stack.
  auto start = [&](Proof* n, int ind) {
    static const char spaces[] = "                                                                ";
    for (int left = ind; left > 0; left -= 64) out.write(spaces, left < 64 ? left : 64);
    auto it = numbers.find(n);
    if (it != numbers.end()) {
      out << "#" << it->second;
      return;
    }
    const int k = next++;
    numbers[n] = k;
    out << "@" << k;
    if (auto* chain = dynamic_cast<BooleanResolutionChain*>(n)) {
      out << "(RES:\n";
      open.push_back(OpenChain{chain, ind, 0});
      return;
    }
    if (auto* lemma = dynamic_cast<TheoryLemma*>(n)) {
      printer.clause("(TLEMMA: ", lemma->clause);
    } else if (auto* hyp = dynamic_cast<ClauseHyp*>(n)) {
      printer.clause("(HYP: ", hyp->clause);
    } else {
      out << "(PROOF: " << static_cast<const void*>(n) << ")";
    }
    out.flush();
  };
  start(root, indent);
  while (!open.empty()) {
    OpenChain f = open.back();
    if (f.next == 0) {
      open.back().next = 1;
      start(f.chain->first, f.indent + 1);
    } else if (f.next - 1 < f.chain->steps.size()) {
      const auto& step = f.chain->steps[f.next - 1];
      open.back().next = f.next + 1;
      printer.pivot(step.first);
      start(step.second, f.indent + 1);
    } else {
      out << ")";
      out.flush();
      open.pop_back();
    }
  }
}

void IeLocalProofBuilder::print_proof(Proof* p, int indent, std::ostream& out)
{
  std::unordered_map<Proof*, int> numbers;
  int next = 1;
  print_node(p, indent, numbers, next, out);
  out << "\n";
  out.flush();
}

}  // namespace itp
}  // namespace tblt
