/* The start-up of every package's unit tests: a fixture that brings up a
   core environment, with the error stream captured in memory.

   The set-up always brings up the base of the core (streams, logger,
   strings, options, errors, nodes); a fixture asks for more of the core
   with bring_up_core<CorePart::...>(), which brings up the part after the
   parts it stands on, each at most once. A fixture brings up its own
   steps with bring_up(). The tear-down quits every step in reverse order,
   then the base. capture_output() captures the output stream as well,
   capture_log() the logger. */
#ifndef TESK_TESTS_SUPPORT_CORE_ENV_H
#define TESK_TESTS_SUPPORT_CORE_ENV_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/core/compile/compilePkg.h"
#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/enc/enc.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/hrc/hrc.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/utils/ustring.h"
#include "base/core/wff/wff.h"
#include "tests/support/mem_stream.h"
#include "tests/support/temp_file.h"

/* The parts of the core above its base, each with the parts it stands on.
   A test program links only the packages of the parts it brings up. */
enum class CorePart {
  Words,   /* sets and word numbers */
  Exprs,   /* the expression package (wff), over the words */
  Parser,  /* the model reader, over the words */
  Hrc,     /* the module hierarchy, over the model reader */
  Compile, /* the compiler, over the hierarchy and the expressions */
  Dd,      /* the decision-diagram manager, over the expressions; at the
              tear-down it is audited for zero references */
  Enc,     /* the encodings, over the compiler and the manager; they go
              at the tear-down, after the steps brought up later and before
              the audit */
  Fsm,     /* the FSM builder, over the compiler (whose quit destroys it) */
  Props,   /* the property database, over the compiler */
};

/* The statement ends the process with status 1, printing the text on the
   error stream, here the real one. */
#define EXPECT_EXIT_1(statement, text)                 \
  EXPECT_EXIT(                                         \
      {                                                \
        StreamMgr_set_error_stream(streams(), stderr); \
        statement;                                     \
      },                                               \
      testing::ExitedWithCode(1), text)

