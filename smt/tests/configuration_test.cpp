/* The solver configuration record: defaults of the nested sections,
   owner links, and assignment of whole records and DPLL sections. */
#include <gtest/gtest.h>

#include <memory>

#include "smt/Configuration.h"

namespace {

using tblt::Configuration;
using tblt::DpllConfig;
using tblt::Number;

TEST(Configuration, NestedDefaults)
{
  const Configuration c;
  EXPECT_EQ(c.random_seed, 91648253);
  EXPECT_TRUE(c.debug.api_call_trace_dump_config);
  ASSERT_EQ(c.debug.log_sections.size(), 1u);
  EXPECT_EQ(c.debug.log_sections[0], "");

  EXPECT_DOUBLE_EQ(c.dpll.var_activity_factor, 1 / 0.95);
  EXPECT_DOUBLE_EQ(c.dpll.clause_activity_factor, 1 / 0.999);
  EXPECT_EQ(c.dpll.branching_random_frequency, 0.001);
  EXPECT_EQ(c.theory.bv.lazydpll.branching_random_frequency, 0.0);
  EXPECT_EQ(c.theory.fp.bv.lazydpll.branching_random_frequency, 0.01);
  EXPECT_EQ(c.theory.bv.bit_blast_mode, 1);
  EXPECT_EQ(c.theory.fp.bv.bit_blast_mode, 2);
  EXPECT_EQ(c.dpll.restart_strategy, 0);
  EXPECT_EQ(c.theory.bv.lazydpll.restart_strategy, 0);
  EXPECT_EQ(c.theory.fp.bv.lazydpll.restart_strategy, 3);
  EXPECT_EQ(c.theory.fp.bv.lazydpll.branching_cache_phase, 1);
  EXPECT_TRUE(c.theory.fp.bv.lazydpll.glucose_var_activity);
  EXPECT_TRUE(c.theory.fp.bv.lazydpll.glucose_learnt_minimization);
  EXPECT_FALSE(c.theory.bv.lazydpll.glucose_var_activity);
  /* the floating-point section's own bit-vector fields keep the common
     defaults, its DPLL section the DPLL ones */
  EXPECT_EQ(c.theory.fp.bv.extra_int, 2);
  EXPECT_EQ(c.theory.fp.bv.lazydpll.restart_initial, 200);
  EXPECT_EQ(c.theory.la.extra_real, 0.5f);
  EXPECT_EQ(c.opt.rational.rational_a, Number(1) / Number(2));
  EXPECT_EQ(c.opt.rational.rational_b, Number(0));
  EXPECT_EQ(c.opt.int_c, 127);
}

/* Every owner link of c points into c. */
void expect_owned(const Configuration& c)
{
  EXPECT_EQ(c.debug.owner, &c);
  EXPECT_EQ(c.preprocessor.owner, &c);
  EXPECT_EQ(c.printer.owner, &c);
  EXPECT_EQ(c.theory.owner, &c);
  EXPECT_EQ(c.opt.owner, &c);
  EXPECT_EQ(c.opt.rational.owner, &c.opt);
  EXPECT_EQ(c.opt.flags.owner, &c.opt);
  for (const DpllConfig* d : {&c.dpll, &c.theory.bv.lazydpll, &c.theory.fp.bv.lazydpll}) {
    EXPECT_EQ(d->owner, &c);
    EXPECT_EQ(d->preprocessor.owner, d);
  }
  EXPECT_EQ(c.theory.euf.owner, &c.theory);
  EXPECT_EQ(c.theory.la.owner, &c.theory);
  EXPECT_EQ(c.theory.arr.owner, &c.theory);
  EXPECT_EQ(c.theory.bv.owner, &c.theory);
  EXPECT_EQ(c.theory.fp.owner, &c.theory);
  EXPECT_EQ(c.theory.fp.bv.owner, &c.theory);
  EXPECT_EQ(c.theory.na.owner, &c.theory);
}

TEST(Configuration, AssignmentCopiesValuesAndRelinksOwners)
{
  Configuration target;
  expect_owned(target);
  {
    std::unique_ptr<Configuration> source(new Configuration);
    source->random_seed = 7;
    source->debug.log_sections = {"dpll", "la"};
    source->printer.defines_prefix = "p_";
    source->theory.fp.bv.lazydpll.preprocessor.mode = 2;
    /* a rational beyond machine words */
    source->opt.rational.rational_a = Number::pow2(100);
    target = *source;
    Configuration copied(*source);
    expect_owned(copied);
    EXPECT_EQ(copied.opt.rational.rational_a, Number::pow2(100));
  }
  expect_owned(target);
  EXPECT_EQ(target.random_seed, 7);
  EXPECT_EQ(target.debug.log_sections, (std::vector<std::string>{"dpll", "la"}));
  EXPECT_EQ(target.printer.defines_prefix, "p_");
  EXPECT_EQ(target.theory.fp.bv.lazydpll.preprocessor.mode, 2);
  EXPECT_EQ(target.opt.rational.rational_a, Number::pow2(100));

  /* and back to small values and the defaults */
  target = Configuration();
  expect_owned(target);
  EXPECT_EQ(target.opt.rational.rational_a, Number(1) / Number(2));
  EXPECT_EQ(target.random_seed, 91648253);

  Configuration& self = target;
  target.verbosity = 3;
  target = self;
  EXPECT_EQ(target.verbosity, 3u);
  expect_owned(target);
}

TEST(Configuration, DpllSectionAssignmentKeepsItsOwner)
{
  Configuration a;
  Configuration b;
  b.theory.bv.lazydpll.restart_initial = 77;
  b.theory.bv.lazydpll.preprocessor.clause_size_limit = 5;
  a.dpll = b.theory.bv.lazydpll;
  EXPECT_EQ(a.dpll.restart_initial, 77);
  EXPECT_EQ(a.dpll.branching_random_frequency, 0.0);
  EXPECT_EQ(a.dpll.preprocessor.clause_size_limit, 5);
  EXPECT_EQ(a.dpll.owner, &a);
  EXPECT_EQ(a.dpll.preprocessor.owner, &a.dpll);
}

}  // namespace
