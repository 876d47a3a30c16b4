/* What the solver needs of the operating system: CPU time, memory figures,
   local time, temporary files and thin descriptor forwarders. */
#ifndef TESK_SMT_OS_SYSTEM_H
#define TESK_SMT_OS_SYSTEM_H

#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include <string>
#include <utility>

namespace tblt {

/* CPU seconds of the process (children not included): (user + system,
   user). */
std::pair<double, double> cpu_time();

namespace os {

/* Bytes resident in memory. */
uint64_t memory_used();
/* Bytes of (program size - shared - text) pages. */
uint64_t private_memory();
/* The n-th number of the process's statm file, in pages; 0 when it cannot
   be read. An index beyond the fields gives the first one. */
uint64_t statm_field(int n);
/* Bytes of physical memory, 0 when unknown. */
uint64_t total_memory();

/* The broken-down local time of *t. */
struct tm local_time(const time_t* t);

/* Creates a new empty file in the current directory and returns its name
   (20 letters, a point and 6 characters); raises tblt::Exception when it
   cannot. Removing the file is the caller's business. */
std::string make_temp_file();
/* Removes the file; raises tblt::Exception when it cannot. */
void delete_file(const std::string& path);

FILE* fdopen(int fd, const char* mode);
int fileno(FILE* file);
int close(int fd);

}  // namespace os
}  // namespace tblt

#endif
