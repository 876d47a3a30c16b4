#include "smt/dpll/Clause.h"

#include <stdlib.h>

#include <new>

#include "smt/Exception.h"

namespace tblt {
namespace dpll {

const uint32_t Clause::max_size;

Clause* Clause::alloc(bool extended, int32_t id, const std::vector<int32_t>& lits, bool learnt,
                      bool theory_lemma)
{
  if (lits.size() > max_size)
    throw Exception("max clause size exceeded (size: ") << lits.size() << ", max: " << max_size
                                                          << ")";
  return alloc(extended, id, lits.data(), static_cast<uint32_t>(lits.size()), learnt,
               theory_lemma);
}

Clause* Clause::alloc(bool extended, int32_t id, const int32_t* lits, uint32_t n, bool learnt,
                      bool theory_lemma)
{
  if (n > max_size)
    throw Exception("max clause size exceeded (size: ") << n << ", max: " << max_size << ")";
  const size_t words = n + (extended ? 6u : 4u);
  uint32_t* w = static_cast<uint32_t*>(malloc(words * sizeof(uint32_t)));
  if (!w) throw std::bad_alloc();
  w[0] = n;
  if (n) memcpy(w + 1, lits, n * sizeof(int32_t));
  w[n + 1] = (static_cast<uint32_t>(id) << 1) | (extended ? 1u : 0u);
  w[n + 2] = 1u | (learnt ? 0x40000000u : 0u) | (theory_lemma ? 0x80000000u : 0u);
  w[n + 3] = 0;
  if (extended) {
    w[n + 4] = 0;
    w[n + 5] = 0xFFFFFFFFu;
  }
  Clause* c = reinterpret_cast<Clause*>(w);
  if (!learnt) c->compute_abstraction(-1);
  return c;
}

void Clause::release()
{
  uint32_t& x = w()[size() + 2];
  if ((x & 0x3FFFFFFFu) <= 1u) {
    free(w());
    return;
  }
  --x;
}

void Clause::compute_abstraction(int32_t excluded)
{
  uint32_t a = 0;
  const uint32_t n = size();
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t v = lits()[i] >> 1;
    if (v != excluded) a |= 1u << (v & 31);
  }
  w()[n + 3] = a;
}

void Clause::set_label_var(int32_t v)
{
  w()[size() + 5] = static_cast<uint32_t>(v);
  if (!learnt()) compute_abstraction(v);
}

}  // namespace dpll
}  // namespace tblt
