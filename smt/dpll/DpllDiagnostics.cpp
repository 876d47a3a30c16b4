/* Statistics, trace formats and debugging dumps of the DPLL engine. */
#include <fstream>
#include <iostream>
#include <ostream>
#include <sstream>

#include "smt/Logger.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {

namespace {

void print_lit(std::ostream& out, int32_t lit)
{
  if (lit & 1) out << '~';
  out << (lit >> 1);
}

const char* lbool_name(lbool b)
{
  return b == l_True ? "l_True" : b == l_False ? "l_False" : "l_Undef";
}

/* The term in SMT-LIB 2 syntax; its id without a term manager. */
void print_term(std::ostream& out, void* tm, Term* t)
{
  if (!tm) {
    out << "t" << t->id;
    return;
  }
  SmtLib2TermPrinter printer(static_cast<TermManager*>(tm));
  printer.print_term(out, t, false);
}

}  // namespace

std::string DpllSolver::term_text(Term* t) const
{
  std::ostringstream out;
  print_term(out, term_manager_, t);
  return out.str();
}

void DpllSolver::get_statistics(DpllStatistics& out) const
{
  out.checks = stat_solves_;
  out.restarts = stat_restarts_;
  out.decisions = stat_decisions_;
  out.random_decisions = stat_random_decisions_;
  out.propagations = stat_propagations_;
  out.theory_propagations = stat_theory_propagations_;
  out.watched_clauses_visited = stat_watches_visited_;
  out.binary_watched_clauses_visited = stat_binary_watches_visited_;
  out.conflicts = stat_conflicts_;
  out.theory_conflicts = stat_theory_conflicts_;
  for (uint64_t& f : out.further) f = 0;
  out.further_value = 0;
}

Logger& DpllSolver::log_begin() { return log(3); }

void DpllSolver::print_clause(std::ostream& out, const Clause* c) const
{
  out << "C" << c->id();
  if (c->learnt()) out << "L";
  if (c->theory_lemma()) out << "T";
  out << "(";
  for (uint32_t i = 0; i < c->size(); ++i) {
    if (i) out << ' ';
    print_lit(out, (*c)[i]);
  }
  out << " S:";
  if (!c->extended()) {
    out << "A";
  } else {
    static const char states[] = "ANILD";
    if (c->pp_state() <= 4) out << states[c->pp_state()];
  }
  out << " L:" << (c->extended() ? c->label_var() : -1) << " lrnt:" << (c->learnt() ? 1 : 0) << ")";
}

void DpllSolver::log_model()
{
  if (logger_->verbosity <= 3 || !logger_->section_enabled("DPLL")) return;
  log(4) << "BOOLEAN MODEL:" << Logger::endl;
  for (uint32_t v = 0; v < num_vars(); ++v) {
    if (!decision_[v] || assigns_[v] == l_Undef) continue;
    std::ostringstream line;
    line << (assigns_[v] == l_False ? " ~" : "  ") << v << " : ";
    Term* t = v < var_terms_.size() ? var_terms_[v] : nullptr;
    if (t) {
      if (assigns_[v] == l_False) line << "(not ";
      print_term(line, term_manager_, t);
      if (assigns_[v] == l_False) line << ")";
    }
    log(4) << line.str() << Logger::endl;
  }
}

void DpllSolver::print_trail(std::ostream& out, bool with_terms_only) const
{
  size_t i = 0;
  for (int32_t k = 0; k <= decision_level(); ++k) {
    out << "----- " << k << " -----\n";
    const size_t end = k < decision_level() ? static_cast<size_t>(trail_lim_[k]) : trail_.size();
    for (; i < end; ++i) {
      const int32_t lit = trail_[i];
      const int32_t v = lit >> 1;
      Term* t = static_cast<size_t>(v) < var_terms_.size() ? var_terms_[v] : nullptr;
      if (with_terms_only && !t) continue;
      out << ((lit & 1) ? '~' : ' ') << v << ": ";
      if (t)
        print_term(out, term_manager_, t);
      else
        out << "<NULL>";
      if (reason_[v]) {
        out << " <- ";
        print_clause(out, reason_[v]);
      }
      out << "\n";
    }
  }
  out << "\n";
  out.flush();
}

void DpllSolver::print_trail(bool with_terms_only) const { print_trail(std::cout, with_terms_only); }

void DpllSolver::dump(std::ostream& out) const
{
  out << "BEGIN DPLL DUMP\n  BEGIN VARS\n";
  for (uint32_t v = 0; v < num_vars(); ++v) {
    Term* t = v < var_terms_.size() ? var_terms_[v] : nullptr;
    out << "  --- " << v << " ---\n";
    out << "  reason: " << (reason_[v] ? reason_[v]->id() : 0) << "\n";
    out << "  assigns: " << lbool_name(assigns_[v]) << "\n";
    out << "  level: " << level_[v] << "\n";
    out << "  term: " << (t ? t->id : 0) << "\n";
    out << "  activity: " << activity_[v] << "\n";
    out << "  trail_pos: " << trail_pos_[v] << "\n";
    out << "  polarity: " << lbool_name(user_polarity_[v]) << "\n";
  }
  out << "  END VARS\nEND DPLL DUMP\n";
  out.flush();
}

void DpllSolver::dump() const { dump(std::cout); }

void DpllSolver::dump_to_file(const std::string& file_name) const
{
  std::ofstream out(file_name, std::ios::out | std::ios::trunc);
  if (!out) return;
  dump(out);
}

void DpllSolver::print_proof(std::ostream& out) const
{
  out << (refutation_ ? "TODO" : "ERROR, NO UNSAT PROOF!") << "\n";
  out.flush();
}

}  // namespace tblt
