/* The standard term simplifier: its installation, the per-operator folds,
   the generated bit-vector rules (each fired on a case of its own), the
   canonical forms, and soundness against the reference evaluator on
   random terms built with simplification off and on. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/IEEEFloat.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/TermNormalizer.h"
#include "smt/simp/Simplifiers.h"
#include "smt/simp/StdTermSimplifier.h"
#include "random_terms.h"
#include "term_eval.h"

namespace {

using tblt::IEEEFloat;
using tblt::Number;
using tblt::StdTermSimplifier;
using tblt::Symbol;
using tblt::SymbolTag;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using tblt::TermNormalizer;
using tblt::Type;
using term_eval::Evaluator;

/* A test count: the value of the environment variable when set, else the
   default. */
#if defined(__SANITIZE_ADDRESS__)
const bool sanitized = true;
#else
const bool sanitized = false;
#endif

size_t count_from_env(const char* name, size_t fallback)
{
  const char* v = std::getenv(name);
  return v != nullptr ? (size_t)std::strtoul(v, nullptr, 10) : fallback;
}

/* A term manager with the standard simplifier installed (simplification
   off until asked), its normaliser logging at level 3 into text, and a
   few constants: bit-vectors x, y, z (8 bits), p, q (1), a, b, c, d (4),
   w (16); Int i, j, k; Real r, s; Bool P, Q. */
struct Env {
  TermManager tm;
  tblt::Logger log;
  std::ostringstream text;
  std::unique_ptr<StdTermSimplifier> simp;
  std::map<std::string, Term*> vars;

  Env()
  {
    simp.reset(new StdTermSimplifier(&tm));
    tm.simplifier = simp.get();
    log.verbosity = 3;
    log.out = &text;
    log.add_section("NORM");
    simp->set_logger(&log);
    const std::pair<const char*, Type*> decls[] = {
        {"x", tm.get_bv_type(8)},  {"y", tm.get_bv_type(8)},  {"z", tm.get_bv_type(8)},
        {"p", tm.get_bv_type(1)},  {"q", tm.get_bv_type(1)},  {"a", tm.get_bv_type(4)},
        {"b", tm.get_bv_type(4)},  {"c", tm.get_bv_type(4)},  {"d", tm.get_bv_type(4)},
        {"w", tm.get_bv_type(16)}, {"i", tm.int_type},        {"j", tm.int_type},
        {"k", tm.int_type},        {"r", tm.real_type},       {"s", tm.real_type},
        {"P", tm.bool_type},       {"Q", tm.bool_type}};
    for (const auto& d : decls) vars[d.first] = tm.make_constant(tm.declare_symbol(d.first, d.second));
  }
  ~Env() { tm.simplifier = nullptr; }

  Term* var(const std::string& name) { return vars.at(name); }

  /* The term of an s-expression, built with the term manager's
     constructors: (op args...), (extract m l t), (zext n t), (sext n t),
     (rol n t), (ror n t); numerals w'v for bit-vectors, 5, -3, 7/2 for
     Int and Real. */
  Term* parse(const std::string& text_in)
  {
    src_ = text_in;
    pos_ = 0;
    Term* t = expr();
    return t;
  }
  /* The same built with simplification on. */
  Term* simp_parse(const std::string& t)
  {
    tm.simplification = true;
    Term* r = parse(t);
    tm.simplification = false;
    return r;
  }

 private:
  std::string token()
  {
    while (pos_ < src_.size() && src_[pos_] == ' ') ++pos_;
    if (pos_ >= src_.size()) return "";
    if (src_[pos_] == '(' || src_[pos_] == ')') return std::string(1, src_[pos_++]);
    const size_t start = pos_;
    while (pos_ < src_.size() && src_[pos_] != ' ' && src_[pos_] != '(' && src_[pos_] != ')')
      ++pos_;
    return src_.substr(start, pos_ - start);
  }
  Term* atom(const std::string& t)
  {
    if (t == "true") return tm.true_term;
    if (t == "false") return tm.false_term;
    const size_t q = t.find('\'');
    if (q != std::string::npos)
      return tm.make_bv_number(Number::from_str(t.substr(q + 1)), std::stoull(t.substr(0, q)));
    if (isdigit((unsigned char)t[0]) || t[0] == '-') return tm.make_number(Number::from_str(t));
    return var(t);
  }
  Term* expr()
  {
    const std::string t = token();
    if (t != "(") return atom(t);
    const std::string op = token();
    std::vector<uint64_t> params;
    const int nparams = op == "extract" ? 2 : (op == "zext" || op == "sext" || op == "rol" || op == "ror") ? 1 : 0;
    for (int n = 0; n < nparams; ++n) params.push_back(std::stoull(token()));
    TermList args;
    for (;;) {
      const size_t save = pos_;
      if (token() == ")") break;
      pos_ = save;
      args.push_back(expr());
    }
    typedef Term* (TermManager::*Bin)(Term*, Term*);
    static const std::map<std::string, Bin> binary = {
        {"bvult", &TermManager::make_bv_ult},   {"bvule", &TermManager::make_bv_ule},
        {"bvslt", &TermManager::make_bv_slt},   {"bvsle", &TermManager::make_bv_sle},
        {"bvadd", &TermManager::make_bv_add},   {"bvsub", &TermManager::make_bv_sub},
        {"bvmul", &TermManager::make_bv_mul},   {"bvudiv", &TermManager::make_bv_udiv},
        {"bvsdiv", &TermManager::make_bv_sdiv}, {"bvurem", &TermManager::make_bv_urem},
        {"bvsrem", &TermManager::make_bv_srem}, {"bvshl", &TermManager::make_bv_lshl},
        {"bvlshr", &TermManager::make_bv_lshr}, {"bvashr", &TermManager::make_bv_ashr},
        {"bvand", &TermManager::make_bv_and},   {"bvor", &TermManager::make_bv_or},
        {"bvxor", &TermManager::make_bv_xor},   {"bvcomp", &TermManager::make_bv_comp},
        {"concat", &TermManager::make_bv_concat}, {"=", &TermManager::make_equal},
        {"and", &TermManager::make_and},        {"or", &TermManager::make_or},
        {"iff", &TermManager::make_iff},        {"+", &TermManager::make_plus},
        {"*", &TermManager::make_times},        {"/", &TermManager::make_divide},
        {"<=", &TermManager::make_leq},         {"pow", &TermManager::make_pow}};
    auto b = binary.find(op);
    if (b != binary.end()) return (tm.*b->second)(args.at(0), args.at(1));
    if (op == "bvneg") return tm.make_bv_neg(args.at(0));
    if (op == "bvnot") return tm.make_bv_not(args.at(0));
    if (op == "not") return tm.make_not(args.at(0));
    if (op == "floor") return tm.make_floor(args.at(0));
    if (op == "ite") return tm.make_term_ite(args.at(0), args.at(1), args.at(2));
    if (op == "extract") return tm.make_bv_extract(params[0], params[1], args.at(0));
    if (op == "zext") return tm.make_bv_zero_extend(params[0], args.at(0));
    if (op == "sext") return tm.make_bv_sign_extend(params[0], args.at(0));
    if (op == "rol") return tm.make_bv_rotate_left(params[0], args.at(0));
    if (op == "ror") return tm.make_bv_rotate_right(params[0], args.at(0));
    throw std::runtime_error("unknown operator " + op);
  }

  std::string src_;
  size_t pos_ = 0;
};

/* Both terms take the same value under every assignment of their free
   constants when these have 10 bits or fewer, else under count random
   ones. */
void expect_equivalent(TermManager& tm, Term* t, Term* u, size_t count = 300)
{
  Evaluator eval(tm);
  eval.declare_all(t);
  eval.declare_all(u);
  const std::vector<Term*> free = eval.free_constants();
  uint64_t bits = 0;
  bool all_bv = true;
  for (Term* f : free) {
    uint64_t w = 0;
    if (tm.is_bv_type(f->get_type(), &w))
      bits += w;
    else
      all_bv = false;
  }
  std::mt19937_64 rng(7);
  if (all_bv && bits <= 10) {
    for (uint64_t a = 0; a < (uint64_t(1) << bits); ++a) {
      uint64_t rest = a;
      for (Term* f : free) {
        uint64_t w = 0;
        tm.is_bv_type(f->get_type(), &w);
        term_eval::Value v;
        v.bv = rest & ((uint64_t(1) << w) - 1);
        rest >>= w;
        eval.set(f, v);
      }
      const term_eval::Value vt = eval.eval(t), vu = eval.eval(u);
      ASSERT_TRUE(vt == vu) << tblt::term_to_string(t) << "\n vs " << tblt::term_to_string(u)
                            << "\n " << vt.key() << "\n " << vu.key();
    }
    return;
  }
  for (size_t n = 0; n < count; ++n) {
    eval.randomize(rng);
    const term_eval::Value vt = eval.eval(t), vu = eval.eval(u);
    ASSERT_TRUE(vt == vu) << tblt::term_to_string(t) << "\n vs " << tblt::term_to_string(u)
                          << "\n " << vt.key() << "\n " << vu.key();
  }
}

/* The last rule the normaliser logged, or "". */
std::string last_rule(const std::string& log)
{
  const std::string marker = "normalizing with ";
  const size_t at = log.rfind(marker);
  if (at == std::string::npos) return "";
  const size_t end = log.find('\n', at);
  return log.substr(at + marker.size(), end - at - marker.size());
}

/* ---- installation ---- */

TEST(StdTermSimplifier, InstallsItsSimplifiersAndRules)
{
  Env env;
  EXPECT_EQ(env.simp->simplification_count(), 72u);
  TermNormalizer& n = env.simp->get_normalizer();
  EXPECT_EQ(n.rule_count(), 180u);
  EXPECT_EQ(n.rules_of_kind((int)SymbolTag::EQ).size(), 56u);
  /* no simplifier for the plain operators */
  for (SymbolTag tag : {SymbolTag::TRUE, SymbolTag::FALSE, SymbolTag::ARRAY_CONST, SymbolTag::PI,
                        SymbolTag::EXP, SymbolTag::SIN, SymbolTag::LOG, SymbolTag::ASIN,
                        SymbolTag::FORALL, SymbolTag::EXISTS})
    EXPECT_EQ(env.simp->get_simplification(tag), nullptr) << tblt::to_string(tag);
  for (SymbolTag tag : {SymbolTag::UNKNOWN, SymbolTag::POW, SymbolTag::INT_TO_BV, SymbolTag::FP_ISPOS})
    EXPECT_NE(env.simp->get_simplification(tag), nullptr) << tblt::to_string(tag);
  /* every rule is meant for bit-vector equalities and has its own text */
  std::map<std::string, int> texts;
  for (int kind = 0; kind < tblt::SYMBOL_TAG_COUNT; ++kind)
    for (TermNormalizer::norm_fun* r : n.rules_of_kind(kind)) {
      EXPECT_EQ(r->get_equality_kind(), 2);
      EXPECT_EQ(r->get_name().compare(0, 8, "rewrite("), 0) << r->get_name();
      ++texts[r->get_name()];
    }
  EXPECT_EQ(texts.size(), 180u);
}

