/* The base of every proof node: a reference count and a virtual
   destructor. A node starts with one reference, owned by its creator;
   release() with the last reference deletes it, and the nodes it owned in
   turn, walking with an explicit stack so that deep proofs do not exhaust
   the call stack. */
#ifndef TESK_SMT_PROOF_PROOF_H
#define TESK_SMT_PROOF_PROOF_H

#include <stdint.h>

#include <vector>

namespace tblt {
namespace proof {

class Proof {
 public:
  Proof() : ref_count(1) {}
  virtual ~Proof();
  Proof(const Proof&) = delete;
  Proof& operator=(const Proof&) = delete;

  void acquire() { ++ref_count; }
  /* Drops one reference of p (nothing for null). */
  static void release(Proof* p);

  int32_t ref_count;

 protected:
  /* Hands the owned child references over to the release walk and forgets
     them; the node then destroys without touching its children. */
  friend void release_children(Proof* p, std::vector<Proof*>& out);
};

}  // namespace proof
}  // namespace tblt

#endif
