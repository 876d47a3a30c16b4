#include "smt/bv/WordClausifier.h"

#include <algorithm>
#include <sstream>

#include "smt/TermManager.h"
#include "smt/TerminationTest.h"
#include "smt/Type.h"

namespace tblt {
namespace bv {

WordClausifier::WordClausifier(TermManager* tm, const BvConfig* options)
    : tm_(tm),
      options_(options),
      logger_(new Logger()),
      owns_logger_(true),
      termination_test_(nullptr),
      level_count_(0),
      fp_variable_encoder_(nullptr)
{
  const struct {
    SymbolTag tag;
    Encoder e;
  } table[] = {
      {SymbolTag::BV_NOT, &WordClausifier::encode_bvnot},
      {SymbolTag::BV_OR, &WordClausifier::encode_bvor},
      {SymbolTag::BV_AND, &WordClausifier::encode_bvand},
      {SymbolTag::BV_XOR, &WordClausifier::encode_bvxor},
      {SymbolTag::BV_LSHR, &WordClausifier::encode_bvlshr},
      {SymbolTag::BV_ASHR, &WordClausifier::encode_bvashr},
      {SymbolTag::BV_LSHL, &WordClausifier::encode_bvlshl},
      {SymbolTag::BV_ROL, &WordClausifier::encode_bvrol},
      {SymbolTag::BV_ROR, &WordClausifier::encode_bvror},
      {SymbolTag::BV_EXTRACT, &WordClausifier::encode_bvextract},
      {SymbolTag::BV_CONCAT, &WordClausifier::encode_bvconcat},
      {SymbolTag::BV_ZEXT, &WordClausifier::encode_bvzext},
      {SymbolTag::BV_SEXT, &WordClausifier::encode_bvsext},
      {SymbolTag::BV_NEG, &WordClausifier::encode_bvneg},
      {SymbolTag::BV_ADD, &WordClausifier::encode_bvadd},
      {SymbolTag::BV_SUB, &WordClausifier::encode_bvsub},
      {SymbolTag::BV_MUL, &WordClausifier::encode_bvmul},
      {SymbolTag::BV_SDIV, &WordClausifier::encode_bvsdiv},
      {SymbolTag::BV_SREM, &WordClausifier::encode_bvsrem},
      {SymbolTag::BV_UDIV, &WordClausifier::encode_bvudiv},
      {SymbolTag::BV_UREM, &WordClausifier::encode_bvurem},
      {SymbolTag::BV_ULT, &WordClausifier::encode_bvult},
      {SymbolTag::BV_ULE, &WordClausifier::encode_bvule},
      {SymbolTag::BV_SLT, &WordClausifier::encode_bvslt},
      {SymbolTag::BV_SLE, &WordClausifier::encode_bvsle},
      {SymbolTag::BV_COMP, &WordClausifier::encode_bvcomp},
      {SymbolTag::EQ, &WordClausifier::encode_equal},
      {SymbolTag::NOT, &WordClausifier::encode_not},
      {SymbolTag::AND, &WordClausifier::encode_and},
      {SymbolTag::OR, &WordClausifier::encode_or},
      {SymbolTag::FALSE, &WordClausifier::encode_false},
      {SymbolTag::TRUE, &WordClausifier::encode_true},
      {SymbolTag::IFF, &WordClausifier::encode_iff},
      {SymbolTag::FP_TO_SBV, &WordClausifier::encode_fptosbv},
      {SymbolTag::FP_TO_UBV, &WordClausifier::encode_fptoubv},
      {SymbolTag::FP_AS_IEEEBV, &WordClausifier::encode_fpasbv},
  };
  for (const auto& entry : table) set_encoder(static_cast<uint32_t>(entry.tag), entry.e);
}

WordClausifier::~WordClausifier()
{
  for (auto it = cache_.begin(); it != cache_.end(); ++it) pool_.release_word(it->value);
  if (owns_logger_) delete logger_;
}

void WordClausifier::set_logger(Logger* logger)
{
  if (logger_ != nullptr && owns_logger_) delete logger_;
  logger_ = logger;
  owns_logger_ = false;
}

bool WordClausifier::log_on(int level) const
{
  return logger_ != nullptr && level <= logger_->verbosity && logger_->section_enabled("BV");
}

Logger& WordClausifier::log(int level)
{
  return logger_->section("BV").level(level) << "BV:Word clausifier - ";
}

void WordClausifier::set_encoder(uint32_t tag, Encoder e)
{
  if (tag >= encoders_.size()) encoders_.resize(static_cast<size_t>(tag) + 1, nullptr);
  encoders_[tag] = e;
}

Word* WordClausifier::find_word(Term* t) const
{
  auto* e = cache_.find(t);
  return e == nullptr ? nullptr : e->value;
}

void WordClausifier::cache_word(Term* t, Word* w)
{
  auto r = cache_.find_or_insert(t);
  r.first->value = w;
  trail_.push_back(t);
}

Word* WordClausifier::word_of(Term* t, ClauseSink* sink)
{
  Word* w = find_word(t);
  if (w == nullptr) {
    clausify(t, sink);
    w = find_word(t);
  }
  return w;
}

bool WordClausifier::get_bits(Term* t, std::vector<Lit>& out)
{
  Word* w = find_word(t);
  if (w == nullptr) return false;
  out.assign(w->begin(), w->end());
  return true;
}

void WordClausifier::set_bits(Term* t, ClauseSink* sink, const std::vector<Lit>& lits)
{
  Word* w = find_word(t);
  if (w == nullptr) {
    cache_word(t, pool_.copy_word(lits));
    return;
  }
  for (size_t i = 0; i < lits.size() && i < w->size(); ++i) {
    sink->add_clause(-(*w)[i], lits[i]);
    sink->add_clause((*w)[i], -lits[i]);
  }
}

void WordClausifier::pop_to(Term* t)
{
  while (!trail_.empty()) {
    Term* e = trail_.back();
    trail_.pop_back();
    if (e != nullptr) {
      auto* entry = cache_.find(e);
      if (entry != nullptr) {
        pool_.release_word(entry->value);
        cache_.erase(e);
      }
    }
    if (e == t) break;
  }
}

bool WordClausifier::encode_equality(Lit l, Term* a, Term* b, ClauseSink* sink)
{
  Word* wa = word_of(a, sink);
  Word* wb = word_of(b, sink);
  for (size_t i = 0; i < wa->size() && i < wb->size(); ++i)
    if ((*wa)[i] + (*wb)[i] == 0) return false;
  const Lit e = word_equal(sink, *wa, *wb, lit_undef);
  sink->add_clause(e, -l);
  sink->add_clause(-e, l);
  return true;
}

bool WordClausifier::is_leaf_symbol(Term* t)
{
  const Symbol* s = t->symbol;
  if (s->arity == 0) return true;
  if (tm_->symbol_tags.find(const_cast<Symbol*>(s)) != nullptr) {
    const SymbolTag tag = tm_->get_decl_tag(s);
    return tag == SymbolTag::ITE || tag == SymbolTag::ARRAY_READ || tag == SymbolTag::ARRAY_WRITE;
  }
  return tm_->is_uninterpreted_function(s);
}

void WordClausifier::push()
{
  trail_.push_back(nullptr);
  ++level_count_;
}

void WordClausifier::pop()
{
  pop_to(nullptr);
  --level_count_;
}

void WordClausifier::set_fp_variable_encoder(FpBvCombination* encoder)
{
  if (encoder != nullptr)
    throw Exception("the floating-point/bit-vector combination is not available in this build");
  fp_variable_encoder_ = encoder;
}

bool WordClausifier::take_fresh_fp_variables(std::vector<Term*>& out)
{
  if (fresh_fp_variables_.empty()) return false;
  out.swap(fresh_fp_variables_);
  fresh_fp_variables_.clear();
  return true;
}

bool WordClausifier::make_bit_copies(Term* t, std::vector<Lit>& out, ClauseSink* sink)
{
  Word* w = find_word(t);
  out.resize(w->size(), 0);
  for (size_t i = 0; i < w->size(); ++i) {
    const Lit b = sink->new_var();
    out[i] = b;
    sink->add_clause(-b, (*w)[i]);
    sink->add_clause(b, -(*w)[i]);
  }
  return true;
}

uint64_t WordClausifier::bv_width(const Term* t) const
{
  uint64_t w = 0;
  if (!tm_->is_bv_type(t->get_type(), &w)) return 0;
  return w;
}

// ---------------------------------------------------------------- debug

void WordClausifier::print_lit(std::ostream& out, Lit l) const
{
  if (l == lit_undef)
    out << "?";
  else if (l == lit_true)
    out << "T";
  else if (l == lit_false)
    out << "F";
  else if (l < 0)
    out << "~" << (-l - 2);
  else
    out << (l - 2);
}

std::string WordClausifier::word_text(const Word& w) const
{
  std::ostringstream out;
  out << "[";
  for (size_t i = w.size(); i-- > 0;) {
    out << " ";
    print_lit(out, w[i]);
    if (i != 0) out << ",";
  }
  out << " ]";
  return out.str();
}

// ---------------------------------------------------------------- gates

Lit WordClausifier::bit_not(Lit a)
{
  if (log_on(3)) {
    Logger& l = log(3) << "bit_not ";
    std::ostringstream o;
    print_lit(o, a);
    l << o.str() << Logger::endl;
  }
  return -a;
}

/* The label of a gate and its operands, at level 3. */
#define GATE_LINE(label, ...)                                 \
  do {                                                        \
    if (log_on(3)) {                                          \
      std::ostringstream o;                                   \
      o << label;                                             \
      for (Lit operand : {__VA_ARGS__}) {                     \
        o << " ";                                             \
        print_lit(o, operand);                                \
      }                                                       \
      log(3) << o.str() << Logger::endl;                      \
    }                                                         \
  } while (0)

Lit WordClausifier::bit_and(ClauseSink* s, Lit a, Lit b)
{
  GATE_LINE("bit_and ", a, b);
  if (a == b) return a;
  if (a == -b) return lit_false;
  if (a == lit_false || b == lit_false) return lit_false;
  if (a == lit_true) return b;
  if (b == lit_true) return a;
  const Lit h = s->new_var();
  s->add_clause(-a, -b, h);
  s->add_clause(a, -h);
  s->add_clause(b, -h);
  return h;
}

Lit WordClausifier::bit_or(ClauseSink* s, Lit a, Lit b)
{
  GATE_LINE("bit_or ", a, b);
  if (a == lit_true || b == lit_true) return lit_true;
  if (a == lit_false) return b;
  if (b == lit_false) return a;
  if (a == b) return a;
  if (a == -b) return lit_true;
  const Lit h = s->new_var();
  s->add_clause(-a, h);
  s->add_clause(-b, h);
  s->add_clause(a, b, -h);
  return h;
}

Lit WordClausifier::bit_xor(ClauseSink* s, Lit a, Lit b)
{
  GATE_LINE("bit xor ", a, b);
  if (a == lit_false) return b;
  if (a == lit_true) return -b;
  if (b == lit_false) return a;
  if (b == lit_true) return -a;
  if (a == b) return lit_false;
  if (a == -b) return lit_true;
  const Lit h = s->new_var();
  s->add_clause(-a, -b, -h);
  s->add_clause(a, b, -h);
  s->add_clause(-a, b, h);
  s->add_clause(a, -b, h);
  return h;
}

Lit WordClausifier::bit_ite(ClauseSink* s, Lit c, Lit t, Lit e)
{
  GATE_LINE("bit ite ", c, t, e);
  if (c == lit_false) return e;
  if (c == lit_true) return t;
  if (t == e) return t;
  if (t == lit_true && e == lit_false) return c;
  if (t == lit_false && e == lit_true) return -c;
  const Lit h = s->new_var();
  s->add_clause(-c, -t, h);
  s->add_clause(-c, t, -h);
  s->add_clause(c, -e, h);
  s->add_clause(c, e, -h);
  return h;
}

static inline bool is_const(Lit l) { return l == lit_true || l == lit_false; }

void WordClausifier::full_adder(ClauseSink* s, Lit a, Lit b, Lit c, Lit& sum, Lit& carry)
{
  GATE_LINE("full adder ", a, b, c);
  if (log_on(5)) log(5) << "sum_consts " << Logger::endl;
  const Lit in[3] = {a, b, c};
  int k = 0, nonconst = 0;
  Lit nc[3];
  for (Lit l : in) {
    if (l == lit_true)
      ++k;
    else if (l != lit_false)
      nc[nonconst++] = l;
  }
  if (nonconst == 0) {
    sum = (k % 2 == 1) ? lit_true : lit_false;
    carry = k >= 2 ? lit_true : lit_false;
    return;
  }
  if (nonconst == 1) {
    const Lit x = nc[0];
    if (k == 0) {
      sum = x;
      carry = lit_false;
    } else if (k == 1) {
      sum = -x;
      carry = x;
    } else {
      sum = x;
      carry = lit_true;
    }
    return;
  }
  if (nonconst == 2) {
    const Lit x = nc[0], y = nc[1];
    if (x == y) {
      sum = k == 1 ? lit_true : lit_false;
      carry = x;
    } else if (k == 0) {
      sum = bit_xor(s, x, y);
      carry = bit_and(s, x, y);
    } else {
      sum = -bit_xor(s, x, y);
      carry = bit_or(s, x, y);
    }
    return;
  }
  const Lit sv = s->new_var();
  s->add_clause(-a, -b, -c, sv);
  s->add_clause(-a, -b, c, -sv);
  s->add_clause(-a, b, -c, -sv);
  s->add_clause(a, -b, -c, -sv);
  s->add_clause(-a, b, c, sv);
  s->add_clause(a, -b, c, sv);
  s->add_clause(a, b, -c, sv);
  s->add_clause(a, b, c, -sv);
  const Lit kv = s->new_var();
  s->add_clause(-a, -b, kv);
  s->add_clause(-a, -c, kv);
  s->add_clause(-b, -c, kv);
  s->add_clause(a, b, -kv);
  s->add_clause(a, c, -kv);
  s->add_clause(c, b, -kv);
  sum = sv;
  carry = kv;
}

// ---------------------------------------------------------------- word circuits

void WordClausifier::word_and(ClauseSink* s, Word& out, const Word& x, const Word& y)
{
  if (log_on(3)) log(3) << "word_and " << Logger::endl;
  for (size_t i = 0; i < x.size(); ++i) out[i] = bit_and(s, x[i], y[i]);
  if (log_on(4)) log(4) << word_text(x) << " & " << word_text(y) << " = " << word_text(out) << Logger::endl;
}

Word* WordClausifier::word_add(ClauseSink* s, const Word& x, const Word& y)
{
  if (log_on(3)) log(3) << "word_add " << Logger::endl;
  Word* r = pool_.alloc_word(x.size());
  Lit cin = lit_false;
  for (size_t i = 0; i < x.size(); ++i) {
    Lit sum, carry;
    full_adder(s, x[i], y[i], cin, sum, carry);
    if (log_on(4)) {
      std::ostringstream o;
      o << "i = " << i << " x = ";
      print_lit(o, x[i]);
      o << " y = ";
      print_lit(o, y[i]);
      o << " cin = ";
      print_lit(o, cin);
      log(4) << o.str() << Logger::endl;
      std::ostringstream p;
      p << "   sum = ";
      print_lit(p, sum);
      p << " = ";
      print_lit(p, carry);
      log(4) << p.str() << Logger::endl;
    }
    (*r)[i] = sum;
    cin = carry;
  }
  if (log_on(4)) log(4) << word_text(x) << " + " << word_text(y) << " = " << word_text(*r) << Logger::endl;
  return r;
}

Word* WordClausifier::word_neg(ClauseSink* s, const Word& x)
{
  if (log_on(3)) log(3) << "word_neg " << Logger::endl;
  Word* c = pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*c)[i] = -x[i];
  Word* one = pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*one)[i] = i == 0 ? lit_true : lit_false;
  Word* r = word_add(s, *c, *one);
  pool_.release_word(c);
  pool_.release_word(one);
  return r;
}

