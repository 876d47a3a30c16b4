/* How the array solver reaches the model of the other theory solvers:
   the theory manager implements this interface and owns the object. */
#ifndef TESK_SMT_ARR_MODELCOMPUTER_H
#define TESK_SMT_ARR_MODELCOMPUTER_H

#include <stdint.h>

#include "smt/Term.h"

namespace tblt {
namespace arr {

class ModelComputer {
 public:
  virtual ~ModelComputer() {}
  /* Performs a pending model computation and answers true; false, doing
     nothing, when none is pending. */
  virtual bool refresh() = 0;
  /* The value of t in the model of the other solvers, or null. */
  virtual Term* get_value(Term* t) = 0;
  /* For a read, the decision level at which its value was fixed; -1 when
     no solver gives one. */
  virtual int32_t get_value_level(Term* t) = 0;
  /* A default value of the array type. */
  virtual Term* get_default_array(Type* array_type) = 0;
  /* Makes t an interface term of the other solvers that handle its type. */
  virtual void register_index(Term* t) = 0;
};

}  // namespace arr
}  // namespace tblt

#endif
