/* The trace manager: traces, plugins, display ranges, executors, layers,
   labels; the printing options and symbol visibility. */
#include "base/core/trace/exec/CompleteTraceExecutor_private.h"
#include "base/core/trace/plugins/TracePlugin_private.h"
#include "base/core/trace/tests/trace_env.h"
#include "kdd/util/util.h"

namespace {

/* A plugin that prints the trace's length and the slice it was given, or
   raises an error when asked to. */
struct TestPlugin {
  TracePlugin base;
  bool fail;
};

int test_plugin_action(const TracePlugin_ptr self)
{
  TestPlugin* p = (TestPlugin*)self;
  if (p->fail) {
    ErrorMgr_internal_error(ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self->trace))),
                            "plugin failed");
  }
  OStream_printf(TraceOpt_output_stream(self->opts), "length %u from %d to %d\n",
                 Trace_get_length(self->trace), TraceOpt_from_here(self->opts),
                 TraceOpt_to_here(self->opts));
  return 0;
}

void test_plugin_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  trace_plugin_deinit(TRACE_PLUGIN(object));
  FREE(object);
}

TracePlugin_ptr test_plugin(const char* desc, bool fail = false)
{
  TestPlugin* p = ALLOC(TestPlugin, 1);
  trace_plugin_init(&p->base, desc);
  OBJECT(p)->finalize = test_plugin_finalize;
  p->base.action = test_plugin_action;
  p->fail = fail;
  return TRACE_PLUGIN(p);
}

int executors_destroyed = 0;

void test_executor_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  ++executors_destroyed;
  complete_trace_executor_deinit(COMPLETE_TRACE_EXECUTOR(object));
  FREE(object);
}

CompleteTraceExecutor_ptr test_executor(KavloEnv_ptr env)
{
  CompleteTraceExecutor_ptr e = ALLOC(CompleteTraceExecutor, 1);
  complete_trace_executor_init(e, env);
  OBJECT(e)->finalize = test_executor_finalize;
  return e;
}

class TraceMgrTest : public TraceTest {
 protected:
  void SetUp() override
  {
    TraceTest::SetUp();
    capture_output();
  }

  /* A registered trace of the given length. */
  int registered(unsigned length)
  {
    Trace_ptr t = make_trace();
    disown(t);
    for (unsigned k = 0; k < length; ++k) Trace_append_step(t);
    return TraceMgr_register_trace(mgr(), t);
  }
};

} // namespace

TEST_F(TraceMgrTest, TracesAndPlugins)
{
  EXPECT_EQ(0, TraceMgr_get_size(mgr()));
  EXPECT_EQ(-1, TraceMgr_get_current_trace_number(mgr()));
  EXPECT_EQ(0, registered(2));
  EXPECT_EQ(1, TraceMgr_get_size(mgr()));
  EXPECT_EQ(1, Trace_get_id(TraceMgr_get_trace_at_index(mgr(), 0)));
  EXPECT_EQ(1, registered(3));
  TraceMgr_set_current_trace_number(mgr(), 1);
  EXPECT_EQ(1, TraceMgr_get_current_trace_number(mgr()));
  EXPECT_NE(nullptr, TraceMgr_get_evaluator(mgr()));

  const int before = TraceMgr_get_plugins_number(mgr());
  EXPECT_EQ(before, TraceMgr_get_internal_plugins_number(mgr()));
  const int p = TraceMgr_register_plugin(mgr(), test_plugin("test plugin"));
  EXPECT_EQ(before, p);
  EXPECT_FALSE(TraceMgr_is_plugin_internal(mgr(), p));

  /* the default plugin, also through its option */
  EXPECT_FALSE(TraceMgr_set_default_plugin(mgr(), -1));
  EXPECT_EQ("Error: Not a proper plugin to show a trace \n", take_err());
  EXPECT_FALSE(TraceMgr_set_default_plugin(mgr(), p + 1));
  EXPECT_EQ("Error: Plugin " + std::to_string(p + 1) + " is not currently available\n", take_err());
  EXPECT_FALSE(set_default_trace_plugin(opts(), p + 1));
  EXPECT_TRUE(contains(take_err(), "is not currently available"));
  EXPECT_TRUE(set_default_trace_plugin(opts(), p));
  EXPECT_EQ(p, TraceMgr_get_default_plugin(mgr()));

  /* plugin -1 and trace -1: the default plugin on the last trace */
  EXPECT_EQ(0, TraceMgr_execute_plugin(mgr(), NULL, -1, -1));
  EXPECT_EQ("length 3 from 0 to 0\n", take_out());
  EXPECT_EQ(1, TraceMgr_execute_plugin(mgr(), NULL, p + 1, 0));
  EXPECT_EQ("Warning: Requested plugin " + std::to_string(p + 1) + " is not available.\n", take_err());

  EXPECT_EQ(0, TraceMgr_show_plugins(env, false, p));
  EXPECT_EQ("[D]  " + std::to_string(p) + "\t test plugin\n", take_out());
  EXPECT_EQ(1, TraceMgr_show_plugins(env, false, p + 1));
  EXPECT_EQ("Error: Plugin " + std::to_string(p + 1) + " is not yet registered\n", take_err());
}

