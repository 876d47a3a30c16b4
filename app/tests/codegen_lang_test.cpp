/* Generated C++, Java, Common Lisp, LLVM IR and Prolog monitors against
   the generated C monitor: for a table of small models, construction
   levels, partial observability and input filtering, each language's
   driver steps its monitor through the same input vectors (states of
   simulated traces mixed with random vectors, hard, soft and no resets)
   and must print the verdicts that the C monitor prints, through the new
   API and, where the inputs fit one word, the old one. All monitors of a
   language are built and run by one tool process each (one JVM, one sbcl,
   one swipl, one lli). */
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/rvsynth/rv.h"
#include "rv/core/rvsynth/rvSynth.h"
#include "rv/shell/rvCmd.h"
#include "rv/tesk/tesk.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"
#include "tests/support/tool_env.h"

namespace {

const char* const kModels[] = {
    /* Two booleans the property watches and a counter. */
    "MODULE main\n"
    "VAR a : boolean; b : boolean; c : 0..2;\n"
    "ASSIGN init(a) := FALSE;\n"
    "  next(a) := case c = 2 : TRUE; TRUE : {a, b}; esac;\n"
    "  init(c) := 0; next(c) := c < 2 ? c + 1 : 0;\n"
    "LTLSPEC G (a -> F b)\n",
    /* An enumeration with a conclusive verdict either way. */
    "MODULE main\nVAR mode : {idle, busy, done, fail};\nASSIGN init(mode) := idle;\n"
    "next(mode) := case mode = idle : {idle, busy}; mode = busy : {done, fail};"
    " TRUE : mode; esac;\nLTLSPEC F (mode = done)\n",
    /* A safety property that the traces break now and then. */
    "MODULE main\n"
    "VAR a : boolean; b : boolean; c : 0..2;\n"
    "ASSIGN init(c) := 0; next(c) := c < 2 ? c + 1 : 0;\n"
    "LTLSPEC G (a -> X (b | c = 0))\n",
};

struct LangCase {
  int model;
  int level;
  bool partial;
  bool filter; /* an input cube with one variable more than the observables */
};

const LangCase kCases[] = {
    {0, 1, false, false}, {0, 2, false, false}, {0, 3, false, false}, {0, 4, false, false},
    {0, 3, false, true},  {1, 2, true, false},  {1, 4, true, true},   {1, 3, false, false},
    {1, 1, false, true},  {2, 2, false, false}, {2, 3, false, true},  {2, 4, true, false},
};
const int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

const int kTraces = 3;
const int kSteps = 10;

/* One call of a monitor: the reset code and the input words. */
struct Step {
  int reset;
  std::vector<long> words;
};

/* What a driver needs of a generated case. */
struct Generated {
  int id;
  size_t words;   /* input words of the new API (one at least) */
  size_t width;   /* the width the generated code checks */
  bool old_api;   /* the inputs fit the old API's one word */
  std::vector<std::vector<Step>> traces;
};

enum Lang { kCpp, kJava, kLisp, kLlvm, kProlog };

struct LangInfo {
  Lang lang;
  const char* name;
  std::vector<const char*> tools;
};

class CodegenLangTest : public ToolEnvTest, public testing::WithParamInterface<LangInfo> {
 protected:
  void SetUp() override
  {
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                         {KavloCmd_init, KavloCmd_quit},
                         {Tesk_Init, Tesk_Quit}};
    bring_up("codegen_lang", pairs, 3);
    enter_dir();
  }

  static std::string case_dir(int id) { return "c" + std::to_string(id); }

  /* The cube of the observables and, for filtering, one more variable. */
  bdd_ptr input_cube(RV_monitor_ptr monitor, bool filter)
  {
    DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
    bdd_ptr obs = RV_monitor_get_obs_cube(monitor);
    if (!filter) return bdd_dup(obs);
    char* input_mask = nullptr;
    char* obs_mask = nullptr;
    size_t nbits_all = 0;
    size_t nbits_obs = 0;
    RV_count_input_bits(monitor, obs, &input_mask, &nbits_all, &obs_mask, &nbits_obs);
    /* The extra variable lies among the observables, so that the filter
       skips a digit inside the vector. */
    int extra = -1;
    int first_obs = -1;
    for (int v = 0; v < dd_get_size(dd); ++v) {
      if (obs_mask[v] != 2 && first_obs < 0) first_obs = v;
      if (obs_mask[v] == 2 && first_obs >= 0 && extra < 0) extra = v;
    }
    Mem_free(input_mask);
    Mem_free(obs_mask);
    EXPECT_GE(extra, 0);
    bdd_ptr var = bdd_new_var_with_index(dd, extra);
    bdd_ptr cube = bdd_and(dd, obs, var);
    bdd_free(dd, var);
    return cube;
  }

