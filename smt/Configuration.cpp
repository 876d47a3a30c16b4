#include "smt/Configuration.h"

namespace tblt {

DebugConfig::DebugConfig()
    : api_call_trace(0),
      api_call_trace_dump_config(true),
      dump_theory_lemmas(false),
      log_sections(1, std::string()),
      solver_enabled(true),
      term_simplifications(true),
      internal_checks(false),
      owner(nullptr)
{
}

PreprocessorConfig::PreprocessorConfig()
    : toplevel_propagation(true),
      toplevel_propagation_limit(0),
      simplification(55),
      free_input_propagation(false),
      ite_minimization(false),
      ite_minimization_call_limit(150000),
      interpolation_ite_elimination(false),
      partial_nnf_conversion(false),
      full_cnf_conversion(false),
      owner(nullptr)
{
}

DpllPreprocessorConfig::DpllPreprocessorConfig()
    : mode(0),
      clause_size_limit(20),
      subsumption_size_limit(1000),
      elimination_grow_limit(0),
      elimination_phase(1),
      elimination_recent_vars_only(false),
      try_reelimination(true),
      owner(nullptr)
{
}

DpllConfig::DpllConfig()
    : var_activity_factor(1 / 0.95),
      clause_activity_factor(1 / 0.999),
      branching_random_frequency(0.001),
      restart_strategy(0),
      restart_initial(200),
      restart_geometric_factor(1.5),
      agility_decay(0.9999),
      agility_upper_threshold(0.2),
      agility_lower_threshold(0.15),
      marked_clause_weight(1.6),
      engine_flag_a(true),
      engine_flag_b(true),
      store_tlemmas(false),
      branching_initial_phase(0),
      branching_cache_phase(2),
      branching_random_invalidate_phase_cache(false),
      branching_random_ignore_polarity(true),
      ghost_filtering(false),
      minimize_model(false),
      allsat_minimize_model(false),
      pop_btpoint_reset_var_order(true),
      glucose_var_activity(false),
      glucose_learnt_minimization(false),
      interpolation_mode(0),
      proof_simplification(false),
      allsat_allow_duplicates(false),
      owner(nullptr)
{
  preprocessor.owner = this;
}

DpllConfig::DpllConfig(const DpllConfig& other) : owner(nullptr) { *this = other; }

DpllConfig& DpllConfig::operator=(const DpllConfig& other)
{
  Configuration* const own = owner;
  var_activity_factor = other.var_activity_factor;
  clause_activity_factor = other.clause_activity_factor;
  branching_random_frequency = other.branching_random_frequency;
  restart_strategy = other.restart_strategy;
  restart_initial = other.restart_initial;
  restart_geometric_factor = other.restart_geometric_factor;
  agility_decay = other.agility_decay;
  agility_upper_threshold = other.agility_upper_threshold;
  agility_lower_threshold = other.agility_lower_threshold;
  marked_clause_weight = other.marked_clause_weight;
  engine_flag_a = other.engine_flag_a;
  engine_flag_b = other.engine_flag_b;
  store_tlemmas = other.store_tlemmas;
  branching_initial_phase = other.branching_initial_phase;
  branching_cache_phase = other.branching_cache_phase;
  branching_random_invalidate_phase_cache = other.branching_random_invalidate_phase_cache;
  branching_random_ignore_polarity = other.branching_random_ignore_polarity;
  ghost_filtering = other.ghost_filtering;
  minimize_model = other.minimize_model;
  allsat_minimize_model = other.allsat_minimize_model;
  pop_btpoint_reset_var_order = other.pop_btpoint_reset_var_order;
  glucose_var_activity = other.glucose_var_activity;
  glucose_learnt_minimization = other.glucose_learnt_minimization;
  interpolation_mode = other.interpolation_mode;
  proof_simplification = other.proof_simplification;
  allsat_allow_duplicates = other.allsat_allow_duplicates;
  preprocessor = other.preprocessor;
  preprocessor.owner = this;
  owner = own;
  return *this;
}

EufConfig::EufConfig()
    : enabled(true),
      extra_flag(false),
      dyn_ack(0),
      dyn_ack_threshold(1),
      dyn_ack_limit(1000),
      low_priority(false),
      owner(nullptr)
{
}

LaConfig::LaConfig()
    : enabled(true),
      lazy_expl_threshold(10),
      split_rat_eq(true),
      delay_alien(false),
      pivoting_greedy_threshold(0),
      interpolation_mode(0),
      interpolation_laz_use_floor(true),
      pure_equality_filtering(true),
      detect_euf_fragment(false),
      deduction_enabled(true),
      interpolation_laz_split_mixed_eq(true),
      extra_int_a(6),
      extra_int_b(9),
      laz_equality_elimination(true),
      laz_internal_branch_and_bound(true),
      laz_internal_branch_and_bound_limit(1),
      laz_cuts_from_proofs_mode(3),
      laz_enabled(true),
      laz_unit_cube_test(true),
      extra_flag_a(false),
      extra_int_c(3),
      extra_real(0.5f),
      extra_flag_b(false),
      owner(nullptr)
{
}

ArrayConfig::ArrayConfig()
    : enabled(true),
      mode(0),
      lazy_lemmas(false),
      max_ext_lemmas(0),
      enable_ext_polarity(true),
      enable_ext_arg(true),
      enable_witness(true),
      owner(nullptr)
{
}

BvConfig::BvConfig()
    : enabled(true),
      delay_propagated_eqs(true),
      eager(true),
      bit_blast_mode(1),
      interpolation_mode(0),
      div_by_zero_mode(0),
      proof_simplification(false),
      extra_flag_a(true),
      extra_flag_b(false),
      extra_int(2),
      owner(nullptr)
{
  lazydpll.branching_random_frequency = 0.0;
}

FpConfig::FpConfig()
    : enabled(true),
      mode(1),
      bv_combination_enabled(true),
      acdcl_conflict_generalization(2),
      interpolation_mode(0),
      acdcl_single_propagation_limit(0),
      acdcl_single_generalization_limit(0),
      acdcl_generalization_fair(true),
      minmax_zero_mode(1),
      to_bv_overflow_mode(0),
      extra_flag_a(true),
      extra_flag_b(false),
      extra_flag_c(true),
      extra_int(1),
      owner(nullptr)
{
  bv.bit_blast_mode = 2;
  bv.lazydpll.restart_strategy = 3;
  bv.lazydpll.branching_cache_phase = 1;
  bv.lazydpll.branching_random_frequency = 0.01;
  bv.lazydpll.glucose_var_activity = true;
  bv.lazydpll.glucose_learnt_minimization = true;
}

NaConfig::NaConfig()
    : enabled(true),
      permanent_lemmas(true),
      eager_lemmas(false),
      enable_tangent_lemmas_frontier(true),
      tangent_lemmas_rat_approx(0),
      tangent_lemmas_limit(0),
      tangent_lemmas_enabled(true),
      sat_check_enabled(true),
      bound_lemmas_enabled(true),
      nta_enabled(true),
      nta_rat_approx(3),
      nta_rat_approx_limit(10),
      nta_sat_mode(1),
      nta_eager(true),
      div_by_zero_mode(1),
      owner(nullptr)
{
}

TheoryConfig::TheoryConfig()
    : interface_eq_policy(2),
      pairwise_interface_eq(true),
      eq_propagation(true),
      pure_literal_filtering(false),
      interface_eq_batch_size(100),
      owner(nullptr)
{
}

PrinterConfig::PrinterConfig()
    : bv_number_format(0), fp_number_format(1), model_as_formula(false), owner(nullptr)
{
}

OptRationalSettings::OptRationalSettings()
    : int_a(1),
      flag_a(false),
      int_b(1),
      real(0.5f),
      rational_a(1),
      rational_b(0),
      flag_b(false),
      owner(nullptr)
{
  rational_a /= Number(2);
}

OptFlagSettings::OptFlagSettings() : flag(false), owner(nullptr) {}

OptConfig::OptConfig()
    : int_a(2),
      int_b(0),
      int_c(127),
      int_d(2),
      int_e(0),
      int_f(20),
      int_g(0),
      flag_a(true),
      flag_b(true),
      int_h(1),
      int_i(1),
      int_j(0),
      flag_c(true),
      owner(nullptr)
{
}

Configuration::Configuration()
    : verbosity(0),
      proof_generation(false),
      interpolation(false),
      model_generation(false),
      bool_model_generation(false),
      allow_bool_function_args(false),
      unsat_core_generation(0),
      shallow_incrementality(false),
      random_seed(91648253)
{
  set_owners();
}

Configuration::Configuration(const Configuration& other) : Configuration() { *this = other; }

Configuration& Configuration::operator=(const Configuration& other)
{
  if (this == &other) return *this;
  verbosity = other.verbosity;
  proof_generation = other.proof_generation;
  interpolation = other.interpolation;
  model_generation = other.model_generation;
  bool_model_generation = other.bool_model_generation;
  allow_bool_function_args = other.allow_bool_function_args;
  unsat_core_generation = other.unsat_core_generation;
  shallow_incrementality = other.shallow_incrementality;
  random_seed = other.random_seed;
  debug = other.debug;
  preprocessor = other.preprocessor;
  dpll = other.dpll;
  theory = other.theory;
  printer = other.printer;
  opt = other.opt;
  set_owners();
  return *this;
}

Configuration::~Configuration() {}

void Configuration::set_owners()
{
  debug.owner = this;
  preprocessor.owner = this;
  printer.owner = this;
  opt.owner = this;
  opt.rational.owner = &opt;
  opt.flags.owner = &opt;
  theory.owner = this;

  DpllConfig* const dplls[3] = {&dpll, &theory.bv.lazydpll, &theory.fp.bv.lazydpll};
  for (DpllConfig* d : dplls) {
    d->owner = this;
    d->preprocessor.owner = d;
  }
  theory.euf.owner = &theory;
  theory.la.owner = &theory;
  theory.arr.owner = &theory;
  theory.bv.owner = &theory;
  theory.fp.owner = &theory;
  theory.na.owner = &theory;
  theory.fp.bv.owner = &theory;
}

}  // namespace tblt
