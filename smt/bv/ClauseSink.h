/* Bit literals and the receiver of the bit-blasters' clauses.

   A bit literal (Lit) is a signed 32-bit number: 1 is the constant true,
   -1 the constant false, 0 no literal; every other value is +(v + 2) or
   -(v + 2) for variable v of the sink's SAT engine. Negation is
   arithmetic negation. A sink hands out fresh variables, may map Boolean
   atoms to an outer engine's own variables, and passes clauses on. */
#ifndef TESK_SMT_BV_CLAUSESINK_H
#define TESK_SMT_BV_CLAUSESINK_H

#include <stdint.h>

#include <vector>

namespace tblt {

class Term;

namespace bv {

typedef int32_t Lit;
typedef std::vector<Lit> Word;

const Lit lit_true = 1;
const Lit lit_false = -1;
const Lit lit_undef = 0;

/* The SAT literal of a bit literal that is not a constant: variable
   |l| - 2, negative when l < 0. */
/* The engine variable of a bit literal (not a constant). */
inline int32_t var_of(Lit l) { return (l < 0 ? -l : l) - 2; }
inline int32_t to_dpll_lit(Lit l) { return 2 * var_of(l) + (l < 0 ? 1 : 0); }

class ClauseSink {
 public:
  virtual ~ClauseSink() {}

  /* A fresh positive literal. */
  virtual Lit new_var() = 0;
  /* The outer engine's own literal of a Boolean atom, when the sink has
     one; false leaves out untouched. */
  virtual bool get_atom_lit(Term* atom, Lit& out) = 0;
  /* Passes the clause of the buffer on and empties the buffer. */
  virtual void add_clause() = 0;

  void add_clause(Lit a, Lit b)
  {
    clause.clear();
    clause.push_back(a);
    clause.push_back(b);
    add_clause();
  }
  void add_clause(Lit a, Lit b, Lit c)
  {
    clause.clear();
    clause.push_back(a);
    clause.push_back(b);
    clause.push_back(c);
    add_clause();
  }
  void add_clause(Lit a, Lit b, Lit c, Lit d)
  {
    clause.clear();
    clause.push_back(a);
    clause.push_back(b);
    clause.push_back(c);
    clause.push_back(d);
    add_clause();
  }

  /* The clause being built. */
  std::vector<Lit> clause;
};

}  // namespace bv
}  // namespace tblt

#endif
