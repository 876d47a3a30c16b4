/* The configuration setter: the option table, configuration text with
   sections, application of entries with collected failures, range checks
   and dependent settings, precedence levels, and the settings dump. */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "smt/ConfigurationSetter.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::Configuration;
using tblt::ConfigurationSetter;
using tblt::OptionParser;

struct Setter : ConfigurationSetter {
  Setter() { register_options(); }

  void read(const std::string& text, int level = 2)
  {
    std::istringstream in(text);
    read_config(in, level);
  }
};

std::string dump(const Configuration& c, const std::string& title = "")
{
  ConfigurationSetter writer;  // writing needs no registered option
  std::ostringstream out;
  writer.write_config_file(c, out, title);
  return out.str();
}

/* The text of the exception that configure throws, or "" when none. */
std::string configure_error(ConfigurationSetter& s, Configuration& c)
{
  try {
    s.configure(c);
  } catch (const tblt::Exception& e) {
    return e.what();
  }
  return "";
}

std::vector<std::string> lines_of(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(ConfigurationSetter, OptionTable)
{
  Setter s;
  const OptionParser& p = s.parser();
  EXPECT_EQ(p.option_count(), 143u);
  EXPECT_EQ(p.section_count(), 6);
  s.register_options();
  EXPECT_EQ(p.option_count(), 143u);

  struct Row {
    const char* name;
    int order;
    int section;
    int type;
  } rows[] = {
      {"verbosity", 1, 1, OptionParser::OPT_UINT},
      {"debug.api_call_trace", 10, 2, OptionParser::OPT_UINT},
      {"debug.api_call_trace_filename", 11, 2, OptionParser::OPT_STR},
      {"printer.bv_number_format", 17, 3, OptionParser::OPT_UINT},
      {"preprocessor.free_input_propagation", 21, 4, OptionParser::OPT_BOOL},
      {"dpll.restart_strategy", 30, 5, OptionParser::OPT_UINT},
      {"dpll.allsat_allow_duplicates", 54, 5, OptionParser::OPT_BOOL},
      {"theory.eq_propagation", 55, 6, OptionParser::OPT_BOOL},
      {"theory.bv.lazydpll.restart_geometric_factor", 97, 6, OptionParser::OPT_FLOAT},
      {"theory.fp.dpll.glucose_learnt_minimization", 121, 6, OptionParser::OPT_BOOL},
      {"theory.na.div_by_zero_mode", 143, 6, OptionParser::OPT_UINT},
  };
  for (const Row& r : rows) {
    const OptionParser::Option* o = p.find_option(r.name);
    ASSERT_NE(o, nullptr) << r.name;
    EXPECT_EQ(o->order, r.order) << r.name;
    EXPECT_EQ(o->section, r.section) << r.name;
    EXPECT_EQ(o->type, r.type) << r.name;
  }
  EXPECT_EQ(p.get_option_help("verbosity"), "Set the vebosity level.");
  EXPECT_EQ(p.get_option_help("theory.fp.dpll.restart_strategy"),
            "\"dpll.restart_strategy\" option for the inner DPLL solver used by FP.");
  EXPECT_EQ(p.get_option_help("theory.bv.lazydpll.restart_strategy"),
            "\"dpll.restart_strategy\" option for the inner DPLL solver used by BV in lazy "
            "mode.");
}

TEST(ConfigurationSetter, HelpText)
{
  Setter s;
  std::ostringstream out;
  s.parser().print_help(out, "", 4, 2);
  EXPECT_EQ(out.str(), file_text("tests/data/solver_options.txt"));
}

TEST(ConfigurationSetter, DefaultDump)
{
  const std::string text = dump(Configuration());
  EXPECT_EQ(text, file_text("tests/data/default_config.txt"));
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 140u);
  EXPECT_EQ(lines[0], "verbosity = 0");
  EXPECT_EQ(lines[1], "proof_generation = false");
  EXPECT_EQ(lines[7], "random_seed = 91648253");
  EXPECT_EQ(lines[13], "debug.log_sections = ");

  std::ostringstream titled;
  ConfigurationSetter writer;
  writer.write_config_file(Configuration(), titled, "QF_LIA");
  EXPECT_EQ(titled.str(), "[QF_LIA]\n" + text);
  EXPECT_TRUE(titled.flags() & std::ios::boolalpha);
}

