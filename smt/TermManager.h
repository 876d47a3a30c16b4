/* The term manager: every type, symbol and term of one solver instance.

   It owns the type universe, the signature and the term store, declares
   the built-in types and symbols when it is built, and creates the symbols
   of parameterised operators (a bit-vector addition of each width, the
   equality of each type, ...) on first request, remembering for each one
   the parameters it was made with. Every application goes through
   build_term, which checks arity and argument types while type_checking is
   on and offers the application to the installed simplifier while
   simplification is on.

   The make_ operations share the scratch vectors, the name stream and the
   recorded operation name: a term manager serves one thread at a time, and
   no make_ operation may start while another one collects its
   arguments. */
#ifndef TESK_SMT_TERMMANAGER_H
#define TESK_SMT_TERMMANAGER_H

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Number.h"
#include "smt/Signature.h"
#include "smt/Term.h"
#include "smt/TermSimplifier.h"
#include "smt/TermStore.h"
#include "smt/Type.h"

namespace tblt {

typedef HashTable<Term*, Term*, TermHash> TermMap;
typedef HashTable<Term*, void, TermHash> TermSet;

/* A term as its symbol's name, its arguments written in full:
   (`+_int` x y). */
std::string term_to_string(const Term* t);
/* The head only: (`+_int` _ _). */
std::string term_to_shallow_string(const Term* t);

/* Numbers as keys of the solver's hash tables: equal values are equal
   keys, whatever their form. */
struct NumberHash {
  uint64_t operator()(const Number& n) const { return n.hash(); }
};

class TermManager {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  /* Parameter tuples of the symbol families, hashed as the families
     prescribe. */
  struct Pair {
    uint64_t a, b;
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };
  struct Triple {
    uint64_t a, b, c;
    bool operator==(const Triple& o) const { return a == o.a && b == o.b && c == o.c; }
  };
  struct Quad {
    uint64_t a, b, c, d;
    bool operator==(const Quad& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
  };
  struct TypePair {
    Type* index;
    Type* element;
    bool operator==(const TypePair& o) const { return index == o.index && element == o.element; }
  };
  struct WidthHash {
    uint64_t operator()(uint64_t w) const { return w; }
  };
  struct PairHash {
    uint64_t operator()(const Pair& p) const { return (p.a << 32) | p.b; }
  };
  struct AmountWidthHash {
    uint64_t operator()(const Pair& p) const { return (p.a << 32) + p.b; }
  };
  struct TripleHash {
    uint64_t operator()(const Triple& t) const { return (t.a << 40) + (t.b << 20) + t.c; }
  };
  struct QuadHash {
    uint64_t operator()(const Quad& q) const { return ((q.a << 32) | q.b) + ((q.c << 32) | q.d); }
  };
  struct TypePairHash {
    uint64_t operator()(const TypePair& p) const { return p.index->id ^ p.element->id; }
  };
  struct NameHash {
    uint64_t operator()(const std::string& name) const;
  };

  typedef HashTable<Type*, Symbol*, TypeHash> SymbolByType;
  typedef HashTable<TypePair, Symbol*, TypePairHash> SymbolByTypePair;

  TermManager();
  virtual ~TermManager();
  TermManager(const TermManager&) = delete;
  TermManager& operator=(const TermManager&) = delete;

  /* ---- types ---- */

