/* Helpers shared by the C-family writers of the monitor code generators. */
#ifndef TESK_RV_CORE_CODEGEN_CODEGENINT_H
#define TESK_RV_CORE_CODEGEN_CODEGENINT_H

#include <string>

#include "rv/core/codegen/codegen.h"

/* A private master printer around the C (or Python) printer of generated
   code, beside the environment's printer of the model's notation. */
class CgPrinter {
 public:
  CgPrinter(KavloEnv_ptr env, boolean python);
  ~CgPrinter();
  CgPrinter(const CgPrinter&) = delete;
  CgPrinter& operator=(const CgPrinter&) = delete;
  /* In the notation of generated code. */
  std::string code(node_ptr node) const;
  /* In the model's notation. */
  std::string model(node_ptr node) const;
  MasterPrinter_ptr master() const { return master_; }

 private:
  KavloEnv_ptr env_;
  MasterPrinter_ptr master_;
};

std::string cg_sprint(MasterPrinter_ptr printer, node_ptr node);
/* The text with double quotes and backslashes escaped for a C literal. */
std::string cg_c_string(const std::string& text);

/* The sizes of the buffers of a symbolic monitor's constraint text: the
   whole text and one term, with room for the terminating null. */
struct CgBuffers {
  size_t constraints;
  size_t term;
};
CgBuffers cg_constraint_buffers(RV_monitor_ptr monitor, const CgPrinter& printer,
                                RV_constant_codes_ptr codes);

#endif
