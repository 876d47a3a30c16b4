/* Every setting of the SMT solver in one plain record.

   Components take the record (or one of its sections) by reference and
   read the fields they need; environments and engines keep their own
   copy. A setting that has an option name is the field of that name in
   the section of its prefix: "dpll.restart_strategy" is
   dpll.restart_strategy, "theory.la.enabled" is theory.la.enabled. The
   settings without option names are set by code only. The record checks
   nothing; the setter that copies options into it checks their ranges.

   Each section ends with an owner link to the record that encloses it;
   the constructor and every assignment point them into the same record. */
#ifndef TESK_SMT_CONFIGURATION_H
#define TESK_SMT_CONFIGURATION_H

#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Number.h"

namespace tblt {

class Configuration;
struct DpllConfig;
struct TheoryConfig;
struct OptConfig;

struct DebugConfig {
  DebugConfig();
  int32_t api_call_trace;
  std::string api_call_trace_filename;
  bool api_call_trace_dump_config;
  bool dump_theory_lemmas;
  /* The enabled logging sections; an empty list enables all of them. */
  std::vector<std::string> log_sections;
  bool solver_enabled;
  bool term_simplifications;
  bool internal_checks;
  Configuration* owner;
};

struct PreprocessorConfig {
  PreprocessorConfig();
  bool toplevel_propagation;
  int32_t toplevel_propagation_limit;
  int32_t simplification;
  bool free_input_propagation;
  bool ite_minimization;
  int32_t ite_minimization_call_limit;
  bool interpolation_ite_elimination;
  bool partial_nnf_conversion;
  bool full_cnf_conversion;
  Configuration* owner;
};

struct DpllPreprocessorConfig {
  DpllPreprocessorConfig();
  int32_t mode;
  int32_t clause_size_limit;
  int32_t subsumption_size_limit;
  int32_t elimination_grow_limit;
  int32_t elimination_phase;
  bool elimination_recent_vars_only;
  bool try_reelimination;
  DpllConfig* owner;
};

/* The main DPLL engine's settings; the inner engines of the bit-vector
   and floating-point solvers have their own copies. */
struct DpllConfig {
  DpllConfig();
  DpllConfig(const DpllConfig& other);
  /* Copies every value, the preprocessor section's included, and points
     that section at this one; this section keeps its own owner. */
  DpllConfig& operator=(const DpllConfig& other);

