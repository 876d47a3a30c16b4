/* Symbols and terms of the solver.

   A symbol has a name, an arity and a type; a term is one symbol applied to
   its arity of argument terms, kept unique by the term store, so terms
   compare by address and order by id. The kinds of interpreted symbols are
   the SymbolTag values; the term manager keeps the tag of each built-in
   symbol beside it. */
#ifndef TESK_SMT_TERM_H
#define TESK_SMT_TERM_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace tblt {

class Type;

enum class SymbolTag : int32_t {
  UNKNOWN = 0,
  TRUE,
  FALSE,
  AND,
  OR,
  NOT,
  IFF,
  PLUS,
  TIMES,
  DIVIDE,
  FLOOR,
  LEQ,
  EQ,
  ITE,
  INT_MOD_CONGR,
  BV_CONCAT,
  BV_EXTRACT,
  BV_NOT,
  BV_AND,
  BV_OR,
  BV_XOR,
  BV_ULT,
  BV_SLT,
  BV_ULE,
  BV_SLE,
  BV_COMP,
  BV_NEG,
  BV_ADD,
  BV_SUB,
  BV_MUL,
  BV_UDIV,
  BV_SDIV,
  BV_UREM,
  BV_SREM,
  BV_LSHL,
  BV_LSHR,
  BV_ASHR,
  BV_ROL,
  BV_ROR,
  BV_ZEXT,
  BV_SEXT,
  ARRAY_READ,
  ARRAY_WRITE,
  ARRAY_CONST,
  FP_EQ,
  FP_LT,
  FP_LE,
  FP_NEG,
  FP_ADD,
  FP_SUB,
  FP_MUL,
  FP_DIV,
  FP_SQRT,
  FP_ABS,
  FP_MIN,
  FP_MAX,
  FP_CAST,
  FP_ROUND_TO_INT,
  FP_FROM_SBV,
  FP_FROM_UBV,
  FP_TO_SBV,
  FP_TO_UBV,
  FP_AS_IEEEBV,
  FP_ISNAN,
  FP_ISINF,
  FP_ISZERO,
  FP_ISSUBNORMAL,
  FP_ISNORMAL,
  FP_ISNEG,
  FP_ISPOS,
  FP_FROM_IEEEBV,
  INT_FROM_UBV,
  INT_FROM_SBV,
  INT_TO_BV,
  PI,
  EXP,
  SIN,
  LOG,
  POW,
  ASIN,
  FORALL,
  EXISTS
};

enum { SYMBOL_TAG_COUNT = 82 };

/* "SymbolTag::" and the enumerator; the empty text outside the range. */
std::string to_string(SymbolTag tag);
inline std::string symbol_tag_name(SymbolTag tag) { return to_string(tag); }

/* A declared name. The signature creates and owns it; a built-in symbol is
   named between backquotes, an internal constant with a leading "'". */
class Symbol {
 public:
  uint64_t id;
  uint64_t arity;
  const char* name = "";
  /* the constant's type, or the function type (the application type, the
     argument types and the result type) when the arity is above 0 */
  Type* type = nullptr;

  /* The type of the symbol's applications. */
  Type* get_output_type() const;
};

/* A term node: its id, its symbol, and then its symbol's arity of argument
   pointers laid out right after it (16 + 8 * arity bytes in all). */
class Term {
 public:
  uint64_t id;    /* while the node is free: the link to the next free node */
  Symbol* symbol;

  Term* const* args() const { return reinterpret_cast<Term* const*>(this + 1); }
  Term** args() { return reinterpret_cast<Term**>(this + 1); }
  Term* arg(size_t i) const { return args()[i]; }
  size_t arity() const { return (size_t)symbol->arity; }
  Type* get_type() const { return symbol->get_output_type(); }
};
static_assert(sizeof(Term) == 16, "a term node is two words before its arguments");

typedef std::vector<Term*> TermList;

/* Term and symbol keys of the solver's hash tables: by id, so that no
   order depends on where the objects lie. */
struct TermHash {
  uint64_t operator()(const Term* t) const { return t->id; }
};
struct SymbolHash {
  uint64_t operator()(const Symbol* s) const { return s->id; }
};

}  // namespace tblt

#endif
