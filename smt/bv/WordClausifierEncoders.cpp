/* The encoders of the clause-writing bit-blaster, its walk over terms and
   the fallbacks for terms without an encoder. */
#include <algorithm>

#include "smt/TermManager.h"
#include "smt/TerminationTest.h"
#include "smt/Type.h"
#include "smt/bv/FpToBv.h"
#include "smt/bv/WordClausifier.h"

namespace tblt {
namespace bv {

/* The gates and circuits of the clause writer as the conversion circuit
   wants them. */
struct CnfFpOps {
  typedef Lit B;
  typedef Word W;
  WordClausifier& c;
  ClauseSink* s;
  B tru() const { return lit_true; }
  B fal() const { return lit_false; }
  B not_(B a) { return c.bit_not(a); }
  B and_(B a, B b) { return c.bit_and(s, a, b); }
  B ite(B x, B t, B e) { return c.bit_ite(s, x, t, e); }
  W* alloc(size_t n) { return c.pool_.alloc_word(n); }
  void release(W* w) { c.pool_.release_word(w); }
  W* constant(const Number& v, size_t n) { return c.make_constant_word(v, n); }
  B equal(const W& x, const W& y) { return c.word_equal(s, x, y, lit_undef); }
  W* add(const W& x, const W& y) { return c.word_add(s, x, y); }
  W* neg(const W& x) { return c.word_neg(s, x); }
  B ult(const W& x, const W& y)
  {
    W* r = c.word_ult(s, x, y, lit_undef);
    const B b = (*r)[0];
    c.pool_.release_word(r);
    return b;
  }
  B slt(const W& x, const W& y)
  {
    W* r = c.word_slt_from_ult(s, x, y, lit_undef);
    const B b = (*r)[0];
    c.pool_.release_word(r);
    return b;
  }
  W* shl(const W& x, const W& a) { return c.word_shift_left(s, x, a); }
  W* shr(const W& x, const W& a) { return c.word_shift_right(s, x, a, false); }
  W rm_word(int k) { return WordClausifier::make_rounding_mode_word(k); }
};

/* The rounding-mode constant of a term: 0 to 3, or -1. */
static int rounding_constant(TermManager* tm, Term* rm)
{
  if (tm->is_fp_roundingmode_nearest_even(rm->symbol)) return 0;
  if (tm->is_fp_roundingmode_zero(rm->symbol)) return 1;
  if (tm->is_fp_roundingmode_plus_inf(rm->symbol)) return 2;
  if (tm->is_fp_roundingmode_minus_inf(rm->symbol)) return 3;
  return -1;
}

Word* WordClausifier::word_fp_to_bv(ClauseSink* s, Term* t, uint64_t width)
{
  Term* rm = t->arg(0);
  Term* x = t->arg(1);
  uint64_t e = 0, f = 0;
  tm_->is_fp_type(x->get_type(), &e, &f);
  CnfFpOps ops{*this, s};
  return fp_to_bv_circuit(ops, e, f, *find_word(x), rounding_constant(tm_, rm), find_word(rm), width);
}

// ---------------------------------------------------------------- walk

Lit WordClausifier::clausify(Term* root, ClauseSink* sink)
{
  // A root cached before keeps its one trail entry: a second one would let
  // a later pop_to of the root drop a word cached at a lower level.
  if (Word* cached = find_word(root)) return (*cached)[0];
  std::vector<Term*> stack;
  stack.push_back(root);
  trail_.push_back(root);
  const size_t s0 = trail_.size();
  while (!stack.empty()) {
    Term* t = stack.back();
    const bool cached = is_clausified(t);
    if (log_on(4))
      log(4) << "considering " << term_to_shallow_string(t) << " s:" << (cached ? 1 : 0)
             << Logger::endl;
    if (cached) {
      stack.pop_back();
      continue;
    }
    const uint32_t tag = static_cast<uint32_t>(tm_->get_decl_tag(t->symbol));
    if (tag < encoders_.size() && encoders_[tag] != nullptr) {
      bool pushed = false;
      for (size_t i = 0; i < t->arity(); ++i) {
        if (!is_clausified(t->arg(i))) {
          stack.push_back(t->arg(i));
          pushed = true;
        }
      }
      if (pushed) continue;
    }
    stack.pop_back();
    dispatch(sink, t, tag);
  }
  Word* w = find_word(root);
  if (trail_.size() > s0) trail_.pop_back();
  return (*w)[0];
}

void WordClausifier::dispatch(ClauseSink* s, Term* t, uint32_t tag)
{
  if (termination_test_ != nullptr && termination_test_->active()) termination_test_->check();
  if (log_on(3)) log(3) << "calling a hook for " << term_to_shallow_string(t) << Logger::endl;
  if (tag < encoders_.size() && encoders_[tag] != nullptr) {
    (this->*encoders_[tag])(s, t);
    return;
  }
  if (log_on(1)) log(1) << "no hook for " << term_to_shallow_string(t) << Logger::endl;
  if (tm_->is_number(t->symbol)) {
    encode_constant(s, t);
    return;
  }
  if (encode_variable(s, t)) return;
  if (log_on(1)) {
    Type* ty = t->get_type();
    log(1) << "Trying to bitblast the unsuported term " << term_to_shallow_string(t)
           << " type:" << ty->to_string() << " symbol:" << t->symbol->name
           << " number:" << (tm_->is_number(t->symbol) ? 1 : 0)
           << " function:" << (tm_->is_function_type(ty) ? 1 : 0)
           << " bv:" << (tm_->is_bv_type(ty) ? 1 : 0)
           << " bool:" << (ty == tm_->bool_type ? 1 : 0) << Logger::endl;
  }
  error err("not supported: ");
  err << term_to_shallow_string(t);
  throw Exception(err);
}

void WordClausifier::encode_constant(ClauseSink*, Term* t)
{
  if (log_on(3)) log(3) << "word_constant " << term_to_shallow_string(t) << Logger::endl;
  Number v;
  tm_->is_number(t->symbol, &v);
  Type* ty = t->get_type();
  uint64_t width = 1, e = 0, m = 0;
  if (!tm_->is_bv_type(ty, &width)) {
    width = tm_->is_fp_type(ty, &e, &m) ? e + m + 1 : 1;
  }
  Word* w = make_constant_word(v, width);
  if (log_on(3))
    log(3) << "Constant " << term_to_shallow_string(t) << ": " << word_text(*w) << Logger::endl;
  cache_word(t, w);
}

bool WordClausifier::encode_variable(ClauseSink* s, Term* t)
{
  if (log_on(3)) log(3) << "generic variable " << term_to_shallow_string(t) << Logger::endl;
  Type* ty = t->get_type();
  if (tm_->is_bv_type(ty)) {
    encode_bv_variable(s, t);
    return true;
  }
  if (ty == tm_->bool_type) {
    encode_bool_variable(s, t);
    return true;
  }
  if (tm_->is_fp_type(ty)) {
    encode_fp_variable(s, t);
    return true;
  }
  if (ty == tm_->get_fprounding_type()) {
    encode_fp_rounding_variable(s, t);
    return true;
  }
  return false;
}

void WordClausifier::encode_bv_variable(ClauseSink* s, Term* t)
{
  if (log_on(3)) log(3) << "word_variable " << term_to_shallow_string(t) << Logger::endl;
  Word* w = pool_.alloc_word(bv_width(t));
  for (auto& b : *w) b = s->new_var();
  cache_word(t, w);
}

void WordClausifier::encode_bool_variable(ClauseSink* s, Term* t)
{
  if (log_on(3)) log(3) << "bool variable " << term_to_shallow_string(t) << Logger::endl;
  Word* w = pool_.alloc_word(1);
  (*w)[0] = s->new_var();
  cache_word(t, w);
}

void WordClausifier::encode_fp_variable(ClauseSink* s, Term* t)
{
  if (log_on(3)) log(3) << "fp_variable " << term_to_shallow_string(t) << Logger::endl;
  uint64_t e = 0, m = 0;
  tm_->is_fp_type(t->get_type(), &e, &m);
  Word* w = pool_.alloc_word(e + m + 1);
  for (auto& b : *w) b = s->new_var();
  fresh_fp_variables_.push_back(t);
  cache_word(t, w);
}

void WordClausifier::encode_fp_rounding_variable(ClauseSink* s, Term* t)
{
  if (log_on(3)) log(3) << "fp_rounding_variable " << term_to_shallow_string(t) << Logger::endl;
  const int k = rounding_constant(tm_, t);
  Word* w;
  if (k >= 0) {
    w = pool_.copy_word(make_rounding_mode_word(k));
  } else {
    w = pool_.alloc_word(2);
    (*w)[0] = s->new_var();
    (*w)[1] = s->new_var();
  }
  cache_word(t, w);
}

// ---------------------------------------------------------------- encoders

#define LABEL(text)                                                                     \
  do {                                                                                  \
    if (log_on(3)) log(3) << text << term_to_shallow_string(t) << Logger::endl;         \
  } while (0)

void WordClausifier::encode_true(ClauseSink*, Term* t)
{
  LABEL("bool true ");
  Word* w = pool_.alloc_word(1);
  (*w)[0] = lit_true;
  cache_word(t, w);
}

void WordClausifier::encode_false(ClauseSink*, Term* t)
{
  LABEL("bool false ");
  Word* w = pool_.alloc_word(1);
  (*w)[0] = lit_false;
  cache_word(t, w);
}

void WordClausifier::encode_and(ClauseSink* s, Term* t)
{
  if (log_on(3))
    log(3) << "bool and  " << term_to_shallow_string(t) << term_to_shallow_string(t)
           << Logger::endl;
  Word* w = pool_.alloc_word(1);
  (*w)[0] = bit_and(s, (*find_word(t->arg(0)))[0], (*find_word(t->arg(1)))[0]);
  cache_word(t, w);
}

void WordClausifier::encode_or(ClauseSink* s, Term* t)
{
  LABEL("bool or ");
  Word* w = pool_.alloc_word(1);
  (*w)[0] = bit_or(s, (*find_word(t->arg(0)))[0], (*find_word(t->arg(1)))[0]);
  cache_word(t, w);
}

void WordClausifier::encode_not(ClauseSink*, Term* t)
{
  LABEL("bool not ");
  Word* w = pool_.alloc_word(1);
  (*w)[0] = -(*find_word(t->arg(0)))[0];
  cache_word(t, w);
}

void WordClausifier::encode_iff(ClauseSink* s, Term* t)
{
  Word* w = pool_.alloc_word(1);
  (*w)[0] = -bit_xor(s, (*find_word(t->arg(0)))[0], (*find_word(t->arg(1)))[0]);
  cache_word(t, w);
}

void WordClausifier::encode_equal(ClauseSink* s, Term* t) { encode_word_equal(s, t, true); }
void WordClausifier::encode_bvcomp(ClauseSink* s, Term* t) { encode_word_equal(s, t, false); }

void WordClausifier::encode_word_equal(ClauseSink* s, Term* t, bool use_atom_literal)
{
  LABEL("word equal B..");
  Lit a = lit_undef;
  if (use_atom_literal) {
    Lit l;
    if (s->get_atom_lit(t, l)) a = l;
  }
  Lit e = word_equal(s, *find_word(t->arg(0)), *find_word(t->arg(1)), a);
  if (a != lit_undef && e != a) {
    s->add_clause(-e, a);
    s->add_clause(-a, e);
    e = a;
  }
  Word* w = pool_.alloc_word(1);
  (*w)[0] = e;
  cache_word(t, w);
}

void WordClausifier::encode_bvconcat(ClauseSink*, Term* t)
{
  LABEL("word_concat ");
  const Word& x = *find_word(t->arg(0));
  const Word& y = *find_word(t->arg(1));
  Word* w = pool_.copy_word(y);
  w->insert(w->end(), x.begin(), x.end());
  cache_word(t, w);
}

void WordClausifier::encode_bvextract(ClauseSink*, Term* t)
{
  LABEL("word_sel ");
  uint64_t msb = 0, lsb = 0, width = 0;
  tm_->is_bv_extract(t->symbol, &msb, &lsb, &width);
  const Word& x = *find_word(t->arg(0));
  Word* w = pool_.alloc_word(msb - lsb + 1);
  for (uint64_t i = lsb; i <= msb; ++i) (*w)[i - lsb] = x[i];
  cache_word(t, w);
}

void WordClausifier::encode_bvnot(ClauseSink*, Term* t)
{
  LABEL("word_not ");
  const Word& x = *find_word(t->arg(0));
  Word* w = pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*w)[i] = bit_not(x[i]);
  cache_word(t, w);
}

void WordClausifier::encode_bvand(ClauseSink* s, Term* t)
{
  LABEL("word_and B..");
  const Word& x = *find_word(t->arg(0));
  Word* w = pool_.alloc_word(x.size());
  word_and(s, *w, x, *find_word(t->arg(1)));
  cache_word(t, w);
}

void WordClausifier::encode_bvor(ClauseSink* s, Term* t)
{
  LABEL("word_or ");
  const Word& x = *find_word(t->arg(0));
  const Word& y = *find_word(t->arg(1));
  Word* w = pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*w)[i] = bit_or(s, x[i], y[i]);
  cache_word(t, w);
}

