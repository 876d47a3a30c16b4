#include "smt/Type.h"

#include <algorithm>
#include <ostream>

namespace tblt {

Type* Type::get_component(size_t index) const
{
  if (components.empty()) throw TypeUniverse::error(to_string() + " is a simple type");
  if (index >= components.size())
    throw TypeUniverse::error(to_string() + " has not enough components");
  return components[index];
}

const std::string& Type::get_name() const
{
  if (!components.empty()) throw TypeUniverse::error("Not a simple type!");
  return name;
}

std::string Type::to_string() const
{
  if (components.empty()) {
    if (!name.empty()) return name;
    return "T(" + std::to_string(id) + ")";
  }
  std::string text = "<";
  for (const Type* c : components) {
    text += c->to_string();
    text += ", ";
  }
  text += ">";
  return text;
}

std::ostream& operator<<(std::ostream& out, const Type& type)
{
  return out << type.to_string();
}

uint64_t TypeUniverse::ContentHash::operator()(const Type* t) const
{
  if (t->components.empty()) return string_hash(t->name.c_str());
  uint64_t h = 0;
  for (const Type* k : t->components) h ^= (h >> 2) + (h << 6) + k->id;
  return h;
}

bool TypeUniverse::ContentEqual::operator()(const Type* a, const Type* b) const
{
  if (a->components.empty() != b->components.empty()) return false;
  if (a->components.empty()) return a->name == b->name;
  return a->components == b->components;
}

TypeUniverse::TypeUniverse()
    : next_id_(2), application_type_(1, "->", TypeList()), probe_(0, std::string(), TypeList())
{
}

TypeUniverse::~TypeUniverse()
{
  for (Table::iterator i = types_.begin(); i != types_.end(); ++i) delete i->key;
  for (TypeSet::iterator i = removed_.begin(); i != removed_.end(); ++i) delete i->key;
}

Type* TypeUniverse::intern(const std::string& name, const TypeList& components)
{
  probe_.name = name;
  probe_.components = components;
  Table::Entry* found = types_.find(&probe_);
  if (found != nullptr) return found->key;
  Type* t = new Type(next_id_, components.empty() ? name : std::string(), components);
  try {
    types_.insert(t);
  } catch (...) {
    delete t;
    throw;
  }
  ++next_id_;
  return t;
}

Type* TypeUniverse::get_simple_type(const std::string& name)
{
  return intern(name, TypeList());
}

Type* TypeUniverse::get_type(const TypeList& components)
{
  return intern(std::string(), components);
}

bool TypeUniverse::is_subtype(const Type* a, const Type* b) const
{
  if (a == b) return true;
  if (!supertypes_.empty()) {
    for (;;) {
      const HashTable<Type*, Type*, TypeHash>::Entry* up = supertypes_.find(const_cast<Type*>(a));
      if (up == nullptr) break;
      a = up->value;
      if (a == b) return true;
    }
  }
  if (a->components.empty()) return false;
  if (a->components.size() != b->components.size()) return false;
  for (size_t i = 0; i < a->components.size(); ++i) {
    if (!is_subtype(a->components[i], b->components[i])) return false;
  }
  return true;
}

void TypeUniverse::add_subtype(Type* super, Type* sub)
{
  if (super == &application_type_ || sub == &application_type_)
    throw error("the special application type can't occur in the subtype relation");
  if (supertypes_.find(sub) != nullptr)
    throw error(sub->to_string() + " is already a subtype of another type");
  if (is_subtype(super, sub))
    throw error(super->to_string() + " is a subtype of " + sub->to_string());
  supertypes_.insert(HashTable<Type*, Type*, TypeHash>::Entry(sub, super));
}

void TypeUniverse::remove_type(Type* type)
{
  if (type == &application_type_ || type == nullptr) return;
  if (!types_.erase(type)) return;
  supertypes_.erase(type);
  try {
    removed_.insert(type);
  } catch (...) {
    delete type; /* nothing refers to it through the universe any more */
    throw;
  }
}

size_t TypeUniverse::collect_garbage(const TypeSet& keep)
{
  std::vector<Type*> gone;
  uint64_t largest = 1;
  for (Table::iterator i = types_.begin(); i != types_.end(); ++i) {
    Type* t = i->key;
    if (!keep.empty() && keep.find(t) != nullptr)
      largest = std::max(largest, t->id);
    else
      gone.push_back(t);
  }
  for (Type* t : gone) {
    types_.erase(t);
    supertypes_.erase(t);
    removed_.insert(t);
  }
  next_id_ = largest + 1;
  std::vector<Type*> stale;
  for (HashTable<Type*, Type*, TypeHash>::iterator i = supertypes_.begin(); i != supertypes_.end();
       ++i) {
    if (removed_.find(i->value) != nullptr) stale.push_back(i->key);
  }
  for (Type* t : stale) supertypes_.erase(t);
  size_t deleted = 0;
  for (TypeSet::iterator i = removed_.begin(); i != removed_.end(); ++i) {
    delete i->key;
    ++deleted;
  }
  TypeSet().swap(removed_);
  return deleted;
}

}  // namespace tblt
