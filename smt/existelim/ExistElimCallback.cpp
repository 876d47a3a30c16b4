#include "smt/existelim/ExistElimCallback.h"

#include <fstream>

#include "smt/TermManager.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace existelim {

ExistElimCallback::ExistElimCallback(TermManager* tm, Logger* logger, Projection* projection,
                                     BoolSimplifier* simplifier, int32_t model_limit)
    : tm_(tm),
      logger_(logger),
      result_(tm->false_term),
      projection_(projection),
      simplifier_(simplifier),
      limit_(model_limit)
{
}

ExistElimCallback::~ExistElimCallback() {}

bool ExistElimCallback::model_found(const std::vector<uintptr_t>& model)
{
  ++count_;
  if (logger_)
    logger_->section("EXISTELIM").level(4) << "; projecting model: " << static_cast<uint64_t>(count_) << "..."
                                           << Logger::endl;
  queue_.emplace_back();
  std::vector<uintptr_t>& clause = queue_.back();
  projection_->project(model, clause);
  Term* cube = tm_->true_term;
  for (uintptr_t& lit : clause) {
    Term* t = reinterpret_cast<Term*>(lit & ~static_cast<uintptr_t>(1));
    if (lit & 1) {
      cube = tm_->make_and(cube, tm_->make_not(t));
      lit = reinterpret_cast<uintptr_t>(t);
    } else {
      cube = tm_->make_and(cube, t);
      lit = reinterpret_cast<uintptr_t>(t) | 1;
    }
  }
  result_ = tm_->make_or(result_, cube);
  if (simplifier_) result_ = simplifier_->simplify(result_);
  if (limit_ > 0 && limit_ == count_) return false;
  return result_->symbol != tm_->true_symbol;
}

bool ExistElimCallback::has_clauses() { return !queue_.empty(); }

void ExistElimCallback::next_clause(std::vector<uintptr_t>& out)
{
  if (queue_.empty()) {
    out.clear();
    return;
  }
  out.swap(queue_.front());
  queue_.pop_front();
}

void ExistElimCallback::dump_projection(const std::vector<uintptr_t>& literals, Term* projection)
{
  std::ofstream out("proj_model_" + std::to_string(count_ - 1) + ".txt");
  if (!out) return;
  SmtLib2TermPrinter printer(tm_);
  out << ";; original model\n(and\n";
  for (uintptr_t lit : literals) {
    Term* t = reinterpret_cast<Term*>(lit & ~static_cast<uintptr_t>(1));
    printer.print_term(out, (lit & 1) ? tm_->make_not(t) : t, false);
    out << "\n";
  }
  out << ")\n\n;; projection\n";
  SmtLib2TermPrinter script_printer(tm_);
  script_printer.print_script(out, projection);
}

}  // namespace existelim
}  // namespace tblt