TEST(StdTermSimplifier, RegisteringATagTwiceThrows)
{
  Env env;
  auto* f = new StdTermSimplifier::simpl_fun();
  try {
    env.simp->register_simplification(SymbolTag::BV_ADD, f);
    ADD_FAILURE() << "no exception";
  } catch (const tblt::Exception& e) {
    EXPECT_STREQ(e.what(), "simplification for SymbolTag::BV_ADD already registered");
  }
  delete f;
  EXPECT_EQ(env.simp->simplification_count(), 72u);
}

TEST(StdTermSimplifier, ConstantsAndPlainOperators)
{
  Env env;
  TermList none;
  EXPECT_EQ(env.simp->simplify(env.tm.true_symbol, none), nullptr);
  env.tm.simplification = true;
  /* no rule for exp: built plainly; a second simplifier shares nothing */
  Term* e = env.tm.make_exp(env.var("r"));
  EXPECT_EQ(e->symbol, env.tm.exp_symbol);
  StdTermSimplifier other(&env.tm);
  EXPECT_EQ(other.get_normalizer().rule_count(), 180u);
  EXPECT_NE(other.get_simplification(SymbolTag::AND), env.simp->get_simplification(SymbolTag::AND));
  env.tm.simplification = false;
}

/* ---- the generated rules ---- */

struct RuleCase {
  int pos;
  SymbolTag tag;
  const char* text;
  const char* term;
  int winner; /* the rule the normaliser applies first; 0: the rule never applies */
};

