/* Splitting a text into tokens at separator characters.

   Separators are never merged or skipped: two in a row give an empty token
   between them, and one at either end gives an empty first or last token;
   the empty text is one empty token. With a limit of n splits, at most n
   tokens end at a separator and the next one is the whole rest of the
   text, separators included (the configuration readers cut "name = value"
   at the first "=" this way).

     Tokenizer words(text, 0);
     for (Tokenizer::iterator i = words.begin(); i != words.end(); ++i) use(*i);

   The text is not copied: it must outlive the tokenizer and stay unchanged
   while it is walked. A tokenizer is walked once; there is no rewind. */
#ifndef TESK_SMT_STR_TOKENIZER_H
#define TESK_SMT_STR_TOKENIZER_H

#include <ctype.h>
#include <stdint.h>

#include <string>

namespace tblt {
namespace str {

/* White space as isspace classifies it in the current locale. */
struct IsSpace {
  bool operator()(char c) const { return isspace(static_cast<unsigned char>(c)) != 0; }
};

class TokenizerBase {
 public:
  virtual ~TokenizerBase() {}
  /* Scans the first token from the current position; answers its offset. */
  virtual int64_t begin() = 0;
  virtual int64_t end() = 0;
  /* Scans the next token and answers the offset at which it starts, or -1
     (and nothing changes) once the text is exhausted. */
  virtual int64_t next() = 0;
  virtual const std::string& token() const = 0;
};

class Tokenizer {
 public:
  /* Any byte of the delimiter string separates. */
  struct IsDelim {
    explicit IsDelim(const std::string& d) : delims(d) {}
    bool operator()(char c) const { return delims.find(c) != std::string::npos; }
    std::string delims;
  };

  template <class Separator>
  class TokenizerImpl : public TokenizerBase {
   public:
    TokenizerImpl(const std::string& text, const Separator& sep, uint64_t max_tokens)
        : text_(&text), sep_(sep), max_tokens_(max_tokens), count_(0), position_(0)
    {
    }
    int64_t begin() override
    {
      scan();
      return 0;
    }
    int64_t end() override { return -1; }
    int64_t next() override
    {
      if (position_ < 0) return -1;
      const int64_t start = position_;
      scan();
      return start;
    }
    const std::string& token() const override { return token_; }

   private:
    void scan()
    {
      if (position_ < 0) return;
      const size_t p = static_cast<size_t>(position_);
      const size_t n = text_->size();
      if (max_tokens_ == 0 || count_ < max_tokens_) {
        for (size_t i = p; i < n; ++i) {
          if (sep_((*text_)[i])) {
            token_.assign(*text_, p, i - p);
            position_ = static_cast<int64_t>(i) + 1;
            ++count_;
            return;
          }
        }
      }
      if (p < n) {
        token_.assign(*text_, p, n - p);
      } else {
        token_.clear();
      }
      position_ = -1;
    }

    const std::string* text_;
    Separator sep_;
    uint64_t max_tokens_; /* splits allowed; 0: no limit */
    uint64_t count_;      /* splits made so far */
    std::string token_;
    int64_t position_;    /* where the next scan starts; -1 at the end */
  };

  class iterator {
   public:
    iterator(TokenizerBase* impl, int64_t position) : impl_(impl), position_(position) {}
    const std::string& operator*() const { return impl_->token(); }
    const std::string* operator->() const { return &impl_->token(); }
    iterator& operator++()
    {
      position_ = impl_->next();
      return *this;
    }
    bool operator==(const iterator& o) const
    {
      return impl_ == o.impl_ && position_ == o.position_;
    }
    bool operator!=(const iterator& o) const { return !(*this == o); }

   private:
    TokenizerBase* impl_;
    int64_t position_;
  };

  /* Splits at white space. */
  Tokenizer(const std::string& text, uint64_t max_tokens)
      : impl_(new TokenizerImpl<IsSpace>(text, IsSpace(), max_tokens))
  {
  }
  /* Splits at any byte of delims. */
  Tokenizer(const std::string& text, const std::string& delims, uint64_t max_tokens)
      : impl_(new TokenizerImpl<IsDelim>(text, IsDelim(delims), max_tokens))
  {
  }
  ~Tokenizer() { delete impl_; }
  Tokenizer(const Tokenizer&) = delete;
  Tokenizer& operator=(const Tokenizer&) = delete;

  iterator begin() { return iterator(impl_, impl_->begin()); }
  iterator end() { return iterator(impl_, impl_->end()); }
  int64_t next() { return impl_->next(); }
  const std::string& token() const { return impl_->token(); }

 private:
  TokenizerBase* impl_;
};

/* The text without the white space at either end. */
inline std::string trim(const std::string& text)
{
  const IsSpace space;
  size_t b = 0;
  size_t e = text.size();
  while (b < e && space(text[b])) ++b;
  while (e > b && space(text[e - 1])) --e;
  return text.substr(b, e - b);
}

/* Cuts a "name = value" line at its first "=" into the trimmed name and
   value; false, with the whole line as the name and an empty value, when
   there is no "=". */
inline bool split_assignment(const std::string& line, std::string& name, std::string& value)
{
  int count = 0;
  value.clear();
  Tokenizer parts(line, "=", 1);
  for (Tokenizer::iterator i = parts.begin(); i != parts.end(); ++i) {
    if (count++ == 0) {
      name = trim(*i);
    } else {
      value = trim(*i);
    }
  }
  return count == 2;
}

}  // namespace str
}  // namespace tblt

#endif