Word* WordClausifier::word_ult(ClauseSink* s, const Word& xw, const Word& yw, Lit out)
{
  if (log_on(3)) log(3) << "wordt ult " << Logger::endl;
  if (log_on(4)) log(4) << word_text(xw) << " < " << word_text(yw) << Logger::endl;
  Lit w = lit_false;
  const size_t n = xw.size();
  for (size_t i = 0; i < n; ++i) {
    const Lit x = xw[i], y = yw[i];
    Lit v;
    if (x == lit_false)
      v = bit_ite(s, y, lit_true, w);
    else if (x == lit_true)
      v = bit_ite(s, y, w, lit_false);
    else if (y == lit_false)
      v = bit_ite(s, -x, w, lit_false);
    else if (y == lit_true)
      v = bit_ite(s, x, w, lit_true);
    else {
      v = (i + 1 == n && out != lit_undef) ? out : s->new_var();
      s->add_clause(x, y, w, -v);
      s->add_clause(x, y, -w, v);
      s->add_clause(x, -y, v);
      s->add_clause(-x, y, -v);
      s->add_clause(-x, -y, w, -v);
      s->add_clause(-x, -y, -w, v);
    }
    w = v;
  }
  Word* r = pool_.alloc_word(1);
  (*r)[0] = w;
  return r;
}

