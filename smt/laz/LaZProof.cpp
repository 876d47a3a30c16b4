#include "smt/laz/LaZProof.h"

namespace tblt {
namespace laz {

LaZInternalBBProof::~LaZInternalBBProof()
{
  tblt::proof::Proof::release(left_proof);
  tblt::proof::Proof::release(right_proof);
}

}  // namespace laz
}  // namespace tblt