const RuleCase rule_cases[] = {
    {1, SymbolTag::BV_NEG, "rewrite(bvneg(bvneg(t)), ) >> t", "(bvneg (bvneg x))", 1},
    {2, SymbolTag::BV_NOT, "rewrite(bvnot(bvnot(t)), ) >> t", "(bvnot (bvnot x))", 2},
    {3, SymbolTag::BV_ULT, "rewrite(bvult(t, 0), (0 == 0)) >> false", "(bvult x 8'0)", 3},
    {4, SymbolTag::BV_ULT, "rewrite(bvult(0, t), (0 == 0)) >> ~((t == 0))", "(bvult 8'0 x)", 4},
    {5, SymbolTag::BV_ULT, "rewrite(bvult(t, 1), (1 == 1)) >> (t == 0)", "(bvult x 8'1)", 5},
    {6, SymbolTag::BV_ULT, "rewrite(bvult(-1, t), (-1 == -1)) >> false", "(bvult 8'255 x)", 6},
    {7, SymbolTag::BV_ULT, "rewrite(bvult(t, -1), (-1 == -1)) >> ~((t == -1))", "(bvult x 8'255)", 7},
    {8, SymbolTag::BV_ULT, "rewrite(bvult(t, t_0), identity(t, t_0)) >> false", "(bvult x x)", 8},
    {9, SymbolTag::BV_ULE, "rewrite(bvule(t, t_0), identity(t, t_0)) >> true", "(bvule x x)", 9},
    {10, SymbolTag::BV_ULE, "rewrite(bvule(t1, t2), ) >> ~(bvult(t2, t1))", "(bvule x y)", 10},
    {11, SymbolTag::BV_SLT, "rewrite(bvslt(t, t_0), identity(t, t_0)) >> false", "(bvslt x x)", 11},
    {12, SymbolTag::BV_SLT, "rewrite(bvslt(t, 0), (0 == 0), msb=_size(t) - 1_) >> (extract(msb, msb, t) == 1)", "(bvslt x 8'0)", 12},
    {13, SymbolTag::BV_SLE, "rewrite(bvsle(t, t_0), identity(t, t_0)) >> true", "(bvsle x x)", 13},
    {14, SymbolTag::BV_SLE, "rewrite(bvsle(t1, t2), ) >> ~(bvslt(t2, t1))", "(bvsle x y)", 14},
    {15, SymbolTag::BV_ADD, "rewrite(bvadd(t, c), const(c), ~const(t)) >> bvadd(c, t)", "(bvadd x 8'3)", 15},
    {16, SymbolTag::BV_ADD, "rewrite(bvadd(t1, t2), ~const(t1), prec(t2, t1)) >> bvadd(t2, t1)", "(bvadd y x)", 16},
    {17, SymbolTag::BV_ADD, "rewrite(bvadd(0, t), (0 == 0)) >> t", "(bvadd 8'0 x)", 17},
    {18, SymbolTag::BV_ADD, "rewrite(bvadd(bvneg(t), t_0), identity(t, t_0)) >> 0", "(bvadd (bvneg x) x)", 16},
    {19, SymbolTag::BV_ADD, "rewrite(bvadd(t, bvneg(t_0)), identity(t, t_0)) >> 0", "(bvadd x (bvneg x))", 19},
    {20, SymbolTag::BV_ADD, "rewrite(bvadd(c1, bvadd(c2, t)), const(c1), const(c2)) >> bvadd(bvadd(c1, c2), t)", "(bvadd 8'3 (bvadd 8'5 x))", 20},
    {21, SymbolTag::BV_ADD, "rewrite(bvadd(bvadd(c, t1), t2), const(c)) >> bvadd(c, bvadd(t1, t2))", "(bvadd (bvadd 8'3 x) (bvnot y))", 21},
    {22, SymbolTag::BV_ADD, "rewrite(bvadd(t2, bvadd(c, t1)), const(c)) >> bvadd(c, bvadd(t1, t2))", "(bvadd x (bvadd 8'3 y))", 22},
    {23, SymbolTag::BV_ADD, "rewrite(bvadd(t, t_0), identity(t, t_0), (size(t) > 1)) >> bvmul(2, t)", "(bvadd x x)", 23},
    {24, SymbolTag::BV_ADD, "rewrite(bvadd(bvmul(c1, t1), bvmul(c2, t2)), const(c1), const(c2), identity(c1, c2)) >> bvmul(c1, bvadd(t1, t2))", "(bvadd (bvmul 8'3 x) (bvmul 8'3 y))", 24},
    {25, SymbolTag::BV_ADD, "rewrite(bvadd(bvmul(c1, t), bvmul(c2, t_0)), const(c1), const(c2), identity(t, t_0)) >> bvmul(bvadd(c1, c2), t)", "(bvadd (bvmul 8'3 x) (bvmul 8'5 x))", 25},
    {26, SymbolTag::BV_ADD, "rewrite(bvadd(bvmul(t1, t2), bvmul(t_0, t3)), identity(t1, t_0)) >> bvmul(t1, bvadd(t2, t3))", "(bvadd (bvmul x y) (bvmul x z))", 26},
    {27, SymbolTag::BV_ADD, "rewrite(bvadd(bvmul(t1, t2), bvmul(t3, t_0)), identity(t1, t_0)) >> bvmul(t1, bvadd(t2, t3))", "(bvadd (bvmul x y) (bvmul z x))", 27},
    {28, SymbolTag::BV_ADD, "rewrite(bvadd(bvmul(t1, t2), bvmul(t_0, t3)), identity(t2, t_0)) >> bvmul(t2, bvadd(t1, t3))", "(bvadd (bvmul y x) (bvmul x z))", 28},
    {29, SymbolTag::BV_ADD, "rewrite(bvadd(bvmul(t1, t2), bvmul(t3, t_0)), identity(t2, t_0)) >> bvmul(t2, bvadd(t1, t3))", "(bvadd (bvmul y x) (bvmul z x))", 29},
    {30, SymbolTag::BV_ADD, "rewrite(bvadd(t1, t2), (size(t1) == 1)) >> bvxor(t1, t2)", "(bvadd p q)", 30},
    {31, SymbolTag::BV_SUB, "rewrite(bvsub(t, t_0), identity(t, t_0)) >> 0", "(bvsub x x)", 31},
    {32, SymbolTag::BV_SUB, "rewrite(bvsub(t1, t2), ) >> bvadd(t1, bvneg(t2))", "(bvsub x y)", 32},
    {33, SymbolTag::BV_MUL, "rewrite(bvmul(t, c), const(c), ~const(t)) >> bvmul(c, t)", "(bvmul x 8'3)", 33},
    {34, SymbolTag::BV_MUL, "rewrite(bvmul(t1, t2), ~const(t1), prec(t2, t1)) >> bvmul(t2, t1)", "(bvmul y x)", 34},
    {35, SymbolTag::BV_MUL, "rewrite(bvmul(0, t), (0 == 0)) >> 0", "(bvmul 8'0 x)", 35},
    {36, SymbolTag::BV_MUL, "rewrite(bvmul(1, t), (1 == 1)) >> t", "(bvmul 8'1 x)", 36},
    {37, SymbolTag::BV_MUL, "rewrite(bvmul(-1, t), (-1 == -1)) >> bvneg(t)", "(bvmul 8'255 x)", 37},
    {38, SymbolTag::BV_MUL, "rewrite(bvmul(t, -1), (-1 == -1)) >> bvneg(t)", "(bvmul x 8'255)", 33},
    {39, SymbolTag::BV_MUL, "rewrite(bvmul(t1, t2), pow2(t1, n)) >> bvlshl(t2, n)", "(bvmul 8'8 x)", 39},
    {40, SymbolTag::BV_MUL, "rewrite(bvmul(t1, t2), pow2(t2, n)) >> bvlshl(t1, n)", "(bvmul x 8'8)", 33},
    {41, SymbolTag::BV_MUL, "rewrite(bvmul(c1, bvadd(c2, t)), const(c1), const(c2)) >> bvadd(bvmul(c1, c2), bvmul(c1, t))", "(bvmul 8'3 (bvadd 8'5 x))", 41},
    {42, SymbolTag::BV_MUL, "rewrite(bvmul(c1, bvmul(c2, t)), const(c1), const(c2)) >> bvmul(bvmul(c1, c2), t)", "(bvmul 8'3 (bvmul 8'5 x))", 42},
    {43, SymbolTag::BV_MUL, "rewrite(bvmul(t1, bvmul(c, t2)), const(c)) >> bvmul(c, bvmul(t1, t2))", "(bvmul x (bvmul 8'3 y))", 43},
    {44, SymbolTag::BV_MUL, "rewrite(bvmul(bvmul(c, t2), t1), const(c)) >> bvmul(c, bvmul(t1, t2))", "(bvmul (bvmul 8'3 x) (bvnot y))", 44},
    {45, SymbolTag::BV_UDIV, "rewrite(bvudiv(t, 1), (1 == 1)) >> t", "(bvudiv x 8'1)", 45},
    {46, SymbolTag::BV_UDIV, "rewrite(bvudiv(t1, t2), pow2(t2, n)) >> bvlshr(t1, n)", "(bvudiv x 8'4)", 46},
    {47, SymbolTag::BV_SDIV, "rewrite(bvsdiv(t, 1), (1 == 1)) >> t", "(bvsdiv x 8'1)", 47},
    {48, SymbolTag::BV_UREM, "rewrite(bvurem(t, 1), (1 == 1)) >> 0", "(bvurem x 8'1)", 48},
    {49, SymbolTag::BV_SREM, "rewrite(bvsrem(t, 1), (1 == 1)) >> 0", "(bvsrem x 8'1)", 49},
    {50, SymbolTag::BV_LSHL, "rewrite(bvlshl(0, t), (0 == 0)) >> 0", "(bvshl 8'0 x)", 50},
    {51, SymbolTag::BV_LSHL, "rewrite(bvlshl(t, 0), (0 == 0)) >> t", "(bvshl x 8'0)", 51},
    {52, SymbolTag::BV_LSHL, "rewrite(bvlshl(t1, t2), (size(t1) <= t2)) >> 0", "(bvshl x 8'200)", 52},
    {53, SymbolTag::BV_LSHL, "rewrite(bvlshl(bvor(t1, t2), c), const(c)) >> bvor(bvlshl(t1, c), bvlshl(t2, c))", "(bvshl (bvor x y) 8'3)", 53},
    {54, SymbolTag::BV_LSHL, "rewrite(bvlshl(bvand(t1, t2), c), const(c)) >> bvand(bvlshl(t1, c), bvlshl(t2, c))", "(bvshl (bvand x y) 8'3)", 54},
    {55, SymbolTag::BV_LSHR, "rewrite(bvlshr(0, t), (0 == 0)) >> 0", "(bvlshr 8'0 x)", 55},
    {56, SymbolTag::BV_LSHR, "rewrite(bvlshr(t, 0), (0 == 0)) >> t", "(bvlshr x 8'0)", 56},
    {57, SymbolTag::BV_LSHR, "rewrite(bvlshr(t1, t2), (size(t1) <= t2)) >> 0", "(bvlshr x 8'8)", 57},
    {58, SymbolTag::BV_LSHR, "rewrite(bvlshr(bvor(t1, t2), c), const(c)) >> bvor(bvlshr(t1, c), bvlshr(t2, c))", "(bvlshr (bvor x y) 8'3)", 58},
    {59, SymbolTag::BV_LSHR, "rewrite(bvlshr(bvand(t1, t2), c), const(c)) >> bvand(bvlshr(t1, c), bvlshr(t2, c))", "(bvlshr (bvand x y) 8'3)", 59},
    {60, SymbolTag::BV_LSHR, "rewrite(bvlshr(bvxor(t1, t2), c), const(c)) >> bvxor(bvlshr(t1, c), bvlshr(t2, c))", "(bvlshr (bvxor x y) 8'3)", 60},
    {61, SymbolTag::BV_ASHR, "rewrite(bvashr(0, t), (0 == 0)) >> 0", "(bvashr 8'0 x)", 61},
    {62, SymbolTag::BV_ASHR, "rewrite(bvashr(-1, t), (-1 == -1)) >> -1", "(bvashr 8'255 x)", 62},
    {63, SymbolTag::BV_ASHR, "rewrite(bvashr(t, 0), (0 == 0)) >> t", "(bvashr x 8'0)", 63},
    {64, SymbolTag::BV_ASHR, "rewrite(bvashr(bvashr(t, c1), c2), const(c1), const(c2), fits(size(t), _c1 + c2_)) >> bvashr(t, bvadd(c1, c2))", "(bvashr (bvashr x 8'3) 8'4)", 64},
    {65, SymbolTag::BV_ROL, "rewrite(bvrol(n_1, t), (n_1 == 0)) >> t", "(rol 0 x)", 65},
    {66, SymbolTag::BV_ROL, "rewrite(bvrol(n, t), (n == size(t))) >> t", "(rol 8 x)", 66},
    {67, SymbolTag::BV_ROL, "rewrite(bvrol(n, t), (size(t) < n), w2=_n - size(t)_) >> bvrol(w2, t)", "(rol 20 x)", 67},
    {68, SymbolTag::BV_ROL, "rewrite(bvrol(n1, bvrol(n2, t)), w=_n1 + n2_) >> bvrol(w, t)", "(rol 3 (rol 5 x))", 68},
    {69, SymbolTag::BV_ROR, "rewrite(bvror(n_2, t), (n_2 == 0)) >> t", "(ror 0 x)", 69},
    {70, SymbolTag::BV_ROR, "rewrite(bvror(n, t), (n == size(t))) >> t", "(ror 8 x)", 70},
    {71, SymbolTag::BV_ROR, "rewrite(bvror(n, t), (size(t) < n), w2=_n - size(t)_) >> bvror(w2, t)", "(ror 20 x)", 71},
    {72, SymbolTag::BV_ROR, "rewrite(bvror(n1, bvror(n2, t)), w=_n1 + n2_) >> bvror(w, t)", "(ror 3 (ror 5 x))", 72},
    {73, SymbolTag::BV_AND, "rewrite(bvand(t, c), const(c), ~const(t)) >> bvand(c, t)", "(bvand x 8'5)", 73},
    {74, SymbolTag::BV_AND, "rewrite(bvand(t1, t2), ~const(t1), prec(t2, t1)) >> bvand(t2, t1)", "(bvand y x)", 74},
    {75, SymbolTag::BV_AND, "rewrite(bvand(0, t), (0 == 0)) >> 0", "(bvand 8'0 x)", 75},
    {76, SymbolTag::BV_AND, "rewrite(bvand(-1, t), (-1 == -1)) >> t", "(bvand 8'255 x)", 76},
    {77, SymbolTag::BV_AND, "rewrite(bvand(t, t_0), identity(t, t_0)) >> t", "(bvand x x)", 77},
    {78, SymbolTag::BV_AND, "rewrite(bvand(t, bvnot(t_0)), identity(t, t_0)) >> 0", "(bvand x (bvnot x))", 78},
    {79, SymbolTag::BV_AND, "rewrite(bvand(bvnot(t), t_0), identity(t, t_0)) >> 0", "(bvand (bvnot x) x)", 74},
    {80, SymbolTag::BV_AND, "rewrite(bvand(c, concat(t1, t2)), const(c), w=_size(c) - 1_, w2=size(t2), w3=_size(t2) - 1_) >> concat(bvand(extract(w, w2, c), t1), bvand(extract(w3, n_3, c), t2))", "(bvand 8'240 (concat a b))", 80},
    {81, SymbolTag::BV_AND, "rewrite(bvand(c1, bvor(bvand(c2, t1), bvand(c3, t2))), const(c1), const(c2), const(c3)) >> bvor(bvand(bvand(c1, c2), t1), bvand(bvand(c1, c3), t2))", "(bvand 8'3 (bvor (bvand 8'5 x) (bvand 8'6 y)))", 81},
    {82, SymbolTag::BV_AND, "rewrite(bvand(c1, bvand(c2, t)), const(c1), const(c2)) >> bvand(bvand(c1, c2), t)", "(bvand 8'3 (bvand 8'5 x))", 82},
    {83, SymbolTag::BV_AND, "rewrite(bvand(concat(t1, t2), concat(t3, t4)), (size(t1) == size(t3))) >> concat(bvand(t1, t3), bvand(t2, t4))", "(bvand (concat a b) (concat c d))", 83},
    {84, SymbolTag::BV_OR, "rewrite(bvor(t, c), const(c), ~const(t)) >> bvor(c, t)", "(bvor x 8'5)", 84},
    {85, SymbolTag::BV_OR, "rewrite(bvor(t1, t2), ~const(t1), prec(t2, t1)) >> bvor(t2, t1)", "(bvor y x)", 85},
    {86, SymbolTag::BV_OR, "rewrite(bvor(0, t), (0 == 0)) >> t", "(bvor 8'0 x)", 86},
    {87, SymbolTag::BV_OR, "rewrite(bvor(-1, t), (-1 == -1)) >> -1", "(bvor 8'255 x)", 87},
    {88, SymbolTag::BV_OR, "rewrite(bvor(t, t_0), identity(t, t_0)) >> t", "(bvor x x)", 88},
    {89, SymbolTag::BV_OR, "rewrite(bvor(c1, bvor(c2, t)), const(c1), const(c2)) >> bvor(bvor(c1, c2), t)", "(bvor 8'3 (bvor 8'5 x))", 89},
    {90, SymbolTag::BV_OR, "rewrite(bvor(t, bvnot(t_0)), identity(t, t_0)) >> -1", "(bvor x (bvnot x))", 90},
    {91, SymbolTag::BV_OR, "rewrite(bvor(bvnot(t), t_0), identity(t, t_0)) >> -1", "(bvor (bvnot x) x)", 85},
    {92, SymbolTag::BV_OR, "rewrite(bvor(concat(t1, t2), concat(t3, t4)), (size(t1) == size(t3))) >> concat(bvor(t1, t3), bvor(t2, t4))", "(bvor (concat a b) (concat c d))", 92},
    {93, SymbolTag::BV_OR, "rewrite(bvor(c1, concat(t, c2)), const(c1), const(c2), (c2 == 1), (c2 == 0), w=_size(c2) - 1_) >> concat(t, bvor(extract(w, n_4, c1), c2))", "(bvor 8'3 (concat a 4'1))", 0},
    {94, SymbolTag::BV_OR, "rewrite(bvor(zext(n, t1), concat(t2, c)), const(c), (size(c) == size(t1)), (c == 0)) >> concat(t2, t1)", "(bvor (zext 4 a) (concat b 4'0))", 94},
    {95, SymbolTag::BV_XOR, "rewrite(bvxor(t, c), const(c), ~const(t)) >> bvxor(c, t)", "(bvxor x 8'5)", 95},
    {96, SymbolTag::BV_XOR, "rewrite(bvxor(t1, t2), ~const(t1), prec(t2, t1)) >> bvxor(t2, t1)", "(bvxor y x)", 96},
    {97, SymbolTag::BV_XOR, "rewrite(bvxor(0, t), (0 == 0)) >> t", "(bvxor 8'0 x)", 97},
    {98, SymbolTag::BV_XOR, "rewrite(bvxor(-1, t), (-1 == -1)) >> bvnot(t)", "(bvxor 8'255 x)", 98},
    {99, SymbolTag::BV_XOR, "rewrite(bvxor(t, t_0), identity(t, t_0)) >> 0", "(bvxor x x)", 99},
    {100, SymbolTag::BV_XOR, "rewrite(bvxor(t, bvnot(t_0)), identity(t, t_0)) >> -1", "(bvxor x (bvnot x))", 100},
    {101, SymbolTag::BV_XOR, "rewrite(bvxor(bvnot(t), t_0), identity(t, t_0)) >> -1", "(bvxor (bvnot x) x)", 96},
    {102, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, bvnot(t)), ) >> bvnot(extract(m, l, t))", "(extract 3 0 (bvnot x))", 102},
    {103, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, bvand(t1, t2)), ) >> bvand(extract(m, l, t1), extract(m, l, t2))", "(extract 3 0 (bvand x y))", 103},
    {104, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, bvor(t1, t2)), ) >> bvor(extract(m, l, t1), extract(m, l, t2))", "(extract 3 0 (bvor x y))", 104},
    {105, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, bvxor(t1, t2)), ) >> bvxor(extract(m, l, t1), extract(m, l, t2))", "(extract 3 0 (bvxor x y))", 105},
    {106, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, t), (l == 0), (m == _size(t) - 1_)) >> t", "(extract 7 0 x)", 106},
    {107, SymbolTag::BV_EXTRACT, "rewrite(extract(m1, l1, extract(m2, l2, t)), ll=_l1 + l2_, mm=_m1 + l2_) >> extract(mm, ll, t)", "(extract 3 2 (extract 9 4 w))", 107},
    {108, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, concat(t1, t2)), (m <= _size(t2) - 1_)) >> extract(m, l, t2)", "(extract 7 0 (concat x y))", 108},
    {109, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, concat(t1, t2)), (size(t2) <= m), (l < size(t2)), w1=_m - size(t2)_, w2=_size(t2) - 1_) >> concat(extract(w1, n_5, t1), extract(w2, l, t2))", "(extract 11 4 (concat x y))", 109},
    {110, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, concat(t1, t2)), (m < size(t2)), w2=size(t2)) >> extract(m, l, t2)", "(extract 5 2 (concat x y))", 108},
    {111, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, concat(t1, t2)), (size(t2) <= l), w1=_l - size(t2)_, w2=_m - size(t2)_) >> extract(w2, w1, t1)", "(extract 11 8 (concat x y))", 111},
    {112, SymbolTag::EQ, "rewrite((extract(m, l, bvlshr(t, c1)) == 1), const(c1), (1 == 1), (m == l), (m == _size(t) - 1_), (c1 > 0)) >> false", "(= (extract 7 7 (bvlshr x 8'1)) 1'1)", 112},
    {113, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, zext(n, t)), (m < size(t))) >> extract(m, l, t)", "(extract 3 0 (zext 4 x))", 113},
    {114, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, zext(n, t)), (l == 0), (size(t) <= m), mm=__m - size(t)_ + 1_) >> zext(mm, t)", "(extract 9 0 (zext 4 x))", 114},
    {115, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, sext(n, t)), (m < size(t))) >> extract(m, l, t)", "(extract 3 0 (sext 4 x))", 115},
    {116, SymbolTag::BV_EXTRACT, "rewrite(extract(m, l, sext(n, t)), (l == 0), (size(t) <= m), mm=__m - size(t)_ + 1_) >> sext(mm, t)", "(extract 9 0 (sext 4 x))", 116},
    {117, SymbolTag::BV_CONCAT, "rewrite(concat(c1, concat(c2, t)), const(c1), const(c2), ~const(t)) >> concat(concat(c1, c2), t)", "(concat 4'3 (concat 4'5 x))", 117},
    {118, SymbolTag::BV_CONCAT, "rewrite(concat(concat(t1, t2), t3), ~const(t1), ~const(t2)) >> concat(t1, concat(t2, t3))", "(concat (concat x y) z)", 118},
    {119, SymbolTag::BV_CONCAT, "rewrite(concat(concat(t1, t2), t3), ~const(t1), const(t2), const(t3)) >> concat(t1, concat(t2, t3))", "(concat (concat x 4'3) 4'5)", 119},
    {120, SymbolTag::BV_SEXT, "rewrite(sext(n, t), (n == 0)) >> t", "(sext 0 x)", 120},
    {121, SymbolTag::BV_SEXT, "rewrite(sext(n1, sext(n2, t)), s=_n1 + n2_) >> sext(s, t)", "(sext 2 (sext 3 x))", 121},
    {122, SymbolTag::BV_SEXT, "rewrite(sext(n, concat(t2, t)), varvalue(t2, 0), w=_n + size(t2)_) >> zext(w, t)", "(sext 2 (concat 4'0 a))", 122},
    {123, SymbolTag::BV_ZEXT, "rewrite(zext(n, t), (n == 0)) >> t", "(zext 0 x)", 123},
    {124, SymbolTag::BV_ZEXT, "rewrite(zext(n1, zext(n2, t)), s=_n1 + n2_) >> zext(s, t)", "(zext 2 (zext 3 x))", 124},
    {125, SymbolTag::BV_ZEXT, "rewrite(zext(n, concat(t2, t)), varvalue(t2, 0), w=_n + size(t2)_) >> zext(w, t)", "(zext 2 (concat 4'0 a))", 125},
    {126, SymbolTag::EQ, "rewrite((bvadd(t1, t2) == t_0), identity(t1, t_0)) >> (t2 == 0)", "(= (bvadd x y) x)", 126},
    {127, SymbolTag::EQ, "rewrite((t1 == bvadd(t_0, t2)), identity(t1, t_0)) >> (t2 == 0)", "(= x (bvadd x y))", 127},
    {128, SymbolTag::EQ, "rewrite((bvadd(t1, t2) == t_0), identity(t2, t_0)) >> (t1 == 0)", "(= (bvadd x y) y)", 128},
    {129, SymbolTag::EQ, "rewrite((t2 == bvadd(t1, t_0)), identity(t2, t_0)) >> (t1 == 0)", "(= y (bvadd x y))", 129},
    {130, SymbolTag::EQ, "rewrite((c1 == bvadd(c2, t)), const(c1), const(c2)) >> (t == bvsub(c1, c2))", "(= 8'5 (bvadd 8'3 x))", 130},
    {131, SymbolTag::EQ, "rewrite((bvadd(c2, t) == c1), const(c2), const(c1)) >> (t == bvsub(c1, c2))", "(= (bvadd 8'3 x) 8'5)", 131},
    {132, SymbolTag::EQ, "rewrite((bvadd(t1, t2) == t3), (t3 == 0)) >> (t1 == bvneg(t2))", "(= (bvadd x y) 8'0)", 132},
    {133, SymbolTag::EQ, "rewrite((t3 == bvadd(t1, t2)), (t3 == 0)) >> (t1 == bvneg(t2))", "(= 8'0 (bvadd x y))", 133},
    {134, SymbolTag::EQ, "rewrite((bvadd(t1, bvneg(t2)) == t_0), identity(t2, t_0)) >> (t1 == bvadd(t2, t2))", "(= (bvadd x (bvneg y)) y)", 134},
    {135, SymbolTag::EQ, "rewrite((t2 == bvadd(t1, bvneg(t_0))), identity(t2, t_0)) >> (t1 == bvadd(t2, t2))", "(= y (bvadd x (bvneg y)))", 135},
    {136, SymbolTag::EQ, "rewrite((bvadd(t1, t2) == bvadd(t_0, t3)), identity(t1, t_0)) >> (t2 == t3)", "(= (bvadd x y) (bvadd x z))", 136},
    {137, SymbolTag::EQ, "rewrite((bvadd(t1, t2) == bvadd(t3, t_0)), identity(t1, t_0)) >> (t2 == t3)", "(= (bvadd x y) (bvadd z x))", 137},
    {138, SymbolTag::EQ, "rewrite((bvadd(t1, t2) == bvadd(t_0, t3)), identity(t2, t_0)) >> (t1 == t3)", "(= (bvadd x y) (bvadd y z))", 138},
    {139, SymbolTag::EQ, "rewrite((bvadd(t1, t2) == bvadd(t3, t_0)), identity(t2, t_0)) >> (t1 == t3)", "(= (bvadd x y) (bvadd z y))", 139},
    {140, SymbolTag::EQ, "rewrite((bvadd(t1, bvneg(t2)) == bvadd(t3, bvneg(t_0))), identity(t1, t_0)) >> (t3 == bvsub(bvadd(t1, t1), t2))", "(= (bvadd x (bvneg y)) (bvadd z (bvneg x)))", 140},
    {141, SymbolTag::EQ, "rewrite((bvadd(c1, t1) == bvadd(c2, t2)), const(c1), const(c2)) >> (t1 == bvadd(bvsub(c2, c1), t2))", "(= (bvadd 8'3 x) (bvadd 8'5 y))", 141},
    {142, SymbolTag::EQ, "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(bvmul(t_0, t_1), t_2)), identity(t1, t_0), identity(t2, t_1), identity(t3, t_2)) >> true", "(= (bvmul x (bvmul y z)) (bvmul (bvmul x y) z))", 142},
    {143, SymbolTag::EQ, "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(bvmul(t_0, t_1), t_2)), identity(t2, t_0), identity(t1, t_1), identity(t3, t_2)) >> true", "(= (bvmul x (bvmul y z)) (bvmul (bvmul y x) z))", 143},
    {144, SymbolTag::EQ, "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(bvmul(t_0, t_1), t_2)), identity(t3, t_0), identity(t1, t_1), identity(t2, t_2)) >> true", "(= (bvmul x (bvmul y z)) (bvmul (bvmul z x) y))", 144},
    {145, SymbolTag::EQ, "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(bvmul(t_0, t_1), t_2)), identity(t1, t_0), identity(t3, t_1), identity(t2, t_2)) >> true", "(= (bvmul x (bvmul y z)) (bvmul (bvmul x z) y))", 145},
    {146, SymbolTag::EQ, "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(t_0, bvmul(t_1, t_2))), identity(t3, t_0), identity(t1, t_1), identity(t2, t_2)) >> true", "(= (bvmul x (bvmul y z)) (bvmul z (bvmul x y)))", 146},
    {147, SymbolTag::EQ, "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(t_0, bvmul(t_1, t_2))), identity(t3, t_0), identity(t2, t_1), identity(t1, t_2)) >> true", "(= (bvmul x (bvmul y z)) (bvmul z (bvmul y x)))", 147},
    {148, SymbolTag::EQ, "rewrite((bvmul(bvmul(t1, t2), t3) == bvmul(t_0, bvmul(t_1, t_2))), identity(t1, t_0), identity(t2, t_1), identity(t3, t_2)) >> true", "(= (bvmul (bvmul x y) z) (bvmul x (bvmul y z)))", 148},
    {149, SymbolTag::EQ, "rewrite((bvmul(-1, t1) == t2), (-1 == -1), (t2 == 0)) >> (t1 == 0)", "(= (bvmul 8'255 x) 8'0)", 149},
    {150, SymbolTag::EQ, "rewrite((t2 == bvmul(-1, t1)), (-1 == -1), (t2 == 0)) >> (t1 == 0)", "(= 8'0 (bvmul 8'255 x))", 150},
    {151, SymbolTag::EQ, "rewrite((bvmul(t1, bvadd(-1, t2)) == 0), (-1 == -1), (0 == 0)) >> (t1 == bvmul(t1, t2))", "(= (bvmul x (bvadd 8'255 y)) 8'0)", 151},
    {152, SymbolTag::EQ, "rewrite((bvmul(bvadd(-1, t2), t1) == 0), (-1 == -1), (0 == 0)) >> (t1 == bvmul(t1, t2))", "(= (bvmul (bvadd 8'255 y) x) 8'0)", 152},
    {153, SymbolTag::EQ, "rewrite((bvadd(bvmul(-1, t1), t2) == 0), (-1 == -1), (0 == 0)) >> (t1 == t2)", "(= (bvadd (bvmul 8'255 x) y) 8'0)", 132},
    {154, SymbolTag::EQ, "rewrite((bvadd(t2, bvmul(-1, t1)) == 0), (-1 == -1), (0 == 0)) >> (t1 == t2)", "(= (bvadd y (bvmul 8'255 x)) 8'0)", 132},
    {155, SymbolTag::EQ, "rewrite((bvadd(t1, bvmul(-1, t2)) == 0), (-1 == -1), (0 == 0)) >> (t1 == t2)", "(= (bvadd y (bvmul 8'255 x)) 8'0)", 132},
    {156, SymbolTag::EQ, "rewrite((bvadd(bvmul(-1, t2), t1) == 0), (-1 == -1), (0 == 0)) >> (t1 == t2)", "(= (bvadd (bvmul 8'255 x) y) 8'0)", 132},
    {157, SymbolTag::EQ, "rewrite((bvor(c1, t) == c2), const(c1), const(c2), (c1 > c2)) >> false", "(= (bvor 8'5 x) 8'3)", 157},
    {158, SymbolTag::EQ, "rewrite((c2 == bvor(c1, t)), const(c2), const(c1), (c1 > c2)) >> false", "(= 8'3 (bvor 8'5 x))", 158},
    {159, SymbolTag::EQ, "rewrite((bvneg(t1) == bvneg(t2)), ) >> (t1 == t2)", "(= (bvneg x) (bvneg y))", 159},
    {160, SymbolTag::EQ, "rewrite((bvneg(t) == t_0), identity(t, t_0), (size(t) == 1)) >> true", "(= (bvneg p) p)", 160},
    {161, SymbolTag::EQ, "rewrite((t == bvneg(t_0)), identity(t, t_0), (size(t) == 1)) >> true", "(= p (bvneg p))", 161},
    {162, SymbolTag::EQ, "rewrite((bvneg(t) == c), const(c)) >> (t == bvneg(c))", "(= (bvneg x) 8'3)", 162},
    {163, SymbolTag::EQ, "rewrite((c == bvneg(t)), const(c)) >> (t == bvneg(c))", "(= 8'3 (bvneg x))", 163},
    {164, SymbolTag::EQ, "rewrite((bvnot(t) == c), const(c)) >> (t == bvnot(c))", "(= (bvnot x) 8'3)", 164},
    {165, SymbolTag::EQ, "rewrite((c == bvnot(t)), const(c)) >> (t == bvnot(c))", "(= 8'3 (bvnot x))", 165},
    {166, SymbolTag::EQ, "rewrite((bvnot(t1) == bvnot(t2)), ) >> (t1 == t2)", "(= (bvnot x) (bvnot y))", 166},
    {167, SymbolTag::EQ, "rewrite((bvnot(t) == t_0), identity(t, t_0)) >> false", "(= (bvnot x) x)", 167},
    {168, SymbolTag::EQ, "rewrite((t == bvnot(t_0)), identity(t, t_0)) >> false", "(= x (bvnot x))", 168},
    {169, SymbolTag::EQ, "rewrite((bvxor(t1, t2) == t3), (t3 == 0)) >> (t1 == t2)", "(= (bvxor x y) 8'0)", 169},
    {170, SymbolTag::EQ, "rewrite((t3 == bvxor(t1, t2)), (t3 == 0)) >> (t1 == t2)", "(= 8'0 (bvxor x y))", 170},
    {171, SymbolTag::EQ, "rewrite((bvxor(t1, t2) == t3), (t3 == -1)) >> (bvnot(t1) == t2)", "(= (bvxor x y) 8'255)", 171},
    {172, SymbolTag::EQ, "rewrite((t3 == bvxor(t1, t2)), (t3 == -1)) >> (bvnot(t1) == t2)", "(= 8'255 (bvxor x y))", 172},
    {173, SymbolTag::EQ, "rewrite((zext(n, t1) == t2), (t2 == 0)) >> (t1 == 0)", "(= (zext 4 a) 8'0)", 173},
    {174, SymbolTag::EQ, "rewrite((t2 == zext(n, t1)), (t2 == 0)) >> (t1 == 0)", "(= 8'0 (zext 4 a))", 174},
    {175, SymbolTag::EQ, "rewrite((zext(n, t) == t2), (t2 == -1), (t2 > 0)) >> false", "(= (zext 4 a) 8'255)", 175},
    {176, SymbolTag::EQ, "rewrite((t2 == zext(n, t)), (t2 == -1), (t2 > 0)) >> false", "(= 8'255 (zext 4 a))", 176},
    {177, SymbolTag::EQ, "rewrite((sext(n, t1) == t2), (t2 == 0)) >> (t1 == 0)", "(= (sext 4 a) 8'0)", 177},
    {178, SymbolTag::EQ, "rewrite((t2 == sext(n, t1)), (t2 == 0)) >> (t1 == 0)", "(= 8'0 (sext 4 a))", 178},
    {179, SymbolTag::EQ, "rewrite((sext(n, t1) == t2), (t2 == -1)) >> (t1 == -1)", "(= (sext 4 a) 8'255)", 179},
    {180, SymbolTag::EQ, "rewrite((t2 == sext(n, t1)), (t2 == -1)) >> (t1 == -1)", "(= 8'255 (sext 4 a))", 180},};