TEST_F(TraceMgrTest, ShowTracesRanges)
{
  registered(3);
  const int p = TraceMgr_register_plugin(mgr(), test_plugin("test plugin"));
  /* messages come at the display's indentation level 2 */
  const struct {
    int from, to, result;
    const char* out;
    const char* err;
  } cases[] = {
      {-1, 0, 0, "length 3 from 4 to 4\n", ""},
      {2, 3, 0, "length 3 from 2 to 3\n", ""},
      {0, 0, 0, "length 3 from 0 to 0\n", ""},
      {1, -1, 0, "length 3 from 1 to 4\n", ""},
      {5, 0, 1, "", "    Invalid starting state specified: 5\n"},
      {1, 5, 1, "", "    Invalid end state specified: 5\n"},
      {3, 2, 1, "", "    Invalid state range specified: 3:2\n"},
  };
  for (const auto& c : cases) {
    TraceOpt_ptr opt = trace_opt_update_from_env(env);
    TraceOpt_set_output_stream(opt, out);
    EXPECT_EQ(c.result, TraceMgr_show_traces(env, p, false, 1, opt, 1, c.from, c.to)) << c.from;
    TraceOpt_destroy(opt);
    EXPECT_EQ(c.out, take_out()) << c.from;
    EXPECT_EQ(c.err, take_err()) << c.from;
  }
  StreamMgr_reset_indent_size(streams());
}

TEST_F(TraceMgrTest, ShowTracesReportsAFailedPlugin)
{
  registered(1);
  const int bad = TraceMgr_register_plugin(mgr(), test_plugin("failing", true));
  TraceOpt_ptr opt = trace_opt_update_from_env(env);
  /* the plugin's -1 is a failure of the command, never a request to quit */
  EXPECT_EQ(-1, TraceMgr_execute_plugin(mgr(), opt, bad, 0));
  take_err();
  EXPECT_EQ(1, TraceMgr_show_traces(env, bad, false, 1, opt, 1, 0, 0));
  take_err();
  EXPECT_EQ(1, TraceMgr_show_traces(env, bad, true, 0, opt, 1, 0, 0));
  take_err();
  TraceOpt_destroy(opt);
  StreamMgr_reset_indent_size(streams());
}

TEST_F(TraceMgrTest, Executors)
{
  capture_log();
  set_verbose_level(opts(), 4);
  executors_destroyed = 0;
  EXPECT_EQ(nullptr, TraceMgr_get_default_complete_trace_executor(mgr()));
  CompleteTraceExecutor_ptr zeta = test_executor(env);
  CompleteTraceExecutor_ptr alpha = test_executor(env);
  TraceMgr_register_complete_trace_executor(mgr(), "zeta", "last", zeta);
  TraceMgr_register_complete_trace_executor(mgr(), "alpha", "first", alpha);
  EXPECT_EQ("Registering complete trace executor 'zeta'\nRegistering complete trace executor 'alpha'\n",
            take_log());
  EXPECT_EQ(alpha, TraceMgr_get_default_complete_trace_executor(mgr()));
  array_t* names = TraceMgr_get_complete_trace_executors(mgr());
  ASSERT_EQ(2, array_n(names));
  EXPECT_STREQ("alpha", UStringMgr_get_string_text(array_fetch(UString_ptr, names, 0)));
  EXPECT_STREQ("zeta", UStringMgr_get_string_text(array_fetch(UString_ptr, names, 1)));
  array_free(names);

  CompleteTraceExecutor_ptr again = test_executor(env);
  TraceMgr_register_complete_trace_executor(mgr(), "zeta", "replaced", again);
  EXPECT_EQ("Replacing complete trace executor 'zeta'\n", take_log());
  EXPECT_EQ(1, executors_destroyed);
  EXPECT_EQ(again, TraceMgr_get_complete_trace_executor(mgr(), "zeta"));
  EXPECT_STREQ("replaced", TraceMgr_get_complete_trace_executor_desc(mgr(), "zeta"));
  EXPECT_EQ(nullptr, TraceMgr_get_partial_trace_executor(mgr(), "zeta"));

  FILE* f = tmpfile();
  trace_executor_set_verbosity(TRACE_EXECUTOR(alpha), 3);
  EXPECT_EQ(streams() != NULL ? StreamMgr_get_output_stream(streams()) : NULL,
            trace_executor_get_output_stream(TRACE_EXECUTOR(alpha)));
  trace_executor_set_output_stream(TRACE_EXECUTOR(alpha), f);
  EXPECT_EQ(f, trace_executor_get_output_stream(TRACE_EXECUTOR(alpha)));
  EXPECT_EQ(3, trace_executor_get_verbosity(TRACE_EXECUTOR(alpha)));
  trace_executor_set_output_stream(TRACE_EXECUTOR(alpha), NULL);
  fclose(f);
}

