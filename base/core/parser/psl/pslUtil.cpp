/* Services shared by the PSL conversions. */
#include "base/core/parser/psl/psl_int.h"

#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"

FILE* psl_error_stream(KavloEnv_ptr env) {
  return StreamMgr_get_error_stream(StreamMgr_get(env));
}

void psl_print_with_node(KavloEnv_ptr env, const char* prefix, node_ptr node,
                         const char* suffix) {
  FILE* err = psl_error_stream(env);
  fputs(prefix, err);
  ErrorMgr_print_node(ErrorMgr_get(env), node);
  fputs(suffix, err);
}
