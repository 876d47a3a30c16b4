#include "smt/bv/AigWordClausifier.h"

#include <algorithm>
#include <sstream>

#include "smt/TermManager.h"
#include "smt/TerminationTest.h"
#include "smt/Type.h"
#include "smt/bv/FpToBv.h"

namespace tblt {
namespace bv {

AigWordClausifier::AigWordClausifier(TermManager* tm, const BvConfig* options)
    : options_(options),
      logic_synthesis_cnf_(options != nullptr && options->bit_blast_mode == 2),
      next_input_index_(2),
      tm_(tm),
      logger_(new Logger()),
      owns_logger_(true),
      termination_test_(nullptr),
      fp_variable_encoder_(nullptr)
{
  const struct {
    SymbolTag tag;
    Encoder e;
  } table[] = {
      {SymbolTag::BV_NOT, &AigWordClausifier::encode_bvnot},
      {SymbolTag::BV_OR, &AigWordClausifier::encode_bvor},
      {SymbolTag::BV_AND, &AigWordClausifier::encode_bvand},
      {SymbolTag::BV_XOR, &AigWordClausifier::encode_bvxor},
      {SymbolTag::BV_LSHR, &AigWordClausifier::encode_bvlshr},
      {SymbolTag::BV_ASHR, &AigWordClausifier::encode_bvashr},
      {SymbolTag::BV_LSHL, &AigWordClausifier::encode_bvlshl},
      {SymbolTag::BV_ROL, &AigWordClausifier::encode_bvrol},
      {SymbolTag::BV_ROR, &AigWordClausifier::encode_bvror},
      {SymbolTag::BV_EXTRACT, &AigWordClausifier::encode_bvextract},
      {SymbolTag::BV_CONCAT, &AigWordClausifier::encode_bvconcat},
      {SymbolTag::BV_ZEXT, &AigWordClausifier::encode_bvzext},
      {SymbolTag::BV_SEXT, &AigWordClausifier::encode_bvsext},
      {SymbolTag::BV_NEG, &AigWordClausifier::encode_bvneg},
      {SymbolTag::BV_ADD, &AigWordClausifier::encode_bvadd},
      {SymbolTag::BV_SUB, &AigWordClausifier::encode_bvsub},
      {SymbolTag::BV_MUL, &AigWordClausifier::encode_bvmul},
      {SymbolTag::BV_SDIV, &AigWordClausifier::encode_bvsdiv},
      {SymbolTag::BV_SREM, &AigWordClausifier::encode_bvsrem},
      {SymbolTag::BV_UDIV, &AigWordClausifier::encode_bvudiv},
      {SymbolTag::BV_UREM, &AigWordClausifier::encode_bvurem},
      {SymbolTag::BV_ULT, &AigWordClausifier::encode_bvult},
      {SymbolTag::BV_ULE, &AigWordClausifier::encode_bvule},
      {SymbolTag::BV_SLT, &AigWordClausifier::encode_bvslt},
      {SymbolTag::BV_SLE, &AigWordClausifier::encode_bvsle},
      {SymbolTag::BV_COMP, &AigWordClausifier::encode_word_equal},
      {SymbolTag::EQ, &AigWordClausifier::encode_word_equal},
      {SymbolTag::NOT, &AigWordClausifier::encode_not},
      {SymbolTag::AND, &AigWordClausifier::encode_and},
      {SymbolTag::OR, &AigWordClausifier::encode_or},
      {SymbolTag::IFF, &AigWordClausifier::encode_iff},
      {SymbolTag::FALSE, &AigWordClausifier::encode_false},
      {SymbolTag::TRUE, &AigWordClausifier::encode_true},
      {SymbolTag::FP_TO_SBV, &AigWordClausifier::encode_fptosbv},
      {SymbolTag::FP_TO_UBV, &AigWordClausifier::encode_fptoubv},
      {SymbolTag::FP_AS_IEEEBV, &AigWordClausifier::encode_fpasbv},
  };
  for (const auto& entry : table) set_encoder(static_cast<uint32_t>(entry.tag), entry.e);
}

AigWordClausifier::~AigWordClausifier()
{
  for (auto it = word_cache_.begin(); it != word_cache_.end(); ++it)
    word_pool_.release_word(it->value);
  if (owns_logger_) delete logger_;
}

void AigWordClausifier::set_logger(Logger* logger)
{
  if (logger_ != nullptr && owns_logger_) delete logger_;
  logger_ = logger;
  owns_logger_ = false;
}

bool AigWordClausifier::log_on(int level) const
{
  return logger_ != nullptr && level <= logger_->verbosity && logger_->section_enabled("BV");
}

Logger& AigWordClausifier::log(int level)
{
  return logger_->section("BV").level(level) << "BV:AIG Word clausifier - ";
}

std::string AigWordClausifier::word_text(const AigWord& w) const
{
  std::ostringstream out;
  out << "[";
  for (size_t i = w.size(); i-- > 0;) {
    if (w[i] == 0)
      out << " <NULL>";
    else
      out << " " << Aig::node(w[i])->id;
    out << ",";
  }
  out << " ]";
  return out.str();
}

void AigWordClausifier::set_encoder(uint32_t tag, Encoder e)
{
  if (tag >= encoders_.size()) encoders_.resize(static_cast<size_t>(tag) + 1, nullptr);
  encoders_[tag] = e;
}

uint32_t AigWordClausifier::tag_of(const Term* t) const
{
  return static_cast<uint32_t>(tm_->get_decl_tag(t->symbol));
}

uint64_t AigWordClausifier::bv_width(const Term* t) const
{
  uint64_t w = 0;
  if (!tm_->is_bv_type(t->get_type(), &w)) return 0;
  return w;
}

AigWord* AigWordClausifier::find_word(Term* t) const
{
  if (word_cache_.empty()) return nullptr;
  auto* e = word_cache_.find(t);
  return e == nullptr ? nullptr : e->value;
}

void AigWordClausifier::cache_word(Term* t, AigWord* w)
{
  word_cache_.find_or_insert(t).first->value = w;
  trail_.push_back(t);
}

Lit AigWordClausifier::edge_literal(AigEdge node) const
{
  if (edge_literals_.empty()) return lit_undef;
  auto* e = edge_literals_.find(Aig::node_edge(node));
  return e == nullptr ? lit_undef : e->value;
}

bool AigWordClausifier::get_bits(Term* t, std::vector<Lit>& out)
{
  if (has_encoder(tag_of(t))) return false;
  AigWord* w = find_word(t);
  if (w == nullptr) return false;
  out.clear();
  for (AigEdge e : *w) {
    const Lit l = edge_literal(e);
    if (l != lit_undef)
      out.push_back(Aig::is_complemented(e) ? -l : l);
    else if (e == aig_.false_edge())
      out.push_back(lit_false);
    else if (e == aig_.true_edge())
      out.push_back(lit_true);
    else
      out.push_back(lit_undef);
  }
  return true;
}

void AigWordClausifier::pop_to(Term* t)
{
  while (!trail_.empty()) {
    Term* e = trail_.back();
    trail_.pop_back();
    if (!word_cache_.empty()) {
      auto* entry = word_cache_.find(e);
      if (entry != nullptr) {
        word_pool_.release_word(entry->value);
        word_cache_.erase(e);
      }
    }
    if (e == t) break;
  }
}

bool AigWordClausifier::is_leaf_symbol(Term* t)
{
  const Symbol* s = t->symbol;
  if (s->arity == 0) return true;
  if (tm_->symbol_tags.find(const_cast<Symbol*>(s)) != nullptr) {
    const SymbolTag tag = tm_->get_decl_tag(s);
    return tag == SymbolTag::ITE || tag == SymbolTag::ARRAY_READ || tag == SymbolTag::ARRAY_WRITE;
  }
  return tm_->is_uninterpreted_function(s);
}

void AigWordClausifier::pop()
{
  for (AigEdge e : levels_.back()) edge_literals_.erase(e);
  levels_.pop_back();
}

void AigWordClausifier::set_fp_variable_encoder(FpBvCombination* encoder)
{
  if (encoder != nullptr)
    throw Exception("the floating-point/bit-vector combination is not available in this build");
  fp_variable_encoder_ = encoder;
}

bool AigWordClausifier::take_fresh_fp_variables(std::vector<Term*>& out)
{
  if (fresh_fp_variables_.empty()) return false;
  out.swap(fresh_fp_variables_);
  fresh_fp_variables_.clear();
  return true;
}

void AigWordClausifier::get_word(Term* t, ClauseSink*)
{
  if (!is_clausified(t)) bit_blast(t);
}

// ---------------------------------------------------------------- walk

AigWord* AigWordClausifier::bit_blast(Term* root)
{
  // A root cached before keeps its one trail entry: a second one would let
  // a later pop_to of the root drop a word cached at a lower level.
  if (AigWord* cached = find_word(root)) return cached;
  trail_.push_back(root);
  const size_t s0 = trail_.size();
  std::vector<Term*> stack;
  stack.push_back(root);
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
    const uint32_t tag = tag_of(t);
    if (has_encoder(tag) && t->arity() > 0) {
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
    dispatch(t, tag);
  }
  AigWord* w = find_word(root);
  if (trail_.size() > s0) trail_.pop_back();
  return w;
}

void AigWordClausifier::dispatch(Term* t, uint32_t tag)
{
  if (termination_test_ != nullptr && termination_test_->active()) termination_test_->check();
  if (log_on(3)) log(3) << "calling a hook for " << term_to_shallow_string(t) << Logger::endl;
  if (has_encoder(tag)) {
    (this->*encoders_[tag])(t);
    return;
  }
  if (log_on(1)) log(1) << "no hook for " << term_to_shallow_string(t) << Logger::endl;
  if (tm_->is_number(t->symbol)) {
    word_constant(t);
    return;
  }
  if (generic_variable(t)) return;
  if (log_on(1)) {
    Type* ty = t->get_type();
    log(1) << "Trying to bitblast the unsuported term " << term_to_shallow_string(t)
           << " type:" << ty->to_string() << " symbol:" << t->symbol->name
           << " number:" << (tm_->is_number(t->symbol) ? 1 : 0)
           << " function:" << (tm_->is_function_type(ty) ? 1 : 0)
           << " bv:" << (tm_->is_bv_type(ty) ? 1 : 0)
           << " bool:" << (ty == tm_->bool_type ? 1 : 0) << Logger::endl;
  }
  error err("not supported! ");
  err << term_to_shallow_string(t);
  throw Exception(err);
}

bool AigWordClausifier::generic_variable(Term* t)
{
  if (log_on(3)) log(3) << "generic variable " << term_to_shallow_string(t) << Logger::endl;
  Type* ty = t->get_type();
  if (tm_->is_bv_type(ty)) {
    make_bv_variable_word(t);
    return true;
  }
  if (ty == tm_->bool_type) {
    AigWord* w = word_pool_.alloc_word(1);
    (*w)[0] = fresh_input();
    cache_word(t, w);
    return true;
  }
  if (tm_->is_fp_type(ty)) {
    fp_variable(t);
    return true;
  }
  if (ty == tm_->get_fprounding_type()) {
    fp_rounding_variable(t);
    return true;
  }
  return false;
}

void AigWordClausifier::fp_variable(Term* t)
{
  if (log_on(3)) log(3) << "fp_variable " << term_to_shallow_string(t) << Logger::endl;
  uint64_t e = 0, m = 0;
  tm_->is_fp_type(t->get_type(), &e, &m);
  AigWord* w = word_pool_.alloc_word(e + m + 1);
  for (auto& b : *w) b = fresh_input();
  fresh_fp_variables_.push_back(t);
  cache_word(t, w);
}

static int rounding_constant(TermManager* tm, Term* rm)
{
  if (tm->is_fp_roundingmode_nearest_even(rm->symbol)) return 0;
  if (tm->is_fp_roundingmode_zero(rm->symbol)) return 1;
  if (tm->is_fp_roundingmode_plus_inf(rm->symbol)) return 2;
  if (tm->is_fp_roundingmode_minus_inf(rm->symbol)) return 3;
  return -1;
}

AigWord AigWordClausifier::make_rounding_mode_word(const Aig& g, int code)
{
  AigWord w(2, 0);
  if (code >= 0 && code <= 3) {
    w[0] = (code & 1) ? g.true_edge() : g.false_edge();
    w[1] = (code & 2) ? g.true_edge() : g.false_edge();
  }
  return w;
}

void AigWordClausifier::fp_rounding_variable(Term* t)
{
  if (log_on(3)) log(3) << "fp_rounding_variable " << term_to_shallow_string(t) << Logger::endl;
  const int k = rounding_constant(tm_, t);
  AigWord* w;
  if (k >= 0) {
    w = word_pool_.copy_word(make_rounding_mode_word(aig_, k));
  } else {
    w = word_pool_.alloc_word(2);
    (*w)[0] = fresh_input();
    (*w)[1] = fresh_input();
    fresh_fp_variables_.push_back(t);
  }
  cache_word(t, w);
}

AigWord* AigWordClausifier::make_constant_word(const Number& value, size_t n)
{
  AigWord* w = word_pool_.alloc_word(n);
  Number v = value;
  for (size_t i = 0; i < n; ++i) {
    Number q, twice;
    v.shift_right(1, q);
    q.shift_left(1, twice);
    (*w)[i] = (v == twice) ? aig_.false_edge() : aig_.true_edge();
    v = q;
  }
  return w;
}

void AigWordClausifier::word_constant(Term* t)
{
  if (log_on(3)) log(3) << "word_constant " << term_to_shallow_string(t) << Logger::endl;
  Number v;
  tm_->is_number(t->symbol, &v);
  Type* ty = t->get_type();
  uint64_t width = 1, e = 0, m = 0;
  if (!tm_->is_bv_type(ty, &width)) width = tm_->is_fp_type(ty, &e, &m) ? e + m + 1 : 1;
  AigWord* w = make_constant_word(v, width);
  if (log_on(3))
    log(3) << "Constant " << term_to_shallow_string(t) << ": " << word_text(*w) << Logger::endl;
  cache_word(t, w);
}

void AigWordClausifier::make_bv_variable_word(Term* t)
{
  if (log_on(3)) log(3) << "word_variable " << term_to_shallow_string(t) << Logger::endl;
  AigWord* w = word_pool_.alloc_word(bv_width(t));
  for (auto& b : *w) b = fresh_input();
  cache_word(t, w);
}

// ---------------------------------------------------------------- circuits

void AigWordClausifier::full_adder(AigEdge a, AigEdge b, AigEdge cin, AigEdge& sum, AigEdge& carry)
{
  if (log_on(3)) log(3) << "full adder " << Logger::endl;
  const AigEdge x = aig_.make_xor(a, b);
  carry = Aig::flip(aig_.make_and(Aig::flip(aig_.make_and(a, b)), Aig::flip(aig_.make_and(x, cin))));
  sum = aig_.make_xor(x, cin);
}

AigWord* AigWordClausifier::word_equal(const AigWord& x, const AigWord& y)
{
  AigEdge acc = aig_.true_edge();
  for (size_t i = 0; i < x.size(); ++i) acc = aig_.make_and(acc, aig_.make_iff(x[i], y[i]));
  AigWord* r = word_pool_.alloc_word(1);
  (*r)[0] = acc;
  return r;
}

static AigEdge ult_step(Aig& g, AigEdge x, AigEdge y, AigEdge acc)
{
  const AigEdge e = g.make_iff(x, y);
  const AigEdge t2 = g.make_and(Aig::flip(e), y);
  const AigEdge t1 = g.make_and(e, acc);
  return Aig::flip(g.make_and(Aig::flip(t1), Aig::flip(t2)));
}

AigWord* AigWordClausifier::word_ult(const AigWord& x, const AigWord& y)
{
  if (log_on(3)) log(3) << "wordt ult " << Logger::endl;
  if (log_on(4)) log(4) << word_text(x) << " < " << word_text(y) << Logger::endl;
  AigEdge acc = aig_.false_edge();
  for (size_t i = 0; i < x.size(); ++i) acc = ult_step(aig_, x[i], y[i], acc);
  AigWord* r = word_pool_.alloc_word(1);
  (*r)[0] = acc;
  return r;
}

AigWord* AigWordClausifier::word_ule(const AigWord& x, const AigWord& y)
{
  if (log_on(3)) log(3) << "word_ule " << Logger::endl;
  if (log_on(4)) log(4) << word_text(x) << " <=u " << word_text(y) << Logger::endl;
  AigEdge acc = aig_.true_edge();
  for (size_t i = 0; i < x.size(); ++i) acc = ult_step(aig_, x[i], y[i], acc);
  AigWord* r = word_pool_.alloc_word(1);
  (*r)[0] = acc;
  return r;
}

AigWord* AigWordClausifier::word_slt_from_ult(const AigWord& x, const AigWord& y)
{
  AigWord* r = word_ult(x, y);
  const AigEdge sx = x.back(), sy = y.back();
  const AigEdge e = aig_.make_iff(sx, sy);
  const AigEdge t2 = aig_.make_and(Aig::flip(e), sx);
  const AigEdge t1 = aig_.make_and(e, (*r)[0]);
  (*r)[0] = Aig::flip(aig_.make_and(Aig::flip(t1), Aig::flip(t2)));
  return r;
}

void AigWordClausifier::word_and(AigWord& out, const AigWord& x, const AigWord& y)
{
  if (log_on(3)) log(3) << "word_and " << Logger::endl;
  for (size_t i = 0; i < x.size(); ++i) out[i] = aig_.make_and(x[i], y[i]);
  if (log_on(4)) log(4) << word_text(x) << " & " << word_text(y) << " = " << word_text(out) << Logger::endl;
}

AigWord* AigWordClausifier::word_add(const AigWord& x, const AigWord& y)
{
  if (log_on(3)) log(3) << "word_add " << Logger::endl;
  AigWord* sum = word_pool_.alloc_word(x.size());
  AigEdge carry = aig_.false_edge();
  for (size_t i = 0; i < x.size(); ++i) {
    AigEdge s, c;
    full_adder(x[i], y[i], carry, s, c);
    (*sum)[i] = s;
    carry = c;
  }
  if (log_on(4))
    log(4) << word_text(x) << " + " << word_text(y) << " = " << word_text(*sum) << Logger::endl;
  return sum;
}

AigWord* AigWordClausifier::word_neg(const AigWord& x)
{
  if (log_on(3)) log(3) << "word_neg " << Logger::endl;
  AigWord* h = word_pool_.alloc_word(x.size());
  for (size_t i = 0; i < x.size(); ++i) (*h)[i] = Aig::flip(x[i]);
  AigWord* one = word_pool_.alloc_word(x.size());
  for (auto& b : *one) b = aig_.false_edge();
  if (!one->empty()) (*one)[0] = aig_.true_edge();
  AigWord* r = word_add(*h, *one);
  word_pool_.release_word(h);
  word_pool_.release_word(one);
  return r;
}

AigWord* AigWordClausifier::word_shift_right(const AigWord& x, const AigWord& amount,
                                             bool arithmetic)
{
  AigWord* r = word_pool_.copy_word(x);
  const size_t n = x.size();
  if (n == 0) return r;
  const AigEdge fill = arithmetic ? x[n - 1] : aig_.false_edge();
  bool beyond = false;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t d = static_cast<uint64_t>(static_cast<int64_t>(int32_t(uint32_t(1) << (i % 32))));
    if (d >= n) beyond = true;
    for (size_t j = 0; j < n; ++j) {
      const AigEdge v = (!beyond && j + d < n) ? (*r)[j + d] : fill;
      (*r)[j] = aig_.make_ite(amount[i], v, (*r)[j]);
    }
  }
  return r;
}

AigWord* AigWordClausifier::word_shift_left(const AigWord& x, const AigWord& amount)
{
  AigWord* r = word_pool_.copy_word(x);
  const size_t n = x.size();
  bool beyond = false;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t d = static_cast<uint64_t>(static_cast<int64_t>(int32_t(uint32_t(1) << (i % 32))));
    if (d >= n) beyond = true;
    for (size_t j = n; j-- > 0;) {
      const AigEdge v = (beyond || j < d) ? aig_.false_edge() : (*r)[j - d];
      (*r)[j] = aig_.make_ite(amount[i], v, (*r)[j]);
    }
  }
  return r;
}