void WordClausifier::encode_bvxor(ClauseSink* s, Term* t)
{
  LABEL("word_xor ");
  const Word& x = *find_word(t->arg(0));
  const Word& y = *find_word(t->arg(1));
  Word* w = pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*w)[i] = bit_xor(s, x[i], y[i]);
  cache_word(t, w);
}

void WordClausifier::encode_unsigned_cmp(ClauseSink* s, Term* t, bool strict)
{
  Lit a = lit_undef;
  Lit l;
  if (s->get_atom_lit(t, l)) a = l;
  const Word& x = *find_word(t->arg(0));
  const Word& y = *find_word(t->arg(1));
  Word* w = strict ? word_ult(s, x, y, a) : word_ule(s, x, y, a);
  if (a != lit_undef && (*w)[0] != a) {
    s->add_clause(-(*w)[0], a);
    s->add_clause(-a, (*w)[0]);
    (*w)[0] = a;
  }
  cache_word(t, w);
}

void WordClausifier::encode_bvult(ClauseSink* s, Term* t)
{
  LABEL("word ult ");
  encode_unsigned_cmp(s, t, true);
}

void WordClausifier::encode_bvule(ClauseSink* s, Term* t)
{
  LABEL("word_ule B..");
  if (log_on(4)) log(4) << term_to_shallow_string(t) << Logger::endl;
  encode_unsigned_cmp(s, t, false);
}

