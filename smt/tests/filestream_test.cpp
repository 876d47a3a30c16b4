/* Streams over caller-owned FILE handles and the terminal test. */
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "smt/FileStream.h"
#include "smt/tests/pty.h"

namespace {

std::string whole_file(FILE* f)
{
  rewind(f);
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
  return text;
}

TEST(FileStreamTest, OutputGoesBeforeLaterStdioOutputAndLeavesTheFileOpen)
{
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  fputs("stdio first\n", f);
  {
    tblt::file_ostream out(f);
    out << "stream " << 42 << '\n';
    EXPECT_TRUE(out.good());
  }
  fputs("stdio after\n", f);
  EXPECT_EQ(whole_file(f), "stdio first\nstream 42\nstdio after\n");
  fclose(f);
}

TEST(FileStreamTest, InputReadsFromTheFileAndLeavesItOpen)
{
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  fputs("12 words\nsecond line\n", f);
  rewind(f);
  {
    tblt::file_istream in(f);
    int n = 0;
    std::string word;
    in >> n >> word;
    EXPECT_EQ(n, 12);
    EXPECT_EQ(word, "words");
  }
  /* the FILE is still usable */
  rewind(f);
  char line[64];
  ASSERT_NE(fgets(line, sizeof(line), f), nullptr);
  EXPECT_STREQ(line, "12 words\n");
  fclose(f);
}

TEST(FileStreamTest, ANullFileGivesFailingStreams)
{
  tblt::file_ostream out(nullptr);
  out << "lost";
  EXPECT_TRUE(out.fail());
  tblt::file_istream in(nullptr);
  int n;
  in >> n;
  EXPECT_TRUE(in.fail());
}

TEST(FileStreamTest, TerminalTestIsFalseForEveryNonTerminalStream)
{
  std::ostringstream text;
  EXPECT_FALSE(tblt::is_terminal(text));
  std::ostream no_buffer(nullptr);
  EXPECT_FALSE(tblt::is_terminal(no_buffer));
  /* synchronised with stdio, the standard stream's buffer is of another
     kind */
  EXPECT_FALSE(tblt::is_terminal(std::cout));
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  {
    tblt::file_ostream out(f);
    EXPECT_FALSE(tblt::is_terminal(out));
    tblt::file_istream in(f);
    EXPECT_FALSE(tblt::is_terminal(in));
  }
  fclose(f);
}

TEST(FileStreamTest, TerminalTestIsTrueOverATerminal)
{
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  {
    tblt::file_ostream out(pty.terminal);
    EXPECT_TRUE(tblt::is_terminal(out));
    out << "on the terminal";
  }
  EXPECT_EQ(pty.received(), "on the terminal");
  FILE* slave_in = fdopen(dup(fileno(pty.terminal)), "r");
  ASSERT_NE(slave_in, nullptr);
  {
    tblt::file_istream in(slave_in);
    EXPECT_TRUE(tblt::is_terminal(in));
  }
  fclose(slave_in);
}

}  // namespace
