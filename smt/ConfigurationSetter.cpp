#include "smt/ConfigurationSetter.h"

#include <sstream>

namespace tblt {

namespace {

/* One row of the option table: an option, or (name null) the title of the
   section that the following options join. A null help text marks a copy
   of a DPLL option for an inner DPLL engine; its help is made from its
   name. */
struct OptionRow {
  const char* name;
  int type;
  const char* help;
};

const OptionRow option_table[] = {
    {nullptr, -1, "General options:"},
    {"verbosity", OptionParser::OPT_UINT, "Set the vebosity level."},
    {"proof_generation", OptionParser::OPT_BOOL, "Enable proof generation."},
    {"interpolation", OptionParser::OPT_BOOL, "Enable interpolation."},
    {"model_generation", OptionParser::OPT_BOOL, "Enable model generation."},
    {"bool_model_generation", OptionParser::OPT_BOOL,
     "Enable a restricted form of model generation, that only assigns values to the atoms "
     "seen by the DPLL engine."},
    {"unsat_core_generation", OptionParser::OPT_UINT,
     "Enable unsat core generation. Possible values are:\n- 0 : turn off unsat core "
     "generation\n- 1 : use proof-based unsat core generation\n- 2 : use lemma-lifting "
     "algorithm\n- 3 : use assumptions-based algorithm."},
    {"shallow_incrementality", OptionParser::OPT_BOOL, "Enable shallow incrementality."},
    {"random_seed", OptionParser::OPT_UINT, "Set seed for pseudo-random number generators."},
    {"allow_bool_function_args", OptionParser::OPT_BOOL,
     "If true, allow to create terms with Boolean arguments. WARNING: the solver doesn't "
     "support them, use only if you know what you are doing."},
    {nullptr, -1, "Debug options:"},
    {"debug.api_call_trace", OptionParser::OPT_UINT,
     "Enable API call tracing facility. Possible values are:\n- 0 : turn off tracing\n- 1 "
     ": trace as an SMT-LIB v2 script (with global declarations)\n- 2 : trace as a C "
     "source file\n- 3 : trace as an SMT-LIB v2 script (with scoped declarations)"},
    {"debug.api_call_trace_filename", OptionParser::OPT_STR,
     "Name of the output file for API call tracing.If not given, stdout will be used."},
    {"debug.api_call_trace_dump_config", OptionParser::OPT_BOOL,
     "If true, include the current config settings in the trace of API calls."},
    {"debug.dump_theory_lemmas", OptionParser::OPT_BOOL,
     "If true, dump all the theory lemmas (in SMT-LIB v2 format) to files called "
     "tlemma_XXX.smt2 in the current directory."},
    {"debug.log_sections", OptionParser::OPT_STR,
     "Comma-separated list of logging sections to enable. The special value ALL means to "
     "enable all sections."},
    {"debug.term_simplifications", OptionParser::OPT_BOOL,
     "If false, turn off automatic term simplifcations."},
    {"debug.solver_enabled", OptionParser::OPT_BOOL,
     "If false, the solver will be disabled. This is useful e.g. in combination with "
     "debug.api_call_trace to generate traces of queries without actually solving them."},
    {nullptr, -1, "Printer options:"},
    {"printer.bv_number_format", OptionParser::OPT_UINT,
     "Select the format for printing BV numbers. Possible values are:\n- 0 : decimal "
     "format\n- 1 : binary format\n- 2 : hexadecimal format (binary will be used if the "
     "bit-width is not a multiple of 4)."},
    {"printer.fp_number_format", OptionParser::OPT_UINT,
     "Select the format for printing BV numbers. Possible values are:\n- 0 : decimal "
     "representation of the BV encoding\n- 1 : binary representation of the BV "
     "encoding\n- 2 : decimal floating-point format."},
    {"printer.defines_prefix", OptionParser::OPT_STR, "Custom prefix for defines/let bindings."},
    {"printer.model_as_formula", OptionParser::OPT_BOOL,
     "If true, (get-model) will produce a formula instead of a list of assignments."},
    {nullptr, -1, "Preprocessor options:"},
    {"preprocessor.free_input_propagation", OptionParser::OPT_BOOL,
     "Enable free input propagation (currently only for bit-vectors)."},
    {"preprocessor.toplevel_propagation", OptionParser::OPT_BOOL,
     "Enable propagation of toplevel facts."},
    {"preprocessor.toplevel_propagation_limit", OptionParser::OPT_UINT,
     "Limit on the number of iterations during toplevel propagation (0: unlimited)."},
    {"preprocessor.simplification", OptionParser::OPT_UINT,
     "Controls the kind of formula simplifications performed during preprocessing. INT "
     "should be a bitwise-or of the following values:\n- 0 : no simplification\n- 1 : "
     "generic Term-ITE simplifications\n- 2 : bit-vector specific simplifications\n- 4 : "
     "array-specific simplifications\n- 8 : global simplifications\n- 16 : arithmetic "
     "simplifications\n- 32 : pseudo-Boolean constraint simplifications."},
    {"preprocessor.ite_minimization", OptionParser::OPT_BOOL,
     "Controls the use of agressive ite_minimization"},
    {"preprocessor.ite_minimization_call_limit", OptionParser::OPT_UINT,
     "Controls the maximum nr of calls made in ite minimization (0: unlimited)."},
    {"preprocessor.interpolation_ite_elimination", OptionParser::OPT_BOOL,
     "If true, ensure that interpolants do not contain term-ITEs."},
    {"preprocessor.partial_nnf_conversion", OptionParser::OPT_BOOL,
     "If true, apply (partial) NNF conversion before toplevel propagation."},
    {"preprocessor.full_cnf_conversion", OptionParser::OPT_BOOL,
     "If true, apply CNF conversion also to (sub)formulas already in CNF."},
    {nullptr, -1, "DPLL options:"},
    {"dpll.restart_strategy", OptionParser::OPT_UINT,
     "Restart strategy. Possible values are:\n- 0 : geometric strategy\n- 1 : frequent "
     "restart strategy based on Luby sequence\n- 2 : like 1, but adjust dynamically the "
     "Luby unit according to agility\n- 3 : use the dynamic restart strategy of the "
     "Glucose SAT solver."},
    {"dpll.restart_initial", OptionParser::OPT_UINT,
     "With the geometric strategy, perform first restart after INT conflict. For the Luby "
     "strategy, this is the Luby unit."},
    {"dpll.restart_geometric_factor", OptionParser::OPT_FLOAT,
     "Multiplicative factor to use for the geometric strategy."},
    {"dpll.store_tlemmas", OptionParser::OPT_BOOL,
     "Store all the T-lemmas generated during search, so that it is possible to retrieve "
     "them."},
    {"dpll.branching_random_frequency", OptionParser::OPT_FLOAT, "Frequency of random case splits."},
    {"dpll.branching_initial_phase", OptionParser::OPT_UINT,
     "Initial phase used when branching on a variable. Possible values are:\n- 0: false "
     "first\n- 1: true first\n- 2: according to polarity of the atom (true if variable "
     "occurs only negatively in the formula, false otherwise)."},
    {"dpll.branching_cache_phase", OptionParser::OPT_UINT,
     "Controls the kind of phase caching when branching on a variable. Possible values "
     "are:\n- 0: disable phase caching\n- 1: cache phase except for variables assigned at "
     "the last decision level\n- 2: always cache phase."},
    {"dpll.branching_random_invalidate_phase_cache", OptionParser::OPT_BOOL,
     "If true, invalidate the phase cache of selected variables when performing random "
     "branching."},
    {"dpll.branching_random_ignore_polarity", OptionParser::OPT_BOOL,
     "If true, use random polarity when performing random branching."},
    {"dpll.ghost_filtering", OptionParser::OPT_BOOL, "If true, enable ghost literal filtering."},
    {"dpll.minimize_model", OptionParser::OPT_BOOL, "Minimize propositional models."},
    {"dpll.allsat_minimize_model", OptionParser::OPT_BOOL,
     "Minimize propositional models before calling the All-SAT callback."},
    {"dpll.pop_btpoint_reset_var_order", OptionParser::OPT_BOOL,
     "If true, reset variable ordering when popping a backtracking point."},
    {"dpll.glucose_var_activity", OptionParser::OPT_BOOL,
     "Use the Glucose var activity update heuristic."},
    {"dpll.glucose_learnt_minimization", OptionParser::OPT_BOOL,
     "Use the Glucose learnt clause minimization heuristic."},
    {"dpll.preprocessor.mode", OptionParser::OPT_UINT,
     "Selects which SAT-level preprocessing mode to use. Possible values are:\n- 0 : "
     "off\n- 1 : preprocessing\n- 2 : inprocessing."},
    {"dpll.preprocessor.clause_size_limit", OptionParser::OPT_UINT,
     "The maximum size of created simplified clauses."},
    {"dpll.preprocessor.subsumption_size_limit", OptionParser::OPT_UINT,
     "The maximum size of clauses for which subsumption is echecked."},
    {"dpll.preprocessor.elimination_grow_limit", OptionParser::OPT_UINT,
     "The allowed increase in the number of clauses when eliminating a variable."},
    {"dpll.preprocessor.elimination_phase", OptionParser::OPT_UINT,
     "In an incremental setting, controls how often variable elimination is perfored (1 "
     "means every sat check, 2 every other check, and so on)."},
    {"dpll.preprocessor.elimination_recent_vars_only", OptionParser::OPT_BOOL,
     "In an incremental setting, if true elimination is tried only for newly-pushed "
     "variables."},
    {"dpll.preprocessor.try_reelimination", OptionParser::OPT_BOOL,
     "In an incremental setting, controls the re-elimination of pushed eliminated "
     "variables."},
    {"dpll.interpolation_mode", OptionParser::OPT_UINT,
     "Select the propositional interpolation algorithm to use. Possible values are:\n- 0 "
     ": McMillan's algorithm\n- 1 : symmetric algorithm\n- 2 : inverse McMillan."},
    {"dpll.proof_simplification", OptionParser::OPT_BOOL,
     "If true, perform proof simplification before computing interpolants."},
    {"dpll.allsat_allow_duplicates", OptionParser::OPT_BOOL,
     "If true, allow duplicates in All-SAT enumeration."},
    {nullptr, -1, "Theory options:"},
    {"theory.eq_propagation", OptionParser::OPT_BOOL, "Enable intra-theory equality propagation."},
    {"theory.interface_eq_policy", OptionParser::OPT_UINT,
     "Strategy for generating interface equalities for theory combinations. Possible "
     "values are:\n- 0 : lazy generation\n- 1 : eager generation\n- 2 : heuristic "
     "generation based on equalities considered \"interesting\" by the theory solvers\n- "
     "3 : turn off generation of interface equalities completely."},
    {"theory.pairwise_interface_eq", OptionParser::OPT_BOOL,
     "If true, filter-out interface equalities between variables that do not occur in the "
     "same position as arguments of the same uninterpreted function."},
    {"theory.interface_eq_batch_size", OptionParser::OPT_UINT,
     "max number of interface equalities to generate in a single batch (0: unlimited)."},
    {"theory.pure_literal_filtering", OptionParser::OPT_BOOL, "Enable pure literal filtering."},
    {"theory.la.enabled", OptionParser::OPT_BOOL, "if false, the LA solver will be disabled."},
    {"theory.la.split_rat_eq", OptionParser::OPT_BOOL,
     "Split rational equalities into inequalities instead of handling disequalities "
     "directly."},
    {"theory.la.delay_alien", OptionParser::OPT_BOOL, "Delay alien terms in the LA solver."},
    {"theory.la.pivoting_greedy_threshold", OptionParser::OPT_UINT,
     "Threshold for switching from a \"greedy\" pivoting strategy to the Bland's rule in "
     "the Simplex. A value of 0 means to use a value proportional to the number of "
     "problem variables."},
    {"theory.la.lazy_expl_threshold", OptionParser::OPT_UINT,
     "Threshold for lazy explanation generation of LA implications."},
    {"theory.la.interpolation_laz_use_floor", OptionParser::OPT_BOOL,
     "If true, allow floor functions in interpolants in LA(Z)."},
    {"theory.la.pure_equality_filtering", OptionParser::OPT_BOOL,
     "If true, filter negated equalities occurring purely positively in the input "
     "formula, regardless of the value of theory.pure_literal_filtering."},
    {"theory.la.detect_euf_fragment", OptionParser::OPT_BOOL,
     "If true, detect problems that can be solved by EUF only, and avoid calling the LA "
     "solver. Warning: theory.euf.enabled must be set to true, otherwise the solver is "
     "unsound."},
    {"theory.la.deduction_enabled", OptionParser::OPT_BOOL,
     "If false, disable LA theory deduction."},
    {"theory.la.laz_equality_elimination", OptionParser::OPT_BOOL,
     "If true, enable the equality elimination step for LA(Z)."},
    {"theory.la.laz_internal_branch_and_bound", OptionParser::OPT_BOOL,
     "If true, enable the internal branch and bound for LA(Z)."},
    {"theory.la.laz_internal_branch_and_bound_limit", OptionParser::OPT_UINT,
     "Limit on internal branch and bound case splits. 0 means unlimited, and 1 means a "
     "value proportional to the number of variables in the problem."},
    {"theory.la.laz_cuts_from_proofs_mode", OptionParser::OPT_UINT,
     "Controls the use of the \"cuts from proofs\" algorithm for extended branch and "
     "bound lemmas. Possible values are:\n- 0 : off\n- 1 : always enabled\n- 2 : enabled "
     "only for external branch and bound\n- 3 : external with branching on equalities "
     "over defining constraints."},
    {"theory.la.laz_enabled", OptionParser::OPT_BOOL,
     "If false, the LA(Z) solver will be disabled."},
    {"theory.la.laz_unit_cube_test", OptionParser::OPT_BOOL,
     "If false, disable the unit cube test heuristic for finding integer solutions."},
    {"theory.la.interpolation_mode", OptionParser::OPT_UINT,
     "Interpolation technique to use for LA. Possible values are:\n- 0 : single summaries "
     "from A\n- 1 : multiple summaries from A\n- 2 : single negated summaries from B."},
    {"theory.la.interpolation_laz_split_mixed_eq", OptionParser::OPT_BOOL,
     "If false, do not split mixed integer equalities when interpolation is enabled "
     "(warning: might lead to wrong sat results)."},
    {"theory.euf.enabled", OptionParser::OPT_BOOL, "if false, the EUF solver will be disabled."},
    {"theory.euf.dyn_ack", OptionParser::OPT_UINT,
     "Dynamic Ackermann expansion. Possible values are:\n- 0 : off\n- 1 : use only "
     "toplevel congruences\n- 2 : use all congruences."},
    {"theory.euf.dyn_ack_threshold", OptionParser::OPT_UINT,
     "Number of times a congruence rule should occur in a conflict before the "
     "corresponding dynamic Ackermann lemma is generated."},
    {"theory.euf.dyn_ack_limit", OptionParser::OPT_UINT,
     "Max number of dynamic Ackermann lemmas active at the same time."},
    {"theory.euf.low_priority", OptionParser::OPT_BOOL,
     "If true, run the EUF solver after the other solvers."},
    {"theory.arr.enabled", OptionParser::OPT_BOOL, "If false, the array solver will be disabled."},
    {"theory.arr.mode", OptionParser::OPT_UINT,
     "Select the kind of array solver to use. Possible values are:\n- 0 : lazy axiom "
     "instantiation with weak equivalence\n- 1 : Boolector-style lemmas-on-demand\n- 2 : "
     "frugal axiom instantiation."},
    {"theory.arr.lazy_lemmas", OptionParser::OPT_BOOL,
     "Lazy versus eager array lemma instantiation, when true, lemmas are instantiated in "
     "a lazy fashion."},
    {"theory.arr.max_ext_lemmas", OptionParser::OPT_UINT,
     "Restrict the number of extensionality lemmas generated at each check (0 means "
     "unrestricted)."},
    {"theory.arr.enable_ext_polarity", OptionParser::OPT_BOOL,
     "Check for pure literals during Ext lemma generation."},
    {"theory.arr.enable_ext_arg", OptionParser::OPT_BOOL,
     "Enable ext_arg condition for Ext lemma instantiation."},
    {"theory.arr.enable_witness", OptionParser::OPT_BOOL,
     "Enable witness set for Ext lemma instantiation."},
    {"theory.bv.enabled", OptionParser::OPT_BOOL, "If false, the BV solver will be disabled."},
    {"theory.bv.delay_propagated_eqs", OptionParser::OPT_BOOL,
     "If true, equalities propagated by the EUF solver will be given lower priority than "
     "other literals when checking satisfiability."},
    {"theory.bv.eager", OptionParser::OPT_BOOL,
     "If true, BV atoms will be bit-blasted into the main DPLL solver."},
    {"theory.bv.bit_blast_mode", OptionParser::OPT_UINT,
     "Controls the way in which BV constraints are bit-blasted. Possible values are:\n- 0 "
     ": bit blast directly in CNF\n- 1 : use intermediate AIG representation and Tseitin "
     "CNF conversion\n- 2 : use intermediate AIG representation and CNF conversion with "
     "logic syntesis."},
    {"theory.bv.interpolation_mode", OptionParser::OPT_UINT,
     "Interpolation technique to use for bit-vectors. Possible values are:\n- 0 : "
     "equality substitution + LA(Z) encoding  + bit-level interpolation\n- 1 : LA(Z) "
     "encoding + bit-level interpolation\n- 2 : bit-level interpolation only\n- 3 : LA(Z) "
     "encoding + equality substitution + bit-level interpolation\n- 4 : equality "
     "substitution + bit-level interpolation."},
    {"theory.bv.proof_simplification", OptionParser::OPT_BOOL,
     "If true, perform proof simplification before computing interpolants."},
    {"theory.bv.lazydpll.restart_strategy", OptionParser::OPT_UINT, nullptr},
    {"theory.bv.lazydpll.restart_initial", OptionParser::OPT_UINT, nullptr},
    {"theory.bv.lazydpll.restart_geometric_factor", OptionParser::OPT_FLOAT, nullptr},
    {"theory.bv.lazydpll.branching_random_frequency", OptionParser::OPT_FLOAT, nullptr},
    {"theory.bv.lazydpll.branching_initial_phase", OptionParser::OPT_UINT, nullptr},
    {"theory.bv.lazydpll.branching_cache_phase", OptionParser::OPT_UINT, nullptr},
    {"theory.bv.lazydpll.branching_random_invalidate_phase_cache", OptionParser::OPT_BOOL, nullptr},
    {"theory.bv.lazydpll.branching_random_ignore_polarity", OptionParser::OPT_BOOL, nullptr},
    {"theory.bv.lazydpll.ghost_filtering", OptionParser::OPT_BOOL, nullptr},
    {"theory.bv.lazydpll.glucose_var_activity", OptionParser::OPT_BOOL, nullptr},
    {"theory.bv.lazydpll.glucose_learnt_minimization", OptionParser::OPT_BOOL, nullptr},
    {"theory.bv.div_by_zero_mode", OptionParser::OPT_UINT,
     "Select the semantics used for division (and remainder) by zero. Possible values "
     "are:\n- 0 : use the semantics commonly implemented by hardware dividers, i.e. "
     "(bvudiv a 0) returns INT_MAX and (bvurem a 0) returns a\n- 1 : use an uninterpreted "
     "function to leave the result unspecified (this is the semantics mandated by "
     "SMT-LIB)."},
    {"theory.fp.enabled", OptionParser::OPT_BOOL, "If false, the FP solver will be disabled."},
    {"theory.fp.mode", OptionParser::OPT_UINT,
     "Select which FP solver to use. Possible values are:\n- 0 : BV encoding with lazy "
     "bit-blasting\n- 1 : BV encoding with eager bit-blasting\n- 2 : ACDCL with interval "
     "domain."},
    {"theory.fp.bv_combination_enabled", OptionParser::OPT_BOOL,
     "If true, enable support for theory combination between FP and BV."},
    {"theory.fp.bit_blast_mode", OptionParser::OPT_UINT,
     "Controls the way in which FP constraints are bit-blasted. Possible values are:\n- 0 "
     ": bit blast directly in CNF\n- 1 : use intermediate AIG representation and Tseitin "
     "CNF conversion\n- 2 : use intermediate AIG representation and CNF conversion with "
     "logic syntesis."},
    {"theory.fp.dpll.restart_strategy", OptionParser::OPT_UINT, nullptr},
    {"theory.fp.dpll.restart_initial", OptionParser::OPT_UINT, nullptr},
    {"theory.fp.dpll.restart_geometric_factor", OptionParser::OPT_FLOAT, nullptr},
    {"theory.fp.dpll.branching_random_frequency", OptionParser::OPT_FLOAT, nullptr},
    {"theory.fp.dpll.branching_initial_phase", OptionParser::OPT_UINT, nullptr},
    {"theory.fp.dpll.branching_cache_phase", OptionParser::OPT_UINT, nullptr},
    {"theory.fp.dpll.branching_random_invalidate_phase_cache", OptionParser::OPT_BOOL, nullptr},
    {"theory.fp.dpll.branching_random_ignore_polarity", OptionParser::OPT_BOOL, nullptr},
    {"theory.fp.dpll.ghost_filtering", OptionParser::OPT_BOOL, nullptr},
    {"theory.fp.dpll.glucose_var_activity", OptionParser::OPT_BOOL, nullptr},
    {"theory.fp.dpll.glucose_learnt_minimization", OptionParser::OPT_BOOL, nullptr},
    {"theory.fp.acdcl_conflict_generalization", OptionParser::OPT_UINT,
     "Select the kind of conflict generalization to use in the ACDCL-based solver. "
     "Possible values are:\n- 0: no conflict analysis or generalization\n- 1: "
     "conflict-driven learning and backjumping, but no generalization\n- 2: 1 + cheap "
     "conflict generalization\n- 3: 1 + aggressive conflict generalization."},
    {"theory.fp.interpolation_mode", OptionParser::OPT_UINT,
     "Select the interpolation mode for the ACDCL-based FP solver. Possible values "
     "are:\n- 0: equality inlining + ACDCL-based interpolation with McMillan's "
     "algorithm\n- 1: ACDCL-based interpolation with McMillan's algorithm only\n- 2: "
     "equality inlining + ACDCL-based interpolation with symmetric algorithm\n- 3: "
     "ACDCL-based interpolation with symmetric algorithm only\n- 4: equality inlining + "
     "ACDCL-based interpolation with inverse McMillan algorithm\n- 5: ACDCL-based "
     "interpolation with inverse McMillan algorithm only."},
    {"theory.fp.acdcl_single_propagation_limit", OptionParser::OPT_UINT,
     "Limit on the number of subsequent propagations performed on the same variable in "
     "the ACDCL-based solver (0 means unlimited)."},
    {"theory.fp.acdcl_single_generalization_limit", OptionParser::OPT_UINT,
     "Limit on the number of generalization attempts performed on a single variable in "
     "the ACDCL-based solver (0 means unlimited)."},
    {"theory.fp.acdcl_generalization_fair", OptionParser::OPT_BOOL,
     "If true, use a fair strategy for conflict generalization in the ACDCL-based solver."},
    {"theory.fp.minmax_zero_mode", OptionParser::OPT_UINT,
     "Select the semantics used for fp.min and fp.max when one argument is +0 and the "
     "other is -0. Possible values are:\n- 0 : fp.min returns -0, fp.max returns +0\n- 1 "
     ": always return +0\n- 2 : always return the first argument\n- 3 : always return the "
     "second argument\n- 4 : use an uninterpreted function to leave the result "
     "unspecified, i.e. either +0 or -0 (this is the semantics mandated by SMT-LIB)."},
    {"theory.fp.to_bv_overflow_mode", OptionParser::OPT_UINT,
     "Select the semantics used for fp.to_bv when the argument is out of range. Possible "
     "values are:\n- 0 : just truncate the output (hw semantics)\n- 1 : use an "
     "uninterpreted function to leave the result unspecified (this is the semantics "
     "mandated by SMT-LIB)."},
    {"theory.na.enabled", OptionParser::OPT_BOOL, "If false, the NA solver will be disabled."},
    {"theory.na.permanent_lemmas", OptionParser::OPT_BOOL,
     "If true, NA lemmas will be learnt permanently."},
    {"theory.na.eager_lemmas", OptionParser::OPT_BOOL,
     "If true, use an eager lemma instantiation strategy."},
    {"theory.na.enable_tangent_lemmas_frontier", OptionParser::OPT_BOOL,
     "If true, enable frontier heuristic for the generation of tangent lemmas."},
    {"theory.na.tangent_lemmas_rat_approx", OptionParser::OPT_UINT,
     "If nonzero, try approximating tangent points with continued fractions of the given "
     "order for tangent lemma generation."},
    {"theory.na.tangent_lemmas_limit", OptionParser::OPT_UINT,
     "Maximum number of tangent lemmas to generate in a single refinement (0: unlimited)."},
    {"theory.na.tangent_lemmas_enabled", OptionParser::OPT_BOOL,
     "If false, no tangent lemma for NA will be generated."},
    {"theory.na.sat_check_enabled", OptionParser::OPT_BOOL,
     "If false, do not use the linearization strategy for detecting satisfiable NA "
     "formulas."},
    {"theory.na.bound_lemmas_enabled", OptionParser::OPT_BOOL,
     "If false, do not try to extract bound lemmas from the current trail."},
    {"theory.na.nta_enabled", OptionParser::OPT_BOOL,
     "If false, disable support for transcendental functions."},
    {"theory.na.nta_rat_approx", OptionParser::OPT_UINT,
     "If nonzero, starting number of iterations for the simplification of coefficients "
     "via continued fractions in the generation of lemmas for transcendental functions."},
    {"theory.na.nta_rat_approx_limit", OptionParser::OPT_UINT,
     "If nonzero, maximum number of iterations in the simplification of coefficients in "
     "lemmas for transcendental functions."},
    {"theory.na.nta_sat_mode", OptionParser::OPT_UINT,
     "Select the strategy for detecting satisfiable formulas with transcendental "
     "functions. Possible values are:\n- 0 : disable sat strategy\n- 1 : use only linear "
     "arithmetic\n- 2 : use nonlinear arithmetic."},
    {"theory.na.nta_eager", OptionParser::OPT_BOOL,
     "If true, use an eager strategy for calling the NTA solver."},
    {"theory.na.div_by_zero_mode", OptionParser::OPT_UINT,
     "Select the semantics used for division (and remainder) by zero. Possible values "
     "are:\n- 0 : assume division by zero always return 0\n- 1 : use an uninterpreted "
     "function to leave the result unspecified (this is the semantics mandated by "
     "SMT-LIB)."},
};

/* The help of an inner engine's copy of a DPLL option. */
std::string inner_dpll_help(const std::string& name)
{
  static const char* const prefixes[2][2] = {
      {"theory.bv.lazydpll.", " option for the inner DPLL solver used by BV in lazy mode."},
      {"theory.fp.dpll.", " option for the inner DPLL solver used by FP."}};
  for (const auto& p : prefixes) {
    const std::string prefix = p[0];
    if (name.compare(0, prefix.size(), prefix) == 0) {
      return "\"dpll." + name.substr(prefix.size()) + "\"" + p[1];
    }
  }
  return std::string();
}

}  // namespace

ConfigurationSetter::ConfigurationSetter() : parser_(2, false) {}

ConfigurationSetter::~ConfigurationSetter() {}

void ConfigurationSetter::register_options()
{
  for (const OptionRow& row : option_table) {
    if (row.name == nullptr) {
      parser_.begin_section(row.help);
    } else {
      parser_.add_option(row.name, row.type,
                         row.help != nullptr ? std::string(row.help) : inner_dpll_help(row.name));
    }
  }
}

void ConfigurationSetter::set_option(const std::string& name, const std::string& value,
                                     int level)
{
  parser_.set_option(name, value, level);
}

void ConfigurationSetter::set_selected_section(const std::string& name)
{
  selected_section_ = name;
}

void ConfigurationSetter::invalid_int_value(const std::string& name, int value)
{
  std::ostringstream text;
  text << value;
  throw OptionParser::error("invalid value for option " + name, name, text.str(), "");
}

void ConfigurationSetter::invalid_float_value(const std::string& name, float value)
{
  std::ostringstream text;
  text << static_cast<double>(value);
  throw OptionParser::error("invalid value for option " + name, name, text.str(), "");
}

}  // namespace tblt
