/* The names of one term manager's symbols.

   Every symbol is created and owned by the signature. A name stands for at
   most one live symbol; declaring it again with the same type gives the
   same symbol back. A removed symbol stays a valid object, for the terms
   that still use it, until purge or collect frees it; declaring its name
   again with its type revives it with its id. */
#ifndef TESK_SMT_SIGNATURE_H
#define TESK_SMT_SIGNATURE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/Type.h"

namespace tblt {

typedef HashTable<Symbol*, void, SymbolHash> SymbolSet;

class Signature {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  explicit Signature(TypeUniverse* universe);
  ~Signature();
  Signature(const Signature&) = delete;
  Signature& operator=(const Signature&) = delete;

  /* The live symbol of the name, or null. */
  Symbol* lookup(const char* name) const;
  Symbol* lookup(const std::string& name) const { return lookup(name.c_str()); }
  /* The number of arguments of a symbol of that type. */
  uint64_t arity_of(const Type* type) const;
  Symbol* declare(const std::string& name, Type* type);
  void remove(const std::string& name);
  /* Frees the removed symbols; answers how many. */
  size_t purge();
  /* Purges, then frees every live symbol outside keep; answers how many
     symbols went in all. */
  size_t collect(const SymbolSet& keep);

  size_t size() const { return live_.size(); }
  uint64_t next_id() const { return next_id_; }

 private:
  struct NameHash {
    uint64_t operator()(const char* name) const;
  };
  struct NameEqual {
    bool operator()(const char* a, const char* b) const;
  };
  typedef HashTable<const char*, Symbol*, NameHash, NameEqual> Table;

  static void destroy(Symbol* s);

  TypeUniverse* universe_;
  Table live_;
  uint64_t next_id_;
  Table removed_;
  std::vector<Symbol*> retired_;
};

}  // namespace tblt

#endif
