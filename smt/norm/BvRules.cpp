/* The generated bit-vector rules of the normaliser: distribution over
   if-then-else terms with numeral branches, division and remainder by zero
   or by the same operand, concatenations compared with numerals. */
#include <string>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/norm/NormRules.h"

namespace tblt {

Number bv_unsigned_value(const Number& x, uint64_t w)
{
  Number r(x);
  if (r < Number(0L)) r += Number::pow2((unsigned long)w);
  return r;
}

namespace {

bool ite(TermManager* tm, const Term* t) { return tm->is_term_ite(t->symbol); }
bool num(TermManager* tm, const Term* t) { return tm->is_number(t->symbol); }
bool zero(TermManager* tm, const Term* t)
{
  Number v;
  return tm->is_number(t->symbol, &v) && v == Number(0L);
}
bool nonzero(TermManager* tm, const Term* t)
{
  Number v;
  return tm->is_number(t->symbol, &v) && !(v == Number(0L));
}
/* The numeral v (-1, 0 or 1) of the width of t's type. */
bool numeral(TermManager* tm, const Term* t, long v, Term*& out)
{
  uint64_t w = 0;
  if (!tm->is_bv_type(t->get_type(), &w)) return false;
  out = tm->make_bv_number(bv_unsigned_value(Number(v), w), w);
  return true;
}

/* Rules whose results hold whatever a division by zero gives only under
   the semantics of hardware dividers. */
class GuardedRule : public TermNormalizer::norm_fun {
 public:
  explicit GuardedRule(const BvConfig* settings) : settings_(settings) {}

 protected:
  bool allowed() const { return settings_ == nullptr || settings_->div_by_zero_mode == 0; }