/* Each rule applies to its case and yields an equivalent term; the
   normaliser's own dispatch applies the case's winner and logs it at
   level 3. */
TEST(GeneratedRules, EachRuleFiresOnItsCase)
{
  std::map<int, std::string> text_of;
  for (const RuleCase& c : rule_cases) text_of[c.pos] = c.text;
  ASSERT_EQ(text_of.size(), 180u);
  for (const RuleCase& c : rule_cases) {
    SCOPED_TRACE("rule " + std::to_string(c.pos) + ": " + c.term);
    Env env;
    Term* t = env.parse(c.term);
    TermNormalizer& n = env.simp->get_normalizer();
    TermNormalizer::norm_fun* rule = nullptr;
    for (TermNormalizer::norm_fun* r : n.rules_of_kind((int)c.tag))
      if (r->get_name() == c.text) rule = r;
    ASSERT_NE(rule, nullptr) << c.text;
    Term* out = nullptr;
    env.tm.simplification = true;
    const bool fired = rule->apply(&env.tm, t, out);
    env.tm.simplification = false;
    if (c.winner == 0) {
      EXPECT_FALSE(fired);
      continue;
    }
    ASSERT_TRUE(fired);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(out, t);
    expect_equivalent(env.tm, t, out);
    env.text.str("");
    env.tm.simplification = true;
    Term* r = n.apply_rules(t);
    env.tm.simplification = false;
    EXPECT_NE(r, t);
    EXPECT_EQ(last_rule(env.text.str()), text_of[c.winner]);
  }
}

