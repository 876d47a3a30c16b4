/* The interface through which the floating-point/bit-vector combination
   reaches the bit-vector solver: terms shared between the two theories
   are told to it, and the literals of their bits asked for. The base
   versions do nothing. */
#ifndef TESK_SMT_BV_FPBVCOMBLISTENER_H
#define TESK_SMT_BV_FPBVCOMBLISTENER_H

#include <stdint.h>

#include <vector>

namespace tblt {

class Term;
class FpBvCombination;

class FpBvCombListener {
 public:
  virtual ~FpBvCombListener() {}
  virtual void set_fp_variable_encoder(FpBvCombination* encoder) { (void)encoder; }
  virtual void tell_fp_bv_term(Term* t) { (void)t; }
  virtual void retract_fp_bv_term(Term* t) { (void)t; }
  virtual void get_fp_bv_term_bits(Term* t, std::vector<int32_t>& out)
  {
    (void)t;
    (void)out;
  }
};

}  // namespace tblt

#endif