/* Counts the printer calls by the type of their value. */
struct RecordingPrinter : ConfigurationSetter::ConfigEntryPrinter {
  std::string kinds;
  std::vector<std::string> names;
  void print_entry(std::ostream&, const std::string& n, bool) override { add(n, 'b'); }
  void print_entry(std::ostream&, const std::string& n, int) override { add(n, 'i'); }
  void print_entry(std::ostream&, const std::string& n, unsigned) override { add(n, 'u'); }
  void print_entry(std::ostream&, const std::string& n, double) override { add(n, 'd'); }
  void print_entry(std::ostream&, const std::string& n, std::string) override { add(n, 's'); }
  void add(const std::string& n, char kind)
  {
    names.push_back(n);
    kinds += kind;
  }
};

TEST(ConfigurationSetter, DumpCallsOnePrinterSlotPerSetting)
{
  Setter s;
  RecordingPrinter printer;
  std::ostringstream out;
  s.print_config(Configuration(), out, printer);
  ASSERT_EQ(printer.names.size(), 140u);
  EXPECT_EQ(out.str(), "");
  /* the written names are the registered ones but three, and each goes to
     the slot of its type */
  std::string expected_kinds;
  for (const std::string& n : printer.names) {
    const OptionParser::Option* o = s.parser().find_option(n);
    ASSERT_NE(o, nullptr) << n;
    const bool is_unsigned = n == "verbosity" || n == "theory.euf.dyn_ack_threshold" ||
                             n == "theory.euf.dyn_ack_limit" ||
                             n == "theory.la.lazy_expl_threshold";
    switch (o->type) {
      case OptionParser::OPT_BOOL:
        expected_kinds += 'b';
        break;
      case OptionParser::OPT_UINT:
        expected_kinds += is_unsigned ? 'u' : 'i';
        break;
      case OptionParser::OPT_FLOAT:
        expected_kinds += 'd';
        break;
      default:
        expected_kinds += 's';
        break;
    }
  }
  EXPECT_EQ(printer.kinds, expected_kinds);
  for (const char* unwritten : {"theory.la.interpolation_laz_split_mixed_eq",
                                "theory.euf.low_priority", "theory.na.div_by_zero_mode"}) {
    EXPECT_EQ(std::count(printer.names.begin(), printer.names.end(), unwritten), 0);
  }
}

TEST(ConfigurationSetter, DefaultDumpReadsBack)
{
  Setter s;
  s.read(file_text("tests/data/default_config.txt"));
  Configuration c;
  c.random_seed = 5;
  c.dpll.branching_random_frequency = 0.5;
  EXPECT_EQ(configure_error(s, c), "");
  EXPECT_EQ(dump(c), dump(Configuration()));
  /* reals come back through single precision */
  EXPECT_EQ(c.dpll.branching_random_frequency, static_cast<double>(0.001f));
  EXPECT_EQ(c.theory.fp.bv.lazydpll.branching_random_frequency, static_cast<double>(0.01f));
  EXPECT_EQ(c.dpll.restart_geometric_factor, 1.5);
  EXPECT_EQ(c.theory.bv.lazydpll.branching_random_frequency, 0.0);
}

/* A value of the same type that differs from v and passes the checks. */
std::string other_value(const std::string& name, const std::string& v)
{
  if (v == "true") return "false";
  if (v == "false") return "true";
  if (name == "debug.log_sections") return "dpll,la";
  if (name == "debug.api_call_trace_filename" || name == "printer.defines_prefix") {
    return "x = y";
  }
  if (v.find('.') != std::string::npos) return v + "5";  // 1.5 -> 1.55, 0.001 -> 0.0015
  const long n = std::stol(v);
  if (name.find("frequency") != std::string::npos) return "0.25";
  return std::to_string(n == 0 ? 1 : n == 1 ? 2 : n - 1);
}

