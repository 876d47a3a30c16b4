#include "smt/Exception.h"

namespace tblt {

void exception_hook(const Exception&) {}

Exception::Exception(const std::string& message, bool run_hook)
    : stream_(std::ios_base::out)
{
  stream_ << message;
  if (run_hook) exception_hook(*this);
}

Exception::Exception(const Exception& other)
    : std::exception(other), stream_(std::ios_base::out)
{
  stream_ << other.message();
}

Exception& Exception::operator=(const Exception& other)
{
  if (this != &other) {
    const std::string text = other.message();
    stream_.str(std::string());
    stream_.clear();
    stream_ << text;
    text_.clear();
  }
  return *this;
}

Exception::~Exception() {}

const std::string& Exception::message() const
{
  text_ = stream_.str();
  return text_;
}

const char* Exception::what() const noexcept
{
  try {
    return message().c_str();
  } catch (...) {
    return "";
  }
}

}  // namespace tblt
