/* Standard streams over stdio FILE handles that the caller keeps, and the
   test whether a stream is a terminal. */
#ifndef TESK_SMT_FILESTREAM_H
#define TESK_SMT_FILESTREAM_H

#include <stdio.h>

#include <ext/stdio_filebuf.h>
#include <istream>
#include <ostream>

namespace tblt {

typedef __gnu_cxx::stdio_filebuf<char, std::char_traits<char> > stdio_filebuf;

/* An output stream writing into a FILE. The FILE stays open when the stream
   is destroyed; pending output is flushed into it first. */
class file_ostream : public std::basic_ostream<char, std::char_traits<char> > {
 public:
  explicit file_ostream(FILE* file);
  ~file_ostream() override;

  file_ostream(const file_ostream&) = delete;
  file_ostream& operator=(const file_ostream&) = delete;

 private:
  stdio_filebuf buf_;
};

/* An input stream reading from a FILE, which stays open when the stream is
   destroyed. */
class file_istream : public std::basic_istream<char, std::char_traits<char> > {
 public:
  explicit file_istream(FILE* file);
  ~file_istream() override;

  file_istream(const file_istream&) = delete;
  file_istream& operator=(const file_istream&) = delete;

 private:
  stdio_filebuf buf_;
};

/* True exactly when the stream's buffer is a stdio file buffer over a
   descriptor that is a terminal. */
bool is_terminal(const std::basic_ios<char, std::char_traits<char> >& stream);

}  // namespace tblt

#endif