AigWord* AigWordClausifier::word_sr(Term* t, bool arithmetic)
{
  if (log_on(3)) log(3) << "word_sr " << term_to_shallow_string(t) << Logger::endl;
  const AigWord& s = *find_word(t->arg(0));
  const uint64_t n = bv_width(t);
  const AigEdge fill = arithmetic ? s.back() : aig_.false_edge();
  Number k;
  if (tm_->is_number(t->arg(1)->symbol, &k)) {
    AigWord* r = word_pool_.alloc_word(n);
    if (k >= Number(static_cast<long>(n))) {
      for (auto& b : *r) b = fill;
    } else {
      const uint64_t kk = static_cast<uint64_t>(std::stoull(k.to_str()));
      for (uint64_t i = 0; i < n; ++i) (*r)[i] = i < n - kk ? s[i + kk] : fill;
    }
    return r;
  }
  return word_shift_right(s, *find_word(t->arg(1)), arithmetic);
}

void AigWordClausifier::word_udiv(const AigWord& x, const AigWord& y, AigWord& q, AigWord& r)
{
  if (log_on(3)) log(3) << "word_udiv " << Logger::endl;
  if (log_on(4)) log(4) << word_text(x) << " /u " << word_text(y) << Logger::endl;
  const size_t n = x.size();
  for (auto& b : r) b = aig_.false_edge();
  for (size_t i = n; i-- > 0;) {
    if (log_on(4)) {
      log(4) << "stage = " << i << Logger::endl;
      log(4) << "   quotient (before) = " << word_text(q) << Logger::endl;
      log(4) << "   remainder (before) = " << word_text(r) << Logger::endl;
    }
    for (size_t j = n - 1; j >= 1; --j) r[j] = r[j - 1];
    r[0] = x[i];
    if (log_on(4)) log(4) << "      remainder (1) = " << word_text(r) << Logger::endl;
    AigWord* c = word_ule(y, r);
    if (log_on(4))
      log(4) << "      " << word_text(r) << " >= " << word_text(y) << " = " << word_text(*c)
             << Logger::endl;
    q[i] = (*c)[0];
    word_pool_.release_word(c);
    if (log_on(4)) log(4) << "      quotient (2) = " << word_text(q) << Logger::endl;
    AigWord* mask = word_pool_.alloc_word(n);
    for (auto& b : *mask) b = q[i];
    word_and(*mask, y, *mask);
    AigWord* m = word_neg(*mask);
    if (log_on(4)) log(4) << "      neg_div = " << word_text(*m) << Logger::endl;
    AigWord* s = word_add(r, *m);
    r.assign(s->begin(), s->end());
    word_pool_.release_word(s);
    word_pool_.release_word(m);
    word_pool_.release_word(mask);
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

void AigWordClausifier::word_sdiv_simple(const AigWord& x, const AigWord& y, AigWord& q, AigWord& r)
{
  if (log_on(3)) log(3) << "word_sdiv simple " << Logger::endl;
  const size_t n = x.size();
  const AigEdge sx = x[n - 1], sy = y[n - 1];
  AigWord* nx = word_neg(x);
  AigWord* ny = word_neg(y);
  AigWord* ax = word_pool_.alloc_word(n);
  AigWord* ay = word_pool_.alloc_word(n);
  for (size_t i = 0; i < n; ++i) {
    (*ax)[i] = aig_.make_ite(sx, (*nx)[i], x[i]);
    (*ay)[i] = aig_.make_ite(sy, (*ny)[i], y[i]);
  }
  word_udiv(*ax, *ay, q, r);
  word_pool_.release_word(ay);
  word_pool_.release_word(ax);
  word_pool_.release_word(ny);
  word_pool_.release_word(nx);
  AigWord* nr = word_neg(r);
  for (size_t i = 0; i < n; ++i) r[i] = aig_.make_ite(sx, (*nr)[i], r[i]);
  word_pool_.release_word(nr);
  AigWord* nq = word_neg(q);
  const AigEdge s = Aig::flip(aig_.make_iff(sx, sy));
  for (size_t i = 0; i < n; ++i) q[i] = aig_.make_ite(s, (*nq)[i], q[i]);
  word_pool_.release_word(nq);
  if (log_on(4)) {
    log(4) << "Final signed quotient = " << word_text(q) << Logger::endl;
    log(4) << "Final signed remainder = " << word_text(r) << Logger::endl;
  }
}

void AigWordClausifier::apply_div_by_zero_mode(const AigWord& divisor, AigWord& result)
{
  if (options_ == nullptr || options_->div_by_zero_mode != 1) return;
  const AigWord zero(divisor.size(), aig_.false_edge());
  AigWord* eq = word_equal(divisor, zero);
  const AigEdge z = (*eq)[0];
  word_pool_.release_word(eq);
  for (size_t i = 0; i < divisor.size(); ++i) result[i] = aig_.make_ite(z, fresh_input(), result[i]);
}

/* The gates and circuits of the graph as the conversion circuit wants
   them. */
struct AigFpOps {
  typedef AigEdge B;
  typedef AigWord W;
  AigWordClausifier& c;
  B tru() const { return c.aig_.true_edge(); }
  B fal() const { return c.aig_.false_edge(); }
  B not_(B a) { return Aig::flip(a); }
  B and_(B a, B b) { return c.aig_.make_and(a, b); }
  B ite(B x, B t, B e) { return c.aig_.make_ite(x, t, e); }
  W* alloc(size_t n) { return c.word_pool_.alloc_word(n); }
  void release(W* w) { c.word_pool_.release_word(w); }
  W* constant(const Number& v, size_t n) { return c.make_constant_word(v, n); }
  B bit0(W* w)
  {
    const B b = (*w)[0];
    c.word_pool_.release_word(w);
    return b;
  }
  B equal(const W& x, const W& y) { return bit0(c.word_equal(x, y)); }
  W* add(const W& x, const W& y) { return c.word_add(x, y); }
  W* neg(const W& x) { return c.word_neg(x); }
  B ult(const W& x, const W& y) { return bit0(c.word_ult(x, y)); }
  B slt(const W& x, const W& y) { return bit0(c.word_slt_from_ult(x, y)); }
  W* shl(const W& x, const W& a) { return c.word_shift_left(x, a); }
  W* shr(const W& x, const W& a) { return c.word_shift_right(x, a, false); }
  W rm_word(int k) { return AigWordClausifier::make_rounding_mode_word(c.aig_, k); }
};

AigWord* AigWordClausifier::word_fp_to_bv(Term* t, uint64_t width)
{
  Term* rm = t->arg(0);
  Term* x = t->arg(1);
  uint64_t e = 0, f = 0;
  tm_->is_fp_type(x->get_type(), &e, &f);
  AigFpOps ops{*this};
  return fp_to_bv_circuit(ops, e, f, *find_word(x), rounding_constant(tm_, rm), find_word(rm), width);
}

}  // namespace bv
}  // namespace tblt
