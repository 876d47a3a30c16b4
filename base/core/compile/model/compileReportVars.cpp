/* The variables report of show_vars: per-kind summaries with per-type
   counts, the variables with their types, and the number of bits. */
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "base/core/compile/model/compileReport.h"
#include "base/core/compile/compileReportInt.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

namespace {

/* Width limit of the type text in a summary line and of a variable line. */
constexpr int SUMMARY_TYPE_WIDTH = 71;
constexpr int VAR_LINE_WIDTH = 77;
/* Room kept for "(other %d values)}" when an enumeration is cut. */
constexpr int ENUM_CUT_ROOM = 19;

struct VarsReport {
  KavloEnv_ptr env;
  SymbTable_ptr st;
  NodeMgr_ptr nodes;
  MasterPrinter_ptr printer;
  OStream_ptr out;
  boolean verbose;

  explicit VarsReport(KavloEnv_ptr e, OStream_ptr stream, boolean verb)
      : env(e),
        st(SymbTable_get(e)),
        nodes(NodeMgr_get(e)),
        printer(MasterPrinter_get(e)),
        out(stream),
        verbose(verb)
  {
  }

  std::string sprint(node_ptr expr) const
  {
    char* text = MasterPrinter_sprint_node(printer, expr);
    std::string result = text != NULL ? text : "";
    FREE(text);
    return result;
  }

  /* The shared node that stands for the type (equal types, same node:
     the enumeration values are normalised too). */
  node_ptr type_node(SymbType_ptr type) const
  {
    switch (SymbType_get_tag(type)) {
      case SYMB_TAG_BOOLEAN:
      case SYMB_TAG_ENUM:
      case SYMB_TAG_INTEGER:
      case SYMB_TAG_REAL:
      case SYMB_TAG_CLOCK:
      case SYMB_TAG_SIGNED_WORD:
      case SYMB_TAG_UNSIGNED_WORD:
      case SYMB_TAG_WORDARRAY:
      case SYMB_TAG_INTARRAY:
        break;
      default:
        ErrorMgr_report_error(ErrorMgr_get(env), "Unsupported type found.");
    }
    MasterNormalizer_ptr normalizer = MasterNormalizer_get(env);
    return MasterNormalizer_normalize_node(normalizer, SymbType_to_node(type, nodes));
  }

  /* The values of an enumeration, cut to fit in width (0: no limit). */
  std::string enum_text(node_ptr values, int width) const
  {
    std::vector<std::string> texts;
    for (node_ptr l = values; l != Nil; l = node_get_right(l)) texts.push_back(sprint(node_get_left(l)));
    const int count = (int)texts.size();
    int shown = count;
    if (width != 0) {
      int running = 0;
      for (int i = 0; i < count; ++i) {
        running += (int)texts[i].size() + (i + 1 < count ? 2 : 0);
        if (running <= width) continue;
        shown = i + 1;
        if (width < ENUM_CUT_ROOM) {
          shown = i;
        }
        else {
          while (shown > 0 && running > width - ENUM_CUT_ROOM) {
            --shown;
            running -= (int)texts[shown].size() + 2;
          }
        }
        break;
      }
    }
    std::string text = "{";
    for (int i = 0; i < shown; ++i) {
      text += texts[i];
      if (i + 1 < count) text += ", ";
    }
    if (shown < count) text += "(other " + std::to_string(count - shown) + " values)";
    return text + "}\n";
  }

  /* The text of a type node, enumerations cut to fit in width (0: none). */
  std::string type_text(node_ptr type, int width) const
  {
    switch (node_get_type(type)) {
      case BOOLEAN:
        return "boolean\n";
      case SCALAR:
        return enum_text(node_get_left(type), width);
      case INTEGER:
        return "integer\n";
      case REAL:
        return "real\n";
      case CLOCK:
        return "clock\n";
      case SIGNED_WORD:
        return "signed word[" + std::to_string(NODE_TO_INT(node_get_left(node_get_left(type)))) + "]\n";
      case UNSIGNED_WORD:
        return "unsigned word[" + std::to_string(NODE_TO_INT(node_get_left(node_get_left(type)))) + "]\n";
      case WORDARRAY_TYPE:
        return "array word[" + std::to_string(NODE_TO_INT(node_get_left(node_get_left(type)))) + "] of " +
               type_text(node_get_right(type), width);
      case INTARRAY_TYPE:
        return "array integer of " + type_text(node_get_left(type), width);
      default:
        error_unreachable_code();
    }
  }

  SymbType_ptr var_type(node_ptr var) const
  {
    return SymbTable_is_symbol_variable_array(st, var) ? SymbTable_get_variable_array_type(st, var)
                                                       : SymbTable_get_var_type(st, var);
  }

  /* A text ending with a newline, written so that the stream indents the
     next line. */
  void print_line(const std::string& line) const
  {
    OStream_printf(out, "%s", line.substr(0, line.size() - 1).c_str());
    OStream_printf(out, "\n");
  }

