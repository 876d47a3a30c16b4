/* The types of the solver and the universe that owns them.

   A type is simple (an atom named by its text: Bool, a declared sort, the
   numeral type 32 that stands for a width) or compound (an ordered list of
   component types: the bit-vector type <BitVec, 32, >, an array type, a
   function type headed by the application type). The universe keeps every
   type unique, so types compare by address; it also holds the subtype
   relation, a forest in which every type has at most one direct
   supertype. */
#ifndef TESK_SMT_TYPE_H
#define TESK_SMT_TYPE_H

#include <stddef.h>
#include <stdint.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"

namespace tblt {

class TypeUniverse;

class Type {
 public:
  uint64_t id;
  std::string name; /* empty for compound and anonymous types */
  std::vector<Type*> components;

  bool is_simple() const { return components.empty(); }
  size_t component_count() const { return components.size(); }
  /* Throws TypeUniverse::error for a simple type or an index beyond the
     components. */
  Type* get_component(size_t index) const;
  /* Throws TypeUniverse::error for a compound type. */
  const std::string& get_name() const;
  /* The name; "T(<id>)" for the anonymous simple type; "<c1, c2, >" for a
     compound type. */
  std::string to_string() const;

 private:
  friend class TypeUniverse;
  Type(uint64_t id, const std::string& name, const std::vector<Type*>& components)
      : id(id), name(name), components(components)
  {
  }
};

std::ostream& operator<<(std::ostream& out, const Type& type);

typedef std::vector<Type*> TypeList;

/* Types as keys of the solver's hash tables, by identity (hashed by id). */
struct TypeHash {
  uint64_t operator()(const Type* t) const { return t->id; }
};
typedef HashTable<Type*, void, TypeHash> TypeSet;

class TypeUniverse {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  TypeUniverse();
  ~TypeUniverse();
  TypeUniverse(const TypeUniverse&) = delete;
  TypeUniverse& operator=(const TypeUniverse&) = delete;

  Type* get_simple_type(const std::string& name);
  /* The type of these components; an empty list gives the anonymous simple
     type. */
  Type* get_type(const TypeList& components);
  /* The simple type "->" (id 1) that heads every function type; no name
     asked of get_simple_type gives it back. */
  Type* get_application_type() { return &application_type_; }

  /* Whether a may stand where b is expected. */
  bool is_subtype(const Type* a, const Type* b) const;
  /* Records super as the direct supertype of sub. */
  void add_subtype(Type* super, Type* sub);

  /* Takes the type out of the universe: no request gives it back, but the
     object lives on until the next collection. */
  void remove_type(Type* type);
  /* Deletes every type outside keep (with an empty keep set, every type
     but the application type) and every removed type; answers how many. */
  size_t collect_garbage(const TypeSet& keep);

  uint64_t next_id() const { return next_id_; }
  /* The live types, the application type aside. */
  size_t size() const { return types_.size(); }

 private:
  struct ContentHash {
    uint64_t operator()(const Type* t) const;
  };
  struct ContentEqual {
    bool operator()(const Type* a, const Type* b) const;
  };
  typedef HashTable<Type*, void, ContentHash, ContentEqual> Table;

  Type* intern(const std::string& name, const TypeList& components);

  Table types_;
  HashTable<Type*, Type*, TypeHash> supertypes_;
  uint64_t next_id_;
  Type application_type_;
  TypeSet removed_;
  Type probe_; /* the key of lookups, reused */
};

}  // namespace tblt

#endif