  /* The steps of the simulated traces, some replaced by random vectors. */
  std::vector<std::vector<Step>> steps(RV_monitor_ptr monitor, bdd_ptr cube, long base,
                                       std::mt19937& rng)
  {
    DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
    TraceMgr_ptr traces = TraceMgr_get(env);
    NodeList_ptr vars = RV_monitor_get_model_vars(monitor);
    char* input_mask = nullptr;
    char* obs_mask = nullptr;
    size_t nbits_all = 0;
    size_t nbits_obs = 0;
    RV_count_input_bits(monitor, cube, &input_mask, &nbits_all, &obs_mask, &nbits_obs);
    const size_t width = std::max<size_t>(RV_codegen_width(nbits_all), 1);
    std::vector<std::vector<Step>> result;
    const int count = TraceMgr_get_size(traces);
    for (int t = count - kTraces; t < count; ++t) {
      Trace_ptr trace = TraceMgr_get_trace_at_index(traces, t);
      std::vector<Step> trace_steps;
      for (TraceIter it = Trace_first_iter(trace); !TraceIter_is_end(it);
           it = TraceIter_get_next(it)) {
        /* Hard resets start the traces, soft ones come at random; the
           last trace ends on a random vector (mostly out of the model)
           and a hard reset with another one. */
        const bool last_trace = t == count - 1;
        const int at = (int)trace_steps.size();
        Step step;
        step.reset = at == 0 || (last_trace && at == kSteps - 1)
                         ? HARD_RESET
                         : (rng() % 3 == 0 ? SOFT_RESET : NO_RESET);
        if (last_trace && at >= kSteps - 2) {
          /* Random digits over all inputs. */
          step.words.assign(width, 0);
          long weight = 1;
          for (size_t i = 0; i < nbits_all; ++i) {
            if (i % RV_CODEGEN_SEGMENT == 0) weight = 1;
            step.words[i / RV_CODEGEN_SEGMENT] += (long)(rng() % base) * weight;
            weight *= base;
          }
        } else {
          node_ptr state = ExprMgr_true(ExprMgr_get(env));
          for (NodeListIter v = NodeList_get_first_iter(vars); !NodeListIter_is_end(v);
               v = NodeListIter_get_next(v)) {
            node_ptr var = NodeList_get_elem_at(vars, v);
            node_ptr value = Trace_step_get_value(trace, it, var);
            if (value == Nil) continue;
            state = ExprMgr_and(ExprMgr_get(env), state,
                                ExprMgr_equal(ExprMgr_get(env), var, value, NULL));
          }
          bdd_ptr bdd = BddEnc_expr_to_bdd(BddEnc_get(env), state, Nil);
          long* key = RV_generate_labels(dd, bdd, input_mask, nbits_all, base);
          bdd_free(dd, bdd);
          step.words.assign(key, key + width);
          Mem_free(key);
        }
        trace_steps.push_back(step);
      }
      result.push_back(trace_steps);
    }
    Mem_free(input_mask);
    Mem_free(obs_mask);
    return result;
  }

