/* The base of every error the solver raises.

   A thrower builds the message piece by piece with the stream operator on
   a local object and throws a copy of it, as its own module's error class
   or as the base; handlers that must see every error catch Exception. Out
   of memory in the solver's own allocators is std::bad_alloc instead. */
#ifndef TESK_SMT_EXCEPTION_H
#define TESK_SMT_EXCEPTION_H

#include <exception>
#include <sstream>
#include <string>

namespace tblt {

class Exception;

/* Called with every exception built with the hook flag set (the default);
   it does nothing, and is there as a place to stop in a debugger. */
void exception_hook(const Exception& e);

class Exception : public std::exception {
 public:
  explicit Exception(const std::string& message, bool run_hook = true);
  Exception(const Exception& other);
  Exception& operator=(const Exception& other);
  ~Exception() override;

  /* The whole text written so far. The pointer stays valid until the next
     call on this object or its destruction; an empty text if building it
     fails. */
  const char* what() const noexcept override;

  /* The whole text written so far, also kept as the cached text. */
  const std::string& message() const;

  /* Appends the value's ordinary stream form to the message. */
  template <class T>
  Exception& operator<<(const T& value)
  {
    stream_ << value;
    return *this;
  }

 private:
  std::ostringstream stream_;
  mutable std::string text_;
};

}  // namespace tblt

#endif
