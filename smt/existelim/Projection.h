/* The interface of the projection engines of existential elimination. */
#ifndef TESK_SMT_EXISTELIM_PROJECTION_H
#define TESK_SMT_EXISTELIM_PROJECTION_H

#include <stdint.h>

#include <vector>

namespace tblt {
namespace existelim {

/* A literal is a term address whose lowest bit marks the negation. */
typedef uintptr_t Literal;

class Projection {
 public:
  virtual ~Projection() {}
  /* The literals whose conjunction is the cube with the engine's variables
     projected away, appended to out. */
  virtual void project(const std::vector<Literal>& cube, std::vector<Literal>& out) = 0;
};

}  // namespace existelim
}  // namespace tblt

#endif
