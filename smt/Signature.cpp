#include "smt/Signature.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace tblt {

uint64_t Signature::NameHash::operator()(const char* name) const
{
  return string_hash(name);
}

bool Signature::NameEqual::operator()(const char* a, const char* b) const
{
  return strcmp(a, b) == 0;
}

Signature::Signature(TypeUniverse* universe) : universe_(universe), next_id_(1) {}

Signature::~Signature()
{
  for (Table::iterator i = live_.begin(); i != live_.end(); ++i) destroy(i->value);
  for (Table::iterator i = removed_.begin(); i != removed_.end(); ++i) destroy(i->value);
  for (Symbol* s : retired_) destroy(s);
}

void Signature::destroy(Symbol* s)
{
  free(const_cast<char*>(s->name));
  delete s;
}

Symbol* Signature::lookup(const char* name) const
{
  if (live_.empty()) return nullptr;
  const Table::Entry* e = live_.find(name);
  return e == nullptr ? nullptr : e->value;
}

uint64_t Signature::arity_of(const Type* type) const
{
  if (!type->components.empty() && type->components[0] == universe_->get_application_type())
    return type->components.size() - 2;
  return 0;
}

Symbol* Signature::declare(const std::string& name, Type* type)
{
  const uint64_t arity = arity_of(type);
  if (Symbol* s = lookup(name.c_str())) {
    if (s->type == type && s->arity == arity) return s;
    throw error("A symbol with name `" + name +
                "' already exists, with type: " + s->type->to_string());
  }
  if (!removed_.empty()) {
    Table::Entry* e = removed_.find(name.c_str());
    if (e != nullptr) {
      Symbol* old = e->value;
      if (old->type == type && old->arity == arity) {
        live_.insert(Table::Entry(old->name, old));
        removed_.erase(old->name);
        return old;
      }
      retired_.reserve(retired_.size() + 1);
      removed_.erase(old->name);
      retired_.push_back(old);
    }
  }
  char* copy = static_cast<char*>(checked_malloc(name.size() + 1));
  memcpy(copy, name.c_str(), name.size() + 1);
  Symbol* s;
  try {
    s = new Symbol();
  } catch (...) {
    free(copy);
    throw;
  }
  s->id = next_id_;
  s->arity = arity;
  s->name = copy;
  s->type = type;
  try {
    live_.insert(Table::Entry(s->name, s));
  } catch (...) {
    destroy(s);
    throw;
  }
  ++next_id_;
  return s;
}

void Signature::remove(const std::string& name)
{
  Table::Entry* e = live_.empty() ? nullptr : live_.find(name.c_str());
  if (e == nullptr) throw error("No symbol with name `" + name + "' is present");
  Symbol* s = e->value;
  if (!removed_.empty() && removed_.find(s->name) != nullptr) {
    retired_.push_back(s);
  } else {
    removed_.insert(Table::Entry(s->name, s));
  }
  live_.erase(s->name);
}

size_t Signature::purge()
{
  size_t freed = 0;
  for (Table::iterator i = removed_.begin(); i != removed_.end(); ++i) {
    destroy(i->value);
    ++freed;
  }
  Table().swap(removed_);
  for (Symbol* s : retired_) destroy(s);
  freed += retired_.size();
  retired_.clear();
  return freed;
}

size_t Signature::collect(const SymbolSet& keep)
{
  size_t freed = purge();
  std::vector<Symbol*> gone;
  uint64_t largest = 0;
  for (Table::iterator i = live_.begin(); i != live_.end(); ++i) {
    Symbol* s = i->value;
    if (keep.find(s) != nullptr)
      largest = std::max(largest, s->id);
    else
      gone.push_back(s);
  }
  for (Symbol* s : gone) {
    live_.erase(s->name);
    destroy(s);
  }
  next_id_ = largest + 1;
  return freed + gone.size();
}

}  // namespace tblt
