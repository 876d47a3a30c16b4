s/-- specification .* is true$/-- specification is true/