Word* WordClausifier::word_ule(ClauseSink* s, const Word& xw, const Word& yw, Lit out)
{
  if (log_on(3)) log(3) << "word_ule " << Logger::endl;
  if (log_on(4)) log(4) << word_text(xw) << " <=u " << word_text(yw) << Logger::endl;
  Lit t = lit_true;
  const size_t n = xw.size();
  for (size_t i = 0; i < n; ++i) {
    const Lit x = xw[i], y = yw[i];
    Lit m;
    if (x == lit_true)
      m = bit_and(s, y, t);
    else if (x == lit_false)
      m = bit_or(s, y, t);
    else if (y == lit_true)
      m = bit_or(s, -x, t);
    else if (y == lit_false)
      m = bit_and(s, -x, t);
    else {
      m = (i + 1 == n && out != lit_undef) ? out : s->new_var();
      s->add_clause(-x, -y, -t, m);
      s->add_clause(-x, -y, t, -m);
      s->add_clause(-x, y, -m);
      s->add_clause(x, -y, m);
      s->add_clause(x, y, -t, m);
      s->add_clause(x, y, t, -m);
    }
    t = m;
  }
  Word* r = pool_.alloc_word(1);
  (*r)[0] = t;
  return r;
}

Word* WordClausifier::word_slt_from_ult(ClauseSink* s, const Word& x, const Word& y, Lit out)
{
  const Lit b = x.back(), c = y.back();
  Word* u = word_ult(s, x, y, lit_undef);
  const Lit d = (*u)[0];
  const Lit a = out != lit_undef ? out : s->new_var();
  s->add_clause(-b, -c, -d, a);
  s->add_clause(-b, -c, d, -a);
  s->add_clause(b, c, -d, a);
  s->add_clause(b, c, d, -a);
  s->add_clause(-b, c, a);
  s->add_clause(b, -c, -a);
  (*u)[0] = a;
  return u;
}