  /* The simple type of the name; with lookup_only, null unless the name
     was asked for before. */
  Type* get_simple_type(const std::string& name, bool lookup_only = false);
  /* The simple type named by n, which stands for n inside compound
     types. */
  Type* get_numeral_type(uint64_t n);
  uint64_t get_type_number(const Type* numeral_type) const;
  Type* get_bv_type(uint64_t width);
  bool is_bv_type(const Type* t, uint64_t* width = nullptr) const;
  /* The floating-point type of exponent width e and significand width m
     (without the hidden bit). */
  Type* get_fp_type(uint64_t e, uint64_t m);
  bool is_fp_type(const Type* t, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  Type* get_function_type(const TypeList& args, Type* result);
  bool is_function_type(const Type* t, TypeList* args = nullptr, Type** result = nullptr) const;
  Type* get_compound_type(const TypeList& components);
  Type* get_array_type(Type* index, Type* element);
  bool is_array_type(const Type* t, Type** index = nullptr, Type** element = nullptr) const;
  Type* get_fprounding_type() const { return fprounding_type; }
  bool is_subtype(const Type* a, const Type* b) const { return type_universe->is_subtype(a, b); }
  Type* get_common_supertype(Type* a, Type* b) const;
  /* Whether the type has finitely many values; their number goes to
     count when given. */
  bool get_type_cardinality(const Type* t, Number* count = nullptr) const;

  /* ---- declared types, enumerations, internal variables ---- */

  Type* declare_enum_type(const std::string& name, const std::vector<std::string>& values);
  /* With constants, the type's constants in declaration order. */
  bool is_enum_type(const Type* t, std::vector<Symbol*>* constants = nullptr) const;
  /* Appends the values of a finite type (at most limit of them when limit
     is above 0); false, appending nothing, for any other type. */
  bool get_type_values(Type* t, TermList& out, uint64_t limit = 0);
  void remove_type(Type* t);
  /* The constant of a new symbol named "'" and a number. */
  Term* make_fresh_variable(Type* t);
  /* The constant of a new symbol named "'" and the name, made unique. */
  Term* make_variable(const std::string& name, Type* t);
  Term* make_binary_application(Symbol* s, Term* a, Term* b, const char* operation);

  /* ---- symbols ---- */

  /* A user symbol: the name may not be empty nor start with a backquote
     or a single quote. */
  Symbol* declare_symbol(const std::string& name, Type* type);
  /* The prefix when no live symbol has it, else the first free of
     prefix_0, prefix_1, ... */
  std::string fresh_name(const std::string& prefix);
  Symbol* declare_fresh_symbol(const std::string& prefix, Type* type);
  void remove_symbol(Symbol* s);
  /* Declares the name between backquotes and records its tag. */
  Symbol* declare_builtin_symbol(const std::string& name, Type* type, SymbolTag tag);
  SymbolTag get_decl_tag(const Symbol* s) const;

  /* ---- building applications ---- */

  /* Checks the application (while type_checking), offers it to the
     simplifier (while simplification), else hash-conses it. */
  virtual Term* build_term(Symbol* s, TermList& args);
  /* The plain application: no check, no simplification. args holds the
     symbol's arity of terms. */
  Term* make_term(Symbol* s, const TermList& args);
  void check_args(Symbol* s, const TermList& args);
  void check_arg_type(Term* t, Type* expected, const char* operation);
  Term* find_term_by_id(uint64_t id) const;

  Term* make_constant(Symbol* s);
  Term* make_uninterpreted_function(Symbol* s, TermList& args);
  Term* make_pi();
  Term* make_equal(Term* a, Term* b);

  /* ---- Boolean, arithmetic, transcendental ---- */

  Term* make_not(Term* t);
  Term* make_and(Term* a, Term* b);
  Term* make_or(Term* a, Term* b);
  Term* make_iff(Term* a, Term* b);
  Term* make_plus(Term* a, Term* b);
  Term* make_times(Term* a, Term* b);
  Term* make_divide(Term* a, Term* b);
  Term* make_leq(Term* a, Term* b);
  Term* make_floor(Term* t);
  Term* make_exp(Term* t);
  Term* make_sin(Term* t);
  Term* make_log(Term* t);
  Term* make_asin(Term* t);
  Term* make_pow(Term* a, Term* b);

  /* ---- numerals ---- */

  /* An Int numeral, or a Real one for a fraction. */
  Term* make_number(const Number& value);
  /* The Int numeral of a machine integer. */
  Term* make_number_from_int(long value) { return make_number(Number(value)); }
  Term* make_bv_number(const Number& value, uint64_t width);
  /* The numeral of an IEEE bit pattern; NaN patterns become the canonical
     NaN. */
  Term* make_fp_number(const Number& bits, uint64_t e, uint64_t m);
  Term* make_fp_rat_number(const Number& value, uint64_t e, uint64_t m, Term* rounding_mode);
  Term* make_fp_plus_inf(uint64_t e, uint64_t m);
  Term* make_fp_minus_inf(uint64_t e, uint64_t m);
  Term* make_fp_nan(uint64_t e, uint64_t m);

  /* ---- bit-vectors ---- */

  Symbol* get_bv_concat_symbol(uint64_t w1, uint64_t w2);
  Symbol* get_bv_extract_symbol(uint64_t msb, uint64_t lsb, uint64_t width);
  Symbol* get_bv_not_symbol(uint64_t w);
  Symbol* get_bv_neg_symbol(uint64_t w);
  Symbol* get_bv_and_symbol(uint64_t w);
  Symbol* get_bv_or_symbol(uint64_t w);
  Symbol* get_bv_xor_symbol(uint64_t w);
  Symbol* get_bv_add_symbol(uint64_t w);
  Symbol* get_bv_sub_symbol(uint64_t w);
  Symbol* get_bv_mul_symbol(uint64_t w);
  Symbol* get_bv_udiv_symbol(uint64_t w);
  Symbol* get_bv_sdiv_symbol(uint64_t w);
  Symbol* get_bv_urem_symbol(uint64_t w);
  Symbol* get_bv_srem_symbol(uint64_t w);
  Symbol* get_bv_lshl_symbol(uint64_t w);
  Symbol* get_bv_lshr_symbol(uint64_t w);
  Symbol* get_bv_ashr_symbol(uint64_t w);
  Symbol* get_bv_ult_symbol(uint64_t w);
  Symbol* get_bv_slt_symbol(uint64_t w);
  Symbol* get_bv_ule_symbol(uint64_t w);
  Symbol* get_bv_sle_symbol(uint64_t w);
  Symbol* get_bv_comp_symbol(uint64_t w);
  Symbol* get_bv_rol_symbol(uint64_t amount, uint64_t w);
  Symbol* get_bv_ror_symbol(uint64_t amount, uint64_t w);
  Symbol* get_bv_zext_symbol(uint64_t amount, uint64_t w);
  Symbol* get_bv_sext_symbol(uint64_t amount, uint64_t w);

  Term* make_bv_concat(Term* a, Term* b);
  Term* make_bv_extract(uint64_t msb, uint64_t lsb, Term* t);
  Term* make_bv_not(Term* t);
  Term* make_bv_neg(Term* t);
  Term* make_bv_and(Term* a, Term* b);
  Term* make_bv_or(Term* a, Term* b);
  Term* make_bv_xor(Term* a, Term* b);
  Term* make_bv_add(Term* a, Term* b);
  Term* make_bv_sub(Term* a, Term* b);
  Term* make_bv_mul(Term* a, Term* b);
  Term* make_bv_udiv(Term* a, Term* b);
  Term* make_bv_sdiv(Term* a, Term* b);
  Term* make_bv_urem(Term* a, Term* b);
  Term* make_bv_srem(Term* a, Term* b);
  Term* make_bv_lshl(Term* a, Term* b);
  Term* make_bv_lshr(Term* a, Term* b);
  Term* make_bv_ashr(Term* a, Term* b);
  Term* make_bv_ult(Term* a, Term* b);
  Term* make_bv_slt(Term* a, Term* b);
  Term* make_bv_ule(Term* a, Term* b);
  Term* make_bv_sle(Term* a, Term* b);
  Term* make_bv_comp(Term* a, Term* b);
  Term* make_bv_rotate_left(uint64_t amount, Term* t);
  Term* make_bv_rotate_right(uint64_t amount, Term* t);
  Term* make_bv_zero_extend(uint64_t amount, Term* t);
  Term* make_bv_sign_extend(uint64_t amount, Term* t);

  /* ---- conversions ---- */

  Symbol* get_int_from_sbv_symbol(uint64_t w);
  Symbol* get_int_from_ubv_symbol(uint64_t w);
  Symbol* get_int_to_bv_symbol(uint64_t w);
  Symbol* get_fp_cast_symbol(uint64_t e1, uint64_t m1, uint64_t e2, uint64_t m2);
  Symbol* get_fp_from_sbv_symbol(uint64_t w, uint64_t e, uint64_t m);
  Symbol* get_fp_from_ubv_symbol(uint64_t w, uint64_t e, uint64_t m);
  Symbol* get_fp_to_sbv_symbol(uint64_t e, uint64_t m, uint64_t w);
  Symbol* get_fp_to_ubv_symbol(uint64_t e, uint64_t m, uint64_t w);
  Symbol* get_fp_as_ieeebv_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_from_ieeebv_symbol(uint64_t e, uint64_t m);

  Term* make_int_fromsbv(Term* t);
  Term* make_int_fromubv(Term* t);
  Term* make_int_to_bv(uint64_t w, Term* t);
  Term* make_fp_cast(uint64_t e, uint64_t m, Term* rounding_mode, Term* t);
  Term* make_fp_from_sbv(uint64_t e, uint64_t m, Term* rounding_mode, Term* t);
  Term* make_fp_from_ubv(uint64_t e, uint64_t m, Term* rounding_mode, Term* t);
  Term* make_fp_to_sbv(uint64_t w, Term* rounding_mode, Term* t);
  Term* make_fp_to_ubv(uint64_t w, Term* rounding_mode, Term* t);
  Term* make_fp_as_ieeebv(Term* t);
  Term* make_fp_from_ieeebv(uint64_t e, uint64_t m, Term* t);

  /* ---- floating point ---- */

  Symbol* get_fp_equal_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_lt_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_le_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_neg_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_add_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_sub_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_mul_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_div_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_sqrt_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_abs_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_min_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_max_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_round_to_int_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_isnan_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_isinf_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_iszero_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_issubnormal_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_isnormal_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_isneg_symbol(uint64_t e, uint64_t m);
  Symbol* get_fp_ispos_symbol(uint64_t e, uint64_t m);

  Term* make_fp_equal(Term* a, Term* b);
  Term* make_fp_lt(Term* a, Term* b);
  Term* make_fp_le(Term* a, Term* b);
  Term* make_fp_neg(Term* t);
  Term* make_fp_add(Term* rounding_mode, Term* a, Term* b);
  Term* make_fp_sub(Term* rounding_mode, Term* a, Term* b);
  Term* make_fp_mul(Term* rounding_mode, Term* a, Term* b);
  Term* make_fp_div(Term* rounding_mode, Term* a, Term* b);
  Term* make_fp_sqrt(Term* rounding_mode, Term* t);
  Term* make_fp_abs(Term* t);
  Term* make_fp_min(Term* a, Term* b);
  Term* make_fp_max(Term* a, Term* b);
  Term* make_fp_round_to_int(Term* rounding_mode, Term* t);
  Term* make_fp_isnan(Term* t);
  Term* make_fp_isinf(Term* t);
  Term* make_fp_iszero(Term* t);
  Term* make_fp_issubnormal(Term* t);
  Term* make_fp_isnormal(Term* t);
  Term* make_fp_isneg(Term* t);
  Term* make_fp_ispos(Term* t);

  Symbol* get_fp_roundingmode_nearest_even_symbol() const { return fprounding_even_symbol; }
  Symbol* get_fp_roundingmode_zero_symbol() const { return fprounding_zero_symbol; }
  Symbol* get_fp_roundingmode_plus_inf_symbol() const { return fprounding_plus_inf_symbol; }
  Symbol* get_fp_roundingmode_minus_inf_symbol() const { return fprounding_minus_inf_symbol; }
  Term* make_fp_roundingmode_nearest_even() { return make_constant(fprounding_even_symbol); }
  Term* make_fp_roundingmode_zero() { return make_constant(fprounding_zero_symbol); }
  Term* make_fp_roundingmode_plus_inf() { return make_constant(fprounding_plus_inf_symbol); }
  Term* make_fp_roundingmode_minus_inf() { return make_constant(fprounding_minus_inf_symbol); }

  /* ---- arrays, quantifiers, if-then-else, congruence ---- */

  Symbol* get_equal_symbol(Type* t);
  Symbol* make_int_modular_congruence_symbol(const Number& modulus);
  Term* make_int_modular_congruence(const Number& modulus, Term* a, Term* b);
  Symbol* get_array_read_symbol(Type* index, Type* element);
  Symbol* get_array_write_symbol(Type* index, Type* element);
  Symbol* get_array_const_symbol(Type* index, Type* element);
  Term* make_array_read(Term* array, Term* index);
  Term* make_array_write(Term* array, Term* index, Term* element);
  Term* make_array_const(Type* array_type, Term* element);
  Symbol* get_forall_symbol(Type* t);
  Symbol* get_exists_symbol(Type* t);
  Term* make_forall(Term* variable, Term* body);
  Term* make_exists(Term* variable, Term* body);
  /* The formula under existentials over fresh variables in place of the
     constants, the first constant's outermost. */
  Term* existentially_quantify(Term* formula, const TermList& constants);
  Symbol* get_term_ite_symbol(Type* t);
  Term* make_term_ite(Term* c, Term* t, Term* e);

  /* ---- classification ---- */

  bool is_number(const Symbol* s, Number* value = nullptr) const;
  bool is_term_ite(const Symbol* s, Type** type = nullptr) const;
  bool is_int_modular_congruence(const Symbol* s, Number* modulus = nullptr) const;
  bool is_enum_constant(const Symbol* s) const;
  bool is_bv_concat(const Symbol* s, uint64_t* w1 = nullptr, uint64_t* w2 = nullptr) const;
  bool is_bv_extract(const Symbol* s, uint64_t* msb = nullptr, uint64_t* lsb = nullptr,
                     uint64_t* width = nullptr) const;
  bool is_bv_not(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_and(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_or(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_xor(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_ult(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_slt(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_ule(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_sle(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_comp(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_neg(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_add(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_sub(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_mul(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_udiv(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_sdiv(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_urem(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_srem(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_lshl(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_lshr(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_ashr(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_bv_rol(const Symbol* s, uint64_t* amount = nullptr, uint64_t* w = nullptr) const;
  bool is_bv_ror(const Symbol* s, uint64_t* amount = nullptr, uint64_t* w = nullptr) const;
  bool is_bv_zext(const Symbol* s, uint64_t* amount = nullptr, uint64_t* w = nullptr) const;
  bool is_bv_sext(const Symbol* s, uint64_t* amount = nullptr, uint64_t* w = nullptr) const;
  bool is_array_read(const Symbol* s, Type** index = nullptr, Type** element = nullptr) const;
  bool is_array_write(const Symbol* s, Type** index = nullptr, Type** element = nullptr) const;
  bool is_array_const(const Symbol* s, Type** index = nullptr, Type** element = nullptr) const;
  bool is_fp_roundingmode_nearest_even(const Symbol* s) const
  {
    return s == fprounding_even_symbol;
  }
  bool is_fp_roundingmode_zero(const Symbol* s) const { return s == fprounding_zero_symbol; }
  bool is_fp_roundingmode_plus_inf(const Symbol* s) const
  {
    return s == fprounding_plus_inf_symbol;
  }
  bool is_fp_roundingmode_minus_inf(const Symbol* s) const
  {
    return s == fprounding_minus_inf_symbol;
  }
  bool is_fp_equal(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_lt(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_le(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_neg(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_add(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_sub(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_mul(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_div(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_sqrt(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_abs(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_min(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_max(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_isnan(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_isinf(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_iszero(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_issubnormal(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_isnormal(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_isneg(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_ispos(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_cast(const Symbol* s, uint64_t* e1 = nullptr, uint64_t* m1 = nullptr,
                  uint64_t* e2 = nullptr, uint64_t* m2 = nullptr) const;
  bool is_fp_round_to_int(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_from_sbv(const Symbol* s, uint64_t* w = nullptr, uint64_t* e = nullptr,
                      uint64_t* m = nullptr) const;
  bool is_fp_from_ubv(const Symbol* s, uint64_t* w = nullptr, uint64_t* e = nullptr,
                      uint64_t* m = nullptr) const;
  bool is_fp_to_sbv(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr,
                    uint64_t* w = nullptr) const;
  bool is_fp_to_ubv(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr,
                    uint64_t* w = nullptr) const;
  bool is_fp_as_ieeebv(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_fp_from_ieeebv(const Symbol* s, uint64_t* e = nullptr, uint64_t* m = nullptr) const;
  bool is_forall(const Symbol* s, Type** type = nullptr) const;
  bool is_exists(const Symbol* s, Type** type = nullptr) const;
  bool is_quantifier(const Symbol* s, Type** type = nullptr) const;
  bool is_int_to_bv(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_int_from_sbv(const Symbol* s, uint64_t* w = nullptr) const;
  bool is_int_from_ubv(const Symbol* s, uint64_t* w = nullptr) const;

  bool is_internal_constant(const Symbol* s) const;
  bool is_interpreted(const Symbol* s) const;
  bool is_uninterpreted_function(const Symbol* s) const;
  bool is_variable(const Symbol* s) const;

  /* ---- substitution ---- */

  /* The term with every key of map replaced by its value, the rest
     rebuilt; map also receives the image of every rebuilt subterm. With
     check, the pairs are tested first and the rebuilding is type checked;
     without, neither. marks are clear before and after. */
  Term* substitute_map(Term* t, TermMap& map, std::vector<bool>& marks, bool check);
  template <class KeyIt, class ValueIt>
  Term* substitute_range(Term* t, KeyIt keys, KeyIt keys_end, ValueIt values, ValueIt values_end,
                         TermMap& map, std::vector<bool>& marks)
  {
    for (; keys != keys_end && values != values_end; ++keys, ++values)
      add_substitution(map, *keys, *values);
    return substitute_map(t, map, marks, false);
  }
  Term* substitute(Term* t, const TermList& keys, const TermList& values, TermMap& map,
                   std::vector<bool>& marks);
  Term* substitute(Term* t, const TermList& keys, const TermList& values);
  template <class KeyIt, class ValueIt>
  Term* substitute(Term* t, KeyIt keys, KeyIt keys_end, ValueIt values, ValueIt values_end)
  {
    TermMap map;
    return substitute_range(t, keys, keys_end, values, values_end, map, substitution_marks);
  }

  /* ---- copying, garbage collection, values ---- */

  /* The copy of a term of source in this term manager, rebuilt through
     build_term with this manager's symbols and types; a term with an
     entry in translation is replaced by its value, its arguments are not
     copied. */
  Term* copy_term_from(TermManager& source, Term* t, const TermMap& translation);
  Term* copy_term_from(TermManager& source, Term* t);
  /* The copies appended to out in input order; with use_marks the walks
     use substitution_marks. */
  void copy_terms_from(TermManager& source, const TermList& terms, TermList& out,
                       bool use_marks = false);
  void copy_symbols_from(TermManager& source, const std::vector<Symbol*>& symbols,
                         std::vector<Symbol*>& out);
  void copy_types_from(TermManager& source, const TypeList& types, TypeList& out);
  /* Deletes every term, symbol and type that neither the roots reach nor
     the extra symbols and types name, besides the built-in ones and the
     two Boolean constants. Objects not kept must not be used afterwards. */
  void collect_garbage(const TermList& roots, const std::vector<Symbol*>& symbols,
                       const TypeList& types);
  /* Whether the term denotes a concrete value; with accept_marked,
     constants of other sorts named with a leading '@' count too. */
  bool is_value(Term* t, bool accept_marked) const;
  /* Whether s is an equality symbol; its operand type to type when given. */
  bool is_equal(const Symbol* s, Type** type = nullptr) const;

  /* ---- rendering ---- */

  /* The term down to depth 10, conjunctions, disjunctions and
     equivalences shallow, if-then-elses as (name<id> _ _ _). */
  void write_summary(const Term* t, std::ostream& out, int32_t depth = 0) const;
  std::string summary(const Term* t) const;

  /* ---- the record ---- */

  std::unique_ptr<TypeUniverse> type_universe;
  std::unique_ptr<Signature> signature;
  std::unique_ptr<TermStore> term_store;

  Type* bool_type = nullptr;
  Type* real_type = nullptr;
  Type* int_type = nullptr;
  Type* array_ctor_type = nullptr;
  Type* bitvec_ctor_type = nullptr;
  Type* fprounding_type = nullptr;
  Type* fp_ctor_type = nullptr;

  Symbol* true_symbol = nullptr;
  Symbol* false_symbol = nullptr;
  Symbol* and_symbol = nullptr;
  Symbol* or_symbol = nullptr;
  Symbol* not_symbol = nullptr;
  Symbol* iff_symbol = nullptr;
  Symbol* real_equal_symbol = nullptr;
  Symbol* real_leq_symbol = nullptr;
  Symbol* real_plus_symbol = nullptr;
  Symbol* real_times_symbol = nullptr;
  Symbol* real_divide_symbol = nullptr;
  Symbol* int_equal_symbol = nullptr;
  Symbol* int_leq_symbol = nullptr;
  Symbol* int_plus_symbol = nullptr;
  Symbol* int_times_symbol = nullptr;
  Symbol* floor_symbol = nullptr;
  Symbol* pi_symbol = nullptr;
  Symbol* exp_symbol = nullptr;
  Symbol* sin_symbol = nullptr;
  Symbol* log_symbol = nullptr;
  Symbol* pow_symbol = nullptr;
  Symbol* asin_symbol = nullptr;
  Symbol* fprounding_even_symbol = nullptr;
  Symbol* fprounding_zero_symbol = nullptr;
  Symbol* fprounding_plus_inf_symbol = nullptr;
  Symbol* fprounding_minus_inf_symbol = nullptr;

  Term* true_term = nullptr;
  Term* false_term = nullptr;

  /* the make_ operation under way, quoted by type errors; "" for none */
  const char* operation_name = "";
  /* applications are built without checks while false */
  bool type_checking = true;
  /* applications go through the simplifier while true */
  bool simplification = false;
  /* function and array types may not take Bool while true */
  bool no_bool_function_args = true;
  /* not owned */
  TermSimplifier* simplifier = nullptr;
  /* the number of the next fresh variable */
  uint32_t internal_name_counter = 1;
  /* two bits a term id for the walks of substitution */
  std::vector<bool> substitution_marks;

  /* types by their parameters, and back */
  HashTable<uint64_t, Type*, WidthHash> numeral_type_by_value;
  HashTable<Type*, uint64_t, TypeHash> numeral_value_by_type;
  HashTable<Pair, Type*, PairHash> fp_type_by_widths;
  HashTable<Type*, Pair, TypeHash> fp_widths_by_type;
  HashTable<std::string, Type*, NameHash> simple_type_by_name;
  HashTable<Type*, SymbolSet, TypeHash> enum_constants_by_type;
  HashTable<Symbol*, SymbolTag, SymbolHash> symbol_tags;

  /* the families of symbols made by type or number; the others are
     private */
  SymbolSet equal_symbols;
  SymbolByType equal_symbol_by_type;
  SymbolSet ite_symbols;
  SymbolByType ite_symbol_by_type;
  HashTable<Symbol*, Number, SymbolHash> numeral_by_symbol;
  HashTable<Number, Term*, NumberHash> numeral_term_by_value;
  HashTable<Number, Symbol*, NumberHash> congruence_symbol_by_modulus;
  HashTable<Symbol*, Number, SymbolHash> modulus_by_congruence_symbol;
  SymbolByTypePair array_read_symbol_by_type;
  SymbolByTypePair array_write_symbol_by_type;
  SymbolByTypePair array_const_symbol_by_type;
  SymbolSet forall_symbols;
  SymbolSet exists_symbols;
  SymbolByType forall_symbol_by_type;
  SymbolByType exists_symbol_by_type;

 private:
  template <class Params, class Hash>
  struct Family {
    HashTable<Symbol*, Params, SymbolHash> by_symbol;
    HashTable<Params, Symbol*, Hash> by_params;
  };
  typedef Family<uint64_t, WidthHash> WidthFamily;
  typedef Family<Pair, PairHash> FormatFamily;
  typedef Family<Pair, AmountWidthHash> AmountWidthFamily;
  typedef Family<Triple, TripleHash> TripleFamily;
  typedef Family<Quad, QuadHash> QuadFamily;
  /* The families of one width: the twenty bit-vector operators, then the
     conversions between integers and bit-vectors. */
  enum { WIDTH_FAMILIES = 23 };
  /* The families of one format: the nineteen operators, then rounding to
     an integral value. */
  enum { FORMAT_FAMILIES = 20 };
  enum { AMOUNT_WIDTH_FAMILIES = 4 };
  /* FP_CAST, FP_TO_SBV, FP_TO_UBV, FP_FROM_UBV, FP_FROM_SBV, FP_AS_IEEEBV,
     FP_FROM_IEEEBV */
  enum { QUAD_FAMILIES = 7 };

  static int width_family(SymbolTag tag);
  static int format_family(SymbolTag tag);
  static int quad_family(SymbolTag tag);

  bool in_width_family(SymbolTag tag, const Symbol* s, uint64_t* w) const;
  bool in_format_family(SymbolTag tag, const Symbol* s, uint64_t* e, uint64_t* m) const;
  bool in_amount_width_family(SymbolTag tag, const Symbol* s, uint64_t* amount, uint64_t* w) const;
  const Quad* quad_params(SymbolTag tag, const Symbol* s) const;

  /* The family getters. A width symbol is declared once its getter has
     not found it: arity bit-vectors of width w to the result (null: to
     the same bit-vector type). */
  Symbol* declare_bv_width_symbol(const char* prefix, SymbolTag tag, uint64_t w, uint64_t arity,
                                  WidthFamily& family, Type* result);
  /* One bit-vector of width w to one of width result_width. */
  Symbol* get_bv_amount_width_symbol(const char* prefix, SymbolTag tag, uint64_t amount, uint64_t w,
                                     uint64_t result_width, AmountWidthFamily& family);
  /* A symbol of a format family: operands floating-point arguments,
     after a rounding mode when rounding, to Bool or to the format. */
  Symbol* get_fp_format_symbol(const char* prefix, SymbolTag tag, uint64_t operands, bool rounding,
                               bool boolean_result, uint64_t e, uint64_t m);
  /* A conversion symbol: a rounding mode when rounding, then one argument
     of the first format to the second; a side is a bit-vector when its
     flag is clear (its width the second value). */
  Symbol* get_fp_quad_symbol(const char* prefix, SymbolTag tag, const Quad& params, bool rounding,
                             bool argument_fp, bool result_fp,
                             std::initializer_list<uint64_t> name_params);
  Symbol* get_array_symbol(const char* prefix, SymbolTag tag, Type* index, Type* element,
                           SymbolByTypePair& by_types);
  Symbol* get_quantifier_symbol(SymbolTag tag, Type* t);
  Term* make_quantifier(SymbolTag tag, Term* variable, Term* body, const char* operation);

  /* The function type of the arguments and result, through
     scratch_types. */
  Type* function_type(std::initializer_list<Type*> args, Type* result);
  /* The type text of symbol names: rat, int, else the rendering. */
  void write_type_name(Type* t);
  void reset_name_stream();
  /* A symbol whose name is taken by a user symbol of another type. */
  Symbol* declare_numeral(const std::string& name, Type* type, const Number& value,
                          bool exact_type);

  /* The constructor protocol: the arguments in scratch_args, the name
     recorded, the application built. */
  Term* apply(Symbol* s, const char* operation, Term* a);
  Term* apply(Symbol* s, const char* operation, Term* a, Term* b);
  Term* apply(Symbol* s, const char* operation, Term* a, Term* b, Term* c);

  /* The width of a bit-vector term, or the error of the constructor. */
  uint64_t bv_width_of(Term* t, const char* ending);
  /* The format of a floating-point term, or the error of the
     constructor. */
  Pair fp_format_of(Term* t, const char* ending);
  Term* make_bv_width_op(Symbol* (TermManager::*getter)(uint64_t), const char* operation, Term* a,
                         Term* b);
  Term* make_bv_unary_op(Symbol* (TermManager::*getter)(uint64_t), const char* operation, Term* t);
  Term* make_bv_amount_op(Symbol* (TermManager::*getter)(uint64_t, uint64_t), const char* operation,
                          uint64_t amount, Term* t);
  Term* make_fp_binary(Symbol* (TermManager::*getter)(uint64_t, uint64_t), const char* operation,
                       Term* a, Term* b);
  Term* make_fp_rounded(Symbol* (TermManager::*getter)(uint64_t, uint64_t), const char* operation,
                        Term* rounding_mode, Term* a, Term* b);
  Term* make_fp_unary(Symbol* (TermManager::*getter)(uint64_t, uint64_t), const char* operation,
                      Term* t);
  Term* make_fp_rounded_unary(Symbol* (TermManager::*getter)(uint64_t, uint64_t),
                              const char* operation, Term* rounding_mode, Term* t);

  /* The tests of bit-vector and floating-point numerals, the fit in the
     given width last. */
  void check_numeral(const Number& value, uint64_t width, const char* kind);
  /* The rounding-mode index of a rounding-mode constant. */
  int rounding_index(Term* rounding_mode) const;

  void add_substitution(TermMap& map, Term* key, Term* value);
  /* Appends the values of a floating-point type: a NaN, then -inf up to
     +inf. */
  void append_fp_values(Type* t, TermList& out, uint64_t limit);

  TripleFamily bv_concat_;
  TripleFamily bv_extract_;
  WidthFamily width_families_[WIDTH_FAMILIES];
  AmountWidthFamily amount_width_families_[AMOUNT_WIDTH_FAMILIES];
  FormatFamily format_families_[FORMAT_FAMILIES];
  QuadFamily quad_families_[QUAD_FAMILIES];

  TypeList scratch_types_;
  TermList scratch_args_;
  std::ostringstream name_stream_;
};

/* Turns a term manager's simplification off for a scope and restores the
   switch on the way out (or at restore()). */
class NoSimplification {
 public:
  explicit NoSimplification(TermManager* tm) : tm_(tm), saved_(tm->simplification) { tm->simplification = false; }
  ~NoSimplification() { restore(); }
  void restore() { tm_->simplification = saved_; }
  NoSimplification(const NoSimplification&) = delete;
  NoSimplification& operator=(const NoSimplification&) = delete;

 private:
  TermManager* tm_;
  bool saved_;
};

}  // namespace tblt

#endif
