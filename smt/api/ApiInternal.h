/* What the entries of the function API share: the records behind the
   handles, the guard that turns solver errors into failure values and the
   allocators of the arrays and texts handed to clients. */
#ifndef TESK_SMT_API_APIINTERNAL_H
#define TESK_SMT_API_APIINTERNAL_H

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/ConfigurationSetter.h"
#include "smt/Exception.h"
#include "smt/Term.h"
#include "smt/TermManager.h"
#include "smt/Type.h"
#include "smt/api/Adaptors.h"
#include "smt/api/tblt.h"

namespace tblt {
class Environment;
}

/* A configuration handle: the configuration and the setter that keeps the
   settings until an environment is made. */
struct TbltConfigRecord {
  tblt::Configuration config;
  tblt::CConfigurationSetter setter;
};

/* An environment handle. */
struct TbltEnvRecord {
  tblt::Environment* env = nullptr;
  tblt::TermManager* tm = nullptr;
  std::string last_error;
  tblt::CTerminationTest termination;
  /* two marks a term id for the walks: 2 id finished, 2 id + 1 started */
  std::vector<bool> marks;
  bool marks_free = true;
};

namespace tblt {
namespace api {

inline TbltEnvRecord* rec(tblt_env e) { return static_cast<TbltEnvRecord*>(e.repr); }
inline TermManager* tm_of(tblt_env e) { return rec(e)->tm; }

inline Term* unwrap(tblt_term t) { return static_cast<Term*>(t.repr); }
inline Type* unwrap(tblt_type t) { return static_cast<Type*>(t.repr); }
inline Symbol* unwrap(tblt_decl d) { return static_cast<Symbol*>(d.repr); }

inline tblt_term wrap(Term* t)
{
  tblt_term r;
  r.repr = t;
  return r;
}
inline tblt_type wrap(Type* t)
{
  tblt_type r;
  r.repr = t;
  return r;
}
inline tblt_decl wrap(Symbol* s)
{
  tblt_decl r;
  r.repr = s;
  return r;
}

inline TermList unwrap_terms(const tblt_term* terms, size_t n)
{
  TermList out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(unwrap(terms[i]));
  return out;
}

/* Runs f; a solver error becomes the handle's last error and the failure
   value. */
template <class R, class F>
R guarded(tblt_env e, R failure, F&& f)
{
  try {
    return f();
  } catch (const Exception& ex) {
    rec(e)->last_error = ex.message();
    return failure;
  }
}

inline tblt_term error_term() { return wrap(static_cast<Term*>(nullptr)); }
inline tblt_type error_type() { return wrap(static_cast<Type*>(nullptr)); }
inline tblt_decl error_decl() { return wrap(static_cast<Symbol*>(nullptr)); }

/* n pointer-sized slots (one byte for n = 0); "malloc() failed" when the
   allocator has none. */
template <class T>
T* alloc_array(size_t n)
{
  static_assert(sizeof(T) == sizeof(void*), "handle arrays hold one pointer a slot");
  void* p = malloc(n == 0 ? 1 : n * sizeof(void*));
  if (p == nullptr) throw Exception("malloc() failed");
  return static_cast<T*>(p);
}

/* A NUL-terminated copy of the text. */
inline char* alloc_string(const std::string& text)
{
  char* p = static_cast<char*>(malloc(text.size() + 1));
  if (p == nullptr) throw Exception("malloc() failed");
  memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return p;
}

inline tblt_term* term_array(const TermList& terms)
{
  tblt_term* out = alloc_array<tblt_term>(terms.size());
  for (size_t i = 0; i < terms.size(); ++i) out[i] = wrap(terms[i]);
  return out;
}

}  // namespace api
}  // namespace tblt

#endif
