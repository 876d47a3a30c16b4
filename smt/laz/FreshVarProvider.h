/* The source of the integer variables that equality elimination
   introduces. The tableau never makes ids itself: it asks its provider,
   whose only implementation draws them from the linear term mapper so
   that fresh variables share the id space of term variables. */
#ifndef TESK_SMT_LAZ_FRESHVARPROVIDER_H
#define TESK_SMT_LAZ_FRESHVARPROVIDER_H

#include <stdint.h>

#include "smt/HashTable.h"

namespace tblt {
namespace la {
class LinearTermMapper;
}

namespace laz {

class FreshVarProvider {
 public:
  virtual ~FreshVarProvider() {}
  /* A new variable id. */
  virtual int32_t new_var() = 0;
  /* Gives an id back; ids the provider did not hand out are ignored. */
  virtual void release_var(int32_t var) = 0;
};

/* Draws ids from the mapper's variable counter and lists them among its
   fresh variables. Released ids are never handed out again (the counter
   is not lowered); destruction takes every id still out off the mapper's
   list. The mapper must outlive the provider. */
class TermMapperFreshVarProvider : public FreshVarProvider {
 public:
  explicit TermMapperFreshVarProvider(la::LinearTermMapper* m) : mapper(m) {}
  ~TermMapperFreshVarProvider() override;
  TermMapperFreshVarProvider(const TermMapperFreshVarProvider&) = delete;
  TermMapperFreshVarProvider& operator=(const TermMapperFreshVarProvider&) = delete;

  int32_t new_var() override;
  void release_var(int32_t var) override;

  la::LinearTermMapper* mapper;
  /* the ids created and not released yet */
  HashTable<int32_t> handed_out;
};

}  // namespace laz
}  // namespace tblt

#endif
