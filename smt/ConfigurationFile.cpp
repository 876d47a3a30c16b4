/* Reading configuration text into sections of entries, applying them to
   the option parser and copying the options into a Configuration. */
#include <limits.h>

#include <sstream>

#include "smt/ConfigurationSetter.h"
#include "smt/str/Tokenizer.h"

namespace tblt {

const char* const default_config_text[] = {"# default configuration settings (empty)\n",
                                           nullptr};

namespace {

[[noreturn]] void bad_format()
{
  throw OptionParser::error("bad format of configuration file", "", "", "");
}

}  // namespace

std::vector<ConfigurationSetter::ConfigEntry>& ConfigurationSetter::section_entries(
    const char* name, size_t length)
{
  return sections_.find_or_insert(std::string(name, length)).first->value;
}

void ConfigurationSetter::read_config(std::istream& in, int level)
{
  std::vector<std::vector<ConfigEntry>*> current(1, &section_entries("", 0));
  std::string raw;
  while (std::getline(in, raw)) {
    const std::string line = str::trim(raw);
    if (line.empty() || line[0] == '#') continue;

    if (line[0] == '[') {
      if (line.size() < 2 || line[line.size() - 1] != ']') bad_format();
      std::string name = str::trim(line.substr(1, line.size() - 2));
      if (name.empty()) bad_format();
      current.clear();
      if (name.find(',') == std::string::npos) {
        if (name == "default") name.clear();
        current.push_back(&section_entries(name.data(), name.size()));
      } else {
        std::vector<std::string> names;
        str::Tokenizer pieces(name, ",", 0);
        for (str::Tokenizer::iterator i = pieces.begin(); i != pieces.end(); ++i) {
          names.push_back(str::trim(*i));
          if (names.back().empty()) bad_format();
        }
        for (const std::string& n : names) current.push_back(&section_entries(n.data(), n.size()));
      }
      continue;
    }

    ConfigEntry entry;
    entry.level = level;
    str::split_assignment(line, entry.name, entry.value);
    for (std::vector<ConfigEntry>* s : current) s->push_back(entry);
  }
}

void ConfigurationSetter::read_default_config()
{
  std::string text;
  for (const char* const* piece = default_config_text; *piece != nullptr; ++piece) {
    text += *piece;
  }
  std::istringstream in(text);
  read_config(in, 3);
}

void ConfigurationSetter::apply_section(const std::vector<ConfigEntry>& entries,
                                        std::vector<std::string>& failures)
{
  for (const ConfigEntry& e : entries) {
    try {
      set_option(e.name, e.value, e.level);
    } catch (const Exception& failure) {
      failures.push_back(failure.what());
    }
  }
}

void ConfigurationSetter::apply_config_entries()
{
  std::vector<std::string> failures;
  apply_section(section_entries("", 0), failures);
  if (!selected_section_.empty()) {
    if (HashEntry<std::string, std::vector<ConfigEntry> >* s = sections_.find(selected_section_)) {
      apply_section(s->value, failures);
    }
  }
  if (!failures.empty()) {
    std::ostringstream text;
    text << failures.size() << " error(s) while parsing " << "the configuration file:";
    for (const std::string& f : failures) text << "\n" << f;
    throw warning(text.str());
  }
}

void ConfigurationSetter::configure(Configuration& config)
{
  bool failed_entries = false;
  warning kept("");
  try {
    apply_config_entries();
  } catch (const warning& w) {
    kept = w;
    failed_entries = true;
  }

  const OptionParser& p = parser_;
  bool b = false;
  int n = 0;
  auto flag = [&](const char* name, bool& field) {
    if (!p.get_bool(name, b)) return false;
    field = b;
    return true;
  };
  /* an integer that must lie within [lo, hi] */
  auto integer = [&](const char* name, int32_t& field, int32_t lo, int32_t hi) {
    if (!p.get_int(name, n)) return false;
    if (n < lo || n > hi) invalid_int_value(name, n);
    field = n;
    return true;
  };
  auto any_int = [&](const char* name, int32_t& field) {
    return integer(name, field, INT32_MIN, INT32_MAX);
  };
  auto count = [&](const char* name, uint32_t& field) {
    if (p.get_int(name, n)) field = static_cast<uint32_t>(n);
  };
  /* a real, at most 1 when it is a frequency */
  auto real = [&](const char* name, double& field, bool frequency) {
    float f = 0;
    if (!p.get_float(name, f)) return;
    if (frequency && f > 1.0f) invalid_float_value(name, f);
    field = f;
  };
  auto text = [&](const char* name, std::string& field) { p.get_string(name, field); };

  /* the inner DPLL engines' copies of the DPLL options */
  auto inner_dpll = [&](const std::string& prefix, DpllConfig& d) {
    integer((prefix + "restart_strategy").c_str(), d.restart_strategy, INT32_MIN, 3);
    real((prefix + "restart_geometric_factor").c_str(), d.restart_geometric_factor, false);
    any_int((prefix + "restart_initial").c_str(), d.restart_initial);
    real((prefix + "branching_random_frequency").c_str(), d.branching_random_frequency, true);
    integer((prefix + "branching_initial_phase").c_str(), d.branching_initial_phase, INT32_MIN,
            2);
    integer((prefix + "branching_cache_phase").c_str(), d.branching_cache_phase, INT32_MIN, 2);
    flag((prefix + "branching_random_invalidate_phase_cache").c_str(),
         d.branching_random_invalidate_phase_cache);
    flag((prefix + "branching_random_ignore_polarity").c_str(),
         d.branching_random_ignore_polarity);
    flag((prefix + "ghost_filtering").c_str(), d.ghost_filtering);
    flag((prefix + "glucose_var_activity").c_str(), d.glucose_var_activity);
    flag((prefix + "glucose_learnt_minimization").c_str(), d.glucose_learnt_minimization);
  };

  DebugConfig& dbg = config.debug;
  integer("debug.api_call_trace", dbg.api_call_trace, INT32_MIN, 3);
  text("debug.api_call_trace_filename", dbg.api_call_trace_filename);
  flag("debug.api_call_trace_dump_config", dbg.api_call_trace_dump_config);
  flag("debug.dump_theory_lemmas", dbg.dump_theory_lemmas);
  std::string sections;
  if (p.get_string("debug.log_sections", sections)) {
    std::vector<std::string> names;
    str::Tokenizer pieces(sections, ",", 0);
    for (str::Tokenizer::iterator i = pieces.begin(); i != pieces.end(); ++i) {
      names.push_back(*i);
    }
    if (names.size() == 1 && names[0] == "ALL") names.clear();
    dbg.log_sections.swap(names);
  }
  flag("debug.solver_enabled", dbg.solver_enabled);
  flag("debug.term_simplifications", dbg.term_simplifications);

  PrinterConfig& pr = config.printer;
  integer("printer.bv_number_format", pr.bv_number_format, INT32_MIN, 2);
  integer("printer.fp_number_format", pr.fp_number_format, INT32_MIN, 2);
  text("printer.defines_prefix", pr.defines_prefix);
  flag("printer.model_as_formula", pr.model_as_formula);

  count("verbosity", config.verbosity);
  flag("proof_generation", config.proof_generation);

  PreprocessorConfig& pre = config.preprocessor;
  flag("preprocessor.toplevel_propagation", pre.toplevel_propagation);
  any_int("preprocessor.toplevel_propagation_limit", pre.toplevel_propagation_limit);
  integer("preprocessor.simplification", pre.simplification, INT32_MIN, 63);
  flag("preprocessor.ite_minimization", pre.ite_minimization);
  integer("preprocessor.ite_minimization_call_limit", pre.ite_minimization_call_limit, 0,
          INT32_MAX);
  flag("preprocessor.interpolation_ite_elimination", pre.interpolation_ite_elimination);
  flag("preprocessor.free_input_propagation", pre.free_input_propagation);
  flag("preprocessor.partial_nnf_conversion", pre.partial_nnf_conversion);
  flag("preprocessor.full_cnf_conversion", pre.full_cnf_conversion);

  if (flag("interpolation", config.interpolation) && config.interpolation) {
    config.proof_generation = true;
    pre.toplevel_propagation = false;
  }
  flag("model_generation", config.model_generation);
  if (flag("bool_model_generation", config.bool_model_generation) &&
      config.bool_model_generation) {
    pre.toplevel_propagation = false;
  }
  if (integer("unsat_core_generation", config.unsat_core_generation, INT32_MIN, 3) &&
      config.unsat_core_generation != 0) {
    pre.toplevel_propagation = false;
    if (config.unsat_core_generation == 1) config.proof_generation = true;
    if (config.unsat_core_generation == 2) config.dpll.store_tlemmas = true;
  }
  flag("shallow_incrementality", config.shallow_incrementality);
  if (p.get_int("random_seed", n)) {
    if (n == 0) invalid_int_value("random_seed", n);
    config.random_seed = n;
  }
  flag("allow_bool_function_args", config.allow_bool_function_args);

  DpllConfig& d = config.dpll;
  integer("dpll.restart_strategy", d.restart_strategy, INT32_MIN, 3);
  real("dpll.restart_geometric_factor", d.restart_geometric_factor, false);
  any_int("dpll.restart_initial", d.restart_initial);
  flag("dpll.store_tlemmas", d.store_tlemmas);
  real("dpll.branching_random_frequency", d.branching_random_frequency, true);
  integer("dpll.branching_initial_phase", d.branching_initial_phase, INT32_MIN, 2);
  integer("dpll.branching_cache_phase", d.branching_cache_phase, INT32_MIN, 2);
  flag("dpll.branching_random_invalidate_phase_cache",
       d.branching_random_invalidate_phase_cache);
  flag("dpll.branching_random_ignore_polarity", d.branching_random_ignore_polarity);
  flag("dpll.ghost_filtering", d.ghost_filtering);
  flag("dpll.minimize_model", d.minimize_model);
  flag("dpll.allsat_minimize_model", d.allsat_minimize_model);
  flag("dpll.allsat_allow_duplicates", d.allsat_allow_duplicates);
  flag("dpll.pop_btpoint_reset_var_order", d.pop_btpoint_reset_var_order);
  flag("dpll.glucose_var_activity", d.glucose_var_activity);
  flag("dpll.glucose_learnt_minimization", d.glucose_learnt_minimization);
  DpllPreprocessorConfig& dp = d.preprocessor;
  integer("dpll.preprocessor.mode", dp.mode, 0, 2);
  any_int("dpll.preprocessor.clause_size_limit", dp.clause_size_limit);
  any_int("dpll.preprocessor.elimination_grow_limit", dp.elimination_grow_limit);
  any_int("dpll.preprocessor.subsumption_size_limit", dp.subsumption_size_limit);
  integer("dpll.preprocessor.elimination_phase", dp.elimination_phase, 1, INT32_MAX);
  flag("dpll.preprocessor.elimination_recent_vars_only", dp.elimination_recent_vars_only);
  flag("dpll.preprocessor.try_reelimination", dp.try_reelimination);
  integer("dpll.interpolation_mode", d.interpolation_mode, INT32_MIN, 2);
  flag("dpll.proof_simplification", d.proof_simplification);

  TheoryConfig& th = config.theory;
  flag("theory.eq_propagation", th.eq_propagation);
  integer("theory.interface_eq_policy", th.interface_eq_policy, INT32_MIN, 3);
  flag("theory.pairwise_interface_eq", th.pairwise_interface_eq);
  any_int("theory.interface_eq_batch_size", th.interface_eq_batch_size);
  flag("theory.pure_literal_filtering", th.pure_literal_filtering);

  LaConfig& la = th.la;
  flag("theory.la.enabled", la.enabled);
  flag("theory.la.split_rat_eq", la.split_rat_eq);
  flag("theory.la.delay_alien", la.delay_alien);
  any_int("theory.la.pivoting_greedy_threshold", la.pivoting_greedy_threshold);
  count("theory.la.lazy_expl_threshold", la.lazy_expl_threshold);
  flag("theory.la.interpolation_laz_use_floor", la.interpolation_laz_use_floor);
  flag("theory.la.interpolation_laz_split_mixed_eq", la.interpolation_laz_split_mixed_eq);
  flag("theory.la.pure_equality_filtering", la.pure_equality_filtering);
  flag("theory.la.detect_euf_fragment", la.detect_euf_fragment);
  flag("theory.la.deduction_enabled", la.deduction_enabled);
  flag("theory.la.laz_equality_elimination", la.laz_equality_elimination);
  flag("theory.la.laz_internal_branch_and_bound", la.laz_internal_branch_and_bound);
  any_int("theory.la.laz_internal_branch_and_bound_limit",
          la.laz_internal_branch_and_bound_limit);
  integer("theory.la.laz_cuts_from_proofs_mode", la.laz_cuts_from_proofs_mode, INT32_MIN, 3);
  flag("theory.la.laz_enabled", la.laz_enabled);
  flag("theory.la.laz_unit_cube_test", la.laz_unit_cube_test);
  integer("theory.la.interpolation_mode", la.interpolation_mode, INT32_MIN, 2);

  EufConfig& euf = th.euf;
  flag("theory.euf.enabled", euf.enabled);
  integer("theory.euf.dyn_ack", euf.dyn_ack, INT32_MIN, 2);
  flag("theory.euf.low_priority", euf.low_priority);
  count("theory.euf.dyn_ack_threshold", euf.dyn_ack_threshold);
  count("theory.euf.dyn_ack_limit", euf.dyn_ack_limit);

  ArrayConfig& arr = th.arr;
  flag("theory.arr.enabled", arr.enabled);
  flag("theory.arr.lazy_lemmas", arr.lazy_lemmas);
  any_int("theory.arr.max_ext_lemmas", arr.max_ext_lemmas);
  flag("theory.arr.enable_ext_polarity", arr.enable_ext_polarity);
  flag("theory.arr.enable_witness", arr.enable_witness);
  flag("theory.arr.enable_ext_arg", arr.enable_ext_arg);
  integer("theory.arr.mode", arr.mode, INT32_MIN, 2);

  BvConfig& bv = th.bv;
  flag("theory.bv.enabled", bv.enabled);
  flag("theory.bv.delay_propagated_eqs", bv.delay_propagated_eqs);
  flag("theory.bv.eager", bv.eager);
  integer("theory.bv.bit_blast_mode", bv.bit_blast_mode, INT32_MIN, 2);
  integer("theory.bv.interpolation_mode", bv.interpolation_mode, INT32_MIN, 4);
  flag("theory.bv.proof_simplification", bv.proof_simplification);
  inner_dpll("theory.bv.lazydpll.", bv.lazydpll);
  integer("theory.bv.div_by_zero_mode", bv.div_by_zero_mode, INT32_MIN, 1);

  FpConfig& fp = th.fp;
  flag("theory.fp.enabled", fp.enabled);
  integer("theory.fp.mode", fp.mode, INT32_MIN, 2);
  flag("theory.fp.bv_combination_enabled", fp.bv_combination_enabled);
  integer("theory.fp.bit_blast_mode", fp.bv.bit_blast_mode, INT32_MIN, 2);
  inner_dpll("theory.fp.dpll.", fp.bv.lazydpll);
  integer("theory.fp.acdcl_conflict_generalization", fp.acdcl_conflict_generalization,
          INT32_MIN, 3);
  integer("theory.fp.interpolation_mode", fp.interpolation_mode, INT32_MIN, 5);
  any_int("theory.fp.acdcl_single_propagation_limit", fp.acdcl_single_propagation_limit);
  any_int("theory.fp.acdcl_single_generalization_limit", fp.acdcl_single_generalization_limit);
  flag("theory.fp.acdcl_generalization_fair", fp.acdcl_generalization_fair);
  integer("theory.fp.minmax_zero_mode", fp.minmax_zero_mode, INT32_MIN, 4);
  integer("theory.fp.to_bv_overflow_mode", fp.to_bv_overflow_mode, INT32_MIN, 1);

  NaConfig& na = th.na;
  flag("theory.na.enabled", na.enabled);
  flag("theory.na.permanent_lemmas", na.permanent_lemmas);
  flag("theory.na.eager_lemmas", na.eager_lemmas);
  flag("theory.na.enable_tangent_lemmas_frontier", na.enable_tangent_lemmas_frontier);
  any_int("theory.na.tangent_lemmas_rat_approx", na.tangent_lemmas_rat_approx);
  any_int("theory.na.tangent_lemmas_limit", na.tangent_lemmas_limit);
  flag("theory.na.tangent_lemmas_enabled", na.tangent_lemmas_enabled);
  flag("theory.na.sat_check_enabled", na.sat_check_enabled);
  flag("theory.na.bound_lemmas_enabled", na.bound_lemmas_enabled);
  flag("theory.na.nta_enabled", na.nta_enabled);
  any_int("theory.na.nta_rat_approx", na.nta_rat_approx);
  any_int("theory.na.nta_rat_approx_limit", na.nta_rat_approx_limit);
  integer("theory.na.nta_sat_mode", na.nta_sat_mode, INT32_MIN, 2);
  flag("theory.na.nta_eager", na.nta_eager);
  integer("theory.na.div_by_zero_mode", na.div_by_zero_mode, INT32_MIN, 1);

  if (failed_entries) throw kept;
}

}  // namespace tblt
