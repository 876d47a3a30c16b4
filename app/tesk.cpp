/* The tool's own values in the tool data, and its banner. */
#include <stdio.h>

#include "app/app.h"

#define TESK_NAME "Tesk"
#define TESK_VERSION "2.1.0"
#define TESK_WEBSITE "https://tesk.example.org"
#define TESK_EMAIL "tesk-users@tesk.example.org"
#define ORBEK_NAME "Orbek"
#define ORBEK_VERSION "2.2.0"
#define ORBEK_WEBSITE "https://orbek.example.org"
#define ORBEK_EMAIL "orbek-users@orbek.example.org"

void tesk_init_tool_data(void)
{
  KavloCore_set_tool_name(TESK_NAME);
  KavloCore_set_website(TESK_WEBSITE);
  KavloCore_set_email(TESK_EMAIL);
  KavloCore_set_tool_version(TESK_VERSION);
  KavloCore_set_prompt_string(TESK_NAME " > ");
  KavloCore_set_build_date(TESK_BUILD_DATE);
  KavloCore_set_banner_print_fun(tesk_print_banner);
  KavloCore_set_batch_fun(tesk_batch);
  KavloCore_set_bug_report_message("Please report bugs to <" TESK_EMAIL ">.");
}

void tesk_print_banner(FILE* file)
{
  const char* tool = KavloCore_get_tool_name();
  fprintf(file, "*** This is %s %s (compiled on %s)\n", tool, KavloCore_get_tool_version(),
          KavloCore_get_build_date());
  fprintf(file, "*** Copyright (c) 2020-2026, the Tesk developers\n");
  fprintf(file, "*** For more information on %s see <%s>\n", tool, KavloCore_get_website());
  fprintf(file, "*** %s\n\n", KavloCore_get_bug_report_message());

  fprintf(file, "*** This version of %s is linked to %s %s.\n", tool, ORBEK_NAME, ORBEK_VERSION);
  fprintf(file, "*** For more information on %s see <%s>\n", ORBEK_NAME, ORBEK_WEBSITE);
  fprintf(file, "*** or email to <%s>.\n", ORBEK_EMAIL);
  fprintf(file, "*** Copyright (c) 2014-2026, the Orbek developers\n\n");

  KavloCore_print_linked_blocks(file);

  fprintf(file, "*** This version of %s is linked to Tamblet\n", tool);
  fprintf(file, "*** Copyright (c) 2012-2026, the Tamblet developers\n");
  fprintf(file, "*** Tamblet is distributed under the terms of its licence.\n");
  fprintf(file, "*** See https://tamblet.example.org\n\n");

  fflush(file);
  fflush(NULL);
}