/* The results of the rules named in their descriptions, each term built
   with simplification on against the expected one built plainly. */
TEST(GeneratedRules, Results)
{
  const std::pair<const char*, const char*> cases[] = {
      {"(bvadd x 8'3)", "(bvadd 8'3 x)"},
      {"(bvadd x (bvneg x))", "8'0"},
      {"(bvmul 8'8 x)", "(bvshl x 8'3)"},
      {"(bvmul 8'1 x)", "x"},
      {"(bvmul 8'255 x)", "(bvneg x)"},
      {"(bvudiv x 8'4)", "(bvlshr x 8'2)"},
      {"(bvult x 8'255)", "(not (= x 8'255))"},
      {"(bvult 8'255 x)", "false"},
      {"(bvule x y)", "(not (bvult y x))"},
      {"(bvslt w 16'0)", "(= (extract 15 15 w) 1'1)"},
      {"(bvadd p p)", "1'0"},
      {"(bvand 8'3 (bvand 8'5 x))", "(bvand 8'1 x)"},
      {"(bvand x 8'0)", "8'0"},
      {"(bvxor 8'255 x)", "(bvnot x)"},
      {"(bvand 8'240 (concat a b))", "(concat a 4'0)"},
      {"(bvlshr (bvxor x y) 8'3)", "(bvxor (bvlshr y 8'3) (bvlshr x 8'3))"},
      {"(bvashr (bvashr x 8'3) 8'4)", "(bvashr x 8'7)"},
      {"(bvashr (bvashr x 8'200) 8'100)", "(bvashr (bvashr x 8'200) 8'100)"},
      {"(rol 20 x)", "(rol 4 x)"},
      {"(rol 3 (rol 5 x))", "x"},
      {"(extract 7 0 (concat w x))", "x"},
      {"(extract 11 4 (concat w x))", "(concat (extract 3 0 w) (extract 7 4 x))"},
      {"(extract 3 2 (extract 9 4 w))", "(extract 7 6 w)"},
      {"(zext 2 (zext 3 x))", "(zext 5 x)"},
      {"(sext 2 (concat 4'0 a))", "(zext 6 a)"},
      {"(= 8'5 (bvadd 8'3 x))", "(= x 8'2)"},
      {"(= (bvadd 8'3 x) (bvadd 8'5 y))", "(= x (bvadd 8'2 y))"},
      {"(= (bvor 8'5 x) 8'3)", "false"},
      {"(= (zext 4 a) 8'0)", "(= a 4'0)"},
      {"(= (sext 4 a) 8'255)", "(= a 4'15)"},
      {"(= (bvnot x) x)", "false"},
  };
  for (const auto& c : cases) {
    Env env;
    Term* got = env.simp_parse(c.first);
    Term* want = env.parse(c.second);
    EXPECT_EQ(got, want) << c.first << "\n got  " << tblt::term_to_string(got) << "\n want "
                         << tblt::term_to_string(want);
  }
}

TEST(GeneratedRules, AllOnesAtWideWidths)
{
  Env env;
  for (uint64_t w : {64u, 65u, 128u}) {
    Term* x = env.tm.make_constant(env.tm.declare_symbol("v" + std::to_string(w), env.tm.get_bv_type(w)));
    Term* ones = env.tm.make_bv_number(tblt::bv_all_ones(w), w);
    env.tm.simplification = true;
    EXPECT_EQ(env.tm.make_bv_mul(x, ones), env.tm.make_bv_neg(x)) << w;
    EXPECT_EQ(env.tm.make_bv_or(ones, x), ones) << w;
    env.tm.simplification = false;
  }
  /* 255 is all ones only at width 8 */
  Term* m = env.simp_parse("(bvmul 16'255 w)");
  EXPECT_EQ(m, env.parse("(bvmul 16'255 w)"));
}

/* A zero extension by 0 bits built plainly equals all ones when its
   operand does: the rule deciding (zext(n, t) = all ones) as false needs
   n > 0. */
TEST(GeneratedRules, ZeroExtensionByZeroAgainstAllOnes)
{
  Env env;
  Term* z0 = env.parse("(zext 0 x)");
  Term* ones = env.parse("8'255");
  env.tm.simplification = true;
  Term* eq = env.tm.make_equal(z0, ones);
  Term* eq2 = env.tm.make_equal(ones, z0);
  env.tm.simplification = false;
  EXPECT_NE(eq, env.tm.false_term);
  EXPECT_NE(eq2, env.tm.false_term);
  expect_equivalent(env.tm, eq, env.parse("(= x 8'255)"));
  EXPECT_EQ(env.simp_parse("(= (zext 4 a) 8'255)"), env.tm.false_term);
}