TEST(ConfigurationSetter, EveryWrittenOptionReachesItsField)
{
  std::string changed;
  for (const std::string& line : lines_of(dump(Configuration()))) {
    const size_t eq = line.find(" = ");
    const std::string name = line.substr(0, eq);
    changed += name + " = " + other_value(name, line.substr(eq + 3)) + "\n";
  }
  Setter s;
  s.read(changed);
  Configuration c;
  EXPECT_EQ(configure_error(s, c), "");
  const std::vector<std::string> got = lines_of(dump(c));
  const std::vector<std::string> want = lines_of(changed);
  const std::vector<std::string> defaults = lines_of(dump(Configuration()));
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k], want[k]);
    EXPECT_NE(got[k], defaults[k]);
  }
  EXPECT_EQ(c.debug.log_sections, (std::vector<std::string>{"dpll", "la"}));

  /* the three options that the dump leaves out */
  s.set_option("theory.la.interpolation_laz_split_mixed_eq", "false", 0);
  s.set_option("theory.euf.low_priority", "true", 0);
  s.set_option("theory.na.div_by_zero_mode", "0", 0);
  s.configure(c);
  EXPECT_FALSE(c.theory.la.interpolation_laz_split_mixed_eq);
  EXPECT_TRUE(c.theory.euf.low_priority);
  EXPECT_EQ(c.theory.na.div_by_zero_mode, 0);
}

TEST(ConfigurationSetter, SectionsOfConfigurationText)
{
  Setter s;
  s.read("a = 1\n"
         "[QF_BV]\n"
         "b = 2\n"
         "[ default ]\n"
         "c = 3\n"
         "[ x , default ]\n"
         "d = 4=5\n"
         "[Default]\n"
         "  # remark\n"
         "e\r\n"
         "= f\n"
         "g = 1 # not a remark\n");
  auto entries = [&](const std::string& section) {
    std::string all;
    for (const auto& e : s.section_entries(section.data(), section.size())) {
      all += "(" + e.name + "|" + e.value + "|" + std::to_string(e.level) + ")";
    }
    return all;
  };
  EXPECT_EQ(entries(""), "(a|1|2)(c|3|2)");
  EXPECT_EQ(entries("QF_BV"), "(b|2|2)");
  EXPECT_EQ(entries("x"), "(d|4=5|2)");
  EXPECT_EQ(entries("default"), "(d|4=5|2)");
  EXPECT_EQ(entries("Default"), "(e||2)(|f|2)(g|1 # not a remark|2)");
  /* a new read starts in the unnamed section */
  s.read("h = 8\n", 3);
  EXPECT_EQ(entries(""), "(a|1|2)(c|3|2)(h|8|3)");
}

TEST(ConfigurationSetter, MalformedHeaders)
{
  for (const char* header : {"[", "[abc", "[]", "[  ]", "[a,,b]", "[,a]", "[a,]",
                             "[a] # remark"}) {
    Setter s;
    std::string err;
    try {
      s.read(std::string("before = 1\n") + header + "\nafter = 2\n");
    } catch (const OptionParser::error& e) {
      err = e.what();
    }
    EXPECT_EQ(err, "bad format of configuration file: , value: ") << header;
    EXPECT_EQ(s.section_entries("", 0).size(), 1u) << header;
  }
}

TEST(ConfigurationSetter, FailedEntriesComeTogether)
{
  Setter s;
  s.read("verbosity = 2\n"
         "foo = 3\n"
         "model_generation = True\n"
         "random_seed = 11\n");
  Configuration c;
  EXPECT_EQ(configure_error(s, c),
            "2 error(s) while parsing the configuration file:\n"
            "unknown option: foo, value: 3\n"
            "bad value for option: model_generation, value: True");
  /* every good entry was copied all the same */
  EXPECT_EQ(c.verbosity, 2u);
  EXPECT_EQ(c.random_seed, 11);
  try {
    s.apply_config_entries();
    FAIL() << "no warning";
  } catch (const ConfigurationSetter::warning& w) {
    EXPECT_EQ(std::string(w.what()).substr(0, 2), "2 ");
  }
}

