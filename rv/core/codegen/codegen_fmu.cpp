/* The FMI 2.0 co-simulation unit writer, and what it shares with the FMI
   3.0 writer: a directory with the model description, sources/all.c that
   implements the FMI functions over the C monitor of sources/monitor.c,
   and a Makefile. Inputs of the unit are the model's variables, its output
   the verdict, and one more Boolean input asks for a soft reset. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <uuid/uuid.h>

#include <string>
#include <vector>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_types.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenFmuInt.h"
#include "rv/core/codegen/codegenInt.h"
#include "rv/core/rvsynth/rvInt.h"

/* ---------------------------------------------------------------------- */
/* Shared                                                                  */

char* fmu_get_model_identifier(const char* path)
{
  if (path == NULL) return NULL;
  std::string p = path;
  while (!p.empty() && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  const std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return NULL;
  std::string id;
  if (isdigit((unsigned char)last[0])) id += '_';
  for (char ch : last) {
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    id += alnum ? ch : '_';
  }
  return Mem_strdup(id.c_str());
}

int fmu_generate_uuid(char* buffer)
{
  uuid_t uuid;
  uuid_generate_time(uuid);
  uuid_unparse_lower(uuid, buffer);
  return 0;
}

int fmu_make_directory(const char* path)
{
  if (mkdir(path, 0775) == 0) {
    /* The mode does not depend on the user's file-creation mask. */
    return chmod(path, 0775) == 0 ? 0 : -1;
  }
  struct stat info;
  if (errno == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return 0;
  return -1;
}

FmuTypeClass fmu_type_class(SymbType_ptr type)
{
  if (type == NULL) return FMU_UNSUPPORTED;
  if (SymbType_is_boolean(type)) return FMU_BOOLEAN;
  if (SymbType_is_pure_symbolic_enum(type) || SymbType_is_int_symbolic_enum(type)) {
    return FMU_SYMBOLIC_ENUM;
  }
  if (SymbType_is_enum(type)) return FMU_OTHER_ENUM;
  if (SymbType_is_unsigned_word(type)) return FMU_UNSIGNED_WORD;
  if (SymbType_is_signed_word(type)) return FMU_SIGNED_WORD;
  if (SymbType_is_integer(type)) return FMU_INTEGER;
  if (SymbType_is_real(type)) return FMU_REAL;
  return FMU_UNSUPPORTED;
}

int fmu_constant_code(RV_constant_codes_ptr codes, node_ptr constant)
{
  return NODE_TO_INT(find_assoc(codes->codes, constant)) - 1;
}

std::string fmu_constant_name(const CgPrinter& printer, RV_constant_codes_ptr codes, int c)
{
  node_ptr constant = codes->table[c];
  return constant != Nil ? printer.code(constant) : std::to_string(c);
}

int fmu_prepare_unit(FmuUnit& unit, RV_monitor_ptr monitor, const char* path, int level,
                     bdd_ptr cube, boolean booleanize, RV_codegen_declare_fn hook)
{
  unit.env = EnvObject_get_environment(ENV_OBJECT(monitor));
  unit.streams = StreamMgr_get(unit.env);
  unit.st = monitor->symb_table;

  /* The unit would take its inputs from the booleanizer of the monitored
     model, which this build does not have. */
  if (booleanize) {
    StreamMgr_print_error(unit.streams,
                          "Error: -w needs the booleanizer, which this build does not have.\n");
    return 1;
  }

  /* 1. */
  char* identifier = fmu_get_model_identifier(path);
  if (identifier == NULL) {
    StreamMgr_print_error(unit.streams, "Can't derive an FMU model identifier from %s\n",
                          path != NULL ? path : "");
    return 1;
  }
  unit.identifier = identifier;
  Mem_free(identifier);

  /* 2. */
  unit.model_name = std::string(RV_FMU_VENDOR) + ".tesk." + unit.identifier;
  unit.verdict_type = std::string(RV_FMU_VENDOR) + ".tesk.RV_value";
  unit.symbolic_type = std::string(RV_FMU_VENDOR) + ".kavlo.enumeration";
  unit.sources = std::string(path) + "/sources";
  unit.all_c = unit.sources + "/all.c";
  unit.description = std::string(path) + "/modelDescription.xml";
  unit.makefile = std::string(path) + "/Makefile";
  char uuid[37];
  fmu_generate_uuid(uuid);
  unit.guid = std::string("{") + uuid + "}";

  /* 3. */
  for (const std::string& dir : {std::string(path), unit.sources}) {
    if (fmu_make_directory(dir.c_str()) != 0) {
      StreamMgr_print_error(unit.streams, "Can't create FMU base directory %s\n", dir.c_str());
      return 1;
    }
  }

  /* 4. */
  int result = 1;
  if (!ErrorMgr_guard(ErrorMgr_get(unit.env), [&] {
        result = RV_generate_c_code(monitor, unit.sources.c_str(), "monitor", level, false, cube,
                                    false, true, false, false, booleanize, hook, &unit.codes);
      })) {
    result = 1;
  }
  if (result == 0 && unit.codes == NULL) result = 1;
  return result;
}

/* ---------------------------------------------------------------------- */
/* The XML writer                                                          */

FmuXml::FmuXml(StreamMgr_ptr streams, const std::string& file) : streams_(streams)
{
  writer_ = xmlNewTextWriterFilename(file.c_str(), 0);
  if (writer_ == NULL) {
    StreamMgr_print_error(streams_, "Error creating the xml writer\n");
    throw FmuXmlError();
  }
  check(xmlTextWriterSetIndent(writer_, 1), "xmlTextWriterSetIndent");
  check(xmlTextWriterStartDocument(writer_, NULL, "UTF-8", NULL), "xmlTextWriterStartDocument");
}

FmuXml::~FmuXml()
{
  if (writer_ != NULL) xmlFreeTextWriter(writer_);
}

void FmuXml::check(int rc, const char* step)
{
  if (rc < 0) {
    StreamMgr_print_error(streams_, "Error at %s\n", step);
    throw FmuXmlError();
  }
}

void FmuXml::start(const char* element)
{
  check(xmlTextWriterStartElement(writer_, BAD_CAST element), "xmlTextWriterStartElement");
}

void FmuXml::attr(const char* name, const std::string& value)
{
  check(xmlTextWriterWriteAttribute(writer_, BAD_CAST name, BAD_CAST value.c_str()),
        "xmlTextWriterWriteAttribute");
}

void FmuXml::end() { check(xmlTextWriterEndElement(writer_), "xmlTextWriterEndElement"); }

void FmuXml::finish()
{
  check(xmlTextWriterEndDocument(writer_), "xmlTextWriterEndDocument");
  /* Freeing the writer flushes and closes the file. */
  xmlFreeTextWriter(writer_);
  writer_ = NULL;
}

void FmuXml::empty(const char* element,
                   const std::vector<std::pair<const char*, std::string>>& attrs)
{
  start(element);
  for (const auto& a : attrs) attr(a.first, a.second);
  end();
}

void fmu_write_type_definitions(FmuXml& xml, const FmuUnit& unit, const CgPrinter& printer,
                                const char* type_element, bool nested_enumeration)
{
  static const char* const verdicts[] = {"unknown", "true", "false", "out-of-model"};
  xml.start("TypeDefinitions");
  xml.start(type_element);
  xml.attr("name", unit.verdict_type);
  if (nested_enumeration) xml.start("Enumeration");
  for (int v = 0; v < 4; ++v) {
    xml.empty("Item", {{"name", verdicts[v]}, {"value", std::to_string(v)}});
  }
  if (nested_enumeration) xml.end();
  xml.end();
  if (unit.codes->count > 0) {
    xml.start(type_element);
    xml.attr("name", unit.symbolic_type);
    if (nested_enumeration) xml.start("Enumeration");
    for (int c = 0; c < unit.codes->count; ++c) {
      xml.empty("Item",
                {{"name", fmu_constant_name(printer, unit.codes, c)}, {"value", std::to_string(c)}});
    }
    if (nested_enumeration) xml.end();
    xml.end();
  }
  xml.end();
}

void fmu_write_constants(FILE* c, const char* type, const CgPrinter& printer,
                         RV_constant_codes_ptr codes)
{
  fprintf(c, "static %s constants[] = {\n", type);
  for (int k = 0; k < codes->count; ++k) {
    if (codes->table[k] != Nil) {
      fprintf(c, "  \"%s\", /* %d */\n", cg_c_string(printer.code(codes->table[k])).c_str(), k);
    } else {
      fprintf(c, "  \"%d\",\n", k);
    }
  }
  fprintf(c, "  NULL\n");
  fprintf(c, "};\n\n");
}

/* ---------------------------------------------------------------------- */
/* FMI 2.0                                                                 */

namespace {

/* The unit's inputs: every model variable that the symbol table declares,
   array elements each on its own. */
bool fmu2_inputs(const FmuUnit& unit, RV_monitor_ptr monitor, const CgPrinter& printer,
                 std::vector<FmuInput>& inputs)
{
  NodeList_ptr vars = RV_monitor_get_model_vars(monitor);
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    if (!SymbTable_is_symbol_var(unit.st, var)) continue;
    FmuInput in;
    in.var = var;
    in.type = SymbTable_get_var_type(unit.st, var);
    in.cls = fmu_type_class(in.type);
    in.name = printer.code(var);
    in.array_element = node_get_type(var) == ARRAY;
    in.array = false;
    in.count = 1;
    in.lower = 0;
    /* Integers and reals only come from the booleanizer. */
    if (in.cls == FMU_UNSUPPORTED || in.cls == FMU_INTEGER || in.cls == FMU_REAL) {
      StreamMgr_print_error(unit.streams, "Error: unsupported ZDL variable types\n");
      return false;
    }
    inputs.push_back(in);
  }
  return true;
}

void fmu2_write_description(const FmuUnit& unit, const CgPrinter& printer,
                            const std::vector<FmuInput>& inputs)
{
  const size_t n = inputs.size();
  FmuXml xml(unit.streams, unit.description);
  xml.start("fmiModelDescription");
  xml.attr("fmiVersion", "2.0");
  xml.attr("modelName", unit.model_name);
  xml.attr("version", "1.0");
  xml.attr("description", "A runtime monitor for co-simulation");
  xml.attr("generationTool", "Tesk 2.0");
  xml.attr("guid", unit.guid);
  xml.attr("numberOfEventIndicators", "0");

  xml.start("CoSimulation");
  xml.attr("modelIdentifier", unit.identifier);
  xml.attr("canNotUseMemoryManagementFunctions", "false");
  xml.attr("canGetAndSetFMUstate", "true");
  xml.attr("canSerializeFMUstate", "false");
  xml.attr("canInterpolateInputs", "false");
  xml.attr("canHandleVariableCommunicationStepSize", "true");
  xml.start("SourceFiles");
  xml.empty("File", {{"name", "all.c"}});
  xml.end();
  xml.end();

  fmu_write_type_definitions(xml, unit, printer, "SimpleType", true);

  xml.start("ModelVariables");
  for (size_t k = 0; k < n; ++k) {
    const FmuInput& in = inputs[k];
    xml.start("ScalarVariable");
    xml.attr("name", in.name);
    xml.attr("valueReference", std::to_string(k));
    xml.attr("causality", "input");
    xml.attr("variability", "discrete");
    switch (in.cls) {
      case FMU_BOOLEAN: xml.empty("Boolean", {{"start", "false"}}); break;
      case FMU_SYMBOLIC_ENUM:
        xml.empty("Enumeration", {{"declaredType", unit.symbolic_type}, {"start", "0"}});
        break;
      case FMU_REAL: xml.empty("Real", {{"start", "0"}}); break;
      default: xml.empty("Integer", {{"start", "0"}}); break;
    }
    xml.end();
  }
  xml.start("ScalarVariable");
  xml.attr("name", "_output");
  xml.attr("valueReference", std::to_string(n));
  xml.attr("causality", "output");
  xml.attr("variability", "discrete");
  xml.empty("Enumeration", {{"declaredType", unit.verdict_type}});
  xml.end();
  xml.start("ScalarVariable");
  xml.attr("name", "_soft_reset");
  xml.attr("valueReference", std::to_string(n + 1));
  xml.attr("causality", "input");
  xml.attr("variability", "discrete");
  xml.empty("Boolean", {{"start", "false"}});
  xml.end();
  xml.end();

  const std::vector<std::pair<const char*, std::string>> unknown = {
      {"index", std::to_string(n + 1)}, {"dependencies", ""}, {"dependenciesKind", ""}};
  xml.start("ModelStructure");
  xml.start("Outputs");
  xml.empty("Unknown", unknown);
  xml.end();
  xml.start("InitialUnknowns");
  xml.empty("Unknown", unknown);
  xml.end();
  xml.end();

  xml.end();
  xml.finish();
}

const char* const kMon = "  struct monitor_fmu *_mon = (struct monitor_fmu *)_instance;\n";

void fmu2_frame_start(FILE* c, const char* pointer_line)
{
  fprintf(c, "{\n");
  fprintf(c, "%s", pointer_line);
  fprintf(c, "  size_t i = 0;\n");
  fprintf(c, "  fmi2Status status = fmi2OK;\n");
  fprintf(c, "  if (nvr > 0 && NULL == vr)    { return fmi2Error; }\n");
  fprintf(c, "  if (nvr > 0 && NULL == value) { return fmi2Error; }\n");
  fprintf(c, "  for (; i < nvr; i++) {\n");
  fprintf(c, "    fmi2ValueReference r = vr[i];\n");
}

void fmu2_frame_end(FILE* c, bool getter)
{
  fprintf(c, "    else { status = %s; }\n", getter ? "fmi2Warning" : "fmi2Discard");
  fprintf(c, "  }\n");
  fprintf(c, "  return status;\n");
  fprintf(c, "}\n\n");
}

bool fmu2_is_integer_like(const FmuInput& in)
{
  return in.cls == FMU_BOOLEAN || in.cls == FMU_SYMBOLIC_ENUM || in.cls == FMU_OTHER_ENUM ||
         in.cls == FMU_UNSIGNED_WORD || in.cls == FMU_SIGNED_WORD || in.cls == FMU_INTEGER;
}

void fmu2_write_source(FILE* c, const FmuUnit& unit, const CgPrinter& printer,
                       const std::vector<FmuInput>& inputs)
{
  const size_t n = inputs.size();
  const int K = unit.codes->count;
  fprintf(c, "#define FMI_VERSION 2\n\n");
  fprintf(c, "#include <fmi2Functions.h>\n");
  fprintf(c, "#include <stdlib.h>\n");
  fprintf(c, "#include <string.h>\n");
  fprintf(c, "#include \"monitor.c\"\n\n");
  fprintf(c, "static const fmi2String monitor_uuid = \"%s\";\n\n", unit.guid.c_str());
  fprintf(c, "struct monitor_fmu {\n");
  fprintf(c, "  char *instanceName; /* const */\n");
  fprintf(c, "  int current_loc; /* in */\n");
  fprintf(c, "  monitor_input_t input; /* in */\n");
  fprintf(c, "  RV_value output; /* out */\n");
  fprintf(c, "  int soft_reset; /* in */\n");
  fprintf(c, "  fmi2CallbackFunctions *functions;\n");
  fprintf(c, "};\n\n");
  fprintf(c, "/* FMI functions */\n");

  fprintf(c, "const char* fmi2GetTypesPlatform(void)\n{\n  return fmi2TypesPlatform;\n}\n\n");
  fprintf(c, "const char* fmi2GetVersion(void)\n{\n  return fmi2Version;\n}\n\n");
  fprintf(c,
          "fmi2Status fmi2SetDebugLogging(fmi2Component _instance, fmi2Boolean loggingOn,\n"
          "                               size_t nCategories, const fmi2String categories[])\n"
          "{\n  return fmi2OK;\n}\n\n");

  /* Instantiation. */
  fprintf(c, "fmi2Component fmi2Instantiate(fmi2String instanceName, fmi2Type fmuType,\n");
  fprintf(c, "                              fmi2String fmuGUID, fmi2String fmuResourceLocation,\n");
  fprintf(c, "                              const fmi2CallbackFunctions *functions,\n");
  fprintf(c, "                              fmi2Boolean visible, fmi2Boolean loggingOn)\n");
  fprintf(c, "{\n");
  fprintf(c, "  struct monitor_fmu *_mon;\n");
  fprintf(c, "  /* 1. check GUID */\n");
  fprintf(c, "  if (strcmp(fmuGUID, monitor_uuid) != 0) { return NULL; }\n");
  fprintf(c, "  /* 2. check FMU type (only CoSimulation is supported) */\n");
  fprintf(c, "  if (fmuType != fmi2CoSimulation) { return NULL; }\n");
  fprintf(c, "  if (functions != NULL && functions->allocateMemory != NULL) {\n");
  fprintf(c, "    _mon = (struct monitor_fmu *)functions->allocateMemory(1, sizeof(struct monitor_fmu));\n");
  fprintf(c, "    if (_mon == NULL) { return NULL; }\n");
  fprintf(c, "    memset(_mon, 0, sizeof(struct monitor_fmu));\n");
  fprintf(c, "    _mon->functions = (fmi2CallbackFunctions *)functions;\n");
  fprintf(c, "    _mon->instanceName = (char *)functions->allocateMemory(strlen(instanceName) + 1, sizeof(char));\n");
  fprintf(c, "    if (_mon->instanceName != NULL) { strcpy(_mon->instanceName, instanceName); }\n");
  fprintf(c, "  } else {\n");
  fprintf(c, "    _mon = (struct monitor_fmu *)calloc(1, sizeof(struct monitor_fmu));\n");
  fprintf(c, "    if (_mon == NULL) { return NULL; }\n");
  fprintf(c, "    _mon->instanceName = strdup(instanceName);\n");
  fprintf(c, "  }\n");
  fprintf(c, "  if (_mon->instanceName == NULL) {\n");
  fprintf(c, "    if (_mon->functions != NULL && _mon->functions->freeMemory != NULL) {\n");
  fprintf(c, "      _mon->functions->freeMemory(_mon);\n");
  fprintf(c, "    } else {\n");
  fprintf(c, "      free(_mon);\n");
  fprintf(c, "    }\n");
  fprintf(c, "    return NULL;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  _mon->current_loc = 1; /* initial location */\n");
  fprintf(c, "  return (fmi2Component)_mon;\n");
  fprintf(c, "}\n\n");

  fprintf(c,
          "fmi2Status fmi2SetupExperiment(fmi2Component _instance, fmi2Boolean toleranceDefined,\n"
          "                               fmi2Real tolerance, fmi2Real startTime,\n"
          "                               fmi2Boolean stopTimeDefined, fmi2Real stopTime)\n"
          "{\n  return fmi2OK;\n}\n\n");
  for (const char* f : {"fmi2EnterInitializationMode", "fmi2ExitInitializationMode",
                        "fmi2Terminate"}) {
    fprintf(c, "fmi2Status %s(fmi2Component _instance)\n{\n  return fmi2OK;\n}\n\n", f);
  }
  fprintf(c, "fmi2Status fmi2Reset(fmi2Component _instance)\n{\n%s", kMon);
  fprintf(c, "  _mon->current_loc = 1;\n");
  fprintf(c, "  memset(&(_mon->input), 0, sizeof(_mon->input));\n");
  fprintf(c, "  _mon->output = RV_UNKNOWN;\n");
  fprintf(c, "  _mon->soft_reset = 0;\n");
  fprintf(c, "  return fmi2OK;\n}\n\n");
  fprintf(c, "void fmi2FreeInstance(fmi2Component _instance)\n{\n%s", kMon);
  fprintf(c, "  if (_mon == NULL) { return; }\n");
  fprintf(c, "  if (_mon->functions != NULL && _mon->functions->freeMemory != NULL) {\n");
  fprintf(c, "    _mon->functions->freeMemory(_mon->instanceName);\n");
  fprintf(c, "    _mon->functions->freeMemory(_mon);\n");
  fprintf(c, "  } else {\n");
  fprintf(c, "    free(_mon->instanceName);\n");
  fprintf(c, "    free(_mon);\n");
  fprintf(c, "  }\n}\n\n");

  /* Getters. */
  const char* const get_head =
      "fmi2Status fmi2Get%s(fmi2Component _instance, const fmi2ValueReference vr[],\n"
      "                     size_t nvr, fmi2%s value[])\n";
  const char* const set_head =
      "fmi2Status fmi2Set%s(fmi2Component _instance, const fmi2ValueReference vr[],\n"
      "                     size_t nvr, const fmi2%s value[])\n";
  /* Reals come only from the booleanizer: no input is served. */
  fprintf(c, get_head, "Real", "Real");
  fprintf(c, "{ return fmi2Warning; }\n\n");

  fprintf(c, get_head, "Integer", "Integer");
  fmu2_frame_start(c, kMon);
  fprintf(c, "    if (r == %zu) { value[i] = _mon->output; }\n", n);
  for (size_t k = 0; k < n; ++k) {
    if (!fmu2_is_integer_like(inputs[k])) continue;
    fprintf(c, "    else if (r == %zu) { value[i] = _mon->input.%s; }\n", k, inputs[k].name.c_str());
  }
  fmu2_frame_end(c, true);

  fprintf(c, get_head, "Boolean", "Boolean");
  fmu2_frame_start(c, kMon);
  fprintf(c, "    if (r < 0) { return fmi2Error; }\n");
  for (size_t k = 0; k < n; ++k) {
    if (inputs[k].cls != FMU_BOOLEAN || inputs[k].array_element) continue;
    fprintf(c, "    else if (r == %zu) { value[i] = _mon->input.%s; }\n", k, inputs[k].name.c_str());
  }
  fmu2_frame_end(c, true);

  fmu_write_constants(c, "fmi2String", printer, unit.codes);

  fprintf(c, get_head, "String", "String");
  fmu2_frame_start(c, kMon);
  fprintf(c, "    if (r == %zu) {\n", n);
  fprintf(c, "      value[i] = RV_value_string(_mon->output);\n");
  fprintf(c, "    }\n");
  for (size_t k = 0; k < n; ++k) {
    if (inputs[k].cls != FMU_SYMBOLIC_ENUM || inputs[k].array_element) continue;
    fprintf(c, "    else if (r == %zu) {\n", k);
    fprintf(c, "      fmi2Integer v_int = _mon->input.%s;\n", inputs[k].name.c_str());
    fprintf(c, "      fmi2String v_str = \"\";\n");
    fprintf(c, "      if (0 <= v_int && v_int < %d) { v_str = constants[v_int]; }\n", K);
    fprintf(c, "      value[i] = v_str;\n");
    fprintf(c, "    }\n");
  }
  fmu2_frame_end(c, true);

  /* Setters. */
  fprintf(c, set_head, "Real", "Real");
  fprintf(c, "{ return fmi2Discard; }\n\n");

  fprintf(c, set_head, "Integer", "Integer");
  fmu2_frame_start(c, "  struct monitor_fmu *m = (struct monitor_fmu *)_instance;\n");
  fprintf(c, "    if (r < 0) { return fmi2Error; }\n");
  for (size_t k = 0; k < n; ++k) {
    if (!fmu2_is_integer_like(inputs[k]) || inputs[k].array_element) continue;
    fprintf(c, "    else if (r == %zu) { m->input.%s = value[i]; }\n", k, inputs[k].name.c_str());
  }
  fmu2_frame_end(c, false);

  fprintf(c, set_head, "Boolean", "Boolean");
  fmu2_frame_start(c, kMon);
  fprintf(c, "    if (r == %zu) { _mon->soft_reset = value[i]; }\n", n + 1);
  for (size_t k = 0; k < n; ++k) {
    if (inputs[k].cls != FMU_BOOLEAN || inputs[k].array_element) continue;
    fprintf(c, "    else if (r == %zu) { _mon->input.%s = value[i]; }\n", k, inputs[k].name.c_str());
  }
  fmu2_frame_end(c, false);

  fprintf(c, set_head, "String", "String");
  fmu2_frame_start(c, kMon);
  fprintf(c, "    const fmi2String   v_str = value[i];\n");
  fprintf(c, "    fmi2Integer        v_int = -1;\n");
  bool first = true;
  for (NodeListIter it = NodeList_get_first_iter(unit.codes->constants); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr constant = NodeList_get_elem_at(unit.codes->constants, it);
    fprintf(c, "    %sif (strcmp(v_str, \"%s\") == 0) { v_int = %d; }\n", first ? "" : "else ",
            cg_c_string(printer.code(constant)).c_str(), fmu_constant_code(unit.codes, constant));
    first = false;
  }
  fprintf(c, "    if (v_int == -1) {\n");
  fprintf(c, "      v_int = atoi(v_str);\n");
  fprintf(c, "    }\n");
  fprintf(c, "    if (r < 0) { return fmi2Error; }\n");
  for (size_t k = 0; k < n; ++k) {
    if (inputs[k].cls != FMU_SYMBOLIC_ENUM || inputs[k].array_element) continue;
    fprintf(c, "    else if (r == %zu) { _mon->input.%s = v_int; }\n", k, inputs[k].name.c_str());
  }
  fmu2_frame_end(c, false);

  /* The state of the unit: the current location alone. */
  fprintf(c, "fmi2Status fmi2GetFMUstate(fmi2Component _instance, fmi2FMUstate *FMUstate)\n{\n%s",
          kMon);
  fprintf(c, "  if (FMUstate == NULL) { return fmi2Error; }\n");
  fprintf(c, "  if (*FMUstate == NULL) {\n");
  fprintf(c, "    int *state;\n");
  fprintf(c, "    if (_mon->functions != NULL && _mon->functions->allocateMemory != NULL) {\n");
  fprintf(c, "      state = (int *)_mon->functions->allocateMemory(1, sizeof(int));\n");
  fprintf(c, "    } else {\n");
  fprintf(c, "      state = (int *)malloc(sizeof(int));\n");
  fprintf(c, "    }\n");
  fprintf(c, "    if (state == NULL) { return fmi2Error; }\n");
  fprintf(c, "    *FMUstate = (fmi2FMUstate)state;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  *(int *)(*FMUstate) = _mon->current_loc;\n");
  fprintf(c, "  return fmi2OK;\n}\n\n");
  fprintf(c, "fmi2Status fmi2SetFMUstate(fmi2Component _instance, fmi2FMUstate FMUstate)\n{\n%s",
          kMon);
  fprintf(c, "  if (FMUstate == NULL) { return fmi2Error; }\n");
  fprintf(c, "  _mon->current_loc = *(int *)FMUstate;\n");
  fprintf(c, "  return fmi2OK;\n}\n\n");
  fprintf(c, "fmi2Status fmi2FreeFMUstate(fmi2Component _instance, fmi2FMUstate *FMUstate)\n{\n%s",
          kMon);
  fprintf(c, "  void *state;\n");
  fprintf(c, "  if (FMUstate == NULL) { return fmi2Error; }\n");
  fprintf(c, "  state = *FMUstate;\n");
  fprintf(c, "  *FMUstate = NULL;\n");
  fprintf(c, "  if (state == NULL) { return fmi2OK; }\n");
  fprintf(c, "  if (_mon->functions != NULL && _mon->functions->freeMemory != NULL) {\n");
  fprintf(c, "    _mon->functions->freeMemory(state);\n");
  fprintf(c, "  } else {\n");
  fprintf(c, "    free(state);\n");
  fprintf(c, "  }\n");
  fprintf(c, "  return fmi2OK;\n}\n\n");

  const char* const warning = "{\n  return fmi2Warning;\n}\n\n";
  fprintf(c,
          "fmi2Status fmi2SerializedFMUstateSize(fmi2Component _instance, fmi2FMUstate FMUstate,\n"
          "                                      size_t *size)\n%s",
          warning);
  fprintf(c,
          "fmi2Status fmi2SerializeFMUstate(fmi2Component _instance, fmi2FMUstate FMUstate,\n"
          "                                 fmi2Byte serializedState[], size_t size)\n%s",
          warning);
  fprintf(c,
          "fmi2Status fmi2DeSerializeFMUstate(fmi2Component _instance,\n"
          "                                   const fmi2Byte serializedState[], size_t size,\n"
          "                                   fmi2FMUstate *FMUstate)\n%s",
          warning);
  fprintf(c,
          "fmi2Status fmi2GetDirectionalDerivative(fmi2Component _instance,\n"
          "                                        const fmi2ValueReference vUnknown_ref[],\n"
          "                                        size_t nUnknown,\n"
          "                                        const fmi2ValueReference vKnown_ref[],\n"
          "                                        size_t nKnown, const fmi2Real dvKnown[],\n"
          "                                        fmi2Real dvUnknown[])\n%s",
          warning);
  fprintf(c, "/* Functions for FMI for Co-Simulation */\n");
  fprintf(c,
          "fmi2Status fmi2SetRealInputDerivatives(fmi2Component _instance,\n"
          "                                       const fmi2ValueReference vr[], size_t nvr,\n"
          "                                       const fmi2Integer order[],\n"
          "                                       const fmi2Real value[])\n"
          "{\n  return fmi2Discard;\n}\n\n");
  fprintf(c,
          "fmi2Status fmi2GetRealOutputDerivatives(fmi2Component _instance,\n"
          "                                        const fmi2ValueReference vr[], size_t nvr,\n"
          "                                        const fmi2Integer order[], fmi2Real value[])\n%s",
          warning);
  fprintf(c, "fmi2Status fmi2CancelStep(fmi2Component _instance)\n%s", warning);

  fprintf(c, "fmi2Status fmi2DoStep(fmi2Component _instance, fmi2Real currentCommunicationPoint,\n");
  fprintf(c, "                      fmi2Real communicationStepSize,\n");
  fprintf(c, "                      fmi2Boolean noSetFMUStatePriorToCurrentPoint)\n");
  fprintf(c, "{\n%s", kMon);
  fprintf(c, "  monitor_input_t *input = &(_mon->input);\n");
  fprintf(c, "  int *current_loc = &(_mon->current_loc);\n");
  fprintf(c, "  monitor_mask_t *mask = NULL;\n");
  fprintf(c, "  RV_reset reset = NO_RESET;\n");
  fprintf(c, "  RV_value output;\n\n");
  fprintf(c, "  if (_mon->soft_reset) {\n");
  fprintf(c, "    reset = SOFT_RESET;\n");
  fprintf(c, "    _mon->soft_reset = 0;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  output = monitor_scalar(input, mask, reset, current_loc);\n");
  fprintf(c, "  if (output <= RV_ERROR) {\n");
  fprintf(c, "    _mon->output = output;\n");
  fprintf(c, "    return fmi2OK;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  return fmi2Error;\n");
  fprintf(c, "}\n\n");

  fprintf(c,
          "fmi2Status fmi2GetStatus(fmi2Component _instance, const fmi2StatusKind s,\n"
          "                         fmi2Status *value)\n%s",
          warning);
  const char* const status_kinds[][2] = {
      {"Real", "fmi2Real"}, {"Integer", "fmi2Integer"}, {"Boolean", "fmi2Boolean"},
      {"String", "fmi2String"}};
  for (const auto& kind : status_kinds) {
    fprintf(c,
            "fmi2Status fmi2Get%sStatus(fmi2Component _instance, const fmi2StatusKind s,\n"
            "                         %s *value)\n%s",
            kind[0], kind[1], warning);
  }
}

void fmu2_write_makefile(FILE* m, const std::string& id)
{
  fprintf(m, "# -*- Mode: Makefile -*-\n\n");
  struct Target {
    const char* platform;
    const char* compiler;
    const char* extension;
  };
  const Target targets[] = {{"linux64", "cc -fPIC", "so"},
                            {"darwin64", "cc -fPIC", "dylib"},
                            {"win64", "gcc -static-libgcc", "dll"}};
  for (const Target& t : targets) {
    fprintf(m, "%s:\n", t.platform);
    fprintf(m, "\tmkdir -p binaries/%s\n", t.platform);
    if (strcmp(t.platform, "win64") == 0) {
      fprintf(m, "\tgcc -shared -static-libgcc -I${FMI2_HOME} -Wno-array-bounds sources/all.c -o "
                 "binaries/%s/%s.%s\n",
              t.platform, id.c_str(), t.extension);
    } else {
      fprintf(m, "\t%s -shared -I${FMI2_HOME} -Wno-array-bounds sources/all.c -o binaries/%s/%s.%s\n",
              t.compiler, t.platform, id.c_str(), t.extension);
    }
    fprintf(m, "\tzip -r ../%s.fmu .\n", id.c_str());
    fprintf(m, "\n");
  }
}

}  // namespace

int RV_generate_fmu_code(RV_monitor_ptr monitor, const char* path, int level, bdd_ptr cube,
                         boolean booleanize, RV_codegen_declare_fn hook)
{
  FmuUnit unit;
  if (fmu_prepare_unit(unit, monitor, path, level, cube, booleanize, hook) != 0) return 1;
  CgPrinter printer(unit.env, false);

  /* 5. */
  std::vector<FmuInput> inputs;
  if (!fmu2_inputs(unit, monitor, printer, inputs)) return 1;

  /* 6. */
  try {
    fmu2_write_description(unit, printer, inputs);
  } catch (const FmuXmlError&) {
    StreamMgr_print_error(unit.streams, "Error write FMU XML descriptions.\n");
    return 1;
  }

  /* 7. */
  FILE* c = CmdOpenFile(unit.env, unit.all_c.c_str());
  if (c == NULL) return 1;
  fmu2_write_source(c, unit, printer, inputs);
  Cmd_close_file(c);
  FILE* m = CmdOpenFile(unit.env, unit.makefile.c_str());
  if (m == NULL) return 1;
  fmu2_write_makefile(m, unit.identifier);
  Cmd_close_file(m);
  return 0;
}