  /* Generates every case: the C monitor and the language's files in the
     case's directory. */
  std::vector<Generated> generate(Lang lang)
  {
    std::vector<Generated> cases;
    std::mt19937 rng(20261217);
    int loaded = -1;
    for (int id = 0; id < kCaseCount; ++id) {
      const LangCase& c = kCases[id];
      if (c.model != loaded) {
        EXPECT_EQ(0, run("reset"));
        write_file("m" + std::to_string(c.model) + ".zdl", kModels[c.model]);
        EXPECT_EQ(0, run("read_model -i m" + std::to_string(c.model) + ".zdl"));
        EXPECT_EQ(0, run("go"));
        for (int t = 0; t < kTraces; ++t) {
          EXPECT_EQ(0, run("pick_state -r"));
          EXPECT_EQ(0, run("simulate -r -k " + std::to_string(kSteps - 1)));
        }
        EXPECT_EQ(0, run("build_monitor -n 0"));
        loaded = c.model;
      }
      RV_monitor_ptr monitor =
          RV_monitor_db_get(env, PropDbAccessor_get_prop_at_index(PropDbAccessor_get(env), 0));
      EXPECT_NE(nullptr, monitor);
      if (monitor == nullptr) return cases;
      const long base = c.partial ? 3 : 2;
      bdd_ptr cube = input_cube(monitor, c.filter);
      const std::string dir_name = case_dir(id);
      EXPECT_EQ(0, mkdir(dir_name.c_str(), 0775));
      EXPECT_EQ(0, chdir(dir_name.c_str()));
      const std::string name = "mon" + std::to_string(id);
      const std::string module = "m" + std::to_string(id);
      /* The C writer synthesises the automaton that the others write. */
      EXPECT_EQ(0, RV_generate_c_code(monitor, ".", name.c_str(), c.level, c.partial,
                                      c.filter ? cube : RV_monitor_get_obs_cube(monitor),
                                      c.level <= 2, false, false, false, false, NULL, NULL))
          << take_err();
      bdd_ptr pass = c.filter ? cube : RV_monitor_get_obs_cube(monitor);
      int status = -1;
      switch (lang) {
        case kCpp:
          status = RV_generate_cpp_code(monitor, "rvsynth", name.c_str(), c.level, c.partial, pass);
          break;
        case kJava:
          status = RV_generate_java_code(monitor, module.c_str(), name.c_str(), c.level, c.partial,
                                         pass);
          break;
        case kLisp:
          status = RV_generate_lisp_code(monitor, module.c_str(), name.c_str(), c.level, c.partial,
                                         pass);
          break;
        case kLlvm:
          status = RV_generate_llvm_code(monitor, module.c_str(), name.c_str(), c.level, c.partial,
                                         pass);
          break;
        case kProlog:
          status = RV_generate_prolog_code(monitor, module.c_str(), name.c_str(), c.level,
                                           c.partial, pass);
          break;
      }
      EXPECT_EQ(0, status) << "case " << id << ": " << take_err();
      EXPECT_EQ(0, chdir(".."));

      Generated g;
      g.id = id;
      char* input_mask = nullptr;
      char* obs_mask = nullptr;
      size_t nbits_all = 0;
      size_t nbits_obs = 0;
      RV_count_input_bits(monitor, cube, &input_mask, &nbits_all, &obs_mask, &nbits_obs);
      Mem_free(input_mask);
      Mem_free(obs_mask);
      g.width = RV_codegen_width(nbits_all);
      g.words = std::max<size_t>(g.width, 1);
      g.old_api = nbits_all <= (size_t)(base == 2 ? 30 : 19);
      g.traces = steps(monitor, cube, base, rng);
      bdd_free(BddEnc_get_dd_manager(BddEnc_get(env)), cube);
      cases.push_back(g);
    }
    EXPECT_EQ("", take_err());
    return cases;
  }

  /* ------------------------------------------------------------ drivers */
  /* Every driver prints, per case, one line per trace of the new API and
     then, with the old API, one line per trace of the old one: "<case>:"
     followed by the verdict codes. */

  static std::string words_list(const Step& s, const char* sep)
  {
    std::string text;
    for (size_t i = 0; i < s.words.size(); ++i) {
      text += (i > 0 ? sep : "") + std::to_string(s.words[i]);
    }
    return text;
  }

  std::string c_driver(const std::vector<Generated>& cases)
  {
    std::string d = "#include <stdio.h>\n";
    for (const Generated& g : cases) {
      d += "#include \"" + case_dir(g.id) + "/mon" + std::to_string(g.id) + ".h\"\n";
    }
    d += "int main(void)\n{\n  int loc;\n";
    for (const Generated& g : cases) {
      const std::string n = "mon" + std::to_string(g.id);
      d += "  {\n    long s[" + std::to_string(g.words) + "];\n";
      for (int pass = 0; pass < (g.old_api ? 2 : 1); ++pass) {
        for (const std::vector<Step>& trace : g.traces) {
          d += "    loc = 0; printf(\"" + std::to_string(g.id) + ":\");\n";
          for (const Step& s : trace) {
            if (pass == 0) {
              for (size_t i = 0; i < s.words.size(); ++i) {
                d += "    s[" + std::to_string(i) + "] = " + std::to_string(s.words[i]) + "L;\n";
              }
              d += "    printf(\"%d\", (int)" + n + "_ex(s, " + std::to_string(g.width) + ", " +
                   std::to_string(s.reset) + ", &loc));\n";
            } else {
              d += "    printf(\"%d\", " + n + "(" + std::to_string(s.words[0]) + "L, " +
                   std::to_string(s.reset) + ", &loc));\n";
            }
          }
          d += "    printf(\"\\n\");\n";
        }
      }
      d += "  }\n";
    }
    return d + "  return 0;\n}\n";
  }

