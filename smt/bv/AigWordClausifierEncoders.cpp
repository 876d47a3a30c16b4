/* The encoders of the graph bit-blaster. */
#include "smt/TermManager.h"
#include "smt/bv/AigWordClausifier.h"

namespace tblt {
namespace bv {

#define LABEL(text)                                                             \
  do {                                                                          \
    if (log_on(3)) log(3) << text << term_to_shallow_string(t) << Logger::endl; \
  } while (0)

void AigWordClausifier::encode_true(Term* t)
{
  AigWord* w = word_pool_.alloc_word(1);
  (*w)[0] = aig_.true_edge();
  cache_word(t, w);
}

void AigWordClausifier::encode_false(Term* t)
{
  AigWord* w = word_pool_.alloc_word(1);
  (*w)[0] = aig_.false_edge();
  cache_word(t, w);
}

void AigWordClausifier::encode_and(Term* t)
{
  const AigWord& a = *find_word(t->arg(0));
  AigWord* w = word_pool_.alloc_word(a.size());
  (*w)[0] = aig_.make_and(a[0], (*find_word(t->arg(1)))[0]);
  cache_word(t, w);
}

void AigWordClausifier::encode_or(Term* t)
{
  const AigWord& a = *find_word(t->arg(0));
  AigWord* w = word_pool_.alloc_word(a.size());
  (*w)[0] = aig_.make_or(a[0], (*find_word(t->arg(1)))[0]);
  cache_word(t, w);
}

void AigWordClausifier::encode_not(Term* t)
{
  const AigWord& a = *find_word(t->arg(0));
  AigWord* w = word_pool_.alloc_word(a.size());
  (*w)[0] = Aig::flip(a[0]);
  cache_word(t, w);
}

void AigWordClausifier::encode_iff(Term* t)
{
  const AigWord& a = *find_word(t->arg(0));
  AigWord* w = word_pool_.alloc_word(a.size());
  (*w)[0] = aig_.make_iff(a[0], (*find_word(t->arg(1)))[0]);
  cache_word(t, w);
}

void AigWordClausifier::encode_word_equal(Term* t)
{
  LABEL("word equal B..");
  cache_word(t, word_equal(*find_word(t->arg(0)), *find_word(t->arg(1))));
}

void AigWordClausifier::encode_bvconcat(Term* t)
{
  LABEL("word_concat ");
  const AigWord& x = *find_word(t->arg(0));
  AigWord* w = word_pool_.copy_word(*find_word(t->arg(1)));
  w->insert(w->end(), x.begin(), x.end());
  cache_word(t, w);
}

void AigWordClausifier::encode_bvextract(Term* t)
{
  LABEL("word_sel ");
  uint64_t msb = 0, lsb = 0, width = 0;
  tm_->is_bv_extract(t->symbol, &msb, &lsb, &width);
  const AigWord& x = *find_word(t->arg(0));
  AigWord* w = word_pool_.alloc_word(msb - lsb + 1);
  for (uint64_t i = lsb; i <= msb; ++i) (*w)[i - lsb] = x[i];
  cache_word(t, w);
}

void AigWordClausifier::encode_bvnot(Term* t)
{
  LABEL("word_not ");
  const AigWord& x = *find_word(t->arg(0));
  AigWord* w = word_pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*w)[i] = Aig::flip(x[i]);
  cache_word(t, w);
}

void AigWordClausifier::encode_bvand(Term* t)
{
  LABEL("word_and B..");
  const AigWord& x = *find_word(t->arg(0));
  const AigWord& y = *find_word(t->arg(1));
  AigWord* w = word_pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*w)[i] = aig_.make_and(x[i], y[i]);
  cache_word(t, w);
}

void AigWordClausifier::encode_bvor(Term* t)
{
  LABEL("word_or ");
  const AigWord& x = *find_word(t->arg(0));
  const AigWord& y = *find_word(t->arg(1));
  AigWord* w = word_pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*w)[i] = aig_.make_or(x[i], y[i]);
  cache_word(t, w);
}

void AigWordClausifier::encode_bvxor(Term* t)
{
  LABEL("word_xor ");
  const AigWord& x = *find_word(t->arg(0));
  const AigWord& y = *find_word(t->arg(1));
  AigWord* w = word_pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*w)[i] = aig_.make_xor(x[i], y[i]);
  cache_word(t, w);
}

void AigWordClausifier::encode_bvult(Term* t)
{
  LABEL("word ult ");
  cache_word(t, word_ult(*find_word(t->arg(0)), *find_word(t->arg(1))));
}

void AigWordClausifier::encode_bvule(Term* t)
{
  LABEL("word_ule B..");
  if (log_on(4)) log(4) << term_to_shallow_string(t) << Logger::endl;
  cache_word(t, word_ule(*find_word(t->arg(0)), *find_word(t->arg(1))));
}