/* A rotation by a huge amount is reduced in a bounded number of steps. */
TEST(GeneratedRules, HugeRotationAmounts)
{
  Env env;
  env.tm.simplification = true;
  Term* r = env.tm.make_bv_rotate_left(uint64_t(1) << 62 | 3, env.var("x"));
  Term* l = env.tm.make_bv_rotate_right(~uint64_t(0), env.var("p"));
  Term* sum = env.tm.make_bv_rotate_left(~uint64_t(0) - 1, env.tm.make_bv_rotate_left(5, env.var("a")));
  env.tm.simplification = false;
  EXPECT_EQ(r, env.parse("(rol 3 x)"));
  EXPECT_EQ(l, env.var("p"));
  /* (2^64 - 2) + 5 wraps in 64 bits: the amounts are taken modulo 4 */
  EXPECT_EQ(sum, env.parse("(rol 3 a)"));
}

/* ---- the per-operator simplifiers ---- */

/* Each case: the term built with simplification on, and the expected term
   built plainly. i, j, k are Int (created in that order), r, s Real, P, Q
   Bool. */
TEST(OperatorSimplifiers, Folds)
{
  const std::pair<const char*, const char*> cases[] = {
      /* Boolean connectives and if-then-else */
      {"(not (not P))", "P"},
      {"(not true)", "false"},
      {"(and P P)", "P"},
      {"(or P P)", "P"},
      {"(iff P P)", "true"},
      {"(and P (not P))", "false"},
      {"(and (not P) P)", "false"},
      {"(or P (not P))", "true"},
      {"(iff (not P) P)", "false"},
      {"(and (not Q) (not P))", "(and (not Q) (not P))"},
      {"(and Q P)", "(and P Q)"},
      {"(or true P)", "true"},
      {"(and false P)", "false"},
      {"(iff false P)", "(not P)"},
      {"(iff false (not P))", "P"},
      {"(ite P i i)", "i"},
      {"(ite true i j)", "i"},
      {"(ite (not P) i j)", "(ite (not P) i j)"},
      /* arithmetic */
      {"(+ 3 4)", "7"},
      {"(+ 0 i)", "i"},
      {"(+ i 0)", "i"},
      {"(+ j i)", "(+ i j)"},
      {"(+ s r)", "(+ r s)"},
      {"(* r 0)", "0"},
      {"(* 1 i)", "i"},
      {"(* i 5)", "(* 5 i)"},
      {"(* j i)", "(* i j)"},
      {"(/ r 0)", "(/ r 0)"},
      {"(/ 6 4)", "3/2"},
      {"(/ r 4)", "(* 1/4 r)"},
      {"(/ r 1)", "r"},
      {"(/ 6 r)", "(/ 6 r)"},
      {"(floor i)", "i"},
      {"(floor 7/2)", "3"},
      {"(floor -7/2)", "-4"},
      {"(floor (+ i r))", "(+ i (floor r))"},
      {"(floor (+ r s))", "(floor (+ r s))"},
      {"(pow i 3)", "(* i (* i i))"},
      {"(pow i 0)", "1"},
      {"(pow r -2)", "(/ 1 (* r r))"},
      {"(pow r 1/2)", "(pow r 1/2)"},
      {"(pow 2 10)", "1024"},
      {"(pow 2 -2)", "1/4"},
      {"(pow -1 1000000001)", "-1"},
      {"(pow 0 -1)", "(/ 1 0)"},
      /* comparisons */
      {"(= i i)", "true"},
      {"(<= i i)", "true"},
      {"(<= 3 5)", "true"},
      {"(= 5 3)", "false"},
      {"(= i 1/2)", "false"},
      {"(= i 2)", "(= i 2)"},
      {"(= 2 i)", "(= i 2)"},
      {"(= j i)", "(= i j)"},
      {"(<= (+ i 1) (+ i 3))", "true"},
      {"(<= (* 2 i) 3)", "(<= i 1)"},
      {"(<= 3/2 i)", "(<= 2 i)"},
      {"(<= (+ (* 2 i) (* 4 j)) 6)", "(<= (+ i (* 2 j)) 3)"},
      {"(<= (+ (* -1 i) (* -2 j)) -3)", "(<= 3 (+ i (* 2 j)))"},
      {"(<= (+ i (* -1 j)) 0)", "(<= i j)"},
      {"(<= (+ j (* -1 i)) 0)", "(<= j i)"},
      {"(= (* 2 i) (* 2 j))", "(= i j)"},
      {"(= (* 2 r) 1)", "(= r 1/2)"},
      /* bit-vector folds */
      {"(bvadd 8'200 8'100)", "8'44"},
      {"(bvsub 8'3 8'5)", "8'254"},
      {"(bvneg 8'0)", "8'0"},
      {"(bvneg 8'1)", "8'255"},
      {"(bvmul 8'16 8'17)", "8'16"},
      {"(bvsdiv 8'249 8'2)", "8'253"},
      {"(bvsdiv 8'249 8'254)", "8'3"},
      {"(bvsrem 8'249 8'2)", "8'255"},
      {"(bvsrem 8'7 8'254)", "8'1"},
      {"(bvudiv 8'5 8'0)", "(bvudiv 8'5 8'0)"},
      {"(bvurem 8'5 8'0)", "(bvurem 8'5 8'0)"},
      {"(bvsdiv 8'5 8'0)", "(bvsdiv 8'5 8'0)"},
      {"(bvsrem 8'5 8'0)", "(bvsrem 8'5 8'0)"},
      {"(bvudiv 8'200 8'7)", "8'28"},
      {"(bvurem 8'200 8'7)", "8'4"},
      {"(bvslt 8'128 8'127)", "true"},
      {"(bvult 8'128 8'127)", "false"},
      {"(bvsle 8'200 8'200)", "true"},
      {"(bvule 8'200 8'200)", "true"},
      {"(bvult 8'7 8'7)", "false"},
      {"(bvcomp 4'3 4'3)", "1'1"},
      {"(bvcomp 4'3 4'4)", "1'0"},
      {"(bvadd 100'633825300114114700748351602688 100'633825300114114700748351602688)", "100'0"},
      {"(bvmul 100'1152921504606846976 100'1152921504606846976)", "100'0"},
      {"(bvslt 100'633825300114114700748351602688 100'1)", "true"},
      {"(bvnot 8'0)", "8'255"},
      {"(bvand 8'12 8'10)", "8'8"},
      {"(bvor 8'12 8'10)", "8'14"},
      {"(bvxor 8'12 8'10)", "8'6"},
      {"(bvshl 8'1 8'8)", "8'0"},
      {"(bvshl 8'1 8'200)", "8'0"},
      {"(bvshl 8'3 8'7)", "8'128"},
      {"(bvlshr 8'128 8'8)", "8'0"},
      {"(bvlshr 8'128 8'7)", "8'1"},
      {"(bvashr 8'128 8'3)", "8'240"},
      {"(bvashr 8'128 8'8)", "8'255"},
      {"(bvashr 8'128 8'9)", "8'255"},
      {"(bvashr 8'64 8'3)", "8'8"},
      {"(bvashr 8'200 8'0)", "8'200"},
      {"(rol 3 8'129)", "8'12"},
      {"(rol 11 8'129)", "8'12"},
      {"(ror 1 8'1)", "8'128"},
      {"(rol 8 8'77)", "8'77"},
      {"(extract 7 4 8'171)", "4'10"},
      {"(extract 0 0 8'171)", "1'1"},
      {"(concat 4'10 4'11)", "8'171"},
      {"(zext 4 4'8)", "8'8"},
      {"(sext 4 4'8)", "8'248"},
      {"(sext 0 4'8)", "4'8"},
  };
  for (const auto& c : cases) {
    Env env;
    Term* got = env.simp_parse(c.first);
    Term* want = env.parse(c.second);
    EXPECT_EQ(got, want) << c.first << "\n got  " << tblt::term_to_string(got) << "\n want "
                         << tblt::term_to_string(want);
    expect_equivalent(env.tm, env.parse(c.first), got, 50);
  }
}

TEST(OperatorSimplifiers, IntegerCongruences)
{
  Env env;
  Term* i = env.var("i");
  Term* j = env.var("j");
  env.tm.simplification = true;
  Term* c1 = env.tm.make_int_modular_congruence(Number(5L), i, env.tm.make_plus(j, env.tm.make_number(Number(7L))));
  Term* c2 = env.tm.make_int_modular_congruence(
      Number(5L), env.tm.make_times(env.tm.make_number(Number(-1L)), i), env.tm.make_number(Number(3L)));
  Term* c3 = env.tm.make_int_modular_congruence(Number(5L), i, env.tm.make_number(Number(-3L)));
  Term* c4 = env.tm.make_int_modular_congruence(Number(5L), env.tm.make_number(Number(3L)),
                                                env.tm.make_number(Number(8L)));
  Term* c5 = env.tm.make_int_modular_congruence(Number(1L), i, j);
  env.tm.simplification = false;
  Symbol* mod5 = env.tm.make_int_modular_congruence_symbol(Number(5L));
  TermList args = {env.tm.make_term(env.tm.int_plus_symbol,
                                    {i, env.tm.make_term(env.tm.int_times_symbol,
                                                         {env.tm.make_number(Number(-1L)), j})}),
                   env.tm.make_number(Number(2L))};
  EXPECT_EQ(c1, env.tm.make_term(mod5, args));
  EXPECT_EQ(c2, env.tm.make_term(mod5, {i, env.tm.make_number(Number(2L))}));
  EXPECT_EQ(c3, env.tm.make_term(mod5, {i, env.tm.make_number(Number(2L))}));
  EXPECT_EQ(c4, env.tm.true_term);
  EXPECT_EQ(c5, env.tm.true_term);
}

/* A huge exponent neither hangs nor expands: a numeral base is folded
   exactly, any other power is built plainly. */
TEST(OperatorSimplifiers, HugeExponents)
{
  Env env;
  Term* big = env.parse("1000000000");
  env.tm.simplification = true;
  Term* p = env.tm.make_pow(env.var("r"), big);
  Term* one = env.tm.make_pow(env.tm.make_number(Number(1L)), big);
  Term* two = env.tm.make_pow(env.tm.make_number(Number(2L)), big);
  Term* small = env.tm.make_pow(env.var("r"), env.parse("40"));
  env.tm.simplification = false;
  EXPECT_EQ(p, env.parse("(pow r 1000000000)"));
  EXPECT_EQ(one, env.parse("1"));
  EXPECT_EQ(two, env.parse("(pow 2 1000000000)"));
  EXPECT_EQ(env.tm.get_decl_tag(small->symbol), SymbolTag::TIMES);
}