  std::string cpp_driver(const std::vector<Generated>& cases)
  {
    std::string d = "#include <cstdio>\n#include <vector>\n";
    for (const Generated& g : cases) {
      d += "#include \"" + case_dir(g.id) + "/mon" + std::to_string(g.id) + ".hpp\"\n";
    }
    d += "using namespace rvsynth;\nint main()\n{\n";
    for (const Generated& g : cases) {
      const std::string n = "mon" + std::to_string(g.id);
      d += "  {\n    " + n + " m, old;\n    std::vector<long> s(" + std::to_string(g.words) +
           ");\n";
      for (int pass = 0; pass < (g.old_api ? 2 : 1); ++pass) {
        for (const std::vector<Step>& trace : g.traces) {
          d += "    std::printf(\"" + std::to_string(g.id) + ":\");\n";
          for (const Step& s : trace) {
            if (pass == 0) {
              for (size_t i = 0; i < s.words.size(); ++i) {
                d += "    s[" + std::to_string(i) + "] = " + std::to_string(s.words[i]) + "L;\n";
              }
              d += "    std::printf(\"%d\", (int)m.run(s, (RV_reset)" + std::to_string(s.reset) +
                   "));\n";
            } else {
              d += "    std::printf(\"%d\", old.run(" + std::to_string(s.words[0]) + "L, " +
                   std::to_string(s.reset) + "));\n";
            }
          }
          d += "    std::printf(\"\\n\");\n";
        }
      }
      d += "  }\n";
    }
    d += "  {\n    mon0 m;\n    std::vector<long> none;\n"
         "    std::printf(\"x:%d\\n\", (int)m.run(none, HARD_RESET));\n  }\n";
    return d + "  return 0;\n}\n";
  }

  std::string java_driver(const std::vector<Generated>& cases)
  {
    std::string d = "public class Main {\n";
    for (const Generated& g : cases) {
      const std::string cls = "m" + std::to_string(g.id) + ".mon" + std::to_string(g.id);
      const std::string reset = "m" + std::to_string(g.id) + ".RV_reset.valueOfLabel(";
      d += "  static void case" + std::to_string(g.id) + "() {\n";
      d += "    " + cls + " m = new " + cls + "(), old = new " + cls + "();\n";
      for (int pass = 0; pass < (g.old_api ? 2 : 1); ++pass) {
        for (const std::vector<Step>& trace : g.traces) {
          d += "    System.out.print(\"" + std::to_string(g.id) + ":\");\n";
          for (const Step& s : trace) {
            if (pass == 0) {
              std::string words;
              for (long w : s.words) words += std::to_string(w) + "L, ";
              d += "    System.out.print(m.run(new long[] {" + words + "}, " + reset +
                   std::to_string(s.reset) + ")).label);\n";
            } else {
              d += "    System.out.print(old.run(" + std::to_string(s.words[0]) + "L, " +
                   std::to_string(s.reset) + "));\n";
            }
          }
          d += "    System.out.println();\n";
        }
      }
      d += "  }\n";
    }
    d += "  public static void main(String[] args) {\n";
    for (const Generated& g : cases) d += "    case" + std::to_string(g.id) + "();\n";
    d += "    System.out.println(\"x:\" + new m0.mon0().run(new long[0], "
         "m0.RV_reset.HARD_RESET).label);\n";
    return d + "  }\n}\n";
  }

  std::string lisp_driver(const std::vector<Generated>& cases)
  {
    const char* resets[] = {":none", ":hard", ":soft"};
    std::string d =
        "(defun code (v) (ecase v (:unknown 0) (:true 1) (:false 2) (:error 3)))\n";
    for (const Generated& g : cases) {
      const std::string p = "m" + std::to_string(g.id);
      d += "(defpackage :" + p + " (:use :common-lisp))\n";
      d += "(load \"" + case_dir(g.id) + "/mon" + std::to_string(g.id) + ".lisp\")\n";
      d += "(let ((m (make-instance '" + p + "::mon" + std::to_string(g.id) + "))\n" +
           "      (old (make-instance '" + p + "::mon" + std::to_string(g.id) + ")))\n";
      d += "  (declare (ignorable old))\n";
      for (int pass = 0; pass < (g.old_api ? 2 : 1); ++pass) {
        for (const std::vector<Step>& trace : g.traces) {
          d += "  (format t \"" + std::to_string(g.id) + ":\")\n";
          for (const Step& s : trace) {
            const std::string input =
                pass == 0 ? "(vector " + words_list(s, " ") + ")" : std::to_string(s.words[0]);
            d += "  (format t \"~d\" (code (" + p + "::run " + (pass == 0 ? "m " : "old ") +
                 input + " " + resets[s.reset] + ")))\n";
          }
          d += "  (terpri)\n";
        }
      }
      d += ")\n";
    }
    d += "(let ((m (make-instance 'm0::mon0)))\n"
         "  (format t \"x:~d\" (code (m0::run m (vector) :none)))\n"
         "  (setf (m0::current-loc m) 99)\n"
         "  (format t \"~d~%\" (code (m0::run m (vector 0) :hard))))\n";
    return d;
  }