void WordClausifier::encode_signed_cmp(ClauseSink* s, Term* t, bool strict)
{
  const Word& x = *find_word(t->arg(0));
  const Word& y = *find_word(t->arg(1));
  const Lit sx = x.back(), sy = y.back();
  Word* w = strict ? word_ult(s, x, y, lit_undef) : word_ule(s, x, y, lit_undef);
  const Lit u = (*w)[0];
  Lit f;
  if (!s->get_atom_lit(t, f)) f = s->new_var();
  s->add_clause(-sx, -sy, -u, f);
  s->add_clause(-sx, -sy, u, -f);
  s->add_clause(sx, sy, -u, f);
  s->add_clause(sx, sy, u, -f);
  s->add_clause(-sx, sy, f);
  s->add_clause(sx, -sy, -f);
  (*w)[0] = f;
  cache_word(t, w);
}

void WordClausifier::encode_bvslt(ClauseSink* s, Term* t)
{
  if (log_on(3))
    log(3) << "word_slt " << term_to_shallow_string(t) << term_to_shallow_string(t)
           << Logger::endl;
  if (log_on(4)) {
    log(4) << term_to_shallow_string(t) << Logger::endl;
    log(4) << word_text(*find_word(t->arg(0))) << " <s " << word_text(*find_word(t->arg(1)))
           << Logger::endl;
  }
  encode_signed_cmp(s, t, true);
}

