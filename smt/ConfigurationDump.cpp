/* Writing a Configuration out, one setting at a time. */
#include "smt/ConfigurationSetter.h"

namespace tblt {

namespace {

/* "name = value" lines in the stream's own formatting. */
class ConfigFileEntryPrinter : public ConfigurationSetter::ConfigEntryPrinter {
 public:
  void print_entry(std::ostream& out, const std::string& name, bool value) override
  {
    out << name << " = " << value << "\n";
  }
  void print_entry(std::ostream& out, const std::string& name, int value) override
  {
    out << name << " = " << value << "\n";
  }
  void print_entry(std::ostream& out, const std::string& name, unsigned value) override
  {
    out << name << " = " << value << "\n";
  }
  void print_entry(std::ostream& out, const std::string& name, double value) override
  {
    out << name << " = " << value << "\n";
  }
  void print_entry(std::ostream& out, const std::string& name, std::string value) override
  {
    out << name << " = " << value << "\n";
  }
};

}  // namespace

std::ostream& ConfigurationSetter::print_config(const Configuration& config, std::ostream& out,
                                                ConfigEntryPrinter& pr)
{
  typedef int I;
  pr.print_entry(out, "verbosity", static_cast<unsigned>(config.verbosity));
  pr.print_entry(out, "proof_generation", config.proof_generation);
  pr.print_entry(out, "interpolation", config.interpolation);
  pr.print_entry(out, "model_generation", config.model_generation);
  pr.print_entry(out, "bool_model_generation", config.bool_model_generation);
  pr.print_entry(out, "unsat_core_generation", I(config.unsat_core_generation));
  pr.print_entry(out, "shallow_incrementality", config.shallow_incrementality);
  pr.print_entry(out, "random_seed", I(config.random_seed));
  pr.print_entry(out, "allow_bool_function_args", config.allow_bool_function_args);

  const DebugConfig& dbg = config.debug;
  pr.print_entry(out, "debug.api_call_trace", I(dbg.api_call_trace));
  pr.print_entry(out, "debug.api_call_trace_filename", dbg.api_call_trace_filename);
  pr.print_entry(out, "debug.api_call_trace_dump_config", dbg.api_call_trace_dump_config);
  pr.print_entry(out, "debug.dump_theory_lemmas", dbg.dump_theory_lemmas);
  std::string sections;
  for (size_t k = 0; k < dbg.log_sections.size(); ++k) {
    if (k > 0) sections += ",";
    sections += dbg.log_sections[k];
  }
  pr.print_entry(out, "debug.log_sections", sections);
  pr.print_entry(out, "debug.term_simplifications", dbg.term_simplifications);
  pr.print_entry(out, "debug.solver_enabled", dbg.solver_enabled);

  const PrinterConfig& prn = config.printer;
  pr.print_entry(out, "printer.bv_number_format", I(prn.bv_number_format));
  pr.print_entry(out, "printer.fp_number_format", I(prn.fp_number_format));
  pr.print_entry(out, "printer.defines_prefix", prn.defines_prefix);
  pr.print_entry(out, "printer.model_as_formula", prn.model_as_formula);

  const PreprocessorConfig& pre = config.preprocessor;
  pr.print_entry(out, "preprocessor.free_input_propagation", pre.free_input_propagation);
  pr.print_entry(out, "preprocessor.toplevel_propagation", pre.toplevel_propagation);
  pr.print_entry(out, "preprocessor.toplevel_propagation_limit",
                 I(pre.toplevel_propagation_limit));
  pr.print_entry(out, "preprocessor.simplification", I(pre.simplification));
  pr.print_entry(out, "preprocessor.ite_minimization", pre.ite_minimization);
  pr.print_entry(out, "preprocessor.ite_minimization_call_limit",
                 I(pre.ite_minimization_call_limit));
  pr.print_entry(out, "preprocessor.interpolation_ite_elimination",
                 pre.interpolation_ite_elimination);
  pr.print_entry(out, "preprocessor.partial_nnf_conversion", pre.partial_nnf_conversion);
  pr.print_entry(out, "preprocessor.full_cnf_conversion", pre.full_cnf_conversion);

  const DpllConfig& d = config.dpll;
  pr.print_entry(out, "dpll.restart_strategy", I(d.restart_strategy));
  pr.print_entry(out, "dpll.restart_initial", I(d.restart_initial));
  pr.print_entry(out, "dpll.restart_geometric_factor", d.restart_geometric_factor);
  pr.print_entry(out, "dpll.store_tlemmas", d.store_tlemmas);
  pr.print_entry(out, "dpll.branching_random_frequency", d.branching_random_frequency);
  pr.print_entry(out, "dpll.branching_initial_phase", I(d.branching_initial_phase));
  pr.print_entry(out, "dpll.branching_cache_phase", I(d.branching_cache_phase));
  pr.print_entry(out, "dpll.branching_random_invalidate_phase_cache",
                 d.branching_random_invalidate_phase_cache);
  pr.print_entry(out, "dpll.branching_random_ignore_polarity",
                 d.branching_random_ignore_polarity);
  pr.print_entry(out, "dpll.ghost_filtering", d.ghost_filtering);
  pr.print_entry(out, "dpll.minimize_model", d.minimize_model);
  pr.print_entry(out, "dpll.allsat_minimize_model", d.allsat_minimize_model);
  pr.print_entry(out, "dpll.allsat_allow_duplicates", d.allsat_allow_duplicates);
  pr.print_entry(out, "dpll.pop_btpoint_reset_var_order", d.pop_btpoint_reset_var_order);
  pr.print_entry(out, "dpll.glucose_var_activity", d.glucose_var_activity);
  pr.print_entry(out, "dpll.glucose_learnt_minimization", d.glucose_learnt_minimization);
  pr.print_entry(out, "dpll.interpolation_mode", I(d.interpolation_mode));
  pr.print_entry(out, "dpll.proof_simplification", d.proof_simplification);
  const DpllPreprocessorConfig& dp = d.preprocessor;
  pr.print_entry(out, "dpll.preprocessor.mode", I(dp.mode));
  pr.print_entry(out, "dpll.preprocessor.clause_size_limit", I(dp.clause_size_limit));
  pr.print_entry(out, "dpll.preprocessor.subsumption_size_limit", I(dp.subsumption_size_limit));
  pr.print_entry(out, "dpll.preprocessor.elimination_grow_limit", I(dp.elimination_grow_limit));
  pr.print_entry(out, "dpll.preprocessor.elimination_phase", I(dp.elimination_phase));
  pr.print_entry(out, "dpll.preprocessor.elimination_recent_vars_only",
                 dp.elimination_recent_vars_only);
  pr.print_entry(out, "dpll.preprocessor.try_reelimination", dp.try_reelimination);

  const TheoryConfig& th = config.theory;
  pr.print_entry(out, "theory.eq_propagation", th.eq_propagation);
  pr.print_entry(out, "theory.interface_eq_policy", I(th.interface_eq_policy));
  pr.print_entry(out, "theory.pairwise_interface_eq", th.pairwise_interface_eq);
  pr.print_entry(out, "theory.interface_eq_batch_size", I(th.interface_eq_batch_size));
  pr.print_entry(out, "theory.pure_literal_filtering", th.pure_literal_filtering);

  const EufConfig& euf = th.euf;
  pr.print_entry(out, "theory.euf.enabled", euf.enabled);
  pr.print_entry(out, "theory.euf.dyn_ack", I(euf.dyn_ack));
  pr.print_entry(out, "theory.euf.dyn_ack_threshold", static_cast<unsigned>(euf.dyn_ack_threshold));
  pr.print_entry(out, "theory.euf.dyn_ack_limit", static_cast<unsigned>(euf.dyn_ack_limit));

  const LaConfig& la = th.la;
  pr.print_entry(out, "theory.la.enabled", la.enabled);
  pr.print_entry(out, "theory.la.split_rat_eq", la.split_rat_eq);
  pr.print_entry(out, "theory.la.delay_alien", la.delay_alien);
  pr.print_entry(out, "theory.la.pivoting_greedy_threshold", I(la.pivoting_greedy_threshold));
  pr.print_entry(out, "theory.la.lazy_expl_threshold",
                 static_cast<unsigned>(la.lazy_expl_threshold));
  pr.print_entry(out, "theory.la.interpolation_laz_use_floor", la.interpolation_laz_use_floor);
  pr.print_entry(out, "theory.la.pure_equality_filtering", la.pure_equality_filtering);
  pr.print_entry(out, "theory.la.detect_euf_fragment", la.detect_euf_fragment);
  pr.print_entry(out, "theory.la.deduction_enabled", la.deduction_enabled);
  pr.print_entry(out, "theory.la.laz_equality_elimination", la.laz_equality_elimination);
  pr.print_entry(out, "theory.la.laz_internal_branch_and_bound",
                 la.laz_internal_branch_and_bound);
  pr.print_entry(out, "theory.la.laz_internal_branch_and_bound_limit",
                 I(la.laz_internal_branch_and_bound_limit));
  pr.print_entry(out, "theory.la.laz_cuts_from_proofs_mode", I(la.laz_cuts_from_proofs_mode));
  pr.print_entry(out, "theory.la.laz_enabled", la.laz_enabled);
  pr.print_entry(out, "theory.la.laz_unit_cube_test", la.laz_unit_cube_test);
  pr.print_entry(out, "theory.la.interpolation_mode", I(la.interpolation_mode));

  /* the eleven DPLL options that the inner engines repeat */
  auto inner_dpll = [&](const std::string& prefix, const DpllConfig& e) {
    pr.print_entry(out, prefix + "restart_strategy", I(e.restart_strategy));
    pr.print_entry(out, prefix + "restart_initial", I(e.restart_initial));
    pr.print_entry(out, prefix + "restart_geometric_factor", e.restart_geometric_factor);
    pr.print_entry(out, prefix + "branching_random_frequency", e.branching_random_frequency);
    pr.print_entry(out, prefix + "branching_initial_phase", I(e.branching_initial_phase));
    pr.print_entry(out, prefix + "branching_cache_phase", I(e.branching_cache_phase));
    pr.print_entry(out, prefix + "branching_random_invalidate_phase_cache",
                   e.branching_random_invalidate_phase_cache);
    pr.print_entry(out, prefix + "branching_random_ignore_polarity",
                   e.branching_random_ignore_polarity);
    pr.print_entry(out, prefix + "ghost_filtering", e.ghost_filtering);
    pr.print_entry(out, prefix + "glucose_var_activity", e.glucose_var_activity);
    pr.print_entry(out, prefix + "glucose_learnt_minimization", e.glucose_learnt_minimization);
  };

  const BvConfig& bv = th.bv;
  pr.print_entry(out, "theory.bv.enabled", bv.enabled);
  pr.print_entry(out, "theory.bv.div_by_zero_mode", I(bv.div_by_zero_mode));
  pr.print_entry(out, "theory.bv.delay_propagated_eqs", bv.delay_propagated_eqs);
  pr.print_entry(out, "theory.bv.eager", bv.eager);
  pr.print_entry(out, "theory.bv.bit_blast_mode", I(bv.bit_blast_mode));
  pr.print_entry(out, "theory.bv.interpolation_mode", I(bv.interpolation_mode));
  pr.print_entry(out, "theory.bv.proof_simplification", bv.proof_simplification);
  inner_dpll("theory.bv.lazydpll.", bv.lazydpll);

  const ArrayConfig& arr = th.arr;
  pr.print_entry(out, "theory.arr.enabled", arr.enabled);
  pr.print_entry(out, "theory.arr.mode", I(arr.mode));
  pr.print_entry(out, "theory.arr.lazy_lemmas", arr.lazy_lemmas);
  pr.print_entry(out, "theory.arr.max_ext_lemmas", I(arr.max_ext_lemmas));
  pr.print_entry(out, "theory.arr.enable_ext_polarity", arr.enable_ext_polarity);
  pr.print_entry(out, "theory.arr.enable_ext_arg", arr.enable_ext_arg);
  pr.print_entry(out, "theory.arr.enable_witness", arr.enable_witness);

  const FpConfig& fp = th.fp;
  pr.print_entry(out, "theory.fp.enabled", fp.enabled);
  pr.print_entry(out, "theory.fp.mode", I(fp.mode));
  pr.print_entry(out, "theory.fp.bv_combination_enabled", fp.bv_combination_enabled);
  pr.print_entry(out, "theory.fp.bit_blast_mode", I(fp.bv.bit_blast_mode));
  inner_dpll("theory.fp.dpll.", fp.bv.lazydpll);
  pr.print_entry(out, "theory.fp.acdcl_conflict_generalization",
                 I(fp.acdcl_conflict_generalization));
  pr.print_entry(out, "theory.fp.interpolation_mode", I(fp.interpolation_mode));
  pr.print_entry(out, "theory.fp.acdcl_single_propagation_limit",
                 I(fp.acdcl_single_propagation_limit));
  pr.print_entry(out, "theory.fp.acdcl_single_generalization_limit",
                 I(fp.acdcl_single_generalization_limit));
  pr.print_entry(out, "theory.fp.acdcl_generalization_fair", fp.acdcl_generalization_fair);
  pr.print_entry(out, "theory.fp.minmax_zero_mode", I(fp.minmax_zero_mode));
  pr.print_entry(out, "theory.fp.to_bv_overflow_mode", I(fp.to_bv_overflow_mode));

  const NaConfig& na = th.na;
  pr.print_entry(out, "theory.na.enabled", na.enabled);
  pr.print_entry(out, "theory.na.permanent_lemmas", na.permanent_lemmas);
  pr.print_entry(out, "theory.na.eager_lemmas", na.eager_lemmas);
  pr.print_entry(out, "theory.na.enable_tangent_lemmas_frontier",
                 na.enable_tangent_lemmas_frontier);
  pr.print_entry(out, "theory.na.tangent_lemmas_rat_approx", I(na.tangent_lemmas_rat_approx));
  pr.print_entry(out, "theory.na.tangent_lemmas_limit", I(na.tangent_lemmas_limit));
  pr.print_entry(out, "theory.na.tangent_lemmas_enabled", na.tangent_lemmas_enabled);
  pr.print_entry(out, "theory.na.sat_check_enabled", na.sat_check_enabled);
  pr.print_entry(out, "theory.na.bound_lemmas_enabled", na.bound_lemmas_enabled);
  pr.print_entry(out, "theory.na.nta_enabled", na.nta_enabled);
  pr.print_entry(out, "theory.na.nta_rat_approx", I(na.nta_rat_approx));
  pr.print_entry(out, "theory.na.nta_rat_approx_limit", I(na.nta_rat_approx_limit));
  pr.print_entry(out, "theory.na.nta_sat_mode", I(na.nta_sat_mode));
  pr.print_entry(out, "theory.na.nta_eager", na.nta_eager);

  out.flush();
  return out;
}

std::ostream& ConfigurationSetter::write_config_file(const Configuration& config,
                                                     std::ostream& out,
                                                     const std::string& title)
{
  if (!title.empty()) out << "[" << title << "]\n";
  out << std::boolalpha;
  ConfigFileEntryPrinter printer;
  return print_config(config, out, printer);
}

}  // namespace tblt