  std::string prolog_driver(const std::vector<Generated>& cases)
  {
    const char* resets[] = {"no_reset", "hard_reset", "soft_reset"};
    std::string d;
    for (const Generated& g : cases) {
      d += ":- use_module('" + case_dir(g.id) + "/mon" + std::to_string(g.id) + "').\n";
    }
    d += "code(unknown, 0).\ncode(true, 1).\ncode(false, 2).\ncode(error, 3).\n";
    d += "steps(_, [], _).\n";
    d += "steps(P, [R-W|T], L) :- call(P, W, R, L, V, NL), code(V, C), write(C), "
         "steps(P, T, NL).\n";
    d += "line(Id, P, Steps) :- write(Id), write(':'), steps(P, Steps, 0), nl.\n";
    d += "main :-\n";
    for (const Generated& g : cases) {
      for (int pass = 0; pass < (g.old_api ? 2 : 1); ++pass) {
        for (const std::vector<Step>& trace : g.traces) {
          std::string list;
          for (const Step& s : trace) {
            list += std::string(list.empty() ? "" : ", ") + resets[s.reset] + "-" +
                    (pass == 0 ? "[" + words_list(s, ", ") + "]" : std::to_string(s.words[0]));
          }
          d += "    line(" + std::to_string(g.id) + ", mon" + std::to_string(g.id) +
               (pass == 0 ? "" : "_old") + ", [" + list + "]),\n";
        }
      }
    }
    d += "    mon0([0], no_reset, 99, V, NL), code(V, C), format('x:~w~w', [C, NL]),\n"
         "    ( mon0([0], soft_reset, 99, _, _) -> write(s) ; write(f) ), nl.\n";
    return d;
  }