void WordClausifier::encode_bvsle(ClauseSink* s, Term* t)
{
  LABEL("word_sle ");
  encode_signed_cmp(s, t, false);
}

void WordClausifier::encode_bvneg(ClauseSink* s, Term* t)
{
  LABEL("word_neg B..");
  cache_word(t, word_neg(s, *find_word(t->arg(0))));
}

void WordClausifier::encode_bvadd(ClauseSink* s, Term* t)
{
  LABEL("word_add B..");
  cache_word(t, word_add(s, *find_word(t->arg(0)), *find_word(t->arg(1))));
}

void WordClausifier::encode_bvsub(ClauseSink* s, Term* t)
{
  LABEL("word_sub ");
  Word* d = word_neg(s, *find_word(t->arg(1)));
  Word* r = word_add(s, *find_word(t->arg(0)), *d);
  pool_.release_word(d);
  cache_word(t, r);
}

void WordClausifier::encode_bvmul(ClauseSink* s, Term* t)
{
  LABEL("word_mul ");
  if (tm_->is_number(t->arg(0)->symbol))
    encode_bvmul_by_constant(s, t);
  else
    encode_bvmul_generic(s, t);
}

void WordClausifier::encode_bvmul_by_constant(ClauseSink* s, Term* t)
{
  LABEL("word mul by c ");
  Number c;
  tm_->is_number(t->arg(0)->symbol, &c);
  const Word& z = *find_word(t->arg(1));
  const size_t n = z.size();
  Word* acc = pool_.alloc_word(n);
  for (auto& b : *acc) b = lit_false;
  if (!(c == Number(0))) {
    Word* bits = make_constant_word(c, n);
    if ((*bits)[0] == lit_true) acc->assign(z.begin(), z.end());
    Word* sh = pool_.alloc_word(n);
    for (size_t k = 1; k < n; ++k) {
      if ((*bits)[k] != lit_true) continue;
      for (size_t i = 0; i < n; ++i) (*sh)[i] = i < k ? lit_false : z[i - k];
      Word* sum = word_add(s, *acc, *sh);
      acc->assign(sum->begin(), sum->end());
      pool_.release_word(sum);
    }
    pool_.release_word(sh);
    pool_.release_word(bits);
  }
  cache_word(t, acc);
}

