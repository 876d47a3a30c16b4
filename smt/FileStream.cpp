#include "smt/FileStream.h"

#include <unistd.h>

namespace tblt {

namespace {

const size_t FILE_BUFFER_SIZE = 8192;

}  // namespace

file_ostream::file_ostream(FILE* file)
    : std::basic_ostream<char, std::char_traits<char> >(nullptr),
      buf_(file, std::ios_base::out, FILE_BUFFER_SIZE)
{
  this->init(&buf_);
  if (!buf_.is_open()) this->setstate(std::ios_base::badbit);
}

file_ostream::~file_ostream()
{
  try {
    buf_.close();
  } catch (...) {
  }
}

file_istream::file_istream(FILE* file)
    : std::basic_istream<char, std::char_traits<char> >(nullptr),
      buf_(file, std::ios_base::in, FILE_BUFFER_SIZE)
{
  this->init(&buf_);
  if (!buf_.is_open()) this->setstate(std::ios_base::badbit);
}

file_istream::~file_istream()
{
  try {
    buf_.close();
  } catch (...) {
  }
}

bool is_terminal(const std::basic_ios<char, std::char_traits<char> >& stream)
{
  stdio_filebuf* buf = dynamic_cast<stdio_filebuf*>(stream.rdbuf());
  if (buf == nullptr) return false;
  const int fd = buf->fd();
  return fd >= 0 && isatty(fd) != 0;
}

}  // namespace tblt
