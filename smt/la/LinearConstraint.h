/* Linear combinations of LA variables with exact rational coefficients.

   The entries are sorted by strictly increasing variable id. The head word
   says what the combination carries besides them: 0 for nothing, an even
   word 2*(x+1) when the constraint is the defining row of variable x (the
   row stands for sum = 0, x with coefficient -1 after solve_for), or an odd
   word: a pointer to an owned heap constant k with the low bit set (the
   combination is sum + k). */
#ifndef TESK_SMT_LA_LINEARCONSTRAINT_H
#define TESK_SMT_LA_LINEARCONSTRAINT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Number.h"

namespace tblt {
namespace la {

class LinearConstraint {
 public:
  struct Entry {
    int32_t var;
    Number coef;
  };

  LinearConstraint() : head(0) {}
  LinearConstraint(const LinearConstraint& other);
  LinearConstraint(LinearConstraint&& other) noexcept : head(other.head), entries(std::move(other.entries))
  {
    other.head = 0;
  }
  LinearConstraint& operator=(const LinearConstraint& other);
  LinearConstraint& operator=(LinearConstraint&& other) noexcept;
  ~LinearConstraint() { free_constant(); }

  /* A heap copy owned by the caller. */
  LinearConstraint* clone() const { return new LinearConstraint(*this); }

  bool has_constant() const { return (head & 1) != 0; }
  /* The constant (0 when there is none). */
  Number constant() const { return has_constant() ? *constant_ptr() : Number(); }
  /* Sets the constant, dropping any head it had. */
  void set_constant(const Number& k);
  /* The variable the row defines, or -1. */
  int32_t defined_var() const
  {
    return (head != 0 && (head & 1) == 0) ? static_cast<int32_t>(head / 2) - 1 : -1;
  }
  void set_defined_var(int32_t x)
  {
    free_constant();
    head = 2 * (static_cast<uint64_t>(x) + 1);
  }

  /* Scales entries and constant in place. */
  LinearConstraint& multiply(const Number& factor);
  bool is_unit() const;
  /* Turns the constraint into the defining row of x (x must have an
     entry and there must be no constant). */
  void solve_for(int32_t x);
  /* Replaces x by its definition row def; cancelled variables are
     appended to cancelled when given. */
  void substitute(int32_t x, const LinearConstraint& def, std::vector<int32_t>* cancelled,
                  std::vector<Entry>& scratch);
  void substitute(int32_t x, const LinearConstraint& def, std::vector<int32_t>* cancelled = nullptr);

  /* The position of x's entry, or -1. */
  long find(int32_t x) const;
  /* The coefficient of x (0 when absent). */
  Number coef_of(int32_t x) const;
  /* Adds c to the coefficient of x, dropping the entry at 0. */
  void add_to(int32_t x, const Number& c);

  static bool equal(const LinearConstraint& a, const LinearConstraint& b);
  static uint64_t hash(const LinearConstraint& c);
  static std::string to_string(const LinearConstraint& c, bool print_all);
  std::vector<int32_t> variables() const;

  uintptr_t head;
  std::vector<Entry> entries;

 private:
  Number* constant_ptr() const { return reinterpret_cast<Number*>(head & ~static_cast<uintptr_t>(1)); }
  void free_constant()
  {
    if (has_constant()) delete constant_ptr();
    head = 0;
  }
};

/* Key functions of tables keyed by combinations (entries only). */
struct LinearConstraintPtrHash {
  uint64_t operator()(const LinearConstraint* c) const { return LinearConstraint::hash(*c); }
};
struct LinearConstraintPtrEqual {
  bool operator()(const LinearConstraint* a, const LinearConstraint* b) const
  {
    return LinearConstraint::equal(*a, *b);
  }
};

}  // namespace la
}  // namespace tblt

#endif
