/* The written forms of automata: XMI in both variants, DOT and text. */
#include "base/core/automata/tests/automata_env.h"

class ExportTest : public AutomataTest {
 protected:
  std::string xmi(Automaton_ptr a, int format)
  {
    return written_by([&](FILE* f) { Automaton_print_xmi(a, env, f, format); });
  }

  /* Two named locations, "Initial" (1) and "s1" (2), one transition
     labelled TRUE from 1 to 2. */
  Automaton_ptr initial_and_s1()
  {
    Automaton_ptr a = Automaton_create();
    AutomataNamedLoc_ptr init = AutomataNamedLoc_add(mgr, ABSTRACT_AUTOMATON(a), false, "Initial");
    AbstractAutomaton_add_initial_loc(ABSTRACT_AUTOMATON(a), AUTOMATA_LOC(init));
    AutomataNamedLoc_add(mgr, ABSTRACT_AUTOMATON(a), true, "s1");
    Automaton_add_transition(mgr, a, 1, 2, T());
    return a;
  }
};

TEST_F(ExportTest, XmiEclipseVariant)
{
  Automaton_ptr a = initial_and_s1();
  EXPECT_EQ(xmi(a, 0),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<xmi:XMI xmi:version=\"2.1\" xmlns:uml=\"http://www.eclipse.org/uml2/2.1/UML\" "
            "xmlns:xmi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "  <uml:Model xmi:type=\"uml:Model\" xmi:id=\"model\" name=\"_Modello\">\n"
            "    <uml:StateMachine xmi:type=\"uml:StateMachine\" xmi:id=\"fsm\" name=\"_StateMachine\">\n"
            "      <subvertex xmi:type=\"uml:State\" xmi:id=\"_s2\" name=\"s1\" outgoing=\"\" incoming=\"_t1\" />\n"
            "      <subvertex xmi:type=\"uml:Pseudolocation\" xmi:id=\"_s1\" name=\"Initial\" kind=\"initial\" "
            "outgoing=\"_t1\" incoming=\"\" />\n"
            "      <transition xmi:type=\"uml:Transition\" xmi:id=\"_t1\" kind=\"local\" target=\"_s2\" source=\"_s1\" />\n"
            "    </uml:StateMachine>\n"
            "  </uml:Model>\n"
            "</xmi:XMI>\n");
  Automaton_destroy(a);
}

TEST_F(ExportTest, XmiEnterpriseArchitectVariant)
{
  Automaton_ptr a = initial_and_s1();
  EXPECT_EQ(xmi(a, 1),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<xmi:XMI xmi:version=\"2.1\" xmlns:uml=\"http://schema.omg.org/spec/UML/2.1\" "
            "xmlns:xmi=\"http://schema.omg.org/spec/XMI/2.1\">\n"
            "  <xmi:Documentation exporter=\"Enterprise&#032;Architect\" exporterVersion=\"6.5\" />\n"
            "  <uml:Model xmi:type=\"uml:Model\" xmi:id=\"model\" name=\"_Modello\">\n"
            "    <uml:Package xmi:type=\"uml:Package\" xmi:id=\"pack\" name=\"_Package\">\n"
            "      <uml:StateMachine xmi:type=\"uml:StateMachine\" xmi:id=\"fsm\" name=\"_StateMachine\">\n"
            "        <subvertex xmi:type=\"uml:State\" xmi:id=\"_s2\" name=\"s1\" outgoing=\"\" incoming=\"_t1\" />\n"
            "        <subvertex xmi:type=\"uml:Pseudolocation\" xmi:id=\"_s1\" name=\"Initial\" kind=\"initial\" "
            "outgoing=\"_t1\" incoming=\"\" />\n"
            "        <transition xmi:type=\"uml:Transition\" xmi:id=\"_t1\" kind=\"local\" target=\"_s2\" "
            "source=\"_s1\" />\n"
            "      </uml:StateMachine>\n"
            "    </uml:Package>\n"
            "  </uml:Model>\n"
            "  <xmi:Extension extender=\"Enterprise&#032;Architect\" extenderID=\"6.5\">\n"
            "    <diagrams>\n"
            "      <diagram xmi:id=\"diagram\">\n"
            "        <model package=\"pack\" owner=\"pack\" />\n"
            "        <element subject=\"_s1\" />\n"
            "        <element subject=\"_s2\" />\n"
            "      </diagram>\n"
            "    </diagrams>\n"
            "  </xmi:Extension>\n"
            "</xmi:XMI>\n");
  Automaton_destroy(a);
}