  std::string llvm_driver(const std::vector<Generated>& cases)
  {
    std::string d =
        "@fmt = private constant [3 x i8] c\"%d\\00\"\n"
        "@nl = private constant [2 x i8] c\"\\0A\\00\"\n"
        "@idx = private constant [3 x i8] c\"x:\\00\"\n"
        "declare i32 @printf(i8*, ...)\n";
    for (const Generated& g : cases) {
      const std::string n = std::to_string(g.id);
      d += "@id" + n + " = private constant [" + std::to_string(n.size() + 2) + " x i8] c\"" + n +
           ":\\00\"\n";
      d += "declare i32 @mon" + n + "_ex([" + std::to_string(g.words) +
           " x i32]*, i32, i32, i32*)\n";
      d += "declare i32 @mon" + n + "(i32, i32, i32*)\n";
    }
    d += "define i32 @main() {\n  %loc = alloca i32\n";
    const std::string fmt = "i8* getelementptr inbounds ([3 x i8], [3 x i8]* @fmt, i32 0, i32 0)";
    int value = 0;
    auto fresh = [&value]() { return "%v" + std::to_string(value++); };
    for (const Generated& g : cases) {
      const std::string n = std::to_string(g.id);
      const std::string array = "[" + std::to_string(g.words) + " x i32]";
      d += "  %s" + n + " = alloca " + array + "\n";
      const std::string id = "i8* getelementptr inbounds ([" + std::to_string(n.size() + 2) +
                             " x i8], [" + std::to_string(n.size() + 2) + " x i8]* @id" + n +
                             ", i32 0, i32 0)";
      for (int pass = 0; pass < (g.old_api ? 2 : 1); ++pass) {
        for (const std::vector<Step>& trace : g.traces) {
          d += "  store i32 0, i32* %loc\n";
          d += "  " + fresh() + " = call i32 (i8*, ...) @printf(" + id + ")\n";
          for (const Step& s : trace) {
            std::string verdict = fresh();
            if (pass == 0) {
              for (size_t i = 0; i < s.words.size(); ++i) {
                const std::string p = fresh();
                d += "  " + p + " = getelementptr inbounds " + array + ", " + array + "* %s" + n +
                     ", i32 0, i32 " + std::to_string(i) + "\n";
                d += "  store i32 " + std::to_string(s.words[i]) + ", i32* " + p + "\n";
              }
              d += "  " + verdict + " = call i32 @mon" + n + "_ex(" + array + "* %s" + n +
                   ", i32 " + std::to_string(g.width) + ", i32 " + std::to_string(s.reset) +
                   ", i32* %loc)\n";
            } else {
              d += "  " + verdict + " = call i32 @mon" + n + "(i32 " +
                   std::to_string(s.words[0]) + ", i32 " + std::to_string(s.reset) +
                   ", i32* %loc)\n";
            }
            d += "  " + fresh() + " = call i32 (i8*, ...) @printf(" + fmt + ", i32 " + verdict +
                 ")\n";
          }
          d += "  " + fresh() +
               " = call i32 (i8*, ...) @printf(i8* getelementptr inbounds ([2 x i8], "
               "[2 x i8]* @nl, i32 0, i32 0))\n";
        }
      }
    }
    /* Refused calls on case 0. */
    const std::string array = "[" + std::to_string(cases[0].words) + " x i32]";
    d += "  " + fresh() + " = call i32 (i8*, ...) @printf(i8* getelementptr inbounds ([3 x i8], "
         "[3 x i8]* @idx, i32 0, i32 0))\n";
    const std::string calls[] = {
        "i32 0, i32 1, i32* %loc", "i32 " + std::to_string(cases[0].width) + ", i32 0, i32* %loc",
        "i32 " + std::to_string(cases[0].width) + ", i32 1, i32* null",
        "i32 " + std::to_string(cases[0].width) + ", i32 1, i32* %loc"};
    for (size_t w = 0; w < cases[0].words; ++w) {
      const std::string p = fresh();
      d += "  " + p + " = getelementptr inbounds " + array + ", " + array + "* %s0, i32 0, i32 " +
           std::to_string(w) + "\n";
      d += "  store i32 0, i32* " + p + "\n";
    }
    for (size_t i = 0; i < 4; ++i) {
      const std::string verdict = fresh();
      d += "  store i32 99, i32* %loc\n";
      d += "  " + verdict + " = call i32 @mon0_ex(" + array + "* %s0, " + calls[i] + ")\n";
      d += "  " + fresh() + " = call i32 (i8*, ...) @printf(" + fmt + ", i32 " + verdict + ")\n";
    }
    d += "  " + fresh() +
         " = call i32 (i8*, ...) @printf(i8* getelementptr inbounds ([2 x i8], "
         "[2 x i8]* @nl, i32 0, i32 0))\n";
    return d + "  ret i32 0\n}\n";
  }

  /* Calls that the monitor of case 0 refuses, appended to each driver,
     and the line they print: a vector shorter than the width (C++, Java,
     LLVM IR: invalid inputs, Lisp: error), a location out of range (LLVM
     IR, also without a location: invalid location; Lisp: error even with
     a hard reset; Prolog: error and the location kept, a soft reset
     fails). */
  static const char* refused_line(Lang lang)
  {
    switch (lang) {
      case kCpp: return "x:4\n";
      case kJava: return "x:4\n";
      case kLisp: return "x:33\n";
      case kLlvm: return "x:4550\n";
      case kProlog: return "x:399f\n";
    }
    return "";
  }

