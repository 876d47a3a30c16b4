/* The three written forms of an automaton: the text listing, Graphviz DOT
   and the XMI 2.1 state machine. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "base/core/automata/AutomataLoc_private.h"
#include "base/core/automata/AutomataNamedLoc.h"
#include "base/core/automata/Automaton_private.h"
#include "base/core/automata/automata.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/utils.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

#define AUTOMATON_SOURCE "core/automata/Automaton"
#define XMI_ID_SIZE 13

/* ------------------------------------------------------------- locations */

void AutomataLoc_print_dot(AutomataLoc_ptr self, KavloEnv_ptr env, FILE* file)
{
  fprintf(file, "node%d [shape = %s] [label = \"%d\"]\n", self->id,
          self->final ? "doublecircle" : "circle", self->id);
  for (SlistIter it = Slist_first(self->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
    fprintf(file, "\"node%d\" -> \"node%d\" [label = \"", self->id, AutomataLoc_get_id(t->dest_loc));
    AutomataLabel_print(t->label, env, file);
    fprintf(file, "\"]\n");
  }
}

void AutomataLoc_print(AutomataLoc_ptr self, KavloEnv_ptr env, FILE* file)
{
  fprintf(file, "STATE %d\n", self->id);
  if (self->final) fprintf(file, "FINAL STATE\n");
  if (self->transitions_num == 0) {
    fprintf(file, "NO OUT TRANS\n");
    return;
  }
  fprintf(file, "START TRANS: \n");
  for (SlistIter it = Slist_first(self->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
    fprintf(file, "End location: %d - label: ", AutomataLoc_get_id(t->dest_loc));
    AutomataLabel_print(t->label, env, file);
    fprintf(file, "\n");
  }
  fprintf(file, "END TRANS\n");
}

/* ------------------------------------------------------------- automata */

void automaton_print_dot(AbstractAutomaton_ptr base, KavloEnv_ptr env, FILE* file)
{
  if (file == NULL) automata_error_null_file(ErrorMgr_get(env));
  fprintf(file, "digraph {\n");
  fprintf(file, "  center = true;\n");
  fprintf(file, "  edge [fontname=\"Courier\", fontsize=10];\n");
  AutomataLoc_ptr init = Automaton_get_initial_loc(AUTOMATON(base));
  if (init != NULL) {
    fprintf(file, "init [shape=plaintext,label=\"\"]\n");
    fprintf(file, "init -> \"node%d\"\n", AutomataLoc_get_id(init));
  }
  for (SlistIter it = Slist_first(base->locations); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_print_dot(AUTOMATA_LOC(SlistIter_element(it)), env, file);
  }
  fprintf(file, "}\n");
}

void automaton_print(AbstractAutomaton_ptr base, KavloEnv_ptr env, FILE* file)
{
  if (file == NULL) automata_error_null_file(ErrorMgr_get(env));
  fprintf(file, "Print of automaton:\n");
  fprintf(file, "Type of automaton = %d\n", base->type);
  fprintf(file, "Is complete = %d\n", AUTOMATON(base)->complete ? 1 : 0);
  fprintf(file, "Type of labels = %d\n", base->label_type);
  fprintf(file, "Number of locations %d\n", base->locations_num);
  if (base->locations_num == 0 || Slist_is_empty(base->locations)) return;
  AutomataLoc_ptr init = Automaton_get_initial_loc(AUTOMATON(base));
  fprintf(file, "Initial location: %d\n", init != NULL ? AutomataLoc_get_id(init) : 0);
  if (base->sink != NULL) fprintf(file, "Sink location: %d\n", AutomataLoc_get_id(base->sink));
  for (SlistIter it = Slist_first(base->locations); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_print(AUTOMATA_LOC(SlistIter_element(it)), env, file);
  }
}

/* ------------------------------------------------------------------ XMI */

namespace {

typedef std::vector<std::pair<const char*, std::string>> XmiAttrs;

/* An identifier: the prefix and the number, in a buffer of XMI_ID_SIZE
   characters. */
std::string xmi_id(const char* format, int number, const char* routine)
{
  char buffer[XMI_ID_SIZE];
  const int written = snprintf(buffer, sizeof(buffer), format, number);
  if (written < 0) {
    fflush(stdout);
    fprintf(stderr, "%s:%d:%s: Error in buffer writing\n", AUTOMATON_SOURCE, __LINE__, routine);
    exit(5);
  }
  if (written >= (int)sizeof(buffer)) {
    fflush(stdout);
    fprintf(stderr, "%s:%d:%s: String buffer overflow\n", AUTOMATON_SOURCE, __LINE__, routine);
    exit(5);
  }
  return std::string(buffer);
}

/* Writes an element's opening tag on a new line; the indent of its
   children. */
int xmi_tag(FILE* file, const char* tag, bool empty, int indent, const XmiAttrs& attrs)
{
  fprintf(file, "\n");
  for (int i = 0; i < indent; ++i) fprintf(file, "  ");
  fprintf(file, "<%s", tag);
  for (const auto& attr : attrs) {
    fprintf(file, " %s=\"", attr.first);
    Utils_fprint_xml_escaped(attr.second.c_str(), file);
    fprintf(file, "\"");
  }
  if (empty) fprintf(file, " /");
  fprintf(file, ">");
  return empty ? indent : indent + 1;
}

void xmi_close(FILE* file, const char* tag, int indent)
{
  fprintf(file, "\n");
  for (int i = 0; i < indent; ++i) fprintf(file, "  ");
  fprintf(file, "</%s>", tag);
}

}  // namespace

void Automaton_print_xmi(Automaton_ptr self, KavloEnv_ptr env, FILE* file, int format)
{
  if (file == NULL) automata_error_null_file(ErrorMgr_get(env));
  AbstractAutomaton_ptr base = ABSTRACT_AUTOMATON(self);
  const bool ea = (format == 1);
  static const char* routine = "Automaton_print_xmi";

  /* The source of every transition and the transitions entering each
     location: the locations are walked in list order and their
     transitions in list order, each pushed on its destination's list. */
  std::map<AutomataTransition_ptr, AutomataLoc_ptr> source;
  std::map<AutomataLoc_ptr, std::vector<AutomataTransition_ptr>> incoming;
  for (SlistIter it = Slist_first(base->locations); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_ptr loc = AUTOMATA_LOC(SlistIter_element(it));
    for (SlistIter t = Slist_first(loc->transitions); !SlistIter_is_end(t); t = SlistIter_next(t)) {
      AutomataTransition_ptr tr = AUTOMATA_TRANSITION(SlistIter_element(t));
      source[tr] = loc;
      std::vector<AutomataTransition_ptr>& in = incoming[tr->dest_loc];
      in.insert(in.begin(), tr);
    }
  }

  /* Transition numbers, given on first mention. */
  std::map<AutomataTransition_ptr, int> numbers;
  std::vector<AutomataTransition_ptr> by_number;
  auto number_of = [&](AutomataTransition_ptr tr) {
    auto found = numbers.find(tr);
    if (found != numbers.end()) return found->second;
    by_number.push_back(tr);
    const int n = (int)by_number.size();
    numbers[tr] = n;
    return n;
  };

  fprintf(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  if (ea) {
    xmi_tag(file, "xmi:XMI", false, 0,
            {{"xmi:version", "2.1"},
             {"xmlns:uml", "http://schema.omg.org/spec/UML/2.1"},
             {"xmlns:xmi", "http://schema.omg.org/spec/XMI/2.1"}});
    xmi_tag(file, "xmi:Documentation", true, 1,
            {{"exporter", "Enterprise Architect"}, {"exporterVersion", "6.5"}});
  }
  else {
    xmi_tag(file, "xmi:XMI", false, 0,
            {{"xmi:version", "2.1"},
             {"xmlns:uml", "http://www.eclipse.org/uml2/2.1/UML"},
             {"xmlns:xmi", "http://www.w3.org/2001/XMLSchema-instance"}});
  }
  int level = xmi_tag(file, "uml:Model", false, 1,
                      {{"xmi:type", "uml:Model"}, {"xmi:id", "model"}, {"name", "_Modello"}});
  if (ea) {
    level = xmi_tag(file, "uml:Package", false, level,
                    {{"xmi:type", "uml:Package"}, {"xmi:id", "pack"}, {"name", "_Package"}});
  }
  const int c = xmi_tag(file, "uml:StateMachine", false, level,
                        {{"xmi:type", "uml:StateMachine"}, {"xmi:id", "fsm"}, {"name", "_StateMachine"}});

  for (SlistIter it = Slist_first(base->locations); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_ptr loc = AUTOMATA_LOC(SlistIter_element(it));
    std::string outgoing;
    for (SlistIter t = Slist_first(loc->transitions); !SlistIter_is_end(t); t = SlistIter_next(t)) {
      if (!outgoing.empty()) outgoing += " ";
      outgoing += xmi_id("_t%d", number_of(AUTOMATA_TRANSITION(SlistIter_element(t))), routine);
    }
    std::string entering;
    for (AutomataTransition_ptr tr : incoming[loc]) {
      if (!entering.empty()) entering += " ";
      entering += xmi_id("_t%d", number_of(tr), routine);
    }
    const char* name = loc->named ? AutomataNamedLoc_get_name(AUTOMATA_NAMED_LOC(loc)) : NULL;
    const std::string id = xmi_id("_s%d", loc->id, routine);
    if (name != NULL && strcmp(name, "Initial") == 0) {
      xmi_tag(file, "subvertex", true, c,
              {{"xmi:type", "uml:Pseudolocation"},
               {"xmi:id", id},
               {"name", "Initial"},
               {"kind", "initial"},
               {"outgoing", outgoing},
               {"incoming", entering}});
    }
    else {
      xmi_tag(file, "subvertex", true, c,
              {{"xmi:type", "uml:State"},
               {"xmi:id", id},
               {"name", name != NULL ? name : ""},
               {"outgoing", outgoing},
               {"incoming", entering}});
    }
  }

  ExprMgr_ptr exprs = ExprMgr_get(env);
  for (size_t i = 0; i < by_number.size(); ++i) {
    AutomataTransition_ptr tr = by_number[i];
    const int n = (int)i + 1;
    XmiAttrs attrs = {{"xmi:type", "uml:Transition"},
                      {"xmi:id", xmi_id("_t%d", n, "print_all_trans")},
                      {"kind", "local"},
                      {"target", xmi_id("_s%d", AutomataLoc_get_id(tr->dest_loc), "print_all_trans")},
                      {"source", xmi_id("_s%d", AutomataLoc_get_id(source[tr]), "print_all_trans")}};
    node_ptr expr = AutomataLabel_get_expr(tr->label);
    if (ExprMgr_is_true(exprs, expr)) {
      xmi_tag(file, "transition", true, c, attrs);
      continue;
    }
    xmi_tag(file, "transition", false, c, attrs);
    char* text = MasterPrinter_sprint_node(MasterPrinter_get(env), expr);
    xmi_tag(file, "trigger", true, c + 1,
            {{"xmi:type", "uml:Trigger"},
             {"xmi:id", xmi_id("_T%d", n, "print_all_trans")},
             {"name", text != NULL ? text : ""}});
    if (text != NULL) FREE(text);
    xmi_close(file, "transition", c);
  }

  xmi_close(file, "uml:StateMachine", c - 1);
  if (ea) {
    xmi_close(file, "uml:Package", 2);
    xmi_close(file, "uml:Model", 1);
    xmi_tag(file, "xmi:Extension", false, 1,
            {{"extender", "Enterprise Architect"}, {"extenderID", "6.5"}});
    xmi_tag(file, "diagrams", false, 2, {});
    xmi_tag(file, "diagram", false, 3, {{"xmi:id", "diagram"}});
    xmi_tag(file, "model", true, 4, {{"package", "pack"}, {"owner", "pack"}});
    for (int j = 1; j <= base->locations_num; ++j) {
      xmi_tag(file, "element", true, 4, {{"subject", xmi_id("_s%d", j, routine)}});
    }
    xmi_close(file, "diagram", 3);
    xmi_close(file, "diagrams", 2);
    xmi_close(file, "xmi:Extension", 1);
  }
  else {
    xmi_close(file, "uml:Model", 1);
  }
  xmi_close(file, "xmi:XMI", 0);
  fprintf(file, "\n");
}