TEST_F(ExportTest, XmiTriggersAndParallelTransitions)
{
  Automaton_ptr a = Automaton_create();
  AutomataNamedLoc_ptr init = AutomataNamedLoc_add(mgr, ABSTRACT_AUTOMATON(a), false, "Initial");
  AbstractAutomaton_add_initial_loc(ABSTRACT_AUTOMATON(a), AUTOMATA_LOC(init));
  AutomataNamedLoc_add(mgr, ABSTRACT_AUTOMATON(a), false, "a \"q\"");
  Automaton_add_transition(mgr, a, 1, 2, AND_(x, y));
  Automaton_add_transition(mgr, a, 1, 2, NOT_(x));
  const std::string out = xmi(a, 0);
  /* each entering transition names itself; the two outgoing ones are
     joined by an escaped space */
  EXPECT_TRUE(contains(out, "<subvertex xmi:type=\"uml:State\" xmi:id=\"_s2\" name=\"a&#032;&quot;q&quot;\" "
                            "outgoing=\"\" incoming=\"_t1&#032;_t2\" />"))
      << out;
  EXPECT_TRUE(contains(out, "name=\"Initial\" kind=\"initial\" outgoing=\"_t2&#032;_t1\" incoming=\"\" />")) << out;
  EXPECT_TRUE(contains(out,
                       "\n      <transition xmi:type=\"uml:Transition\" xmi:id=\"_t1\" kind=\"local\" "
                       "target=\"_s2\" source=\"_s1\">\n"
                       "        <trigger xmi:type=\"uml:Trigger\" xmi:id=\"_T1\" name=\"(x&#032;&amp;&#032;y)\" />\n"
                       "      </transition>\n"
                       "      <transition xmi:type=\"uml:Transition\" xmi:id=\"_t2\" kind=\"local\" "
                       "target=\"_s2\" source=\"_s1\">\n"
                       "        <trigger xmi:type=\"uml:Trigger\" xmi:id=\"_T2\" name=\"&#033;x\" />\n"
                       "      </transition>\n"))
      << out;
  Automaton_destroy(a);
}

TEST_F(ExportTest, DotForm)
{
  Automaton_ptr empty = Automaton_create();
  EXPECT_EQ(dot(empty),
            "digraph {\n"
            "  center = true;\n"
            "  edge [fontname=\"Courier\", fontsize=10];\n"
            "}\n");
  std::string err = reported([&] { AbstractAutomaton_print_dot(ABSTRACT_AUTOMATON(empty), env, nullptr); });
  EXPECT_TRUE(contains(err, "File point is NULL")) << err;
  Automaton_destroy(empty);

  Automaton_ptr a = Automaton_create_from_manager(mgr);
  add_loc(a, true);
  Automaton_add_transition(mgr, a, 1, 2, x);
  Automaton_add_transition(mgr, a, 2, 2, T());
  EXPECT_EQ(dot(a),
            "digraph {\n"
            "  center = true;\n"
            "  edge [fontname=\"Courier\", fontsize=10];\n"
            "init [shape=plaintext,label=\"\"]\n"
            "init -> \"node1\"\n"
            "node2 [shape = doublecircle] [label = \"2\"]\n"
            "\"node2\" -> \"node2\" [label = \"TRUE\"]\n"
            "node1 [shape = circle] [label = \"1\"]\n"
            "\"node1\" -> \"node2\" [label = \"x\"]\n"
            "}\n");
  Automaton_destroy(a);
}

TEST_F(ExportTest, TextForm)
{
  Automaton_ptr empty = Automaton_create();
  EXPECT_EQ(text(empty),
            "Print of automaton:\n"
            "Type of automaton = 0\n"
            "Is complete = 0\n"
            "Type of labels = 0\n"
            "Number of locations 0\n");
  Automaton_destroy(empty);

  AutomataManager_set_keep_complete(mgr, true);
  AutomataManager_set_keep_automaton_type(mgr, true);
  Automaton_ptr a = Automaton_create_from_expr(mgr, y);
  EXPECT_EQ(text(a),
            "Print of automaton:\n"
            "Type of automaton = 0\n"
            "Is complete = 1\n"
            "Type of labels = 0\n"
            "Number of locations 3\n"
            "Initial location: 1\n"
            "Sink location: 3\n"
            "STATE 3\n"
            "START TRANS: \n"
            "End location: 3 - label: TRUE\n"
            "END TRANS\n"
            "STATE 2\n"
            "FINAL STATE\n"
            "START TRANS: \n"
            "End location: 3 - label: TRUE\n"
            "END TRANS\n"
            "STATE 1\n"
            "START TRANS: \n"
            "End location: 3 - label: !y\n"
            "End location: 2 - label: y\n"
            "END TRANS\n");
  Automaton_destroy(a);
  Automaton_ptr eps = Automaton_create_epsilon(mgr);
  EXPECT_TRUE(contains(text(eps), "STATE 1\nFINAL STATE\nNO OUT TRANS\n"));
  Automaton_destroy(eps);
}