void WordClausifier::encode_bvmul_generic(ClauseSink* s, Term* t)
{
  LABEL("word mul generic ");
  const Word& x = *find_word(t->arg(0));
  const Word& y = *find_word(t->arg(1));
  const size_t n = x.size();
  Word* acc = pool_.alloc_word(n);
  for (size_t i = 0; i < n; ++i) (*acc)[i] = bit_and(s, x[i], y[0]);
  Word* p = pool_.alloc_word(n);
  for (size_t i = 1; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) (*p)[j] = j < i ? lit_false : bit_and(s, y[i], x[j - i]);
    Word* sum = word_add(s, *acc, *p);
    acc->assign(sum->begin(), sum->end());
    pool_.release_word(sum);
  }
  pool_.release_word(p);
  cache_word(t, acc);
}

void WordClausifier::encode_division(ClauseSink* s, Term* t, bool is_signed, bool remainder)
{
  const Word& x = *find_word(t->arg(0));
  const Word& y = *find_word(t->arg(1));
  const size_t n = x.size();
  Word* q = pool_.alloc_word(n);
  Word* r = pool_.alloc_word(n);
  if (is_signed)
    word_sdiv_simple(s, x, y, *q, *r);
  else
    word_udiv(s, x, y, *q, *r);
  if (!is_signed && !remainder && log_on(4)) {
    log(4) << "Final unsigned quotient = " << word_text(*q) << Logger::endl;
    log(4) << "Final unsigned remainder = " << word_text(*r) << Logger::endl;
  }
  Word* result = remainder ? r : q;
  apply_div_by_zero_mode(s, y, *result);
  pool_.release_word(remainder ? q : r);
  cache_word(t, result);
}

void WordClausifier::encode_bvudiv(ClauseSink* s, Term* t)
{
  LABEL("word_udiv ");
  encode_division(s, t, false, false);
}

void WordClausifier::encode_bvurem(ClauseSink* s, Term* t)
{
  LABEL("word_urem ");
  encode_division(s, t, false, true);
}