TEST(ConfigurationSetter, RangeChecks)
{
  struct Case {
    const char* option;
    const char* value;
    bool accepted;
  } cases[] = {
      {"unsat_core_generation", "4", false},
      {"unsat_core_generation", "3", true},
      {"random_seed", "0", false},
      {"random_seed", "1", true},
      {"preprocessor.simplification", "64", false},
      {"preprocessor.simplification", "63", true},
      {"dpll.branching_random_frequency", "1.5", false},
      {"dpll.branching_random_frequency", "1", true},
      {"theory.fp.dpll.branching_random_frequency", "1.0001", false},
      {"dpll.preprocessor.mode", "3", false},
      {"dpll.preprocessor.elimination_phase", "0", false},
      {"dpll.restart_geometric_factor", "1000.5", true},
      {"theory.bv.div_by_zero_mode", "2", false},
      {"theory.na.div_by_zero_mode", "2", false},
      {"printer.fp_number_format", "3", false},
      {"theory.bv.lazydpll.branching_cache_phase", "3", false},
      {"theory.fp.dpll.restart_strategy", "4", false},
      {"theory.bv.interpolation_mode", "5", false},
      {"theory.fp.minmax_zero_mode", "4", true},
      {"theory.fp.interpolation_mode", "6", false},
      {"theory.fp.interpolation_mode", "5", true},
      {"preprocessor.ite_minimization_call_limit", "2147483647", true},
      {"verbosity", "2147483647", true},
  };
  for (const Case& c : cases) {
    Setter s;
    s.set_option(c.option, c.value, 0);
    Configuration conf;
    const std::string err = configure_error(s, conf);
    if (c.accepted) {
      EXPECT_EQ(err, "") << c.option << " = " << c.value;
    } else {
      EXPECT_EQ(err, std::string("invalid value for option ") + c.option + ": " + c.option +
                         ", value: " + c.value)
          << c.option << " = " << c.value;
    }
  }

  /* a failed check stops at once: later options stay, the kept warning
     is dropped */
  Setter s;
  s.read("foo = 1\ndpll.restart_strategy = 9\ntheory.eq_propagation = false\n");
  Configuration conf;
  EXPECT_EQ(configure_error(s, conf),
            "invalid value for option dpll.restart_strategy: dpll.restart_strategy, value: 9");
  EXPECT_TRUE(conf.theory.eq_propagation);
}

TEST(ConfigurationSetter, RangeErrorTexts)
{
  Setter s;
  try {
    s.invalid_int_value("random_seed", 0);
  } catch (const OptionParser::error& e) {
    EXPECT_STREQ(e.what(), "invalid value for option random_seed: random_seed, value: 0");
    EXPECT_EQ(e.command_line, "");
  }
  try {
    s.invalid_float_value("dpll.branching_random_frequency", 1.0f / 3);
  } catch (const OptionParser::error& e) {
    EXPECT_EQ(e.value, "0.333333");
  }
}

TEST(ConfigurationSetter, NumbersBeyond32BitsAreRefused)
{
  Setter s;
  for (const char* text : {"4294967299", "2147483648"}) {
    std::string err;
    try {
      s.set_option("theory.arr.mode", text, 0);
    } catch (const OptionParser::error& e) {
      err = e.what();
    }
    EXPECT_EQ(err, std::string("bad value for option: theory.arr.mode, value: ") + text);
  }
  Configuration c;
  EXPECT_EQ(configure_error(s, c), "");
  EXPECT_EQ(c.theory.arr.mode, 0);
}

