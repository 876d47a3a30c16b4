#include "smt/preproc/ConstraintEncoder.h"

#include <sstream>
#include <string>

#include "smt/TerminationTest.h"
#include "smt/preproc/ClearTable.h"
#include "smt/preproc/Encoders.h"

namespace tblt {

namespace {

/* One rewriting of the encoder: the term and what replaced it. */
class ConstrElimRewriteStep : public RewriteStep {
 public:
  ConstrElimRewriteStep(Term* lhs, Term* rhs) : lhs_(lhs), rhs_(rhs) {}
  void undo() override {}
  Term* get_lhs() const override { return lhs_; }
  Term* get_rhs() const override { return rhs_; }
  RewriteStep* clone() const override { return new ConstrElimRewriteStep(*this); }
  bool solves_rhs() const override { return false; }

 private:
  Term* lhs_;
  Term* rhs_;
};

}  // namespace

ConstraintEncoder::chain_enc::~chain_enc()
{
  for (enc_fun* e : members_) delete e;
}

bool ConstraintEncoder::chain_enc::encode_term(TermManager* mgr, Term* t, Term*& out,
                                               TermList& constraints, TermSet& fresh)
{
  Term* current = t;
  for (enc_fun* e : members_) {
    Term* result = nullptr;
    if (e->encode_term(mgr, current, result, constraints, fresh)) {
      out = result;
      return true;
    }
    if (result != nullptr) {
      out = result;
      current = result;
    }
  }
  return false;
}

ConstraintEncoder::ConstraintEncoder(TermManager* tm, RewriteTrail* trail,
                                     const EncoderFlags& flags)
    : tm_(tm), flags_(flags), trail_(trail), walker_(this)
{
  try {
    ite_encoder_ = new TermIteEncoder(tm, flags.ite_minimization,
                                      flags.ite_minimization_call_limit,
                                      flags.term_ite_simplification);
    register_encoder(ite_encoder_);
    register_encoder(new IntModCongrEncoder());
    register_encoder(new FloorEncoder());
    if (flags.product_chain) {
      chain_enc* chain = new chain_enc((int)SymbolTag::TIMES);
      register_encoder(chain);
      chain->add(new TimesIteEncoder());
      chain->add(new TimesZeroLineEncoder());
    } else {
      register_encoder(new TimesIteEncoder());
    }
    register_encoder(new DivideEncoder(flags.div_by_zero_unspecified));
    register_encoder(new IntToBvEncoder());
    register_encoder(new IntFromBvEncoder((int)SymbolTag::INT_FROM_UBV));
    register_encoder(new IntFromBvEncoder((int)SymbolTag::INT_FROM_SBV));
    register_encoder(new LogEncoder());
    if (flags.fp_to_bv_encoders) {
      register_encoder(new FpToBvEncoder((int)SymbolTag::FP_TO_SBV));
      register_encoder(new FpToBvEncoder((int)SymbolTag::FP_TO_UBV));
    }
    if (flags.bv_div_encoders) {
      for (SymbolTag tag : {SymbolTag::BV_UDIV, SymbolTag::BV_SDIV, SymbolTag::BV_UREM,
                            SymbolTag::BV_SREM})
        register_encoder(new BvDivEncoder((int)tag));
    }
    if (flags.fp_minmax_encoders) {
      register_encoder(new FpMinMaxEncoder((int)SymbolTag::FP_MIN));
      register_encoder(new FpMinMaxEncoder((int)SymbolTag::FP_MAX));
    }
    register_encoder(new PowEncoder());
    register_encoder(new ASinEncoder());
  } catch (...) {
    for (auto& e : encoders_) delete e.value;
    throw;
  }
}

ConstraintEncoder::~ConstraintEncoder()
{
  for (auto& e : encoders_) delete e.value;
}

void ConstraintEncoder::register_encoder(enc_fun* e)
{
  std::pair<HashTable<int, enc_fun*>::Entry*, bool> slot;
  try {
    slot = encoders_.find_or_insert(e->get_kind());
  } catch (...) {
    delete e;
    throw;
  }
  if (!slot.second && slot.first->value != e) delete slot.first->value;
  slot.first->value = e;
}

void ConstraintEncoder::set_termination_test(TerminationTest* test)
{
  termination_test_ = test;
  ite_encoder_->set_termination_test(test);
}

void ConstraintEncoder::reset(RewriteTrail* trail)
{
  TermIteEncoder* fresh_ite =
      new TermIteEncoder(tm_, flags_.ite_minimization, flags_.ite_minimization_call_limit,
                         flags_.term_ite_simplification);
  fresh_ite->set_termination_test(termination_test_);
  register_encoder(fresh_ite);
  ite_encoder_ = fresh_ite;
  clear_table(cache_);
  own_marks_.clear();
  clear_table(fresh_);
  constraints_.clear();
  abstracted_.clear();
  trail_ = trail;
}

int ConstraintEncoder::encode_node(Term* t, bool pre)
{
  if (!pre) return 2;
  if (encoders_.empty()) return 2;
  const auto* e = encoders_.find((int)tm_->get_decl_tag(t->symbol));
  if (e == nullptr) return 2;
  if (termination_test_ != nullptr) termination_test_->check();
  Term* out = nullptr;
  const bool defined = e->value->encode_term(tm_, t, out, constraints_, fresh_);
  if (defined && flags_.abstraction) abstracted_.push_back(t);
  if (out != nullptr) {
    cache_.find_or_insert(t).first->value = out;
    if (trail_ != nullptr) trail_->record(ConstrElimRewriteStep(t, out));
  }
  return 2;
}

Term* ConstraintEncoder::make_abstraction_constant(Term* t)
{
  std::ostringstream name;
  name << ".constr" << t->id;
  Symbol* s = tm_->declare_symbol(name.str(), t->symbol->get_output_type());
  Term* c = tm_->make_constant(s);
  fresh_.insert(c);
  return c;
}

void ConstraintEncoder::abstract(TermMap& table)
{
  for (Term* a : abstracted_) {
    Term* v = make_abstraction_constant(a);
    table.find_or_insert(a).first->value = v;
    if (trail_ != nullptr) trail_->record(ConstrElimRewriteStep(a, v));
  }
}

Term* ConstraintEncoder::encode(Term* phi)
{
  phi = ite_encoder_->simplify(phi);
  clear_table(cache_);
  constraints_.clear();
  abstracted_.clear();
  walker_.walk(phi, true);
  if (!cache_.empty()) phi = tm_->substitute_map(phi, cache_, tm_->substitution_marks, false);
  for (Term* c : constraints_) phi = tm_->make_and(phi, c);
  constraints_.clear();
  if (flags_.abstraction) {
    TermMap table;
    abstract(table);
    if (!table.empty()) phi = tm_->substitute_map(phi, table, tm_->substitution_marks, false);
  }
  return phi;
}

Term* ConstraintEncoder::encode_with_constraints(Term* phi, TermList& out)
{
  phi = ite_encoder_->simplify(phi);
  constraints_.clear();
  abstracted_.clear();
  {
    TermWalker<ConstraintEncoder> walker(this);
    walker.use_marks(&own_marks_);
    walker.walk(phi, true);
  }
  const size_t first = out.size();
  out.insert(out.end(), constraints_.begin(), constraints_.end());
  constraints_.clear();
  if (flags_.abstraction) {
    TermMap table;
    abstract(table);
    if (!table.empty()) {
      std::vector<bool> marks;
      phi = tm_->substitute_map(phi, table, marks, false);
      for (size_t i = first; i < out.size(); ++i)
        out[i] = tm_->substitute_map(out[i], table, marks, false);
    }
  }
  return phi;
}

Term* make_bv_to_int_sum(TermManager* tm, Term* x, uint64_t w, TermList& constraints,
                         TermSet& fresh)
{
  TermIteEncoder ite(tm, false, 0, false);
  Term* zero = tm->make_number(Number(0));
  Term* one = tm->make_bv_number(Number(1), 1);
  Term* sum = zero;
  for (uint64_t i = 0; i < w; ++i) {
    Term* b = tm->make_equal(tm->make_bv_extract(i, i, x), one);
    Term* p = tm->make_number(Number::pow2(i));
    Term* s = tm->make_term_ite(b, p, zero);
    if (tm->is_term_ite(s->symbol)) {
      Term* out = nullptr;
      ite.encode_term(tm, s, out, constraints, fresh);
    }
    sum = tm->make_plus(sum, s);
  }
  return sum;
}

}  // namespace tblt
