/* The exactness check of the bit-blasters' circuits, shared by the
   circuit tests: a term is bit-blasted over free inputs by the bit-blaster
   of the test's mode (0 clauses directly, 1 the graph with Tseitin, 2 the
   graph with cuts), and for every assignment of the inputs the clauses
   must admit exactly the reference result. */
#ifndef TESK_SMT_TESTS_BV_CIRCUIT_CHECK_H
#define TESK_SMT_TESTS_BV_CIRCUIT_CHECK_H

#include <gtest/gtest.h>
#include <stdint.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bv_support.h"
#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/bv/AigWordClausifier.h"
#include "smt/bv/WordClausifier.h"

namespace bv_circuit_check {


using bv_support::RecordingSink;
using bv_support::Solver;
using tblt::BvConfig;
using tblt::Number;
using tblt::Term;
using tblt::TermManager;
using tblt::Type;
using tblt::bv::AigWordClausifier;
using tblt::bv::Lit;
using tblt::bv::lit_false;
using tblt::bv::lit_true;
using tblt::bv::lit_undef;
using tblt::bv::WordClausifier;
using tblt::bv::WordClausifierInterface;

/* The reference: the result for the operand values (two's complement),
   ANY for "any result", SKIP outside its domain. */
const int64_t ANY = INT64_MIN;
const int64_t SKIP = INT64_MIN + 1;
typedef std::function<int64_t(const std::vector<uint64_t>&)> Ref;

inline uint64_t mask(unsigned w) { return w >= 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1; }
inline int64_t sval(uint64_t v, unsigned w) { return (v >> (w - 1)) & 1 ? int64_t(v) - (int64_t(1) << w) : int64_t(v); }

class Circuits : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<WordClausifierInterface> make_clausifier()
  {
    config.bit_blast_mode = GetParam();
    if (GetParam() == 0) return std::unique_ptr<WordClausifierInterface>(new WordClausifier(&tm, &config));
    return std::unique_ptr<WordClausifierInterface>(new AigWordClausifier(&tm, &config));
  }
  Term* var(const std::string& name, Type* type)
  {
    auto it = vars.find(name);
    if (it != vars.end()) return it->second;
    Term* t = tm.make_constant(tm.declare_symbol(name, type));
    vars[name] = t;
    return t;
  }
  Term* bv(const std::string& name, unsigned w) { return var(name + std::to_string(w), tm.get_bv_type(w)); }
  Term* num(uint64_t v, unsigned w) { return tm.make_bv_number(Number(static_cast<long>(v)), w); }

  /* Bit-blasts t over the inputs and checks every assignment of them. */
  void check(Term* t, const std::vector<Term*>& inputs, const Ref& ref, bool atoms = false)
  {
    SCOPED_TRACE(tblt::term_to_string(t));
    // One bit-blaster serves the whole test; each circuit is built in a
    // level of its own, so that popping it forgets the previous sink's
    // literals (and, in the graph, converts shared nodes again).
    if (!blaster || blaster_div_mode != config.div_by_zero_mode) {
      blaster = make_clausifier();
      blaster_div_mode = config.div_by_zero_mode;
    }
    WordClausifierInterface* c = blaster.get();
    struct Level {
      WordClausifierInterface* c;
      ~Level() { c->pop(); }
    } level{c};
    c->push();
    RecordingSink sink;
    sink.atoms = atoms;
    std::vector<Lit> out;
    uint64_t wout = 1;
    if (t->get_type() == tm.bool_type) {
      out.push_back(c->clausify(t, &sink));
    } else {
      c->clausify(t, &sink);
      ASSERT_TRUE(tm.is_bv_type(t->get_type(), &wout));
      ASSERT_TRUE(c->make_bit_copies(t, out, &sink));
    }
    std::vector<std::vector<Lit>> in;
    std::vector<unsigned> widths;
    unsigned total = 0;
    for (Term* x : inputs) {
      std::vector<Lit> bits;
      if (!c->get_bits(x, bits)) bits.clear();  // never reached by the cone
      uint64_t w = 1;
      tm.is_bv_type(x->get_type(), &w);
      if (x->get_type() == tm.get_fprounding_type()) w = 2;
      uint64_t e = 0, m = 0;
      if (tm.is_fp_type(x->get_type(), &e, &m)) w = e + m + 1;
      bits.resize(w, lit_undef);
      in.push_back(bits);
      widths.push_back(static_cast<unsigned>(w));
      total += static_cast<unsigned>(w);
    }
    Solver solver(sink);
    for (uint64_t a = 0; a < (uint64_t(1) << total); ++a) {
      std::vector<uint64_t> values;
      std::vector<Lit> fixed;
      unsigned shift = 0;
      for (size_t i = 0; i < in.size(); ++i) {
        const uint64_t v = (a >> shift) & mask(widths[i]);
        shift += widths[i];
        values.push_back(v);
        for (unsigned b = 0; b < widths[i]; ++b) {
          const Lit l = in[i][b];
          if (l == lit_undef) continue;
          fixed.push_back(((v >> b) & 1) ? l : -l);
        }
      }
      const int64_t expect = ref(values);
      if (expect == SKIP) continue;
      if (expect == ANY) {
        for (uint64_t r = 0; r <= mask(static_cast<unsigned>(wout)); ++r) {
          std::vector<Lit> f = fixed;
          for (size_t b = 0; b < out.size(); ++b) f.push_back(((r >> b) & 1) ? out[b] : -out[b]);
          ASSERT_TRUE(solver.sat(f)) << "operands " << a << ": result " << r << " refused";
        }
        continue;
      }
      const uint64_t e = static_cast<uint64_t>(expect) & mask(static_cast<unsigned>(wout));
      ASSERT_TRUE(solver.propagate(fixed)) << "operands " << a << ": no model";
      bool decided = true;
      for (size_t b = 0; b < out.size(); ++b) {
        const int v = solver.value(out[b]);
        if (v < 0) {
          decided = false;
          continue;
        }
        ASSERT_EQ(v, static_cast<int>((e >> b) & 1)) << "operands " << a << " bit " << b;
      }
      std::vector<Lit> f = fixed, differ;
      for (size_t b = 0; b < out.size(); ++b) {
        const Lit l = ((e >> b) & 1) ? out[b] : -out[b];
        f.push_back(l);
        differ.push_back(-l);
      }
      if (!solver.all_assigned()) {
        ASSERT_TRUE(solver.sat(f)) << "operands " << a;
      }
      if (!decided) {
        ASSERT_FALSE(solver.sat(fixed, differ)) << "operands " << a << ": other result";
      }
    }
  }

  TermManager tm;
  BvConfig config;
  std::map<std::string, Term*> vars;
  std::unique_ptr<WordClausifierInterface> blaster;
  int blaster_div_mode = 0;
};

inline std::string mode_name(const ::testing::TestParamInfo<int>& i)
{
  return i.param == 0 ? std::string("Cnf") : i.param == 1 ? std::string("AigTseitin") : std::string("AigCuts");
}

}  // namespace bv_circuit_check

#endif