  /* "Number of <name>: n", then one line per type with its count. */
  void print_summary(const char* name, const std::vector<node_ptr>& vars) const
  {
    OStream_printf(out, "Number of %s: %d\n", name, (int)vars.size());
    std::vector<std::pair<node_ptr, int>> counts; /* in order of first use */
    for (node_ptr var : vars) {
      node_ptr type = type_node(var_type(var));
      auto it = counts.begin();
      while (it != counts.end() && it->first != type) ++it;
      if (it == counts.end()) counts.emplace_back(type, 1);
      else ++it->second;
    }
    for (const auto& entry : counts) {
      OStream_printf(out, " %4d: ", entry.second);
      print_line(type_text(entry.first, verbose ? 0 : SUMMARY_TYPE_WIDTH));
    }
  }

  int bits_of_type(SymbType_ptr type) const
  {
    int multiplier = 1;
    while (true) {
      switch (SymbType_get_tag(type)) {
        case SYMB_TAG_BOOLEAN:
          return multiplier;
        case SYMB_TAG_ENUM: {
          int values = 0;
          for (node_ptr l = SymbType_get_enum_type_values(type); l != Nil; l = node_get_right(l)) ++values;
          int digits = 1;
          for (int v = values - 1; v > 1; v >>= 1) ++digits;
          return digits * multiplier;
        }
        case SYMB_TAG_SIGNED_WORD:
        case SYMB_TAG_UNSIGNED_WORD:
          return SymbType_get_word_width(type) * multiplier;
        case SYMB_TAG_WORDARRAY: {
          SymbType_ptr element = SymbType_get_wordarray_subtype(type);
          if (!SymbType_is_boolean(element) && !SymbType_is_enum(element) && !SymbType_is_word(element)) {
            break;
          }
          multiplier *= SymbType_get_wordarray_awidth(type);
          type = element;
          continue;
        }
        default:
          break;
      }
      if (opt_verbose_level_gt(OptsHandler_get(env), 0)) {
        StreamMgr_ptr streams = StreamMgr_get(env);
        char* text = SymbType_sprint(type, printer);
        StreamMgr_print_error(streams, "**WARNING** For type %s not possible to compute bits.\n", text);
        FREE(text);
      }
      return 0;
    }
  }

  int bits(const std::vector<node_ptr>& vars) const
  {
    int sum = 0;
    for (node_ptr var : vars) sum += bits_of_type(var_type(var));
    return sum;
  }

  void print_defines() const
  {
    TypeChecker_ptr checker = SymbTable_get_type_checker(st);
    OStream_set_indent(out, 1);
    SymbTableIter iter;
    for (SymbTable_gen_iter(st, &iter, SYMB_KIND_DEFINE); !SymbTable_iter_is_end(st, &iter);
         SymbTable_iter_next(st, &iter)) {
      node_ptr name = SymbTable_iter_get_symbol(st, &iter);
      SymbType_ptr type = TypeChecker_get_expression_type(checker, name, Nil);
      char* text = SymbType_sprint(type, printer);
      OStream_nprintf(out, printer, "%N : ", name);
      OStream_printf(out, "%s\n", text);
      FREE(text);
    }
    OStream_reset_indent(out);
  }

  void print_var_lines(const std::vector<node_ptr>& vars) const
  {
    OStream_set_indent(out, 1);
    for (node_ptr var : vars) {
      const std::string name = sprint(var);
      /* A name too long for the line leaves no room to cut the type at. */
      int width = verbose ? 0 : VAR_LINE_WIDTH - (int)name.size();
      if (width < 0) width = 0;
      OStream_printf(out, "%s : ", name.c_str());
      print_line(type_text(type_node(var_type(var)), width));
    }
    OStream_reset_indent(out);
  }
};

} /* namespace */

void Compile_show_vars(const KavloEnv_ptr env, boolean total_only, boolean defines_only,
                       boolean vars_only, boolean state, boolean frozen, boolean input,
                       OStream_ptr stream, boolean verbose)
{
  VarsReport report(env, stream, verbose);
  if (defines_only && !total_only) {
    report.print_defines();
    return;
  }

  const boolean full = !total_only && !vars_only;
  std::vector<node_ptr> selected, inputs, states, frozens;
  compile_report_foreach_var(report.st, [&](node_ptr var) {
    std::vector<node_ptr>* all = &states;
    boolean chosen = state;
    if (SymbTable_is_symbol_input_var(report.st, var)) {
      all = &inputs;
      chosen = input;
    }
    else if (SymbTable_is_symbol_frozen_var(report.st, var)) {
      all = &frozens;
      chosen = frozen;
    }
    if (chosen) selected.push_back(var);
    if (full) all->push_back(var);
  });

  if (total_only) {
    report.print_summary("all selected variables", selected);
    return;
  }
  if (!vars_only) {
    report.print_summary("Input Variables", inputs);
    report.print_summary("State Variables", states);
    report.print_summary("Frozen Variables", frozens);
  }
  report.print_var_lines(selected);
  if (!vars_only) {
    const int frozen_bits = report.bits(frozens);
    const int input_bits = report.bits(inputs);
    const int state_bits = report.bits(states);
    OStream_printf(stream, "Number of bits: %d (%d frozen, %d input, %d state)\n",
                   frozen_bits + input_bits + state_bits, frozen_bits, input_bits, state_bits);
  }
}
