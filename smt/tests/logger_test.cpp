/* The logger: levels against the verbosity, sections, terminal-only
   messages, the end markers, and the progress spinner on a terminal. */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "smt/FileStream.h"
#include "smt/Logger.h"
#include "smt/tests/pty.h"

namespace {

using tblt::Logger;

class LoggerTest : public ::testing::Test {
 protected:
  Logger log;
  std::ostringstream text;

  void SetUp() override { log.out = &text; }

  /* What the logger wrote since the last call. */
  std::string taken()
  {
    const std::string s = text.str();
    text.str("");
    return s;
  }
};

TEST_F(LoggerTest, LevelsAgainstTheVerbosity)
{
  EXPECT_EQ(log.verbosity, 0);
  log << "plain" << ' ' << 7 << Logger::endl;
  log.level(0) << "zero" << Logger::endl;
  log.level(1) << "one" << Logger::endl;
  log.level(-1) << "negative" << Logger::endl;
  EXPECT_EQ(taken(), "plain 7\nzero\n");
  log.verbosity = 2;
  for (int n = 0; n <= 3; ++n) log.level(n) << "level " << n << Logger::endl;
  EXPECT_EQ(taken(), "level 0\nlevel 1\nlevel 2\n");
}

TEST_F(LoggerTest, Sections)
{
  /* the empty name always prints; others only once added */
  EXPECT_TRUE(log.section_enabled(""));
  EXPECT_FALSE(log.section_enabled("dpll"));
  log.section("dpll") << "hidden" << Logger::endl;
  log << "after" << Logger::endl;
  log.section("") << "empty" << Logger::endl;
  EXPECT_EQ(taken(), "after\nempty\n");

  log.add_section("la");
  log.add_section("dpll");
  log.add_section("la");
  log.add_section("IC3");
  std::vector<const char*> names = log.get_sections();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_STREQ(names[0], "IC3");
  EXPECT_STREQ(names[1], "dpll");
  EXPECT_STREQ(names[2], "la");
  log.section("dpll").level(0) << "shown" << Logger::endl;
  log.section("euf") << "hidden" << Logger::endl;
  EXPECT_EQ(taken(), "shown\n");

  log.remove_section("never added");
  EXPECT_EQ(log.get_sections().size(), 3u);
  log.remove_section("dpll");
  EXPECT_FALSE(log.section_enabled("dpll"));
  EXPECT_TRUE(log.section_enabled("la"));
  names = log.get_sections();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[0], "IC3");
  EXPECT_STREQ(names[1], "la");
  /* added again after removal */
  log.add_section("dpll");
  EXPECT_TRUE(log.section_enabled("dpll"));

  log.set_all_sections(true);
  EXPECT_TRUE(log.all_sections());
  log.section("euf") << "all" << Logger::endl;
  EXPECT_EQ(taken(), "all\n");
}

TEST_F(LoggerTest, ManySectionsGrowTheSet)
{
  /* more names than 0.7 of the first 31 buckets, with colliding hashes */
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("s" + std::to_string(i * 31));
  for (const std::string& n : names) log.add_section(n.c_str());
  for (const std::string& n : names) EXPECT_TRUE(log.section_enabled(n.c_str())) << n;
  EXPECT_EQ(log.get_sections().size(), names.size());
  for (size_t i = 0; i < names.size(); i += 2) log.remove_section(names[i].c_str());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(log.section_enabled(names[i].c_str()), i % 2 == 1) << names[i];
}

TEST_F(LoggerTest, TerminalOnlyOffATerminal)
{
  log.terminal_only().level(0) << "not on a terminal" << Logger::endl;
  log.level(0).terminal_only() << "not either" << Logger::endl;
  log << "next" << Logger::endl;
  EXPECT_EQ(taken(), "next\n");
}

TEST_F(LoggerTest, FlushEndsTheMessageWithoutNewLine)
{
  log.verbosity = 1;
  log.level(1) << "partial" << Logger::flush;
  EXPECT_EQ(taken(), "partial");
  /* the level is back to 0 */
  log.verbosity = 0;
  log << "whole" << Logger::endl;
  EXPECT_EQ(taken(), "whole\n");
  /* a message that is not printable ends as well */
  log.level(5) << "hidden" << Logger::flush;
  log << "shown" << Logger::flush;
  EXPECT_EQ(taken(), "shown");
}

TEST_F(LoggerTest, NoSpinnerOrCarriageReturnOffATerminal)
{
  log.set_progress(true);
  EXPECT_TRUE(log.progress());
  log.spin();
  log << "line" << Logger::endl;
  log << "next" << Logger::endl;
  EXPECT_EQ(taken(), "line\nnext\n");
}

class LoggerTerminalTest : public ::testing::Test {
 protected:
  PseudoTerminal pty;
};

TEST_F(LoggerTerminalTest, SpinnerAndCarriageReturns)
{
  ASSERT_TRUE(pty.ok());
  std::string shown;
  {
    tblt::file_ostream terminal(pty.terminal);
    Logger log;
    log.out = &terminal;
    ASSERT_TRUE(tblt::is_terminal(terminal));

    log.spin(); /* progress off: nothing */
    log << "a" << Logger::endl;
    log << "b" << Logger::endl;
    shown += pty.received();
    EXPECT_EQ(shown, "a\nb\n");

    log.set_progress(true);
    for (int i = 0; i < 5; ++i) log.spin();
    EXPECT_EQ(pty.received(), "\r-\r\\\r|\r/\r-");

    /* the text after an end of line starts with a carriage return, once */
    log << "first" << Logger::endl;
    log << "second" << ' ' << "line" << Logger::endl;
    log.spin();
    EXPECT_EQ(pty.received(), "first\n\rsecond line\n\r\\");
    /* a message that does not print keeps the carriage return pending */
    log.level(3) << "hidden" << Logger::endl;
    log << "shown" << Logger::flush;
    EXPECT_EQ(pty.received(), "\rshown");

    /* on a terminal, terminal-only messages print */
    log.terminal_only() << "tty" << Logger::flush;
    EXPECT_EQ(pty.received(), "tty");

    log.set_progress(false);
    log << "x" << Logger::endl;
    log << "y" << Logger::endl;
    EXPECT_EQ(pty.received(), "x\ny\n");
  }
}

}  // namespace