void AigWordClausifier::encode_bvslt(Term* t)
{
  LABEL("word_slt ");
  const AigWord& x = *find_word(t->arg(0));
  const AigWord& y = *find_word(t->arg(1));
  if (log_on(4)) {
    log(4) << term_to_shallow_string(t) << Logger::endl;
    log(4) << word_text(x) << " <s " << word_text(y) << Logger::endl;
  }
  cache_word(t, word_slt_from_ult(x, y));
}

void AigWordClausifier::encode_bvsle(Term* t)
{
  LABEL("word_sle ");
  const AigWord& x = *find_word(t->arg(0));
  const AigWord& y = *find_word(t->arg(1));
  AigWord* r = word_ule(x, y);
  const AigEdge sa = x.back(), sb = y.back();
  const AigEdge e = aig_.make_iff(sa, sb);
  (*r)[0] = aig_.make_ite(e, (*r)[0], sa);
  cache_word(t, r);
}

void AigWordClausifier::encode_bvneg(Term* t)
{
  LABEL("word_neg B..");
  cache_word(t, word_neg(*find_word(t->arg(0))));
}

void AigWordClausifier::encode_bvadd(Term* t)
{
  LABEL("word_add B..");
  cache_word(t, word_add(*find_word(t->arg(0)), *find_word(t->arg(1))));
}

void AigWordClausifier::encode_bvsub(Term* t)
{
  LABEL("word_sub ");
  AigWord* n = word_neg(*find_word(t->arg(1)));
  AigWord* r = word_add(*find_word(t->arg(0)), *n);
  word_pool_.release_word(n);
  cache_word(t, r);
}

void AigWordClausifier::encode_bvmul(Term* t)
{
  LABEL("word_mul ");
  if (tm_->is_number(t->arg(0)->symbol))
    encode_bvmul_by_constant(t);
  else
    encode_bvmul_generic(t);
}

void AigWordClausifier::encode_bvmul_by_constant(Term* t)
{
  LABEL("word mul by c ");
  Number c;
  tm_->is_number(t->arg(0)->symbol, &c);
  const AigWord& x = *find_word(t->arg(1));
  const size_t n = find_word(t->arg(0))->size();
  AigWord* acc = word_pool_.alloc_word(n);
  for (auto& b : *acc) b = aig_.false_edge();
  if (!(c == Number(0))) {
    AigWord* bits = make_constant_word(c, n);
    if ((*bits)[0] == aig_.true_edge()) acc->assign(x.begin(), x.end());
    AigWord* sh = word_pool_.alloc_word(n);
    for (size_t h = 1; h < n; ++h) {
      if ((*bits)[h] != aig_.true_edge()) continue;
      for (size_t i = 0; i < n; ++i) (*sh)[i] = i < h ? aig_.false_edge() : x[i - h];
      AigWord* sum = word_add(*acc, *sh);
      acc->assign(sum->begin(), sum->end());
      word_pool_.release_word(sum);
    }
    word_pool_.release_word(sh);
    word_pool_.release_word(bits);
  }
  cache_word(t, acc);
}

void AigWordClausifier::encode_bvmul_generic(Term* t)
{
  LABEL("word mul generic ");
  const size_t n = bv_width(t);
  const AigWord& x = *find_word(t->arg(0));
  const AigWord& y = *find_word(t->arg(1));
  AigWord* acc = word_pool_.alloc_word(x.size());
  for (size_t i = 0; i < n; ++i) (*acc)[i] = aig_.make_and(x[i], y[0]);
  AigWord* row = word_pool_.alloc_word(x.size());
  for (size_t j = 1; j < n; ++j) {
    for (size_t i = 0; i < j; ++i) (*row)[i] = aig_.false_edge();
    for (size_t i = 0; j + i < n; ++i) (*row)[j + i] = aig_.make_and(y[j], x[i]);
    AigWord* sum = word_add(*acc, *row);
    acc->assign(sum->begin(), sum->end());
    word_pool_.release_word(sum);
  }
  word_pool_.release_word(row);
  cache_word(t, acc);
}

void AigWordClausifier::encode_division(Term* t, bool is_signed, bool remainder)
{
  const AigWord& a = *find_word(t->arg(0));
  const AigWord& b = *find_word(t->arg(1));
  AigWord* q = word_pool_.alloc_word(a.size());
  AigWord* r = word_pool_.alloc_word(a.size());
  if (is_signed)
    word_sdiv_simple(a, b, *q, *r);
  else
    word_udiv(a, b, *q, *r);
  if (!is_signed && !remainder && log_on(4)) {
    log(4) << "Final unsigned quotient = " << word_text(*q) << Logger::endl;
    log(4) << "Final unsigned remainder = " << word_text(*r) << Logger::endl;
  }
  AigWord* result = remainder ? r : q;
  apply_div_by_zero_mode(b, *result);
  word_pool_.release_word(remainder ? q : r);
  cache_word(t, result);
}

