/* What the two co-simulation unit writers share: the unit's names and
   directories, its inputs with their type classes, and the XML writer of
   the model description. */
#ifndef TESK_RV_CORE_CODEGEN_CODEGENFMUINT_H
#define TESK_RV_CORE_CODEGEN_CODEGENFMUINT_H

#include <libxml/xmlwriter.h>

#include <string>
#include <vector>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/utils/StreamMgr.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenInt.h"

/* The vendor qualifier that prefixes the model name and the type names of
   every generated unit. */
#define RV_FMU_VENDOR "org.tesk"

/* The type classes of an input, in the order they are tested. */
enum FmuTypeClass {
  FMU_BOOLEAN,
  FMU_SYMBOLIC_ENUM, /* only symbolic constants, or constants and integers */
  FMU_OTHER_ENUM,    /* integer range or set */
  FMU_UNSIGNED_WORD,
  FMU_SIGNED_WORD,
  FMU_INTEGER,
  FMU_REAL,
  FMU_UNSUPPORTED
};
FmuTypeClass fmu_type_class(SymbType_ptr type);

/* One input of a unit: a variable, or a whole variable array. */
struct FmuInput {
  node_ptr var;         /* the variable, or the array */
  SymbType_ptr type;    /* its type (of the elements for an array) */
  FmuTypeClass cls;
  std::string name;     /* spelled as the member of monitor_input_t */
  bool array_element;   /* an element of a declared variable array */
  bool array;           /* a whole array (FMI 3) */
  int count;            /* number of values: 1, or the array's length */
  int lower;            /* lower bound of an array */
};

/* A unit in the making: its names and the C monitor written into its
   sources directory. */
struct FmuUnit {
  KavloEnv_ptr env = NULL;
  StreamMgr_ptr streams = NULL;
  SymbTable_ptr st = NULL;
  std::string identifier;
  std::string model_name;
  std::string verdict_type;
  std::string symbolic_type;
  std::string sources;
  std::string all_c;
  std::string description;
  std::string makefile;
  std::string guid; /* with the braces */
  RV_constant_codes_ptr codes = NULL;

  FmuUnit() = default;
  FmuUnit(const FmuUnit&) = delete;
  FmuUnit& operator=(const FmuUnit&) = delete;
  ~FmuUnit() { RV_free_constant_codes(codes); }
};

/* Steps shared by both writers: refuses a booleanize request, derives the
   names and the GUID, creates the directories and writes the C monitor.
   0, or 1 after a message. */
int fmu_prepare_unit(FmuUnit& unit, RV_monitor_ptr monitor, const char* path, int level,
                     bdd_ptr cube, boolean booleanize, RV_codegen_declare_fn hook);

/* The code of a symbolic constant (its index in the table of codes). */
int fmu_constant_code(RV_constant_codes_ptr codes, node_ptr constant);
/* The name of entry c of the table of codes: the printed constant, or the
   decimal c for an entry that names no constant. */
std::string fmu_constant_name(const CgPrinter& printer, RV_constant_codes_ptr codes, int c);

/* The XML writer of a model description; each call that fails prints
   its step's message and throws FmuXmlError. */
struct FmuXmlError {};
class FmuXml {
 public:
  FmuXml(StreamMgr_ptr streams, const std::string& file);
  ~FmuXml();
  FmuXml(const FmuXml&) = delete;
  FmuXml& operator=(const FmuXml&) = delete;
  void start(const char* element);
  void attr(const char* name, const std::string& value);
  void end();
  void finish();
  /* A whole element with attribute pairs and no content. */
  void empty(const char* element, const std::vector<std::pair<const char*, std::string>>& attrs);

 private:
  void check(int rc, const char* step);
  StreamMgr_ptr streams_;
  xmlTextWriterPtr writer_;
};

/* The TypeDefinitions element: the verdict type and, with constants, the
   symbolic type. element and item name the XML elements of the version. */
void fmu_write_type_definitions(FmuXml& xml, const FmuUnit& unit, const CgPrinter& printer,
                                const char* type_element, bool nested_enumeration);

/* "static <type> constants[] = {...};" */
void fmu_write_constants(FILE* c, const char* type, const CgPrinter& printer,
                         RV_constant_codes_ptr codes);

#endif
