/* What the shell's commands need to know about the model: whether one has
   been read. */
#ifndef TESK_BASE_SHELL_CMD_CMDMODEL_H
#define TESK_BASE_SHELL_CMD_CMDMODEL_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* True once a model has been read (the compilation status). */
boolean cmd_model_is_read(KavloEnv_ptr env);

#endif