void AigWordClausifier::encode_bvudiv(Term* t)
{
  LABEL("word_udiv ");
  encode_division(t, false, false);
}

void AigWordClausifier::encode_bvurem(Term* t)
{
  LABEL("word_urem ");
  encode_division(t, false, true);
}

void AigWordClausifier::encode_bvsdiv(Term* t)
{
  LABEL("word_sdiv B..");
  if (log_on(4)) {
    const AigWord& x = *find_word(t->arg(0));
    const AigWord& y = *find_word(t->arg(1));
    log(4) << term_to_shallow_string(t->arg(0)) << Logger::endl;
    log(4) << term_to_shallow_string(t->arg(1)) << Logger::endl;
    log(4) << "width: " << bv_width(t->arg(0)) << " dividend: " << term_to_shallow_string(t->arg(0))
           << "(" << x.size() << ")-" << "divisor:" << term_to_shallow_string(t->arg(1)) << "("
           << y.size() << ")\n"
           << Logger::endl;
  }
  encode_division(t, true, false);
}

void AigWordClausifier::encode_bvsrem(Term* t)
{
  LABEL("word_srem B..");
  encode_division(t, true, true);
}

void AigWordClausifier::encode_bvlshl(Term* t)
{
  LABEL("word_lsl");
  const AigWord& a = *find_word(t->arg(0));
  Number k;
  if (tm_->is_number(t->arg(1)->symbol, &k)) {
    const uint64_t n = bv_width(t);
    AigWord* w = word_pool_.alloc_word(a.size());
    if (k >= Number(static_cast<long>(n))) {
      for (auto& b : *w) b = aig_.false_edge();
    } else {
      const uint64_t kk = static_cast<uint64_t>(std::stoull(k.to_str()));
      for (uint64_t i = 0; i < n; ++i) (*w)[i] = i < kk ? aig_.false_edge() : a[i - kk];
    }
    cache_word(t, w);
    return;
  }
  cache_word(t, word_shift_left(a, *find_word(t->arg(1))));
}

void AigWordClausifier::encode_bvlshr(Term* t)
{
  LABEL("word_lsr..");
  cache_word(t, word_sr(t, false));
}

void AigWordClausifier::encode_bvashr(Term* t)
{
  LABEL("word_asr ");
  cache_word(t, word_sr(t, true));
}

void AigWordClausifier::encode_bvrol(Term* t)
{
  LABEL("word_rol..:");
  uint64_t r = 0;
  tm_->is_bv_rol(t->symbol, &r);
  const AigWord& a = *find_word(t->arg(0));
  const size_t n = a.size();
  const size_t k = r % n;
  AigWord* w = word_pool_.alloc_word(n);
  for (size_t i = 0; i < n; ++i) (*w)[i] = a[(i + n - k) % n];
  cache_word(t, w);
}

void AigWordClausifier::encode_bvror(Term* t)
{
  LABEL("word_ror ");
  uint64_t r = 0;
  tm_->is_bv_ror(t->symbol, &r);
  const AigWord& a = *find_word(t->arg(0));
  const size_t n = a.size();
  const size_t k = r % n;
  AigWord* w = word_pool_.alloc_word(n);
  for (size_t i = 0; i < n; ++i) (*w)[i] = a[(i + k) % n];
  cache_word(t, w);
}

void AigWordClausifier::encode_bvzext(Term* t)
{
  LABEL("word_zext ");
  AigWord* w = word_pool_.copy_word(*find_word(t->arg(0)));
  w->resize(bv_width(t), aig_.false_edge());
  cache_word(t, w);
}

void AigWordClausifier::encode_bvsext(Term* t)
{
  LABEL("word_sext ");
  AigWord* w = word_pool_.copy_word(*find_word(t->arg(0)));
  const AigEdge top = w->back();
  w->resize(bv_width(t), top);
  cache_word(t, w);
}

void AigWordClausifier::encode_fptosbv(Term* t) { cache_word(t, word_fp_to_bv(t, bv_width(t))); }

void AigWordClausifier::encode_fptoubv(Term* t)
{
  AigWord* w = word_fp_to_bv(t, bv_width(t) + 1);
  w->pop_back();
  cache_word(t, w);
}

void AigWordClausifier::encode_fpasbv(Term* t)
{
  cache_word(t, word_pool_.copy_word(*find_word(t->arg(0))));
}

#undef LABEL

}  // namespace bv
}  // namespace tblt