Lit WordClausifier::word_equal(ClauseSink* s, const Word& xw, const Word& yw, Lit out)
{
  if (log_on(3)) log(3) << "word equal " << Logger::endl;
  Lit r = lit_true;
  const size_t n = xw.size();
  for (size_t i = 0; i < n; ++i) {
    const Lit x = xw[i], y = yw[i];
    if (x == lit_true)
      r = bit_and(s, y, r);
    else if (x == lit_false)
      r = bit_and(s, -y, r);
    else if (y == lit_true)
      r = bit_and(s, x, r);
    else if (y == lit_false)
      r = bit_and(s, -x, r);
    else if (x == y) {
    } else if (x == -y)
      r = lit_false;
    else {
      const Lit d = (i + 1 == n && out != lit_undef) ? out : s->new_var();
      s->add_clause(-x, y, -d);
      s->add_clause(x, -y, -d);
      if (i > 0) {
        s->add_clause(r, -d);
        s->add_clause(-x, -y, -r, d);
        s->add_clause(x, y, -r, d);
      } else {
        s->add_clause(-x, -y, d);
        s->add_clause(x, y, d);
      }
      r = d;
    }
  }
  return r;
}

Word* WordClausifier::word_shift_left(ClauseSink* s, const Word& x, const Word& amount)
{
  Word* r = pool_.copy_word(x);
  const size_t n = x.size();
  bool beyond = false;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t d = i < 64 ? (uint64_t(1) << i) : ~uint64_t(0);
    if (d >= n) beyond = true;
    for (size_t j = n; j-- > 0;) {
      const Lit c = (beyond || j < d) ? lit_false : (*r)[j - d];
      (*r)[j] = bit_ite(s, amount[i], c, (*r)[j]);
    }
  }
  return r;
}