TEST(OperatorSimplifiers, EqualitiesOfOtherSorts)
{
  Env env;
  TermManager& tm = env.tm;
  Type* color = tm.declare_enum_type("Color", {"red", "green"});
  std::vector<Symbol*> cs;
  tm.is_enum_type(color, &cs);
  tm.no_bool_function_args = false;
  Type* arr = tm.get_array_type(tm.int_type, tm.int_type);
  Type* barr = tm.get_array_type(tm.bool_type, tm.int_type);
  Term* n0 = tm.make_number(Number(0L));
  Term* n1 = tm.make_number(Number(1L));
  Term* n2 = tm.make_number(Number(2L));
  Term* n5 = tm.make_number(Number(5L));
  Term* n6 = tm.make_number(Number(6L));
  tm.simplification = true;
  Term* red = tm.make_constant(cs[0]);
  Term* green = tm.make_constant(cs[1]);
  EXPECT_EQ(tm.make_equal(red, green), tm.false_term);
  EXPECT_EQ(tm.make_equal(env.parse("8'3"), env.parse("8'4")), tm.false_term);
  Term* k0 = tm.make_array_const(arr, n0);
  EXPECT_EQ(tm.make_equal(k0, tm.make_array_const(arr, n0)), tm.true_term);
  Term* w12 = tm.make_array_write(tm.make_array_write(k0, n1, n5), n2, n6);
  Term* w21 = tm.make_array_write(tm.make_array_write(k0, n2, n6), n1, n5);
  EXPECT_EQ(tm.make_equal(w12, w21), tm.true_term);
  EXPECT_EQ(tm.make_equal(tm.make_array_write(k0, n1, n5), k0), tm.false_term);
  Term* bk0 = tm.make_array_const(barr, n0);
  Term* both = tm.make_array_write(tm.make_array_write(bk0, tm.true_term, n1), tm.false_term, n1);
  EXPECT_EQ(tm.make_equal(both, tm.make_array_const(barr, n1)), tm.true_term);
  /* reads and writes */
  EXPECT_EQ(tm.make_array_read(tm.make_array_const(arr, n5), env.var("i")), n5);
  Term* w17 = tm.make_array_write(k0, n1, tm.make_number(Number(7L)));
  EXPECT_EQ(tm.make_array_read(tm.make_array_write(w17, n2, tm.make_number(Number(9L))), n1),
            tm.make_number(Number(7L)));
  EXPECT_EQ(tm.make_array_read(w17, tm.make_number(Number(3L))), n0);
  Term* a = tm.make_constant(tm.declare_symbol("A", arr));
  Term* i = env.var("i");
  Term* j = env.var("j");
  EXPECT_EQ(tm.make_array_write(tm.make_array_write(a, i, n1), i, n2), tm.make_array_write(a, i, n2));
  EXPECT_EQ(tm.make_array_write(k0, i, n0), k0);
  EXPECT_EQ(tm.make_array_write(a, i, tm.make_array_read(a, i)), a);
  Term* ji = tm.make_array_write(tm.make_array_write(a, j, n1), i, n2);
  EXPECT_EQ(ji->arg(0), tm.make_array_write(a, j, n1));
  Term* rd = tm.make_array_read(tm.make_array_write(a, n1, tm.make_number(Number(7L))), n1);
  EXPECT_EQ(tm.get_decl_tag(rd->symbol), SymbolTag::ARRAY_READ);
  /* an arithmetic index in its linear shape, the constant last */
  tm.simplification = false;
  Term* plus1i = tm.make_term(tm.int_plus_symbol, {n1, i});
  tm.simplification = true;
  Term* wi = tm.make_array_write(a, plus1i, n2);
  tm.simplification = false;
  EXPECT_EQ(wi->arg(1), tm.make_term(tm.int_plus_symbol, {i, n1}));
}

TEST(OperatorSimplifiers, UninterpretedFunctionArguments)
{
  Env env;
  TermManager& tm = env.tm;
  Symbol* f = tm.declare_symbol("f", tm.get_function_type({tm.int_type}, tm.int_type));
  Term* i = env.var("i");
  Term* j = env.var("j");
  auto app = [&](Term* x) {
    TermList args = {x};
    return tm.make_uninterpreted_function(f, args);
  };
  tm.simplification = true;
  Term* f1 = app(tm.make_plus(j, i));
  Term* f2 = app(tm.make_plus(i, j));
  tm.simplification = false;
  EXPECT_EQ(f1, f2);
  EXPECT_EQ(f1, app(tm.make_term(tm.int_plus_symbol, {i, j})));
  Term* sum = tm.make_plus(i, tm.make_times(tm.make_number(Number(2L)), i));
  Term* three = tm.make_plus(tm.make_number(Number(3L)), i);
  tm.simplification = true;
  Term* g1 = app(sum);
  Term* g2 = app(three);
  tm.simplification = false;
  EXPECT_EQ(g1, app(tm.make_term(tm.int_times_symbol, {tm.make_number(Number(3L)), i})));
  EXPECT_EQ(g2, app(tm.make_term(tm.int_plus_symbol, {i, tm.make_number(Number(3L))})));
}

/* Floating-point and conversion folds, the operands given as values. */
TEST(OperatorSimplifiers, FloatingPointAndConversions)
{
  Env env;
  TermManager& tm = env.tm;
  Term* rne = tm.make_fp_roundingmode_nearest_even();
  Term* rtz = tm.make_fp_roundingmode_zero();
  Term* rtp = tm.make_fp_roundingmode_plus_inf();
  auto f32 = [&](const char* v) {
    return tm.make_fp_rat_number(Number::from_str(v), 8, 23, rne);
  };
  auto f8 = [&](const char* v) { return tm.make_fp_rat_number(Number::from_str(v), 5, 10, rne); };
  Term* nan = tm.make_fp_nan(8, 23);
  Term* pz = f32("0");
  tm.simplification = false;
  Term* nz = tm.make_fp_neg(pz);
  Term* nz_fold;
  Term* x = tm.make_constant(tm.declare_symbol("fx", tm.get_fp_type(8, 23)));
  Term* y = tm.make_constant(tm.declare_symbol("fy", tm.get_fp_type(8, 23)));
  Term* rm = tm.make_constant(tm.declare_symbol("rm", tm.fprounding_type));
  tm.simplification = true;
  nz_fold = tm.make_fp_neg(pz);
  EXPECT_NE(nz_fold, nz);
  EXPECT_TRUE(tm.is_number(nz_fold->symbol));
  EXPECT_EQ(tm.make_fp_add(rne, f32("1"), f32("2")), f32("3"));
  Term* unfolded = tm.make_fp_add(rm, y, x);
  EXPECT_EQ(unfolded->arg(1), x);
  EXPECT_EQ(tm.make_fp_sub(rm, y, x)->arg(1), y);
  EXPECT_EQ(tm.make_fp_mul(rm, y, x)->arg(1), x);
  EXPECT_EQ(tm.make_fp_round_to_int(rtz, f32("-0.5")), nz_fold);
  EXPECT_EQ(tm.make_fp_round_to_int(rtp, f32("0.5")), f32("1"));
  EXPECT_EQ(tm.make_fp_round_to_int(rne, nan), nan);
  EXPECT_EQ(tm.get_decl_tag(tm.make_fp_min(pz, nz_fold)->symbol), SymbolTag::FP_MIN);
  EXPECT_EQ(tm.get_decl_tag(tm.make_fp_max(nz_fold, pz)->symbol), SymbolTag::FP_MAX);
  EXPECT_EQ(tm.make_fp_min(nan, f32("1")), f32("1"));
  EXPECT_EQ(tm.make_fp_min(f32("1"), nan), f32("1"));
  EXPECT_EQ(tm.make_fp_max(nan, nan), nan);
  EXPECT_EQ(tm.make_fp_min(f32("1"), f32("2")), f32("1"));
  EXPECT_EQ(tm.make_fp_max(f32("1"), f32("2")), f32("2"));
  EXPECT_EQ(tm.make_fp_equal(pz, nz_fold), tm.true_term);
  EXPECT_EQ(tm.make_fp_equal(nan, nan), tm.false_term);
  EXPECT_EQ(tm.make_fp_le(nan, f32("1")), tm.false_term);
  EXPECT_EQ(tm.make_fp_lt(f32("1"), f32("2")), tm.true_term);
  EXPECT_EQ(tm.make_fp_abs(nan), nan);
  EXPECT_EQ(tm.make_fp_neg(nan), nan);
  EXPECT_EQ(tm.make_fp_cast(8, 23, rm, x), x);
  EXPECT_EQ(tm.make_fp_cast(5, 10, rne, f32("1.5")), f8("1.5"));
  EXPECT_EQ(tm.make_fp_isneg(nz_fold), tm.true_term);
  EXPECT_EQ(tm.make_fp_ispos(pz), tm.true_term);
  EXPECT_EQ(tm.make_fp_isneg(nan), tm.false_term);
  EXPECT_EQ(tm.make_fp_ispos(nan), tm.false_term);
  EXPECT_EQ(tm.make_fp_isnormal(pz), tm.false_term);
  EXPECT_EQ(tm.make_fp_isnan(nan), tm.true_term);
  EXPECT_EQ(tm.make_fp_iszero(nz_fold), tm.true_term);
  EXPECT_EQ(tm.make_fp_isinf(tm.make_fp_plus_inf(8, 23)), tm.true_term);
  EXPECT_EQ(tm.make_fp_sqrt(rne, f32("4")), f32("2"));
  EXPECT_EQ(tm.make_fp_sub(rne, f32("1"), f32("3")), f32("-2"));
  EXPECT_EQ(tm.make_fp_mul(rne, f32("1.5"), f32("3")), f32("4.5"));
  EXPECT_EQ(tm.make_fp_add(rtz, f8("2049"), f8("1")), f8("2048"));
  EXPECT_EQ(tm.make_fp_div(rne, f32("1"), f32("4")), f32("0.25"));
  /* conversions to bit-vectors, inside the window only */
  EXPECT_EQ(tm.make_fp_to_sbv(8, rne, f32("-3.5")), env.parse("8'252"));
  EXPECT_EQ(tm.make_fp_to_sbv(8, rtz, f32("-3.5")), env.parse("8'253"));
  EXPECT_EQ(tm.make_fp_to_sbv(8, rne, f32("127.4")), env.parse("8'127"));
  for (Term* out : {f32("128"), f32("-129"), nan, tm.make_fp_plus_inf(8, 23)})
    EXPECT_EQ(tm.get_decl_tag(tm.make_fp_to_sbv(8, rne, out)->symbol), SymbolTag::FP_TO_SBV);
  EXPECT_EQ(tm.make_fp_to_ubv(8, rne, nz_fold), env.parse("8'0"));
  EXPECT_EQ(tm.get_decl_tag(tm.make_fp_to_ubv(8, rne, f32("-0.5"))->symbol), SymbolTag::FP_TO_UBV);
  EXPECT_EQ(tm.get_decl_tag(tm.make_fp_to_ubv(8, rne, f32("255"))->symbol), SymbolTag::FP_TO_UBV);
  EXPECT_EQ(tm.make_fp_to_ubv(8, rne, f32("254.6")), env.parse("8'255"));
  EXPECT_EQ(tm.make_fp_from_sbv(8, 23, rne, env.parse("8'255")), f32("-1"));
  EXPECT_EQ(tm.make_fp_from_ubv(8, 23, rne, env.parse("8'255")), f32("255"));
  EXPECT_EQ(tm.make_fp_as_ieeebv(f32("1")), env.parse("32'1065353216"));
  EXPECT_EQ(tm.make_fp_from_ieeebv(8, 23, env.parse("32'1065353216")), f32("1"));
  EXPECT_EQ(tm.make_fp_from_ieeebv(8, 23, env.parse("32'2143289345")), nan);
  EXPECT_EQ(tm.make_int_fromsbv(env.parse("4'15")), env.parse("-1"));
  EXPECT_EQ(tm.make_int_fromubv(env.parse("4'15")), env.parse("15"));
  EXPECT_EQ(tm.make_int_to_bv(8, env.parse("256")), env.parse("8'0"));
  EXPECT_EQ(tm.make_int_to_bv(8, env.parse("-1")), env.parse("8'255"));
  EXPECT_EQ(tm.make_int_to_bv(8, env.parse("-256")), env.parse("8'0"));
  EXPECT_EQ(tm.make_int_to_bv(8, env.parse("300")), env.parse("8'44"));
  Term* sx = tm.make_int_fromsbv(env.var("x"));
  Term* ux = tm.make_int_fromubv(env.var("x"));
  EXPECT_EQ(tm.make_int_to_bv(16, sx), tm.make_bv_sign_extend(8, env.var("x")));
  EXPECT_EQ(tm.make_int_to_bv(8, sx), env.var("x"));
  EXPECT_EQ(tm.get_decl_tag(tm.make_int_to_bv(4, sx)->symbol), SymbolTag::INT_TO_BV);
  EXPECT_EQ(tm.make_int_to_bv(16, ux), tm.make_bv_zero_extend(8, env.var("x")));
  tm.simplification = false;
}

