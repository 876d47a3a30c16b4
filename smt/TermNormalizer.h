/* The term normaliser: bottom-up rewriting of a formula with registered
   rules until no rule applies any more.

   Local rules are tried on every subterm whose symbol carries their kind
   tag (equalities by the type family of their operands), global rules once
   on the whole input, session handlers bracket every call. Results are
   cached for the normaliser's lifetime: a term met again is answered from
   the cache. The normaliser owns every rule and handler given to it. */
#ifndef TESK_SMT_TERMNORMALIZER_H
#define TESK_SMT_TERMNORMALIZER_H

#include <string>
#include <vector>

#include "smt/HashTable.h"
#include "smt/Logger.h"
#include "smt/Term.h"

namespace tblt {

class Configuration;
class RewriteTrail;
class TermManager;

class TermNormalizer {
 public:
  /* A local rule. apply answers true when it matched, with its result in
     out. */
  class norm_fun {
   public:
    virtual ~norm_fun() {}
    virtual int get_kind() const { return 0; }
    virtual bool apply(TermManager* tm, Term* t, Term*& out) = 0;
    virtual std::string get_name() const = 0;
    /* For rules of the equality kind: 0 other, 1 Int or Real, 2
       bit-vector, 3 array. */
    virtual int get_equality_kind() const { return 0; }
  };
  /* A rule tried once on the whole input formula. */
  class global_norm_fun : public norm_fun {};
  class session_fun {
   public:
    virtual ~session_fun() {}
    virtual void begin_session() {}
    virtual void end_session() {}
  };

  explicit TermNormalizer(TermManager* tm);
  ~TermNormalizer();
  TermNormalizer(const TermNormalizer&) = delete;
  TermNormalizer& operator=(const TermNormalizer&) = delete;

  /* Logs through the given logger from now on (not owned). */
  void set_logger(Logger* logger);
  Logger& get_logger() { return *logger_; }

  void add_rule(norm_fun* rule);
  void add_global_rule(global_norm_fun* rule);
  void add_session_handler(session_fun* handler);

  /* Registers the rule groups selected by "preprocessor.simplification";
     the trail, which may be null, receives the array-read rewrites. */
  static void install_rules(const Configuration& config, TermNormalizer& normalizer,
                            RewriteTrail* trail);

  /* The fixed point of the rules over the formula. */
  Term* normalize(Term* t);
  /* One cached rewriting step at the top of the term. */
  Term* normalize_top(Term* t);
  Term* apply_rules(Term* t);
  /* The end of the cache chain from t. */
  Term* resolve(Term* t) const;

  /* The kind tag of the term's symbol; 0 for a symbol without one. */
  int get_kind(const Term* t) const;
  /* The operand type family of an equality (see norm_fun). */
  int get_equality_kind(const Term* t) const;

  /* Starts a log message of the normaliser's section at the level. */
  Logger& log(int level);

  size_t rule_count() const;
  size_t global_rule_count() const { return global_rules_.size(); }
  size_t session_handler_count() const { return sessions_.size(); }
  /* The rules of a kind in registration order. */
  const std::vector<norm_fun*>& rules_of_kind(int kind) const;
  const std::vector<global_norm_fun*>& global_rules() const { return global_rules_; }

 private:
  Term* normalize_pass(Term* t);
  void end_sessions();

  TermManager* tm_;
  Logger* logger_;
  bool owns_logger_;
  std::vector<std::vector<norm_fun*>> rules_by_kind_;
  std::vector<global_norm_fun*> global_rules_;
  HashTable<Term*, Term*, TermHash> cache_;
  std::vector<Term*> stack_;
  std::vector<Term*> args_;
  std::vector<std::vector<norm_fun*>> rules_by_eq_kind_;
  std::vector<session_fun*> sessions_;
};

}  // namespace tblt

#endif