  /* Builds and runs the language's driver over all cases; its output. */
  std::string run_language(Lang lang, const std::vector<Generated>& cases)
  {
    std::string out;
    switch (lang) {
      case kCpp: {
        write_file("drv.cpp", cpp_driver(cases));
        std::vector<std::string> cmd = {"g++", "-Wall", "-Werror", "-Wno-unused", "-o", "cppdrv",
                                        "drv.cpp"};
        for (const Generated& g : cases) {
          cmd.push_back(case_dir(g.id) + "/mon" + std::to_string(g.id) + ".cpp");
        }
        EXPECT_EQ(0, run_program(cmd));
        EXPECT_EQ(0, run_program({"./cppdrv"}, &out));
        break;
      }
      case kJava: {
        write_file("Main.java", java_driver(cases));
        std::vector<std::string> cmd = {"javac", "-nowarn", "-d", "classes", "Main.java"};
        for (const Generated& g : cases) {
          for (const char* file : {"RV_value", "RV_reset", "BaseMonitor"}) {
            cmd.push_back(case_dir(g.id) + "/" + file + ".java");
          }
          cmd.push_back(case_dir(g.id) + "/mon" + std::to_string(g.id) + ".java");
        }
        EXPECT_EQ(0, run_program(cmd));
        EXPECT_EQ(0, run_program({"java", "-Xshare:auto", "-cp", "classes", "Main"}, &out));
        break;
      }
      case kLisp:
        write_file("drv.lisp", lisp_driver(cases));
        EXPECT_EQ(0, run_program({"sbcl", "--script", "drv.lisp"}, &out));
        break;
      case kLlvm: {
        write_file("drv.ll", llvm_driver(cases));
        std::vector<std::string> cmd = {"lli-14"};
        EXPECT_EQ(0, run_program({"llvm-as-14", "drv.ll", "-o", "drv.bc"}));
        for (const Generated& g : cases) {
          const std::string file = case_dir(g.id) + "/m" + std::to_string(g.id);
          EXPECT_EQ(0, run_program({"llvm-as-14", file + ".ll", "-o", file + ".bc"})) << file;
          cmd.push_back("-extra-module=" + file + ".bc");
        }
        cmd.push_back("drv.bc");
        EXPECT_EQ(0, run_program(cmd, &out));
        break;
      }
      case kProlog:
        write_file("drv.pl", prolog_driver(cases));
        EXPECT_EQ(0, run_program({"swipl", "-q", "-g", "main", "-t", "halt", "drv.pl"}, &out));
        break;
    }
    return out;
  }

  std::string run_c(const std::vector<Generated>& cases)
  {
    write_file("cdrv.c", c_driver(cases));
    std::vector<std::string> cmd = {"cc", "-Wall", "-Werror", "-Wno-unused", "-o", "cdrv",
                                    "cdrv.c"};
    for (const Generated& g : cases) {
      cmd.push_back(case_dir(g.id) + "/mon" + std::to_string(g.id) + ".c");
    }
    EXPECT_EQ(0, run_program(cmd));
    std::string out;
    EXPECT_EQ(0, run_program({"./cdrv"}, &out));
    return out;
  }
};

bool tool_present(const char* tool)
{
  return run_program({"sh", "-c", std::string("command -v ") + tool + " >/dev/null"}) == 0;
}