TEST_F(TraceMgrTest, Layers)
{
  TraceMgr_register_layer(mgr(), "one");
  TraceMgr_register_layer(mgr(), "one");
  TraceMgr_register_layer(mgr(), "two");
  array_t* layers = TraceMgr_get_registered_layers(mgr());
  EXPECT_EQ(2, array_n(layers));
  array_free(layers);
  TraceMgr_unregister_layer(mgr(), "one");
  EXPECT_FALSE(TraceMgr_is_layer_registered(mgr(), "one"));
  TraceMgr_register_layer(mgr(), "three");
  layers = TraceMgr_get_registered_layers(mgr());
  ASSERT_EQ(2, array_n(layers));
  EXPECT_STREQ("three", array_fetch(char*, layers, 0));
  array_free(layers);
  EXPECT_TRUE(contains(reported([&] { TraceMgr_unregister_layer(mgr(), "none"); }),
                       "TraceMgr_unregister_layer: given layer had not been registered"));
}

TEST_F(TraceMgrTest, Labels)
{
  registered(1);
  registered(3);
  EXPECT_EQ(n(DOT, n(NUMBER, NODE_FROM_INT(0)), n(NUMBER, NODE_FROM_INT(0))),
            TraceUtils_parse_trace_label(nm, "1.1"));
  node_ptr last = TraceUtils_parse_trace_label(nm, " 2 . -1 ");
  ASSERT_NE(Nil, last);
  EXPECT_EQ(1, TraceUtils_label_get_trace(last));
  EXPECT_EQ(-2, TraceUtils_label_get_state(last));
  EXPECT_EQ(3, TraceMgr_get_abs_index_from_label(mgr(), last));
  EXPECT_EQ(Trace_last_iter(TraceMgr_get_trace_at_index(mgr(), 1)),
            TraceMgr_get_iterator_from_label(mgr(), last));
  for (const char* bad : {"1.", "1.2x", "x.1", "-1.1", "2147483648.1", "1", ""}) {
    EXPECT_EQ(Nil, TraceUtils_parse_trace_label(nm, bad)) << bad;
  }
  const struct {
    const char* label;
    bool valid;
  } cases[] = {{"2.4", true}, {"2.-4", true}, {"2.5", false}, {"2.0", false},
               {"2.-5", false}, {"3.1", false}, {"1.2", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.valid, (bool)TraceMgr_is_valid_trace_label(mgr(), TraceUtils_parse_trace_label(nm, c.label)))
        << c.label;
  }
  EXPECT_EQ(2, TraceMgr_get_abs_index_from_label(mgr(), TraceUtils_parse_trace_label(nm, "2.3")));
  EXPECT_TRUE(contains(reported([&] {
                         TraceMgr_get_iterator_from_label(mgr(), TraceUtils_make_label(nm, 1, 7));
                       }),
                       "invalid trace number (7)"));
}