TEST(ConfigurationSetter, DependentSettings)
{
  struct Case {
    const char* text;
    bool proof_generation;
    bool toplevel_propagation;
    bool store_tlemmas;
  } cases[] = {
      {"interpolation = true\nproof_generation = false\n", true, false, false},
      {"interpolation = false\n", false, true, false},
      {"preprocessor.toplevel_propagation = true\nbool_model_generation = true\n", false, false,
       false},
      {"unsat_core_generation = 1\n", true, false, false},
      {"unsat_core_generation = 2\n", false, false, true},
      {"unsat_core_generation = 2\ndpll.store_tlemmas = false\n", false, false, false},
      {"unsat_core_generation = 3\n", false, false, false},
  };
  for (const Case& k : cases) {
    Setter s;
    s.read(k.text);
    Configuration c;
    EXPECT_EQ(configure_error(s, c), "") << k.text;
    EXPECT_EQ(c.proof_generation, k.proof_generation) << k.text;
    EXPECT_EQ(c.preprocessor.toplevel_propagation, k.toplevel_propagation) << k.text;
    EXPECT_EQ(c.dpll.store_tlemmas, k.store_tlemmas) << k.text;
  }
}

TEST(ConfigurationSetter, LogSections)
{
  typedef std::vector<std::string> Names;
  struct Case {
    const char* value;
    Names names;
  } cases[] = {
      {"ALL", {}},
      {"ALL,dpll", {"ALL", "dpll"}},
      {"dpll, la", {"dpll", " la"}},
      {"a,,b,", {"a", "", "b", ""}},
      {"", {""}},
  };
  for (const Case& k : cases) {
    Setter s;
    s.set_option("debug.log_sections", k.value, 0);
    Configuration c;
    s.configure(c);
    EXPECT_EQ(c.debug.log_sections, k.names) << k.value;
  }
  Configuration c;
  c.debug.log_sections = {"a", "b"};
  EXPECT_NE(dump(c).find("\ndebug.log_sections = a,b\n"), std::string::npos);
}

TEST(ConfigurationSetter, PrecedenceOfLevels)
{
  /* whatever the order: a single setting (0) beats a user's text (2),
     which beats the default text (3) */
  const char* orders[] = {"0 2 3", "3 2 0", "2 0 3", "3 0 2"};
  for (const char* order : orders) {
    Setter s;
    for (const char* p = order; *p != '\0'; ++p) {
      if (*p == '0') s.set_option("verbosity", "1", 0);
      if (*p == '2') s.read("verbosity = 2\ndpll.restart_initial = 22\n", 2);
      if (*p == '3') s.read("verbosity = 3\ndpll.restart_initial = 33\nrandom_seed = 3\n", 3);
    }
    Configuration c;
    EXPECT_EQ(configure_error(s, c), "");
    EXPECT_EQ(c.verbosity, 1u) << order;
    EXPECT_EQ(c.dpll.restart_initial, 22) << order;
    EXPECT_EQ(c.random_seed, 3) << order;
  }

  Setter s;
  s.read_default_config();
  EXPECT_TRUE(s.section_entries("", 0).empty());
  Configuration c;
  c.verbosity = 4;
  EXPECT_EQ(configure_error(s, c), "");
  EXPECT_EQ(c.verbosity, 4u);  // nothing given, nothing changed
  EXPECT_EQ(dump(c), dump([] {
              Configuration d;
              d.verbosity = 4;
              return d;
            }()));
}

TEST(ConfigurationSetter, SelectedSection)
{
  const std::string text =
      "verbosity = 1\n[QF_LRA]\nverbosity = 2\nrandom_seed = 9\n[QF_BV]\nverbosity = 3\n";
  Setter plain;
  plain.read(text);
  Configuration c;
  plain.configure(c);
  EXPECT_EQ(c.verbosity, 1u);

  Setter logic;
  logic.set_selected_section("QF_LRA");
  logic.read(text);
  logic.configure(c);
  EXPECT_EQ(c.verbosity, 2u);
  EXPECT_EQ(c.random_seed, 9);

  Setter missing;
  missing.set_selected_section("QF_NIA");
  missing.read(text);
  EXPECT_EQ(configure_error(missing, c), "");
}

TEST(ConfigurationSetter, UnregisteredSetterKnowsNoOption)
{
  ConfigurationSetter s;
  try {
    s.set_option("verbosity", "1", 0);
    FAIL() << "no error";
  } catch (const OptionParser::error& e) {
    EXPECT_STREQ(e.what(), "unknown option: verbosity, value: 1");
  }
}

}  // namespace
