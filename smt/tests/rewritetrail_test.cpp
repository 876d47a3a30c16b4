/* The rewrite trail (markers, undo order, copies) and the term walker
   (visit order, pruning, stopping, shared marks). */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smt/RewriteTrail.h"
#include "smt/TermManager.h"
#include "smt/TermWalker.h"

namespace {

using tblt::RewriteStep;
using tblt::RewriteTrail;
using tblt::Term;
using tblt::TermManager;

/* A step that logs its undo and its destruction by name. */
struct LoggedStep : RewriteStep {
  LoggedStep(std::string name, std::vector<std::string>* log) : name(name), log(log) {}
  void undo() override { log->push_back("undo " + name); }
  Term* get_lhs() const override { return nullptr; }
  Term* get_rhs() const override { return nullptr; }
  RewriteStep* clone() const override { return new LoggedStep(name, log); }
  void destroy() override
  {
    log->push_back("destroy " + name);
    delete this;
  }
  bool solves_rhs() const override { return false; }
  std::string name;
  std::vector<std::string>* log;
};

std::vector<std::string> names(const RewriteTrail& trail)
{
  std::vector<std::string> out;
  for (RewriteStep* s : trail) out.push_back(static_cast<LoggedStep*>(s)->name);
  return out;
}

TEST(RewriteTrailTest, PopUndoesTheInnermostScopeInReverseOrder)
{
  std::vector<std::string> log;
  RewriteTrail trail;
  trail.record(LoggedStep("a", &log));
  trail.push_marker();
  trail.record(LoggedStep("b", &log));
  trail.record(LoggedStep("c", &log));
  EXPECT_EQ(names(trail), (std::vector<std::string>{"a", "b", "c"}));
  trail.pop_to_marker();
  EXPECT_EQ(log, (std::vector<std::string>{"undo c", "destroy c", "undo b", "destroy b"}));
  EXPECT_EQ(names(trail), (std::vector<std::string>{"a"}));
  log.clear();
  /* No marker left: the pop empties the trail. */
  trail.pop_to_marker();
  EXPECT_EQ(log, (std::vector<std::string>{"undo a", "destroy a"}));
  EXPECT_EQ(trail.entry_count(), 0u);
  trail.pop_to_marker();
  EXPECT_EQ(trail.entry_count(), 0u);
}

TEST(RewriteTrailTest, MarkersNestAndAreSkippedByIteration)
{
  std::vector<std::string> log;
  RewriteTrail trail;
  trail.push_marker();
  trail.push_marker();
  EXPECT_TRUE(trail.begin() == trail.end());
  trail.pop_to_marker();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(trail.entry_count(), 1u);
  trail.record(LoggedStep("x", &log));
  trail.push_marker();
  trail.push_marker();
  trail.record(LoggedStep("y", &log));
  trail.push_marker();
  EXPECT_EQ(names(trail), (std::vector<std::string>{"x", "y"}));
  auto it = trail.begin();
  auto old = it++;
  EXPECT_EQ(static_cast<LoggedStep*>(*old)->name, "x");
  EXPECT_EQ(static_cast<LoggedStep*>(*it)->name, "y");
  EXPECT_TRUE(++it == trail.end());
  trail.pop_to_marker(); /* the last entry is a marker: nothing undone */
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(names(trail), (std::vector<std::string>{"x", "y"}));
}

TEST(RewriteTrailTest, RecordKeepsACopyAndDestructionDoesNotUndo)
{
  std::vector<std::string> log;
  {
    RewriteTrail trail;
    {
      LoggedStep local("s", &log);
      trail.record(local);
      local.name = "changed";
    }
    EXPECT_EQ(names(trail), (std::vector<std::string>{"s"}));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"destroy s"}));
}

/* Records the visits as "<name" (pre) and ">name" (post). */
struct Recorder {
  std::vector<std::string> visits;
  std::string stop_at;
  std::string prune_at;
  int visit(Term* t, bool pre)
  {
    const std::string n = tblt::term_to_string(t);
    visits.push_back((pre ? "<" : ">") + n);
    if (pre && n == stop_at) return 0;
    if (pre && n == prune_at) return 1;
    return 2;
  }
};

class WalkerTest : public ::testing::Test {
 protected:
  WalkerTest()
  {
    a = tm.make_constant(tm.declare_symbol("a", tm.bool_type));
    b = tm.make_constant(tm.declare_symbol("b", tm.bool_type));
    shared = tm.make_and(a, b);
    /* (or (and a b) (not (and a b))) */
    root = tm.make_or(shared, tm.make_not(shared));
  }
  TermManager tm;
  Term *a, *b, *shared, *root;
};

TEST_F(WalkerTest, VisitsSharedSubtermsOnceArgumentsLastFirst)
{
  Recorder r;
  tblt::TermWalker<Recorder> w(&r);
  w.walk(root, true);
  const std::string s = tblt::term_to_string(shared);
  const std::string n = tblt::term_to_string(tm.make_not(shared));
  const std::string o = tblt::term_to_string(root);
  EXPECT_EQ(r.visits, (std::vector<std::string>{"<" + o, "<" + n, "<" + s, "<b", ">b", "<a", ">a",
                                                ">" + s, ">" + n, ">" + o}));
  /* The marks were cleared: a second walk visits everything again. */
  r.visits.clear();
  w.walk(root, true);
  EXPECT_EQ(r.visits.size(), 10u);
}

TEST_F(WalkerTest, PruningStoppingAndKeptMarks)
{
  Recorder r;
  r.prune_at = tblt::term_to_string(root);
  tblt::TermWalker<Recorder> w(&r);
  w.walk(root, true);
  EXPECT_EQ(r.visits.size(), 2u) << "a pruned root gets one pre- and one post-visit";

  Recorder s;
  s.stop_at = tblt::term_to_string(shared);
  tblt::TermWalker<Recorder> ws(&s);
  ws.walk(root, true);
  EXPECT_EQ(s.visits.back(), "<" + s.stop_at) << "no post-visit after a stop";
  EXPECT_EQ(s.visits.size(), 3u);

  /* Without clearing, a later walk over the same marks skips what is
     done. */
  Recorder k;
  std::vector<bool> marks;
  tblt::TermWalker<Recorder> wk(&k);
  wk.use_marks(&marks);
  wk.walk(shared, false);
  EXPECT_EQ(k.visits.size(), 6u);
  k.visits.clear();
  wk.walk(root, false);
  EXPECT_EQ(k.visits.size(), 4u) << "only the negation and the disjunction are new";
  wk.clear_marks();
  for (bool m : marks) EXPECT_FALSE(m);
}

TEST_F(WalkerTest, AnExceptionClearsTheMarksWhenAsked)
{
  struct Thrower {
    int visit(Term* t, bool pre)
    {
      if (pre && t->arity() == 0) throw std::runtime_error("stop");
      return 2;
    }
  } v;
  std::vector<bool> marks;
  tblt::TermWalker<Thrower> w(&v);
  w.use_marks(&marks);
  EXPECT_THROW(w.walk(root, true), std::runtime_error);
  for (bool m : marks) EXPECT_FALSE(m);
  EXPECT_TRUE(w.entered().empty());
}

}  // namespace