Word* WordClausifier::word_shift_right(ClauseSink* s, const Word& x, const Word& amount,
                                       bool arithmetic)
{
  const size_t n = x.size();
  const Lit fill = arithmetic ? x[n - 1] : lit_false;
  Word* r = pool_.copy_word(x);
  bool beyond = false;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t d = i < 64 ? (uint64_t(1) << i) : ~uint64_t(0);
    if (d >= n) beyond = true;
    for (size_t j = 0; j < n; ++j) {
      const Lit v = (!beyond && j + d < n) ? (*r)[j + d] : fill;
      (*r)[j] = bit_ite(s, amount[i], v, (*r)[j]);
    }
  }
  return r;
}

Word* WordClausifier::word_sr(ClauseSink* s, Term* t, bool arithmetic)
{
  if (log_on(3)) log(3) << "word_sr " << term_to_shallow_string(t) << Logger::endl;
  const Word& x = *find_word(t->arg(0));
  const uint64_t n = bv_width(t);
  const Lit fill = arithmetic ? x.back() : lit_false;
  Number k;
  if (tm_->is_number(t->arg(1)->symbol, &k)) {
    Word* r = pool_.alloc_word(x.size());
    if (k >= Number(static_cast<long>(n))) {
      for (auto& b : *r) b = fill;
    } else {
      const uint64_t kk = static_cast<uint64_t>(std::stoull(k.to_str()));
      for (uint64_t j = 0; j < n; ++j) (*r)[j] = j < n - kk ? x[j + kk] : fill;
    }
    return r;
  }
  return word_shift_right(s, x, *find_word(t->arg(1)), arithmetic);
}