  double var_activity_factor;    /* growth of the variable-activity increment */
  double clause_activity_factor; /* growth of the clause-activity increment */
  double branching_random_frequency;
  int32_t restart_strategy;
  int32_t restart_initial;
  double restart_geometric_factor;
  double agility_decay;          /* weight of the past in the agility average */
  double agility_upper_threshold; /* at or above: the Luby unit doubles */
  double agility_lower_threshold; /* at or below: the Luby unit halves */
  double marked_clause_weight;   /* activity factor of marked learnt clauses */
  bool engine_flag_a;
  bool engine_flag_b;
  bool store_tlemmas;
  int32_t branching_initial_phase;
  int32_t branching_cache_phase;
  bool branching_random_invalidate_phase_cache;
  bool branching_random_ignore_polarity;
  bool ghost_filtering;
  bool minimize_model;
  bool allsat_minimize_model;
  bool pop_btpoint_reset_var_order;
  bool glucose_var_activity;
  bool glucose_learnt_minimization;
  int32_t interpolation_mode;
  bool proof_simplification;
  bool allsat_allow_duplicates;
  DpllPreprocessorConfig preprocessor;
  Configuration* owner;
};

struct EufConfig {
  EufConfig();
  bool enabled;
  bool extra_flag;
  int32_t dyn_ack;
  uint32_t dyn_ack_threshold;
  uint32_t dyn_ack_limit;
  bool low_priority;
  TheoryConfig* owner;
};

struct LaConfig {
  LaConfig();
  bool enabled;
  uint32_t lazy_expl_threshold;
  bool split_rat_eq;
  bool delay_alien;
  int32_t pivoting_greedy_threshold;
  int32_t interpolation_mode;
  bool interpolation_laz_use_floor;
  bool pure_equality_filtering;
  bool detect_euf_fragment;
  bool deduction_enabled;
  bool interpolation_laz_split_mixed_eq;
  int32_t extra_int_a;
  int32_t extra_int_b;
  bool laz_equality_elimination;
  bool laz_internal_branch_and_bound;
  int32_t laz_internal_branch_and_bound_limit;
  int32_t laz_cuts_from_proofs_mode;
  bool laz_enabled;
  bool laz_unit_cube_test;
  bool extra_flag_a;
  int32_t extra_int_c;
  float extra_real;
  bool extra_flag_b;
  TheoryConfig* owner;
};

struct ArrayConfig {
  ArrayConfig();
  bool enabled;
  int32_t mode;
  bool lazy_lemmas;
  int32_t max_ext_lemmas;
  bool enable_ext_polarity;
  bool enable_ext_arg;
  bool enable_witness;
  TheoryConfig* owner;
};

struct BvConfig {
  BvConfig();
  bool enabled;
  bool delay_propagated_eqs;
  bool eager;
  int32_t bit_blast_mode;
  int32_t interpolation_mode;
  int32_t div_by_zero_mode;
  bool proof_simplification;
  bool extra_flag_a;
  bool extra_flag_b;
  int32_t extra_int;
  DpllConfig lazydpll; /* the inner DPLL engine of the lazy mode */
  TheoryConfig* owner;
};

struct FpConfig {
  FpConfig();
  bool enabled;
  int32_t mode;
  bool bv_combination_enabled;
  int32_t acdcl_conflict_generalization;
  int32_t interpolation_mode;
  int32_t acdcl_single_propagation_limit;
  int32_t acdcl_single_generalization_limit;
  bool acdcl_generalization_fair;
  int32_t minmax_zero_mode;
  int32_t to_bv_overflow_mode;
  bool extra_flag_a;
  bool extra_flag_b;
  bool extra_flag_c;
  int32_t extra_int;
  /* The bit-blasting of floating-point constraints: its bit_blast_mode
     and the DPLL engine bv.lazydpll are the "theory.fp." options. */
  BvConfig bv;
  TheoryConfig* owner;
};

struct NaConfig {
  NaConfig();
  bool enabled;
  bool permanent_lemmas;
  bool eager_lemmas;
  bool enable_tangent_lemmas_frontier;
  int32_t tangent_lemmas_rat_approx;
  int32_t tangent_lemmas_limit;
  bool tangent_lemmas_enabled;
  bool sat_check_enabled;
  bool bound_lemmas_enabled;
  bool nta_enabled;
  int32_t nta_rat_approx;
  int32_t nta_rat_approx_limit;
  int32_t nta_sat_mode;
  bool nta_eager;
  int32_t div_by_zero_mode;
  TheoryConfig* owner;
};

struct TheoryConfig {
  TheoryConfig();
  int32_t interface_eq_policy;
  bool pairwise_interface_eq;
  bool eq_propagation;
  bool pure_literal_filtering;
  int32_t interface_eq_batch_size;
  Configuration* owner;
  EufConfig euf;
  LaConfig la;
  ArrayConfig arr;
  BvConfig bv;
  FpConfig fp;
  NaConfig na;
};

struct PrinterConfig {
  PrinterConfig();
  int32_t bv_number_format;
  int32_t fp_number_format;
  std::string defines_prefix;
  bool model_as_formula;
  Configuration* owner;
};

/* Settings of the optimisation layer; they have no option names. */
struct OptRationalSettings {
  OptRationalSettings();
  int32_t int_a;
  bool flag_a;
  int32_t int_b;
  float real;
  Number rational_a;
  Number rational_b;
  bool flag_b;
  OptConfig* owner;
};

struct OptFlagSettings {
  OptFlagSettings();
  bool flag;
  OptConfig* owner;
};

struct OptConfig {
  OptConfig();
  int32_t int_a;
  int32_t int_b;
  int32_t int_c;
  int32_t int_d;
  int32_t int_e;
  int32_t int_f;
  int32_t int_g;
  bool flag_a;
  bool flag_b;
  int32_t int_h;
  int32_t int_i;
  int32_t int_j;
  bool flag_c;
  Configuration* owner;
  OptRationalSettings rational;
  OptFlagSettings flags;
};

class Configuration {
 public:
  /* Every default, with the owner links set. */
  Configuration();
  Configuration(const Configuration& other);
  /* Copies every value and points the owner links into this record. */
  Configuration& operator=(const Configuration& other);
  ~Configuration();

  uint32_t verbosity;
  bool proof_generation;
  bool interpolation;
  bool model_generation;
  bool bool_model_generation;
  bool allow_bool_function_args;
  int32_t unsat_core_generation;
  bool shallow_incrementality;
  int32_t random_seed;
  DebugConfig debug;
  PreprocessorConfig preprocessor;
  DpllConfig dpll;
  TheoryConfig theory;
  PrinterConfig printer;
  OptConfig opt;

 private:
  void set_owners();
};

}  // namespace tblt

#endif