TEST_F(TraceMgrTest, OptionsFromTheEnvironment)
{
  TraceOpt_ptr opt = TraceOpt_create(streams());
  EXPECT_TRUE(TraceOpt_show_defines(opt));
  EXPECT_TRUE(TraceOpt_show_defines_with_next(opt));
  EXPECT_EQ(nullptr, TraceOpt_hiding_prefix(opt));
  EXPECT_EQ(nullptr, TraceOpt_regexp(opt));
  TraceOpt_destroy(opt);

  set_backward_compatibility(opts());
  opt = trace_opt_update_from_env(env);
  EXPECT_FALSE(TraceOpt_show_defines_with_next(opt));
  EXPECT_STREQ("__", TraceOpt_hiding_prefix(opt));
  TraceOpt_destroy(opt);
  unset_backward_compatibility(opts());

  /* destroying options over the standard output leaves it open */
  opt = TraceOpt_create(streams());
  TraceOpt_set_output_stream(opt, stdout);
  TraceOpt_destroy(opt);
  EXPECT_GE(fprintf(stdout, "%s", ""), 0);

  /* an expression valid only as a basic one is refused by the option */
  EXPECT_FALSE(set_traces_regexp(opts(), "(a"));
  take_err();
}

TEST_F(TraceMgrTest, Visibility)
{
  TraceOpt_ptr opt = trace_opt_update_from_env(env);
  node_ptr m = atom("m");
  const struct {
    node_ptr symbol;
    bool visible;
  } by_prefix[] = {
      {n(DOT, m, atom("__tmp")), false},
      {n(DOT, m, atom("tmp")), true},
      {n(DOT, n(DOT, Nil, atom("__m")), atom("x")), true},
      {n(ARRAY, n(DOT, Nil, atom("__a")), n(NUMBER, NODE_FROM_INT(3))), false},
      {n(CONTEXT, Nil, atom("__c")), false},
      {n(BIT, atom("__b"), NODE_FROM_INT(0)), false},
  };
  for (const auto& c : by_prefix) {
    EXPECT_EQ(c.visible, (bool)TracePkg_is_visible_symbol(env, opt, c.symbol)) << str(c.symbol);
  }
  /* the empty prefix hides everything */
  TraceOpt_set_hiding_prefix(opt, "");
  EXPECT_FALSE(TracePkg_is_visible_symbol(env, opt, atom("x1")));
  TraceOpt_destroy(opt);

  ASSERT_TRUE(set_traces_regexp(opts(), "^x"));
  opt = trace_opt_update_from_env(env);
  EXPECT_TRUE(TracePkg_is_visible_symbol(env, opt, atom("x1")));
  EXPECT_FALSE(TracePkg_is_visible_symbol(env, opt, atom("y1")));
  TraceOpt_set_hiding_prefix(opt, "x");
  EXPECT_FALSE(TracePkg_is_visible_symbol(env, opt, atom("x1")));
  TraceOpt_destroy(opt);

  /* an extended expression works in the option and in printing */
  ASSERT_TRUE(set_traces_regexp(opts(), "^(x|y)1$"));
  NodeList_ptr list = NodeList_create();
  for (const char* s : {"x1", "z1", "y1", "__y1"}) NodeList_append(list, atom(s));
  NodeList_ptr shown = TracePkg_get_filtered_symbols(env, list);
  ASSERT_EQ(2, NodeList_get_length(shown));
  EXPECT_EQ(atom("x1"), NodeList_get_elem_at(shown, NodeList_get_first_iter(shown)));
  NodeList_destroy(shown);
  NodeList_destroy(list);
  reset_traces_regexp(opts());
}

TEST_F(TraceMgrTest, RestartReplacesTheManager)
{
  registered(1);
  TracePkg_init(env);
  EXPECT_EQ(0, TraceMgr_get_size(mgr()));
  /* the option still goes through the new manager, once */
  EXPECT_FALSE(set_default_trace_plugin(opts(), TraceMgr_get_plugins_number(mgr())));
  EXPECT_EQ("Error: Plugin " + std::to_string(TraceMgr_get_plugins_number(mgr())) +
                " is not currently available\n",
            take_err());
}

namespace {

class TraceLayerTest : public CompileModelTest {};

} // namespace

TEST_F(TraceLayerTest, FlatteningRegistersTheModelLayer)
{
  bring_up(TracePkg_init, TracePkg_quit);
  ASSERT_TRUE(read("MODULE main\nVAR x : boolean;\n"));
  ASSERT_EQ(0, CompileFlatten_flatten_zdl(env, true)) << take_err();
  EXPECT_TRUE(TraceMgr_is_layer_registered(TraceMgr_get(env), "model"));
}