void WordClausifier::encode_bvsdiv(ClauseSink* s, Term* t)
{
  LABEL("word_sdiv B..");
  if (log_on(4)) {
    const Word& x = *find_word(t->arg(0));
    const Word& y = *find_word(t->arg(1));
    log(4) << term_to_shallow_string(t->arg(0)) << Logger::endl;
    log(4) << term_to_shallow_string(t->arg(1)) << Logger::endl;
    log(4) << "width: " << x.size() << " dividend: " << term_to_shallow_string(t->arg(0)) << "("
           << x.size() << ")-" << "divisor:" << term_to_shallow_string(t->arg(1)) << "("
           << y.size() << ")\n"
           << Logger::endl;
  }
  encode_division(s, t, true, false);
}

void WordClausifier::encode_bvsrem(ClauseSink* s, Term* t)
{
  LABEL("word_srem B..");
  encode_division(s, t, true, true);
}

void WordClausifier::encode_bvlshl(ClauseSink* s, Term* t)
{
  LABEL("word_lsl");
  const Word& x = *find_word(t->arg(0));
  const size_t n = x.size();
  Number k;
  if (tm_->is_number(t->arg(1)->symbol, &k)) {
    Word* w = pool_.alloc_word(n);
    if (k >= Number(static_cast<long>(n))) {
      for (auto& b : *w) b = lit_false;
    } else {
      const size_t kk = static_cast<size_t>(std::stoull(k.to_str()));
      for (size_t i = 0; i < n; ++i) (*w)[i] = i < kk ? lit_false : x[i - kk];
    }
    cache_word(t, w);
    return;
  }
  cache_word(t, word_shift_left(s, x, *find_word(t->arg(1))));
}

void WordClausifier::encode_bvlshr(ClauseSink* s, Term* t)
{
  LABEL("word_lsr..");
  cache_word(t, word_sr(s, t, false));
}

void WordClausifier::encode_bvashr(ClauseSink* s, Term* t)
{
  LABEL("word_asr ");
  cache_word(t, word_sr(s, t, true));
}

void WordClausifier::encode_bvrol(ClauseSink*, Term* t)
{
  LABEL("word_rol..:");
  uint64_t r = 0;
  tm_->is_bv_rol(t->symbol, &r);
  const Word& x = *find_word(t->arg(0));
  const size_t n = x.size();
  const size_t k = r % n;
  Word* w = pool_.alloc_word(n);
  for (size_t i = 0; i < n; ++i) (*w)[i] = x[(i + n - k) % n];
  cache_word(t, w);
}

void WordClausifier::encode_bvror(ClauseSink*, Term* t)
{
  LABEL("word_ror ");
  uint64_t r = 0;
  tm_->is_bv_ror(t->symbol, &r);
  const Word& x = *find_word(t->arg(0));
  const size_t n = x.size();
  const size_t k = r % n;
  Word* w = pool_.alloc_word(n);
  for (size_t i = 0; i < n; ++i) (*w)[i] = x[(i + k) % n];
  cache_word(t, w);
}

void WordClausifier::encode_bvzext(ClauseSink*, Term* t)
{
  LABEL("word_zext ");
  Word* w = pool_.copy_word(*find_word(t->arg(0)));
  w->resize(bv_width(t), lit_false);
  cache_word(t, w);
}

void WordClausifier::encode_bvsext(ClauseSink*, Term* t)
{
  LABEL("word_sext ");
  Word* w = pool_.copy_word(*find_word(t->arg(0)));
  const Lit top = w->back();
  w->resize(bv_width(t), top);
  cache_word(t, w);
}

void WordClausifier::encode_fptosbv(ClauseSink* s, Term* t)
{
  cache_word(t, word_fp_to_bv(s, t, bv_width(t)));
}

void WordClausifier::encode_fptoubv(ClauseSink* s, Term* t)
{
  Word* w = word_fp_to_bv(s, t, bv_width(t) + 1);
  w->pop_back();
  cache_word(t, w);
}

void WordClausifier::encode_fpasbv(ClauseSink*, Term* t)
{
  cache_word(t, pool_.copy_word(*find_word(t->arg(0))));
}

#undef LABEL

}  // namespace bv
}  // namespace tblt