Word* WordClausifier::make_constant_word(const Number& value, size_t width)
{
  Word* w = pool_.alloc_word(width);
  Number v = value;
  for (size_t i = 0; i < width; ++i) {
    Number q;
    v.shift_right(1, q);
    Number twice;
    q.shift_left(1, twice);
    (*w)[i] = (v == twice) ? lit_false : lit_true;
    v = q;
    if (v == Number(0)) {
      for (size_t j = i + 1; j < width; ++j) (*w)[j] = lit_false;
      break;
    }
  }
  return w;
}

Word WordClausifier::make_rounding_mode_word(int k)
{
  Word w(2, lit_undef);
  if (k >= 0 && k <= 3) {
    w[0] = (k & 1) ? lit_true : lit_false;
    w[1] = (k & 2) ? lit_true : lit_false;
  }
  return w;
}

void WordClausifier::word_udiv(ClauseSink* s, const Word& x, const Word& y, Word& q, Word& r)
{
  if (log_on(3)) log(3) << "word_udiv " << Logger::endl;
  if (log_on(4)) log(4) << word_text(x) << " /u " << word_text(y) << Logger::endl;
  const size_t n = x.size();
  for (auto& b : r) b = lit_false;
  for (size_t i = n; i-- > 0;) {
    if (log_on(4)) {
      log(4) << "stage = " << i << Logger::endl;
      log(4) << "   quotient (before) = " << word_text(q) << Logger::endl;
      log(4) << "   remainder (before) = " << word_text(r) << Logger::endl;
    }
    for (size_t j = n - 1; j >= 1; --j) r[j] = r[j - 1];
    r[0] = x[i];
    if (log_on(4)) log(4) << "      remainder (1) = " << word_text(r) << Logger::endl;
    Word* l = word_ule(s, y, r, lit_undef);
    if (log_on(4))
      log(4) << "      " << word_text(r) << " >= " << word_text(y) << " = " << word_text(*l)
             << Logger::endl;
    q[i] = (*l)[0];
    pool_.release_word(l);
    if (log_on(4)) log(4) << "      quotient (2) = " << word_text(q) << Logger::endl;
    Word* t = pool_.alloc_word(n);
    for (auto& b : *t) b = q[i];
    word_and(s, *t, y, *t);
    Word* m = word_neg(s, *t);
    if (log_on(4)) log(4) << "      neg_div = " << word_text(*m) << Logger::endl;
    Word* sum = word_add(s, r, *m);
    r.assign(sum->begin(), sum->end());
    pool_.release_word(m);
    pool_.release_word(sum);
    pool_.release_word(t);
    if (log_on(4)) {
      log(4) << "   quotient (after) = " << word_text(q) << Logger::endl;
      log(4) << "   remainder (after) = " << word_text(r) << Logger::endl;
    }
  }
  if (log_on(4)) {
    log(4) << "   quotient (after) = " << word_text(q) << Logger::endl;
    log(4) << "   remainder (after) = " << word_text(r) << Logger::endl;
  }
}