TEST_P(CodegenLangTest, VerdictsMatchTheCMonitor)
{
  const LangInfo& info = GetParam();
  for (const char* tool : info.tools) {
    if (!tool_present(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::vector<Generated> cases = generate(info.lang);
  ASSERT_EQ((size_t)kCaseCount, cases.size());
  const std::string want = run_c(cases);
  ASSERT_NE("", want);
  EXPECT_EQ(want + refused_line(info.lang), run_language(info.lang, cases));
}

INSTANTIATE_TEST_SUITE_P(Languages, CodegenLangTest,
                         testing::Values(LangInfo{kCpp, "cpp", {"g++"}},
                                         LangInfo{kJava, "java", {"javac", "java"}},
                                         LangInfo{kLisp, "lisp", {"sbcl"}},
                                         LangInfo{kLlvm, "llvm", {"llvm-as-14", "lli-14"}},
                                         LangInfo{kProlog, "prolog", {"swipl"}}),
                         [](const testing::TestParamInfo<LangInfo>& info) {
                           return std::string(info.param.name);
                         });


/* The refusals of the writers: nothing is written. */
class CodegenLangRefusalTest : public ToolEnvTest {
 protected:
  RV_monitor_ptr monitor = nullptr;

  void SetUp() override
  {
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                         {KavloCmd_init, KavloCmd_quit},
                         {Tesk_Init, Tesk_Quit}};
    bring_up("codegen_lang_refusal", pairs, 3);
    enter_dir();
    write_file("m.zdl", kModels[1]);
    ASSERT_EQ(0, run("read_model -i m.zdl"));
    ASSERT_EQ(0, run("go"));
    ASSERT_EQ(0, run("build_monitor -n 0"));
    monitor =
        RV_monitor_db_get(env, PropDbAccessor_get_prop_at_index(PropDbAccessor_get(env), 0));
    ASSERT_NE(nullptr, monitor);
  }

  typedef int (*Writer)(RV_monitor_ptr, const char*, const char*, int, boolean, bdd_ptr);

  /* Whether the directory holds nothing but the model. */
  bool nothing_written()
  {
    std::error_code ec;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      (void)entry;
      ++count;
    }
    return count == 1;
  }
};

TEST_F(CodegenLangRefusalTest, NoAutomatonOrACubeWithoutTheObservables)
{
  const Writer writers[] = {RV_generate_cpp_code, RV_generate_java_code, RV_generate_lisp_code,
                            RV_generate_llvm_code, RV_generate_prolog_code};
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
  /* Before any synthesis there is no automaton. */
  for (Writer writer : writers) {
    EXPECT_EQ(1, writer(monitor, "rvsynth", "monitor", 3, false, NULL));
    EXPECT_EQ("Monitor synthesis failed.\n", take_err());
  }
  ASSERT_EQ(0, RV_synth(monitor, 3, false, false));
  /* A cube of one variable misses the two bits of mode. */
  bdd_ptr other = bdd_new_var_with_index(dd, dd_get_size(dd));
  for (Writer writer : writers) {
    EXPECT_EQ(1, writer(monitor, "rvsynth", "monitor", 3, false, other));
    EXPECT_EQ("Error: the input variables miss 2 observable bit(s) of the monitor.\n", take_err());
  }
  bdd_free(dd, other);
  EXPECT_TRUE(nothing_written());
}

/* An i32 word holds 19 base-3 digits: a partially observed monitor over
   more inputs is refused by the LLVM IR writer, not truncated. */
TEST_F(CodegenLangRefusalTest, LlvmKeepsAtMostNineteenBaseThreeDigitsAWord)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
  ASSERT_EQ(0, RV_synth(monitor, 2, true, true));
  char* input_mask = nullptr;
  char* obs_mask = nullptr;
  size_t nbits_all = 0;
  size_t nbits_obs = 0;
  RV_count_input_bits(monitor, RV_monitor_get_obs_cube(monitor), &input_mask, &nbits_all,
                      &obs_mask, &nbits_obs);
  Mem_free(input_mask);
  Mem_free(obs_mask);
  /* Add fresh variables to the inputs until there are 19, then 20. */
  bdd_ptr cube = bdd_dup(RV_monitor_get_obs_cube(monitor));
  const int first = dd_get_size(dd);
  for (size_t n = nbits_all; n < 20; ++n) {
    bdd_ptr var = bdd_new_var_with_index(dd, first + (int)(n - nbits_all));
    bdd_ptr wider = bdd_and(dd, cube, var);
    bdd_free(dd, var);
    bdd_free(dd, cube);
    cube = wider;
    if (n + 1 == 19) {
      EXPECT_EQ(0, RV_generate_llvm_code(monitor, "rvsynth", "monitor", 2, true, cube));
      EXPECT_EQ(0, unlink("rvsynth.ll"));
    }
  }
  EXPECT_EQ(1, RV_generate_llvm_code(monitor, "rvsynth", "monitor", 2, true, cube));
  EXPECT_EQ(
      "Error: the LLVM IR monitor keeps 32-bit words, which hold at most 19 base-3 digits; the "
      "monitor has 20 input variables.\n",
      take_err());
  /* Base 2 fills a word with 30 digits. */
  EXPECT_EQ(0, RV_generate_llvm_code(monitor, "rvsynth", "monitor", 2, false, cube));
  EXPECT_EQ(0, unlink("rvsynth.ll"));
  bdd_free(dd, cube);
  EXPECT_TRUE(nothing_written());
}

}  // namespace

namespace {

/* generate_monitor hands the languages to the code-generation hook, in any
   letter case, with -m and -o; each writes its files. */
TEST_F(CodegenLangRefusalTest, TheCommandWritesEachLanguagesFiles)
{
  struct Target {
    const char* options;
    std::vector<const char*> files;
  };
  const Target targets[] = {
      {"-L CPP -o mon", {"mon.hpp", "mon.cpp"}},
      {"-L java -m pkg -o Mon", {"RV_value.java", "RV_reset.java", "BaseMonitor.java", "Mon.java"}},
      {"-L Lisp -l 2 -o mon", {"mon.lisp"}},
      {"-L llvm -p -m mod -o mon", {"mod.ll"}},
      {"-L PROLOG -l 4 -o mon", {"mon.pl"}},
  };
  for (const Target& target : targets) {
    EXPECT_EQ(0, run(std::string("generate_monitor -n 0 ") + target.options)) << take_err();
    for (const char* file : target.files) {
      EXPECT_EQ(0, access(file, F_OK)) << target.options << ": " << file;
    }
  }
  EXPECT_NE(std::string::npos, file_text("Mon.java").find("package pkg;\n"));
  EXPECT_NE(std::string::npos, file_text("mod.ll").find("define external i32 @mon_ex("));
  EXPECT_EQ("", take_err());
}

}  // namespace
