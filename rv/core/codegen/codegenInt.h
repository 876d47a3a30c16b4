/* Helpers shared by the C-family writers of the monitor code generators. */
#ifndef TESK_RV_CORE_CODEGEN_CODEGENINT_H
#define TESK_RV_CORE_CODEGEN_CODEGENINT_H

#include <string>
#include <vector>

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

/* What a table-driven writer of the other languages reads of a synthesised
   monitor: the masks and widths of the inputs, the locations and their
   sorted transition tables and reset entries. Freed on destruction. */
struct CgModel {
  RV_monitor_ptr monitor = NULL;
  int count = 0;   /* N, the number of locations */
  int initial = 1; /* the number of the initial location */
  std::vector<int> order;               /* location numbers in list order */
  std::vector<RV_trans_entry*> entries; /* by location number, slot 0 empty */
  std::vector<size_t> sizes;            /* by location number */
  std::vector<int> resets;              /* the reset table, entry 0 is 0 */
  char* input_mask = NULL;
  char* obs_mask = NULL;
  size_t nbits_all = 0;
  size_t nbits_obs = 0;
  size_t w_all = 0;  /* words of the full input vector */
  size_t w_obs = 0;  /* words of a key */
  size_t w = 1;      /* key words in generated code (one at least) */
  size_t ws = 1;     /* input words in generated code (one at least) */
  bool filter = false;
  long base = 2;

  CgModel() = default;
  ~CgModel();
  CgModel(const CgModel&) = delete;
  CgModel& operator=(const CgModel&) = delete;

  /* Reads the automaton of the last synthesis against the input cube (the
     monitor's observable cube when null). False, after a message on the
     error stream, when there is no automaton or the cube misses an
     observable. */
  bool load(RV_monitor_ptr monitor, bdd_ptr cube, int level, boolean partial);
};

/* The reset-table entry of a location at the level: its soft-reset target
   at level 3 (1 when none); at the other levels, where the transitions
   already account for resets or there are none, the target when set and
   otherwise the location itself, so that a soft reset changes nothing. */
int cg_reset_entry(AutomataLoc_ptr loc, int level);

/* "<name>.<extension>" in a buffer of 255 bytes; false when it does not
   fit. */
bool cg_plain_file_name(char* buffer, const char* name, const char* extension);

/* The monitor's property formula on one line (for line comments). */
std::string cg_formula_line(RV_monitor_ptr monitor);

#endif