void WordClausifier::word_sdiv_simple(ClauseSink* s, const Word& x, const Word& y, Word& q, Word& r)
{
  if (log_on(3)) log(3) << "word_sdiv simple " << Logger::endl;
  const size_t n = x.size();
  const Lit a = x[n - 1], b = y[n - 1];
  Word* nx = word_neg(s, x);
  Word* ny = word_neg(s, y);
  Word* ax = pool_.alloc_word(n);
  Word* ay = pool_.alloc_word(n);
  for (size_t i = 0; i < n; ++i) {
    (*ax)[i] = bit_ite(s, a, (*nx)[i], x[i]);
    (*ay)[i] = bit_ite(s, b, (*ny)[i], y[i]);
  }
  word_udiv(s, *ax, *ay, q, r);
  pool_.release_word(ay);
  pool_.release_word(ax);
  pool_.release_word(ny);
  pool_.release_word(nx);
  Word* nr = word_neg(s, r);
  for (size_t i = 0; i < n; ++i) r[i] = bit_ite(s, a, (*nr)[i], r[i]);
  pool_.release_word(nr);
  Word* nq = word_neg(s, q);
  const Lit sg = bit_xor(s, a, b);
  for (size_t i = 0; i < n; ++i) q[i] = bit_ite(s, sg, (*nq)[i], q[i]);
  pool_.release_word(nq);
  if (log_on(4)) {
    log(4) << "Final signed quotient = " << word_text(q) << Logger::endl;
    log(4) << "Final signed remainder = " << word_text(r) << Logger::endl;
  }
}

void WordClausifier::apply_div_by_zero_mode(ClauseSink* s, const Word& divisor, Word& result)
{
  if (options_ == nullptr || options_->div_by_zero_mode != 1) return;
  const Word zero(divisor.size(), lit_false);
  const Lit z = word_equal(s, divisor, zero, lit_undef);
  for (size_t i = 0; i < divisor.size(); ++i) {
    const Lit f = s->new_var();
    result[i] = bit_ite(s, z, f, result[i]);
  }
}

}  // namespace bv
}  // namespace tblt