 private:
  const BvConfig* settings_;
};

}  // namespace

class GeneratedRewriteRule_bvneg_ite_t1_t2_t3___WITH__TO_ite_t1_bvneg_t2__bvneg_t3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_NEG; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* i = t->arg(0);
    if (!ite(tm, i)) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_neg(i->arg(1)), tm->make_bv_neg(i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvneg(ite(t1, t2, t3)), ) >> ite(t1, bvneg(t2), bvneg(t3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvadd_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvadd_c1_c2__bvadd_c1_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_ADD; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* c1 = t->arg(0); Term* i = t->arg(1);
    if (!ite(tm, i) || !num(tm, c1) || !num(tm, i->arg(1)) || !num(tm, i->arg(2))) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_add(c1, i->arg(1)), tm->make_bv_add(c1, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvadd(c1, ite(t1, c2, c3)), const(c1), const(c2), const(c3)) >> ite(t1, bvadd(c1, c2), bvadd(c1, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvmul_c1_ite_t_c2_c3___WITH____TO_ite_t_bvmul_c1_c2__bvmul_c1_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_MUL; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* c1 = t->arg(0); Term* i = t->arg(1);
    if (!ite(tm, i) || !num(tm, c1) || !num(tm, i->arg(1)) || !num(tm, i->arg(2))) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_mul(c1, i->arg(1)), tm->make_bv_mul(c1, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvmul(c1, ite(t, c2, c3)), const(c1), const(c2), const(c3)) >> ite(t, bvmul(c1, c2), bvmul(c1, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvmul_ite_t1_c1_c2__ite_t2_c3_c4___WITH_____TO_ite_t1_bvmul_c1_ite_t2_c3_c4___bvmul_c2_ite_t2_c3_c4___ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_MUL; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* a = t->arg(0); Term* b = t->arg(1);
    if (!ite(tm, a) || !ite(tm, b)) return false;
    if (!num(tm, a->arg(1)) || !num(tm, a->arg(2)) || !num(tm, b->arg(1)) || !num(tm, b->arg(2))) return false;
    out = tm->make_term_ite(a->arg(0), tm->make_bv_mul(a->arg(1), b), tm->make_bv_mul(a->arg(2), b));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvmul(ite(t1, c1, c2), ite(t2, c3, c4)), const(c1), const(c2), const(c3), const(c4)) >> ite(t1, bvmul(c1, ite(t2, c3, c4)), bvmul(c2, ite(t2, c3, c4)))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvudiv_t_0__WITH__TO_ALL1 : public GuardedRule {
 public:
  explicit GeneratedRewriteRule_bvudiv_t_0__WITH__TO_ALL1(const BvConfig* settings) : GuardedRule(settings) {}
  int get_kind() const override { return (int)SymbolTag::BV_UDIV; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!allowed()) return false;
    if (!zero(tm, t->arg(1))) return false;
    return numeral(tm, t, -1, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvudiv(t, 0), (0 == 0)) >> -1";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvudiv_0_t__WITH___TO_0 : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_UDIV; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!zero(tm, t->arg(0)) || !nonzero(tm, t->arg(1))) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvudiv(0, t), (0 == 0), ~(t == 0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvudiv_ite_t1_c1_c2__c3__WITH____TO_ite_t1_bvudiv_c1_c3__bvudiv_c2_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_UDIV; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* i = t->arg(0); Term* c3 = t->arg(1);
    if (!ite(tm, i) || !num(tm, i->arg(1)) || !num(tm, i->arg(2)) || !num(tm, c3)) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_udiv(i->arg(1), c3), tm->make_bv_udiv(i->arg(2), c3));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvudiv(ite(t1, c1, c2), c3), const(c1), const(c2), const(c3)) >> ite(t1, bvudiv(c1, c3), bvudiv(c2, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvudiv_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvudiv_c1_c2__bvudiv_c1_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_UDIV; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* c1 = t->arg(0); Term* i = t->arg(1);
    if (!ite(tm, i) || !num(tm, c1) || !num(tm, i->arg(1)) || !num(tm, i->arg(2))) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_udiv(c1, i->arg(1)), tm->make_bv_udiv(c1, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvudiv(c1, ite(t1, c2, c3)), const(c1), const(c2), const(c3)) >> ite(t1, bvudiv(c1, c2), bvudiv(c1, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsdiv_0_t__WITH___TO_0 : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_SDIV; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!zero(tm, t->arg(0)) || !nonzero(tm, t->arg(1))) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvsdiv(0, t), (0 == 0), ~(t == 0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsdiv_t_t_0__WITH_t_ID_t_0__TO_1 : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_SDIV; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (t->arg(0) != t->arg(1) || !nonzero(tm, t->arg(0))) return false;
    return numeral(tm, t, 1, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvsdiv(t, t_0), identity(t, t_0), ~(t == 0)) >> 1";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsdiv_ite_t1_c1_c2__c3__WITH____TO_ite_t1_bvsdiv_c1_c3__bvsdiv_c2_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_SDIV; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* i = t->arg(0); Term* c3 = t->arg(1);
    if (!ite(tm, i) || !num(tm, i->arg(1)) || !num(tm, i->arg(2)) || !num(tm, c3)) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_sdiv(i->arg(1), c3), tm->make_bv_sdiv(i->arg(2), c3));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvsdiv(ite(t1, c1, c2), c3), const(c1), const(c2), const(c3)) >> ite(t1, bvsdiv(c1, c3), bvsdiv(c2, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsdiv_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvsdiv_c1_c2__bvsdiv_c1_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_SDIV; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* c1 = t->arg(0); Term* i = t->arg(1);
    if (!ite(tm, i) || !num(tm, c1) || !num(tm, i->arg(1)) || !num(tm, i->arg(2))) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_sdiv(c1, i->arg(1)), tm->make_bv_sdiv(c1, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvsdiv(c1, ite(t1, c2, c3)), const(c1), const(c2), const(c3)) >> ite(t1, bvsdiv(c1, c2), bvsdiv(c1, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvurem_t_0__WITH__TO_t : public GuardedRule {
 public:
  explicit GeneratedRewriteRule_bvurem_t_0__WITH__TO_t(const BvConfig* settings) : GuardedRule(settings) {}
  int get_kind() const override { return (int)SymbolTag::BV_UREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!allowed()) return false;
    if (!zero(tm, t->arg(1))) return false;
    out = t->arg(0);
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvurem(t, 0), (0 == 0)) >> t";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvurem_0_t__WITH__TO_0 : public GuardedRule {
 public:
  explicit GeneratedRewriteRule_bvurem_0_t__WITH__TO_0(const BvConfig* settings) : GuardedRule(settings) {}
  int get_kind() const override { return (int)SymbolTag::BV_UREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!allowed()) return false;
    if (!zero(tm, t->arg(0))) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvurem(0, t), (0 == 0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvurem_0_t__WITH___TO_0 : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_UREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!zero(tm, t->arg(0)) || !nonzero(tm, t->arg(1))) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvurem(0, t), (0 == 0), ~(t == 0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvurem_t_t_0__WITH_t_ID_t_0_TO_0 : public GuardedRule {
 public:
  explicit GeneratedRewriteRule_bvurem_t_t_0__WITH_t_ID_t_0_TO_0(const BvConfig* settings) : GuardedRule(settings) {}
  int get_kind() const override { return (int)SymbolTag::BV_UREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!allowed()) return false;
    if (t->arg(0) != t->arg(1)) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvurem(t, t_0), identity(t, t_0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvurem_t_t_0__WITH_t_ID_t_0__TO_0 : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_UREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (t->arg(0) != t->arg(1) || !nonzero(tm, t->arg(0))) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvurem(t, t_0), identity(t, t_0), ~(t == 0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvurem_ite_t1_c1_c2__c3__WITH____TO_ite_t1_bvurem_c1_c3__bvurem_c2_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_UREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* i = t->arg(0); Term* c3 = t->arg(1);
    if (!ite(tm, i) || !num(tm, i->arg(1)) || !num(tm, i->arg(2)) || !num(tm, c3)) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_urem(i->arg(1), c3), tm->make_bv_urem(i->arg(2), c3));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvurem(ite(t1, c1, c2), c3), const(c1), const(c2), const(c3)) >> ite(t1, bvurem(c1, c3), bvurem(c2, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvurem_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvurem_c1_c2__bvurem_c1_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_UREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* c1 = t->arg(0); Term* i = t->arg(1);
    if (!ite(tm, i) || !num(tm, c1) || !num(tm, i->arg(1)) || !num(tm, i->arg(2))) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_urem(c1, i->arg(1)), tm->make_bv_urem(c1, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvurem(c1, ite(t1, c2, c3)), const(c1), const(c2), const(c3)) >> ite(t1, bvurem(c1, c2), bvurem(c1, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsrem_t_0__WITH__TO_t : public GuardedRule {
 public:
  explicit GeneratedRewriteRule_bvsrem_t_0__WITH__TO_t(const BvConfig* settings) : GuardedRule(settings) {}
  int get_kind() const override { return (int)SymbolTag::BV_SREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!allowed()) return false;
    if (!zero(tm, t->arg(1))) return false;
    out = t->arg(0);
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvsrem(t, 0), (0 == 0)) >> t";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsrem_0_t__WITH__TO_0 : public GuardedRule {
 public:
  explicit GeneratedRewriteRule_bvsrem_0_t__WITH__TO_0(const BvConfig* settings) : GuardedRule(settings) {}
  int get_kind() const override { return (int)SymbolTag::BV_SREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!allowed()) return false;
    if (!zero(tm, t->arg(0))) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvsrem(0, t), (0 == 0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsrem_0_t__WITH___TO_0 : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_SREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!zero(tm, t->arg(0)) || !nonzero(tm, t->arg(1))) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvsrem(0, t), (0 == 0), ~(t == 0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsrem_t_t_0__WITH_t_ID_t_0_TO_0 : public GuardedRule {
 public:
  explicit GeneratedRewriteRule_bvsrem_t_t_0__WITH_t_ID_t_0_TO_0(const BvConfig* settings) : GuardedRule(settings) {}
  int get_kind() const override { return (int)SymbolTag::BV_SREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (!allowed()) return false;
    if (t->arg(0) != t->arg(1)) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvsrem(t, t_0), identity(t, t_0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsrem_t_t_0__WITH_t_ID_t_0__TO_0 : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_SREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    if (t->arg(0) != t->arg(1) || !nonzero(tm, t->arg(0))) return false;
    return numeral(tm, t, 0, out);
  }
  std::string get_name() const override
  {
    return "rewrite(bvsrem(t, t_0), identity(t, t_0), ~(t == 0)) >> 0";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsrem_ite_t1_c1_c2__c3__WITH____TO_ite_t1_bvsrem_c1_c3__bvsrem_c2_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_SREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* i = t->arg(0); Term* c3 = t->arg(1);
    if (!ite(tm, i) || !num(tm, i->arg(1)) || !num(tm, i->arg(2)) || !num(tm, c3)) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_srem(i->arg(1), c3), tm->make_bv_srem(i->arg(2), c3));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvsrem(ite(t1, c1, c2), c3), const(c1), const(c2), const(c3)) >> ite(t1, bvsrem(c1, c3), bvsrem(c2, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvsrem_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvsrem_c1_c2__bvsrem_c1_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_SREM; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* c1 = t->arg(0); Term* i = t->arg(1);
    if (!ite(tm, i) || !num(tm, c1) || !num(tm, i->arg(1)) || !num(tm, i->arg(2))) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_srem(c1, i->arg(1)), tm->make_bv_srem(c1, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvsrem(c1, ite(t1, c2, c3)), const(c1), const(c2), const(c3)) >> ite(t1, bvsrem(c1, c2), bvsrem(c1, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvlshl_ite_t_c1_c2__c3__WITH____TO_ite_t_bvlshl_c1_c3__bvlshl_c2_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_LSHL; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* i = t->arg(0); Term* c3 = t->arg(1);
    if (!ite(tm, i) || !num(tm, i->arg(1)) || !num(tm, i->arg(2)) || !num(tm, c3)) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_lshl(i->arg(1), c3), tm->make_bv_lshl(i->arg(2), c3));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvlshl(ite(t, c1, c2), c3), const(c1), const(c2), const(c3)) >> ite(t, bvlshl(c1, c3), bvlshl(c2, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvlshr_ite_t_c1_c2__c3__WITH____TO_ite_t_bvlshr_c1_c3__bvlshr_c2_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_LSHR; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* i = t->arg(0); Term* c3 = t->arg(1);
    if (!ite(tm, i) || !num(tm, i->arg(1)) || !num(tm, i->arg(2)) || !num(tm, c3)) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_lshr(i->arg(1), c3), tm->make_bv_lshr(i->arg(2), c3));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvlshr(ite(t, c1, c2), c3), const(c1), const(c2), const(c3)) >> ite(t, bvlshr(c1, c3), bvlshr(c2, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvashr_ite_t_c1_c2__c3__WITH____TO_ite_t_bvashr_c1_c3__bvashr_c2_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_ASHR; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* i = t->arg(0); Term* c3 = t->arg(1);
    if (!ite(tm, i) || !num(tm, i->arg(1)) || !num(tm, i->arg(2)) || !num(tm, c3)) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_ashr(i->arg(1), c3), tm->make_bv_ashr(i->arg(2), c3));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvashr(ite(t, c1, c2), c3), const(c1), const(c2), const(c3)) >> ite(t, bvashr(c1, c3), bvashr(c2, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvand_c1_ite_t_c2_c3___WITH____TO_ite_t_bvand_c1_c2__bvand_c1_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_AND; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* c1 = t->arg(0); Term* i = t->arg(1);
    if (!ite(tm, i) || !num(tm, c1) || !num(tm, i->arg(1)) || !num(tm, i->arg(2))) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_and(c1, i->arg(1)), tm->make_bv_and(c1, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvand(c1, ite(t, c2, c3)), const(c1), const(c2), const(c3)) >> ite(t, bvand(c1, c2), bvand(c1, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_bvor_c1_ite_t_c2_c3___WITH____TO_ite_t_bvor_c1_c2__bvor_c1_c3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_OR; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* c1 = t->arg(0); Term* i = t->arg(1);
    if (!ite(tm, i) || !num(tm, c1) || !num(tm, i->arg(1)) || !num(tm, i->arg(2))) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_or(c1, i->arg(1)), tm->make_bv_or(c1, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(bvor(c1, ite(t, c2, c3)), const(c1), const(c2), const(c3)) >> ite(t, bvor(c1, c2), bvor(c1, c3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_extract_m_l_ite_t1_t2_t3___WITH__TO_ite_t1_extract_m_l_t2__extract_m_l_t3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_EXTRACT; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* i = t->arg(0);
    if (!ite(tm, i)) return false;
    uint64_t m = 0, l = 0;
    tm->is_bv_extract(t->symbol, &m, &l);
    out = tm->make_term_ite(i->arg(0), tm->make_bv_extract(m, l, i->arg(1)), tm->make_bv_extract(m, l, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(extract(m, l, ite(t1, t2, t3)), ) >> ite(t1, extract(m, l, t2), extract(m, l, t3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_concat_c_ite_t1_t2_t3___WITH__TO_ite_t1_concat_c_t2__concat_c_t3__ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::BV_CONCAT; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* c = t->arg(0); Term* i = t->arg(1);
    if (!ite(tm, i) || !num(tm, c)) return false;
    out = tm->make_term_ite(i->arg(0), tm->make_bv_concat(c, i->arg(1)), tm->make_bv_concat(c, i->arg(2)));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(concat(c, ite(t1, t2, t3)), const(c)) >> ite(t1, concat(c, t2), concat(c, t3))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule__concat_t1_t2__EQ_c__WITH_____TO___t1_EQ_extract_mm2_w1_c___AND__t2_EQ_extract_mm1_n_1_c___ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::EQ; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* k = t->arg(0); Term* c = t->arg(1);
    if (!tm->is_bv_concat(k->symbol) || !num(tm, c)) return false;
    uint64_t w2 = 0, wc = 0;
    if (!tm->is_bv_type(k->arg(1)->get_type(), &w2) || !tm->is_bv_type(c->get_type(), &wc)) return false;
    Term* e2 = tm->make_equal(k->arg(1), tm->make_bv_extract(w2 - 1, 0, c));
    Term* e1 = tm->make_equal(k->arg(0), tm->make_bv_extract(wc - 1, w2, c));
    out = tm->make_and(e1, e2);
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite((concat(t1, t2) == c), const(c), mm1=_size(t2) - 1_, mm2=_size(c) - 1_, w1=size(t2)) >> ((t1 == extract(mm2, w1, c)) & (t2 == extract(mm1, n_1, c)))";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_ite_t1_bvadd_c1_ite_t2_c2_t3___t4__WITH___TO_ite_t1_ite_t2_bvadd_c1_c2__bvadd_c1_t3___t4_ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::ITE; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* x = t->arg(1);
    if (!tm->is_bv_add(x->symbol)) return false;
    Term* y = x->arg(1);
    if (!ite(tm, y)) return false;
    Term* c1 = x->arg(0); Term* c2 = y->arg(1);
    if (!num(tm, c1) || !num(tm, c2)) return false;
    out = tm->make_term_ite(t->arg(0), tm->make_term_ite(y->arg(0), tm->make_bv_add(c1, c2), tm->make_bv_add(c1, y->arg(2))), t->arg(2));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(ite(t1, bvadd(c1, ite(t2, c2, t3)), t4), const(c1), const(c2)) >> ite(t1, ite(t2, bvadd(c1, c2), bvadd(c1, t3)), t4)";
  }
  int get_equality_kind() const override { return 2; }
};

class GeneratedRewriteRule_ite_t1_bvadd_c1_ite_t2_bvadd_c2_t3__t4___t5__WITH___TO_ite_t1_ite_t2_bvadd_bvadd_c1_c2__t3__bvadd_c1_t4___t5_ : public TermNormalizer::norm_fun {
 public:
  int get_kind() const override { return (int)SymbolTag::ITE; }
  bool apply(TermManager* tm, Term* t, Term*& out) override
  {
    Term* x = t->arg(1);
    if (!tm->is_bv_add(x->symbol)) return false;
    Term* y = x->arg(1);
    if (!ite(tm, y)) return false;
    Term* z = y->arg(1);
    if (!tm->is_bv_add(z->symbol)) return false;
    Term* c1 = x->arg(0); Term* c2 = z->arg(0);
    if (!num(tm, c1) || !num(tm, c2)) return false;
    out = tm->make_term_ite(t->arg(0), tm->make_term_ite(y->arg(0), tm->make_bv_add(tm->make_bv_add(c1, c2), z->arg(1)), tm->make_bv_add(c1, y->arg(2))), t->arg(2));
    return true;
  }
  std::string get_name() const override
  {
    return "rewrite(ite(t1, bvadd(c1, ite(t2, bvadd(c2, t3), t4)), t5), const(c1), const(c2)) >> ite(t1, ite(t2, bvadd(bvadd(c1, c2), t3), bvadd(c1, t4)), t5)";
  }
  int get_equality_kind() const override { return 2; }
};

namespace norm {

void add_bv_rules(TermNormalizer& normalizer, const BvConfig* settings)
{
  (void)settings;
  normalizer.add_rule(new GeneratedRewriteRule_bvneg_ite_t1_t2_t3___WITH__TO_ite_t1_bvneg_t2__bvneg_t3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvadd_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvadd_c1_c2__bvadd_c1_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvmul_c1_ite_t_c2_c3___WITH____TO_ite_t_bvmul_c1_c2__bvmul_c1_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvmul_ite_t1_c1_c2__ite_t2_c3_c4___WITH_____TO_ite_t1_bvmul_c1_ite_t2_c3_c4___bvmul_c2_ite_t2_c3_c4___());
  normalizer.add_rule(new GeneratedRewriteRule_bvudiv_t_0__WITH__TO_ALL1(settings));
  normalizer.add_rule(new GeneratedRewriteRule_bvudiv_0_t__WITH___TO_0());
  normalizer.add_rule(new GeneratedRewriteRule_bvudiv_ite_t1_c1_c2__c3__WITH____TO_ite_t1_bvudiv_c1_c3__bvudiv_c2_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvudiv_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvudiv_c1_c2__bvudiv_c1_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvsdiv_0_t__WITH___TO_0());
  normalizer.add_rule(new GeneratedRewriteRule_bvsdiv_t_t_0__WITH_t_ID_t_0__TO_1());
  normalizer.add_rule(new GeneratedRewriteRule_bvsdiv_ite_t1_c1_c2__c3__WITH____TO_ite_t1_bvsdiv_c1_c3__bvsdiv_c2_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvsdiv_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvsdiv_c1_c2__bvsdiv_c1_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvurem_t_0__WITH__TO_t(settings));
  normalizer.add_rule(new GeneratedRewriteRule_bvurem_0_t__WITH__TO_0(settings));
  normalizer.add_rule(new GeneratedRewriteRule_bvurem_0_t__WITH___TO_0());
  normalizer.add_rule(new GeneratedRewriteRule_bvurem_t_t_0__WITH_t_ID_t_0_TO_0(settings));
  normalizer.add_rule(new GeneratedRewriteRule_bvurem_t_t_0__WITH_t_ID_t_0__TO_0());
  normalizer.add_rule(new GeneratedRewriteRule_bvurem_ite_t1_c1_c2__c3__WITH____TO_ite_t1_bvurem_c1_c3__bvurem_c2_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvurem_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvurem_c1_c2__bvurem_c1_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvsrem_t_0__WITH__TO_t(settings));
  normalizer.add_rule(new GeneratedRewriteRule_bvsrem_0_t__WITH__TO_0(settings));
  normalizer.add_rule(new GeneratedRewriteRule_bvsrem_0_t__WITH___TO_0());
  normalizer.add_rule(new GeneratedRewriteRule_bvsrem_t_t_0__WITH_t_ID_t_0_TO_0(settings));
  normalizer.add_rule(new GeneratedRewriteRule_bvsrem_t_t_0__WITH_t_ID_t_0__TO_0());
  normalizer.add_rule(new GeneratedRewriteRule_bvsrem_ite_t1_c1_c2__c3__WITH____TO_ite_t1_bvsrem_c1_c3__bvsrem_c2_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvsrem_c1_ite_t1_c2_c3___WITH____TO_ite_t1_bvsrem_c1_c2__bvsrem_c1_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvlshl_ite_t_c1_c2__c3__WITH____TO_ite_t_bvlshl_c1_c3__bvlshl_c2_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvlshr_ite_t_c1_c2__c3__WITH____TO_ite_t_bvlshr_c1_c3__bvlshr_c2_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvashr_ite_t_c1_c2__c3__WITH____TO_ite_t_bvashr_c1_c3__bvashr_c2_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvand_c1_ite_t_c2_c3___WITH____TO_ite_t_bvand_c1_c2__bvand_c1_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_bvor_c1_ite_t_c2_c3___WITH____TO_ite_t_bvor_c1_c2__bvor_c1_c3__());
  normalizer.add_rule(new GeneratedRewriteRule_extract_m_l_ite_t1_t2_t3___WITH__TO_ite_t1_extract_m_l_t2__extract_m_l_t3__());
  normalizer.add_rule(new GeneratedRewriteRule_concat_c_ite_t1_t2_t3___WITH__TO_ite_t1_concat_c_t2__concat_c_t3__());
  normalizer.add_rule(new GeneratedRewriteRule__concat_t1_t2__EQ_c__WITH_____TO___t1_EQ_extract_mm2_w1_c___AND__t2_EQ_extract_mm1_n_1_c___());
  normalizer.add_rule(new GeneratedRewriteRule_ite_t1_bvadd_c1_ite_t2_c2_t3___t4__WITH___TO_ite_t1_ite_t2_bvadd_c1_c2__bvadd_c1_t3___t4_());
  normalizer.add_rule(new GeneratedRewriteRule_ite_t1_bvadd_c1_ite_t2_bvadd_c2_t3__t4___t5__WITH___TO_ite_t1_ite_t2_bvadd_bvadd_c1_c2__t3__bvadd_c1_t4___t5_());
}

}  // namespace norm
}  // namespace tblt