TEST(OperatorSimplifiers, FloatingPointToBitVectorsWithoutRangeCheck)
{
  Env env;
  TermManager& tm = env.tm;
  Term* rne = tm.make_fp_roundingmode_nearest_even();
  auto f32 = [&](const char* v) { return tm.make_fp_rat_number(Number::from_str(v), 8, 23, rne); };
  tblt::termsimpl::FpToSBvSimpl sbv(false);
  tblt::termsimpl::FpToUBvSimpl ubv(false);
  auto run = [&](tblt::termsimpl::FpToBvSimpl& f, Symbol* s, Term* x) {
    TermList args = {rne, x};
    return f.simplify(&tm, s, args);
  };
  Symbol* s8 = tm.get_fp_to_sbv_symbol(8, 23, 8);
  Symbol* u8 = tm.get_fp_to_ubv_symbol(8, 23, 8);
  EXPECT_EQ(run(sbv, s8, tm.make_fp_nan(8, 23)), env.parse("8'0"));
  EXPECT_EQ(run(ubv, u8, tm.make_fp_plus_inf(8, 23)), env.parse("8'0"));
  EXPECT_EQ(run(ubv, u8, f32("-3")), env.parse("8'253"));
  EXPECT_EQ(run(sbv, s8, f32("300")), env.parse("8'44"));
}

/* ---- canonical forms ---- */

/* Differently written equal expressions become one term. */
TEST(CanonicalForms, EqualExpressionsAreOneTerm)
{
  const std::vector<std::vector<const char*>> groups = {
      {"(and P Q)", "(and Q P)"},
      {"(+ i (+ j k))", "(+ i (+ j k))"},
      {"(<= (+ (* 2 i) (* 4 j)) 6)", "(<= (+ i (* 2 j)) 3)", "(<= (* 2 (+ i (* 2 j))) 7)"},
      {"(<= (* 2 i) 3)", "(<= i 1)", "(<= (+ i i) 3)"},
      {"(<= (+ r (* 2 s)) 3)", "(<= (+ (* 2 r) (* 4 s)) 6)"},
      {"(= i j)", "(= j i)", "(= (* 2 i) (* 2 j))", "(= (+ i 1) (+ j 1))"},
      {"(bvadd x y)", "(bvadd y x)"},
      {"(bvmul 8'3 x)", "(bvmul x 8'3)"},
      {"(bvand 8'5 x)", "(bvand x 8'5)"},
      {"(bvor x y)", "(bvor y x)"},
      {"(bvxor x y)", "(bvxor y x)"},
      {"(bvadd 8'5 x)", "(bvadd 8'2 (bvadd x 8'3))", "(bvadd (bvadd 8'3 x) 8'2)"},
  };
  for (const auto& g : groups) {
    Env env;
    Term* first = env.simp_parse(g[0]);
    for (const char* e : g) {
      Term* t = env.simp_parse(e);
      EXPECT_EQ(t, first) << e << " vs " << g[0] << "\n " << tblt::term_to_string(t) << "\n "
                          << tblt::term_to_string(first);
    }
  }
  /* numerals first in products and bit-vector operations */
  Env env;
  Term* prod = env.simp_parse("(* r 7)");
  EXPECT_TRUE(env.tm.is_number(prod->arg(0)->symbol));
  for (const char* e : {"(bvadd x 8'7)", "(bvmul x 8'7)", "(bvand x 8'7)", "(bvor x 8'7)", "(bvxor x 8'7)"}) {
    Term* t = env.simp_parse(e);
    EXPECT_TRUE(env.tm.is_number(t->arg(0)->symbol)) << e;
  }
}

/* ---- soundness on random terms ---- */

random_terms::Options differential_options()
{
  random_terms::Options o;
  o.bv_widths = {1, 2, 3, 4, 5, 6, 7, 8, 32, 64, 65};
  o.formats = {{3, 4}, {5, 10}, {8, 23}};
  o.quantifiers = false;
  o.constants_per_sort = 2;
  o.max_width = 128;
  return o;
}

/* Every node of a random recipe, built once with simplification off and
   once with it on in the same term manager, takes the same value under
   random assignments of the free constants: TESK_SIMP_ASSIGNMENTS of
   them (default 1000, 100 under the sanitizers) for each of
   TESK_SIMP_RECIPES recipes. */
TEST(Soundness, RandomTermsKeepTheirValues)
{
  const size_t recipes = count_from_env("TESK_SIMP_RECIPES", sanitized ? 8 : 40);
  const size_t assignments = count_from_env("TESK_SIMP_ASSIGNMENTS", sanitized ? 100 : 1000);
  for (uint32_t seed = 1; seed <= recipes; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    random_terms::RandomTerms recipe(seed, differential_options());
    recipe.grow(60);
    TermManager tm;
    random_terms::Context c = random_terms::RandomTerms::prepare(tm);
    tm.no_bool_function_args = true;
    const std::vector<Term*> plain = recipe.build(tm, c);
    StdTermSimplifier simp(&tm);
    tm.simplifier = &simp;
    tm.simplification = true;
    const std::vector<Term*> simplified = recipe.build(tm, c);
    tm.simplification = false;
    Evaluator eval(tm);
    for (size_t n = 0; n < plain.size(); ++n) {
      eval.declare_all(plain[n]);
      eval.declare_all(simplified[n]);
    }
    std::mt19937_64 rng(seed);
    for (size_t a = 0; a < assignments; ++a) {
      eval.randomize(rng);
      eval.reset();
      for (size_t n = 0; n < plain.size(); ++n) {
        const term_eval::Value want = eval.eval_shared(plain[n]);
        const term_eval::Value got = eval.eval_shared(simplified[n]);
        if (want != got) {
          ADD_FAILURE() << "node " << n << "\n plain      " << tblt::term_to_string(plain[n])
                        << "\n simplified " << tblt::term_to_string(simplified[n]) << "\n "
                        << want.key() << "\n " << got.key();
          tm.simplifier = nullptr;
          return;
        }
      }
    }
    tm.simplifier = nullptr;
  }
}

/* Small bit-vector terms over two constants of each width 1 to 3 agree
   on every assignment of those constants. */
TEST(Soundness, SmallWidthsOnEveryAssignment)
{
  random_terms::Options o = differential_options();
  o.bv_widths = {1, 2, 3};
  o.constants_per_sort = 1;
  const size_t recipes = count_from_env("TESK_SIMP_RECIPES", sanitized ? 4 : 40);
  for (uint32_t seed = 100; seed < 100 + recipes; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    random_terms::RandomTerms recipe(seed, o);
    recipe.grow(40);
    TermManager tm;
    random_terms::Context c = random_terms::RandomTerms::prepare(tm);
    const std::vector<Term*> plain = recipe.build(tm, c);
    StdTermSimplifier simp(&tm);
    tm.simplifier = &simp;
    tm.simplification = true;
    const std::vector<Term*> simplified = recipe.build(tm, c);
    tm.simplification = false;
    tm.simplifier = nullptr;
    Evaluator eval(tm);
    for (size_t n = 0; n < plain.size(); ++n) {
      eval.declare_all(plain[n]);
      eval.declare_all(simplified[n]);
    }
    std::vector<Term*> bvs, others;
    uint64_t bits = 0;
    for (Term* f : eval.free_constants()) {
      uint64_t w = 0;
      if (tm.is_bv_type(f->get_type(), &w) && bits + w <= 8) {
        bvs.push_back(f);
        bits += w;
      }
    }
    std::mt19937_64 rng(seed);
    for (uint64_t a = 0; a < (uint64_t(1) << bits); ++a) {
      eval.randomize(rng);
      uint64_t rest = a;
      for (Term* f : bvs) {
        uint64_t w = 0;
        tm.is_bv_type(f->get_type(), &w);
        term_eval::Value v;
        v.bv = rest & ((uint64_t(1) << w) - 1);
        rest >>= w;
        eval.set(f, v);
      }
      eval.reset();
      for (size_t n = 0; n < plain.size(); ++n) {
        const term_eval::Value want = eval.eval_shared(plain[n]);
        const term_eval::Value got = eval.eval_shared(simplified[n]);
        ASSERT_TRUE(want == got) << "node " << n << "\n plain      " << tblt::term_to_string(plain[n])
                             << "\n simplified " << tblt::term_to_string(simplified[n]);
      }
    }
  }
}

/* Many random terms built with simplification on: no deep recursion, no
   unbounded growth (TESK_SIMP_STRESS nodes, default 100000, 20000 under
   the sanitizers). */
TEST(Soundness, ManyRandomTerms)
{
  const size_t count = count_from_env("TESK_SIMP_STRESS", sanitized ? 20000 : 100000);
  random_terms::RandomTerms recipe(4242, differential_options());
  recipe.grow(count);
  TermManager tm;
  random_terms::Context c = random_terms::RandomTerms::prepare(tm);
  StdTermSimplifier simp(&tm);
  tm.simplifier = &simp;
  tm.simplification = true;
  const std::vector<Term*> built = recipe.build(tm, c);
  tm.simplification = false;
  tm.simplifier = nullptr;
  EXPECT_EQ(built.size(), recipe.nodes().size());
  /* the simplified DAG is no larger than the recipe's nodes plus the
     few terms each rule builds */
  EXPECT_LT(tm.term_store->size(), 20 * recipe.nodes().size());
}

}  // namespace
