#include "smt/laz/FreshVarProvider.h"

#include "smt/la/LinearTermMapper.h"

namespace tblt {
namespace laz {

TermMapperFreshVarProvider::~TermMapperFreshVarProvider()
{
  for (const auto& e : handed_out) mapper->remove_fresh_var(e.key);
}

int32_t TermMapperFreshVarProvider::new_var()
{
  const int32_t v = mapper->next_var++;
  mapper->add_fresh_var(v);
  handed_out.insert(v);
  return v;
}

void TermMapperFreshVarProvider::release_var(int32_t var)
{
  if (!handed_out.erase(var)) return;
  mapper->remove_fresh_var(var);
}

}  // namespace laz
}  // namespace tblt
