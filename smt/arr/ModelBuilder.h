/* Model values of array terms. An array engine feeds the builder during
   its checks with the reads that reach each array and the constant arrays
   that give arrays their default; build_model then groups the array terms
   by the e-graph's classes, and get_model_value renders an array's value
   as a chain of writes over a base array, with index and element values
   taken from the other solvers' model.

   TermEvaluator is the per-term step with which an engine computes model
   values of arbitrary terms in a depth-first walk. */
#ifndef TESK_SMT_ARR_MODELBUILDER_H
#define TESK_SMT_ARR_MODELBUILDER_H

#include <map>
#include <unordered_map>
#include <vector>

#include "smt/Term.h"

namespace tblt {

class TermManager;
class Logger;
namespace euf {
class Solver;
}

namespace arr {

class ModelComputer;

/* Orders terms by id (null first), so that every walk over a map keyed
   by terms is the same from run to run. */
struct TermIdLess {
  bool operator()(const Term* a, const Term* b) const
  {
    return (a != nullptr ? a->id + 1 : 0) < (b != nullptr ? b->id + 1 : 0);
  }
};

class ModelBuilder {
 public:
  ModelBuilder(TermManager* tm, ModelComputer* computer, euf::Solver* egraph);
  ModelBuilder(const ModelBuilder&) = delete;
  ModelBuilder& operator=(const ModelBuilder&) = delete;

  void set_logger(Logger* logger) { logger_ = logger; }
  /* The read r reaches the array a. */
  void add_class_read(Term* r, Term* a);
  /* The constant array v is the base of a's class. */
  void add_base_value(Term* v, Term* a);
  void build_model();
  /* The value of an array term, or null. */
  Term* get_model_value(Term* t);

  /* The classes of the last build_model, for inspection. */
  const std::vector<TermList>& classes() const { return classes_; }

 private:
  Logger& log();
  bool log_on() const;
  Term* class_base(const TermList& members) const;
  bool is_array(Term* t) const;

  TermManager* mgr_;
  ModelComputer* model_computer_;
  euf::Solver* egraph_;
  Logger* logger_;
  std::unordered_map<Term*, uint32_t, TermHash> class_index_;
  std::vector<TermList> classes_;
  TermList class_bases_;
  std::map<Term*, TermList, TermIdLess> recorded_reads_;
  std::unordered_map<Term*, Term*, TermHash> base_values_;
};

class TermEvaluator {
 public:
  typedef std::unordered_map<Term*, Term*, TermHash> ValueTable;

  TermEvaluator(TermManager* tm, ValueTable* values, ModelComputer* computer)
      : mgr_(tm), values_(values), model_computer_(computer)
  {
  }
  /* Called before (before true) and after the walk visits t's arguments:
     1 tells the walk not to descend into them, 2 to go on. */
  int visit(Term* t, bool before);

 private:
  TermManager* mgr_;
  ValueTable* values_;
  ModelComputer* model_computer_;
  TermList scratch_;
};

}  // namespace arr
}  // namespace tblt

#endif
