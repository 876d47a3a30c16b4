/* The hierarchy package and the dumper factories. */
#include "base/core/hrc/hrc.h"

#include <string.h>

#include "base/core/hrc/dumpers/HrcDumperDebug.h"
#include "base/core/hrc/dumpers/HrcDumperXml.h"
#include "base/core/hrc/dumpers/HrcDumperZdl.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "kdd/util/util.h"

/* The factories, in the order ZDL, XML, debug. */
typedef struct HrcDumperFactories_TAG {
  HrcDumperFactory zdl;
  HrcDumperFactory xml;
  HrcDumperFactory debug;
} HrcDumperFactories;

/* ---------------------------------------------------------------------- */
/* Package                                                                 */

void hrc_pkg_init(KavloEnv_ptr env)
{
  HrcNode_ptr root = HrcNode_create(env);
  HrcDumperFactories_ptr factories = HrcDumperFactories_create();
  HrcDumperFactories_set_factory(factories, HrcDumperZdl_create, HDF_ZDL);
  HrcDumperFactories_set_factory(factories, HrcDumperXml_create, HDF_XML);
  HrcDumperFactories_set_factory(factories, HrcDumperDebug_create, HDF_DEBUG);
  KavloEnv_set_value(env, ENV_HRC_HIERARCHY, root);
  KavloEnv_set_value(env, ENV_HRC_DUMPER_FACTORIES, factories);
}

void hrc_pkg_quit(KavloEnv_ptr env)
{
  HrcNode_ptr root = HRC_NODE(KavloEnv_remove_value(env, ENV_HRC_HIERARCHY));
  HrcDumperFactories_ptr factories =
      (HrcDumperFactories_ptr)KavloEnv_remove_value(env, ENV_HRC_DUMPER_FACTORIES);
  if (root != NULL) HrcNode_destroy_recur(root);
  HrcDumperFactories_destroy(factories);
}

/* ---------------------------------------------------------------------- */
/* Factories                                                               */

HrcDumperFactories_ptr HrcDumperFactories_create(void)
{
  HrcDumperFactories_ptr self = ALLOC(HrcDumperFactories, 1);
  core_assert(self != NULL);
  self->zdl = NULL;
  self->xml = NULL;
  self->debug = NULL;
  return self;
}

void HrcDumperFactories_destroy(HrcDumperFactories_ptr self)
{
  if (self != NULL) FREE(self);
}

HrcDumperFactories_ptr HrcDumperFactories_get(const KavloEnv_ptr env)
{
  return (HrcDumperFactories_ptr)KavloEnv_get_value(env, ENV_HRC_DUMPER_FACTORIES);
}

/* The slot of the format; an invalid format is an impossible case reported
   in the name of the caller. */
static HrcDumperFactory* hrc_factory_slot(HrcDumperFactories_ptr self, HrcDumperFormat format,
                                          const char* caller)
{
  switch (format) {
    case HDF_ZDL: return &self->zdl;
    case HDF_XML: return &self->xml;
    case HDF_DEBUG: return &self->debug;
    case HDF_INVALID: printf("Invalid HrcDumperFormat"); break;
    default: printf("Unknown HrcDumperFormat %d", (int)format); break;
  }
  fflush(stdout);
  error_unreachable_code_msg_fn(caller);
}

void HrcDumperFactories_set_factory(HrcDumperFactories_ptr self, HrcDumperFactory factory,
                                    HrcDumperFormat format)
{
  *hrc_factory_slot(self, format, "HrcDumperFactories_set_factory") = factory;
}

HrcDumperFactory HrcDumperFactories_get_factory(HrcDumperFactories_ptr self,
                                                HrcDumperFormat format)
{
  return *hrc_factory_slot(self, format, "HrcDumperFactories_get_factory");
}

/* ---------------------------------------------------------------------- */
/* Formats                                                                 */

HrcDumperFormat HrcDumperFormat_from_string(const char* text)
{
  if (text == NULL) return HDF_INVALID;
  if (strcmp(text, "debug") == 0) return HDF_DEBUG;
  if (strcmp(text, "zdl") == 0) return HDF_ZDL;
  if (strcmp(text, "xml") == 0) return HDF_XML;
  return HDF_INVALID;
}

const char* HrcDumperFormat_to_string(HrcDumperFormat format)
{
  switch (format) {
    case HDF_DEBUG: return "debug";
    case HDF_ZDL: return "zdl";
    case HDF_XML: return "xml";
    default: return NULL;
  }
}

const char* HrcDumperFormat_get_available(void) { return "debug, zdl, xml"; }

/* ---------------------------------------------------------------------- */
/* Dumps                                                                   */

HrcDumper_ptr Hrc_create_dumper(const KavloEnv_ptr env, FILE* output, HrcDumperFormat format)
{
  HrcDumperFactories_ptr factories = HrcDumperFactories_get(env);
  HrcDumperFactory factory = HrcDumperFactories_get_factory(factories, format);
  if (factory == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "No hierarchy dumper for the format %s",
                            HrcDumperFormat_to_string(format));
  }
  return factory(env, output);
}

int Hrc_dump_model(const KavloEnv_ptr env, HrcDumperFormat format, FILE* output,
                   boolean use_mod_suffix, boolean use_indentation)
{
  HrcDumper_ptr dumper = Hrc_create_dumper(env, output, format);
  HrcDumper_enable_mod_suffix(dumper, use_mod_suffix);
  HrcDumper_enable_indentation(dumper, use_indentation);

  const boolean done = ErrorMgr_guard(ErrorMgr_get(env), [&] {
    Hrc_dump_hierarchy(HrcNode_get(env), dumper);
    if (opt_verbose_level_gt(OptsHandler_get(env), 0)) {
      Logger_log(Logger_get(env), "  done.\n");
    }
  });
  HrcDumper_destroy(dumper);
  return done ? 0 : 1;
}