/* What the body (called with a FILE) writes. */
template <typename Body>
std::string written_by(Body body)
{
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  body(f);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

inline bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

class CoreEnvTest : public testing::Test {
 protected:
  KavloEnv_ptr env = nullptr;
  char* err_buf = nullptr;
  size_t err_len = 0;
  FILE* err = nullptr;
  char* out_buf = nullptr;
  size_t out_len = 0;
  FILE* out = nullptr; /* the captured output stream, after capture_output() */
  char* log_buf = nullptr;
  size_t log_len = 0;
  FILE* log = nullptr; /* the logger's stream, after capture_log() */
  DDMgr_ptr dd = nullptr; /* the decision-diagram manager, after CorePart::Dd */

  void SetUp() override
  {
    env = KavloEnv_create();
    stream_pkg_init(env);
    logger_pkg_init(env);
    ustring_pkg_init(env);
    opt_pkg_init(env);
    error_pkg_init(env);
    node_pkg_init(env);
    err = open_memstream(&err_buf, &err_len);
    StreamMgr_set_error_stream(streams(), err);
  }

  void TearDown() override
  {
    while (!quits_.empty()) {
      std::function<void()> quit = std::move(quits_.back());
      quits_.pop_back();
      quit();
    }
    node_pkg_quit(env);
    error_pkg_quit(env);
    opt_pkg_quit(env);
    ustring_pkg_quit(env);
    logger_pkg_quit(env);
    stream_pkg_quit(env);
    KavloEnv_destroy(env);
    free(err_buf);
    parts_ = 0;
  }

  /* Brings up the part of the core and the parts it stands on, those not
     up yet. */
  template <CorePart Part>
  void bring_up_core()
  {
    const unsigned bit = 1u << static_cast<unsigned>(Part);
    if (parts_ & bit) return;
    if constexpr (Part == CorePart::Words) {
      bring_up([] { Set_init(); }, [] { Set_quit(); });
      bring_up(words_pkg_init, words_pkg_quit);
    }
    else if constexpr (Part == CorePart::Exprs) {
      bring_up_core<CorePart::Words>();
      bring_up(wff_pkg_init, wff_pkg_quit);
    }
    else if constexpr (Part == CorePart::Parser) {
      bring_up_core<CorePart::Words>();
      bring_up(Parser_init, Parser_quit);
    }
    else if constexpr (Part == CorePart::Hrc) {
      bring_up_core<CorePart::Parser>();
      bring_up(hrc_pkg_init, hrc_pkg_quit);
    }
    else if constexpr (Part == CorePart::Compile) {
      bring_up_core<CorePart::Hrc>();
      bring_up_core<CorePart::Exprs>();
      bring_up(CompilePkg_init, CompilePkg_quit);
    }
    else if constexpr (Part == CorePart::Fsm) {
      bring_up_core<CorePart::Compile>();
      bring_up([this] { Fsm_init(env); }, [] {});
    }
    else if constexpr (Part == CorePart::Props) {
      bring_up_core<CorePart::Compile>();
      bring_up(PropPkg_init, PropPkg_quit);
    }
    else if constexpr (Part == CorePart::Dd) {
      bring_up_core<CorePart::Exprs>();
      bring_up(
          [this] {
            Dd_init(env);
            dd = DDMgr_get(env);
          },
          [this] {
            /* a test may have started the manager again */
            EXPECT_EQ(dd_check_zero_ref(DDMgr_get(env)), 0);
            Dd_quit(env);
            dd = nullptr;
          });
    }
    else {
      static_assert(Part == CorePart::Enc, "a part of the core");
      bring_up_core<CorePart::Compile>();
      bring_up_core<CorePart::Dd>();
      at_teardown([this] { Enc_quit_encodings(env); });
    }
    parts_ |= bit;
  }

  /* Runs init now; quit runs at the tear-down, the steps in reverse order. */
  void bring_up(std::function<void()> init, std::function<void()> quit)
  {
    init();
    quits_.push_back(std::move(quit));
  }
  /* The same for a package of the environment. */
  void bring_up(void (*init)(KavloEnv_ptr), void (*quit)(KavloEnv_ptr))
  {
    bring_up([this, init] { init(env); }, [this, quit] { quit(env); });
  }
  /* The step runs at the tear-down, before the quits of the steps brought
     up so far (e.g. it frees what holds decision diagrams). */
  void at_teardown(std::function<void()> step) { quits_.push_back(std::move(step)); }

  /* The output stream into memory (read with take_out()) until the
     tear-down, which puts it back on stdout. */
  void capture_output()
  {
    bring_up(
        [this] {
          out = open_memstream(&out_buf, &out_len);
          StreamMgr_set_output_stream(streams(), out);
        },
        [this] {
          StreamMgr_set_output_stream(streams(), stdout);
          out = nullptr;
          free(out_buf);
          out_buf = nullptr;
        });
  }

  /* The logger onto memory (read with take_log()) until the tear-down,
     which puts the previous logger back. */
  void capture_log()
  {
    bring_up(
        [this] {
          log = open_memstream(&log_buf, &log_len);
          saved_logger_ = LOGGER(KavloEnv_set_or_replace_value(env, ENV_LOGGER, Logger_create(log)));
        },
        [this] {
          Logger_destroy(LOGGER(KavloEnv_set_or_replace_value(env, ENV_LOGGER, saved_logger_)));
          log = nullptr;
          free(log_buf);
          log_buf = nullptr;
        });
  }

  StreamMgr_ptr streams() { return StreamMgr_get(env); }
  OptsHandler_ptr opts() { return OptsHandler_get(env); }
  ErrorMgr_ptr errmgr() { return ErrorMgr_get(env); }
  NodeMgr_ptr node_mgr() { return NodeMgr_get(env); }

  /* What was written on a memory stream so far; clears it. */
  static std::string take(FILE* f, char*& buf, size_t& len) { return take_written(f, buf, len); }
  /* What was written on the error stream so far; clears it. */
  std::string take_err() { return take(err, err_buf, err_len); }
  /* What was written on the captured output stream so far; clears it. */
  std::string take_out() { return take(out, out_buf, out_len); }
  /* What was logged so far, after capture_log(); clears it. */
  std::string take_log() { return take(log, log_buf, log_len); }

  /* Runs body guarded; true when it ended with an error. */
  template <typename Body>
  bool fails(Body body)
  {
    return !ErrorMgr_guard(errmgr(), body);
  }
  /* Runs body, which must end with a reported error; the error text. */
  template <typename Body>
  std::string reported(Body body)
  {
    take_err();
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), body));
    return take_err();
  }

  /* Creates the boolean encoding and then the BDD one (default order) and
     commits the layer to both; the BDD encoding. After CorePart::Enc. */
  BddEnc_ptr encode_layer(const char* layer)
  {
    Enc_init_bool_encoding(env);
    BaseEnc_commit_layer(BASE_ENC(BoolEnc_get(env)), layer);
    Enc_init_bdd_encoding(env, NULL);
    BddEnc_ptr enc = BddEnc_get(env);
    BaseEnc_commit_layer(BASE_ENC(enc), layer);
    return enc;
  }

  /* The shared node of the type and children, and the atom of the name. */
  node_ptr n(int type, node_ptr l = Nil, node_ptr r = Nil) { return NodeMgr_find_node(node_mgr(), type, l, r); }
  node_ptr atom(const char* name)
  {
    UStringMgr_ptr strings = UStringMgr_get(env);
    return n(ATOM, NODE_PTR(UStringMgr_find_string(strings, name)));
  }
  /* The top-level name x: DOT(Nil, x). */
  node_ptr var(const char* name) { return n(DOT, Nil, atom(name)); }

  /* The expression printed by the wff printer. */
  std::string str(node_ptr e)
  {
    char* text = MasterPrinter_sprint_node(MasterPrinter_get(env), e);
    std::string result = text != NULL ? text : "<null>";
    FREE(text);
    return result;
  }

 private:
  std::vector<std::function<void()>> quits_;
  unsigned parts_ = 0; /* the parts of the core up, one bit per CorePart */
  Logger_ptr saved_logger_ = nullptr;
};

#endif
