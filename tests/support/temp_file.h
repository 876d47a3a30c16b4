/* Scratch files and directories of the tests. Each one is made under /tmp
   and removed, with whatever it holds, at the end of its scope. */
#ifndef TESK_TESTS_SUPPORT_TEMP_FILE_H
#define TESK_TESTS_SUPPORT_TEMP_FILE_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace temp_file_detail {

/* Writes the text in the file at path, replacing what it held; false when
   it cannot. */
inline bool write_text(const std::string& path, const std::string& text)
{
  FILE* f = fopen(path.c_str(), "wb");
  if (f == NULL) return false;
  const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && written;
}

}  // namespace temp_file_detail

/* What the file at path holds ("" when it cannot be read). */
inline std::string file_text(const std::string& path)
{
  std::string result;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == NULL) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), f)) > 0) result.append(buf, n);
  fclose(f);
  return result;
}

/* A scratch file holding the text. */
class TempFile {
 public:
  std::string path;

  explicit TempFile(const std::string& text = "")
  {
    std::string name = "/tmp/tesk_test_XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0) {
      perror("mkstemp");
      return;
    }
    close(fd);
    path = name;
    if (!text.empty()) write(text);
  }
  ~TempFile()
  {
    if (!path.empty()) unlink(path.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  /* Replaces what the file holds with the text. */
  void write(const std::string& text) const
  {
    if (!temp_file_detail::write_text(path, text)) perror(path.c_str());
  }
  /* What the file holds now. */
  std::string text() const { return file_text(path); }
  /* The file opened in the mode; the FILE is the caller's to close (or the
     code's it is handed to). */
  FILE* open(const char* mode = "w+") const { return fopen(path.c_str(), mode); }
};

/* A scratch directory. */
class TempDir {
 public:
  std::string path;

  TempDir()
  {
    std::string name = "/tmp/tesk_test_XXXXXX";
    if (mkdtemp(&name[0]) == NULL) {
      perror("mkdtemp");
      return;
    }
    path = name;
  }
  ~TempDir()
  {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /* The path of the name inside the directory. */
  std::string file(const std::string& name) const { return path + "/" + name; }
  /* Writes a file of the directory holding the text; its path. */
  std::string write(const std::string& name, const std::string& text) const
  {
    const std::string p = file(name);
    if (!temp_file_detail::write_text(p, text)) perror(p.c_str());
    return p;
  }
  /* What the named file of the directory holds. */
  std::string text(const std::string& name) const { return file_text(file(name)); }
};

#endif
