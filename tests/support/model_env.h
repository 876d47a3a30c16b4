/* A whole core with one model read from text: the checkers' tests build
   the model, add properties to the database and capture the output and
   error streams. */
#ifndef TESK_TESTS_SUPPORT_MODEL_ENV_H
#define TESK_TESTS_SUPPORT_MODEL_ENV_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "app/app.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/trace/exec/BDDTraceExecutors.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"

inline bool contains_text(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

class McModelTest : public testing::Test {
 protected:
  KavloEnv_ptr env = nullptr;
  std::string path;
  char* out_buf = nullptr;
  size_t out_len = 0;
  FILE* out = nullptr;
  char* err_buf = nullptr;
  size_t err_len = 0;
  FILE* err = nullptr;
  char* log_buf = nullptr;
  size_t log_len = 0;
  FILE* log = nullptr;
  Logger_ptr saved_logger = nullptr;

  void SetUp() override
  {
    KavloCore_init_data();
    env = KavloEnv_create();
    KavloCore_init(env, nullptr, 0);
    char name[] = "/tmp/mc_model_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = name;
    capture();
    log = open_memstream(&log_buf, &log_len);
    saved_logger = LOGGER(KavloEnv_set_or_replace_value(env, ENV_LOGGER, Logger_create(log)));
  }

  void TearDown() override
  {
    release_capture();
    Logger_destroy(LOGGER(KavloEnv_set_or_replace_value(env, ENV_LOGGER, saved_logger)));
    free(log_buf);
    KavloCore_quit(env);
    KavloEnv_destroy(env);
    unlink(path.c_str());
  }

  /* Fresh output and error buffers (the logger writes on the error FILE
     it was made with, the real one). */
  void capture()
  {
    release_capture();
    out = open_memstream(&out_buf, &out_len);
    err = open_memstream(&err_buf, &err_len);
    StreamMgr_set_output_stream(StreamMgr_get(env), out);
    StreamMgr_set_error_stream(StreamMgr_get(env), err);
  }
  void release_capture()
  {
    if (out == nullptr) return;
    StreamMgr_ptr streams = StreamMgr_get(env);
    StreamMgr_release_output_file(streams);
    StreamMgr_release_error_file(streams);
    StreamMgr_set_output_stream(streams, stdout);
    StreamMgr_set_error_stream(streams, stderr);
    fclose(out);
    fclose(err);
    free(out_buf);
    free(err_buf);
    out = err = nullptr;
    out_buf = err_buf = nullptr;
  }
  std::string output()
  {
    fflush(out);
    return std::string(out_buf, out_len);
  }
  /* What the logger wrote so far. */
  std::string logged()
  {
    fflush(log);
    return std::string(log_buf, log_len);
  }
  std::string errors()
  {
    fflush(err);
    return std::string(err_buf, err_len);
  }

  /* Reads, flattens and builds the model of the text. */
  void load(const std::string& text)
  {
    FILE* f = fopen(path.c_str(), "w");
    fputs(text.c_str(), f);
    fclose(f);
    ASSERT_EQ(0, Parser_read_model(env, path.c_str()));
    ASSERT_EQ(0, Compile_flatten_model(env, true));
    ASSERT_EQ(0, Compile_encode_variables(env, NULL, false));
    ASSERT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
  }

  OptsHandler_ptr opts() { return OptsHandler_get(env); }
  BddEnc_ptr enc() { return BddEnc_get(env); }
  DDMgr_ptr dd() { return BddEnc_get_dd_manager(enc()); }
  BddFsm_ptr fsm() { return BddFsm_get(env); }

  /* A new property of the database; null after a parse error. */
  Prop_ptr add(const std::string& text, Prop_Type type)
  {
    PropDbAccessor_ptr db = PropDbAccessor_get(env);
    const int index =
        PropDbAccessor_prop_parse_and_add(db, SymbTable_get(env), text.c_str(), type, Nil);
    return index < 0 ? nullptr : PropDbAccessor_get_prop_at_index(db, index);
  }

  /* The BDD of a state formula. */
  bdd_ptr state_bdd(const std::string& text)
  {
    node_ptr e = Compile_compile_simpwff_from_string(env, SymbTable_get(env), text.c_str());
    return BddEnc_expr_to_bdd(enc(), e, Nil);
  }

  /* Whether the trace is a behaviour of the model (the "bdd" complete
     executor over the model's FSM). */
  bool executes(Trace_ptr trace)
  {
    BDDCompleteTraceExecutor_ptr exec = BDDCompleteTraceExecutor_create(fsm(), enc());
    int steps = 0;
    const bool ok = CompleteTraceExecutor_execute(COMPLETE_TRACE_EXECUTOR(exec), trace, &steps);
    trace_executor_destroy(TRACE_EXECUTOR(exec));
    return ok;
  }

  /* The BDD of the frozen and state values of a step. */
  bdd_ptr step_bdd(Trace_ptr trace, TraceIter step)
  {
    return TraceUtils_step_to_bdd(trace, step, TRACE_MASK_FROZEN_STATE, enc());
  }

  Trace_ptr trace_of(Prop_ptr prop)
  {
    const int n = Prop_get_trace(prop);
    if (n < 1) return nullptr;
    return TraceMgr_get_trace_at_index(TraceMgr_get(env), n - 1);
  }
};

#endif
